#pragma once
#include "platform/ui/UIDrawList.h"

namespace drift {

// What draws the UI: the window build's OpenGL renderer, or a recorder in tests.
// It receives the whole frame's draw list once per frame (the render step).
class UIRenderer {
public:
    virtual ~UIRenderer() = default;
    virtual void Render(const UIDrawList& frame) = 0;
};

} // namespace drift
