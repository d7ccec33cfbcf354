#pragma once
#include <memory>
#include <vector>

#include "platform/ui/UIDrawList.h"
#include "platform/ui/UILayout.h"
#include "platform/ui/UIRenderer.h"

namespace drift {

// Builds the frame's draw list from the layout pass and hands it to the
// attached renderer in the render step (frame step 9).
class UIDraw {
public:
    static void Build(const std::vector<UICanvasPass>& passes, UIDrawList& out);
    static UIDrawList Build();
    // Draws every frame through `renderer` (null detaches).
    static void Attach(std::shared_ptr<UIRenderer> renderer);
    static UIRenderer* attached();
    // The render step's work (the Render hook calls it).
    static void RenderFrame();
};

} // namespace drift
