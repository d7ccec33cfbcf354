#pragma once
#include <vector>

#include "platform/core/GameObject.h"

namespace drift {

class Canvas;
class Graphic;

// One rectangle transform as laid out this frame.
struct UINode {
    GameObject* go = nullptr;
    RectTransform* rt = nullptr;
    Rect rect;              // screen pixels, origin bottom left
    Vector2 origin;         // the pivot on the screen
    Vector2 scale{1, 1};    // screen pixels per local unit
    bool clipped = false;   // inside a mask
    Rect clip;
    float alpha = 1;        // canvas groups
    bool interactable = true;
    bool blocksRaycasts = true;
    float rotation = 0;     // accumulated z rotation, degrees
    Graphic* graphic = nullptr;
};

// A canvas (a root canvas, or a nested one with its own sort order) and its
// rectangles in drawing order.
struct UICanvasPass {
    Canvas* canvas = nullptr;
    int sortOrder = 0;
    int order = 0; // discovery order: later wins among equal sort orders
    std::vector<UINode> nodes;
};

// The layout pass: every active canvas tree, top-down, in one walk. Drawing and
// hit testing both read it. Layout and hit tests ignore rotation; the renderer
// gets each element's own rotation.
class UILayout {
public:
    // Passes sorted back to front.
    static void Compute(std::vector<UICanvasPass>& out);
    static std::vector<UICanvasPass> Compute() {
        std::vector<UICanvasPass> out;
        Compute(out);
        return out;
    }
    static const UINode* FindNode(const std::vector<UICanvasPass>& passes, const GameObject* g);
    // The screen rectangle of one element (a fresh pass; null rect if not under an active canvas).
    static bool ScreenRect(const GameObject* g, Rect& out);
};

} // namespace drift
