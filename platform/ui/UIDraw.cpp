/*
 * Each frame runs layout, lets every laid-out graphic append its draw items, adds the
 * immediate-mode GUI and passes the list to the renderer. The passes and the list live in one
 * shared state, so their storage is reused.
 */
#include "platform/ui/UIDraw.h"

#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Gui.h"

namespace drift {
namespace {
struct State {
    std::shared_ptr<UIRenderer> renderer;
    bool hooked = false;
    std::vector<UICanvasPass> passes; // reused between frames
    UIDrawList list;
};
State& S() {
    static State s;
    return s;
}
} // namespace

void UIDraw::Build(const std::vector<UICanvasPass>& passes, UIDrawList& out) {
    out.screenSize = Canvas::ScreenSize();
    out.canvases.clear();
    for (const UICanvasPass& p : passes) {
        UICanvasDraw cd;
        // A nested canvas keeps its own sort order but takes camera, plane distance and scale from
        // its root.
        Canvas* root = p.canvas->rootCanvas();
        cd.canvas = p.canvas;
        cd.sortOrder = p.sortOrder;
        cd.renderMode = root->renderMode;
        cd.camera = root->worldCamera.Get();
        cd.planeDistance = root->planeDistance;
        cd.scaleFactor = root->scaleFactor();
        for (const UINode& n : p.nodes)
            if (n.graphic) n.graphic->Populate(cd, n);
        out.canvases.push_back(std::move(cd));
    }
}

UIDrawList UIDraw::Build() {
    UIDrawList list;
    Build(UILayout::Compute(), list);
    return list;
}

void UIDraw::Attach(std::shared_ptr<UIRenderer> renderer) {
    auto& s = S();
    s.renderer = std::move(renderer);
    // The hook stays after a detach, so it is added only once; a second would render each frame
    // twice.
    if (!s.hooked) {
        s.hooked = true;
        Engine::AddHook(FrameHook::Render, [] { UIDraw::RenderFrame(); });
    }
}

UIRenderer* UIDraw::attached() { return S().renderer.get(); }

void UIDraw::RenderFrame() {
    auto& s = S();
    // Without a renderer, layout and the GUI pass are skipped too.
    if (!s.renderer) return;
    UILayout::Compute(s.passes);
    Build(s.passes, s.list);
    // The immediate-mode GUI pass, drawn over every canvas.
    Gui::RunPass();
    Gui::AppendTo(s.list);
    s.renderer->Render(s.list);
}

} // namespace drift
