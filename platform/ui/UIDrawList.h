#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/RichText.h"

namespace drift {

class Canvas;
class Component;
class GameObject;
class Sprite;
class Texture;

enum class ImageType { Simple, Sliced, Tiled, Filled };
// How a Filled image is cut by its fill amount (gauges).
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };

// One line of a text, placed on the screen.
struct UITextLineDraw {
    std::vector<TextRun> runs; // font sizes in canvas units: multiply by the item's scale
    Vector2 origin;            // screen pixels: left end, top of the line
    float width = 0;           // screen pixels
    float height = 0;          // screen pixels
};

enum class UIDrawKind { Image, RawImage, Text };

// One thing to draw. Screen pixels, origin at the bottom left, y up.
struct UIDrawItem {
    UIDrawKind kind = UIDrawKind::Image;
    const GameObject* source = nullptr;
    Rect rect;
    bool clipped = false; // draw only inside `clip` (scroll-view masks)
    Rect clip;
    float rotation = 0; // degrees, counter-clockwise about `pivot`
    Vector2 pivot;
    Color color;        // graphic colour x transition tint, alpha x canvas-group alpha
    float groupAlpha = 1;
    bool greyscale = false;
    // Image
    std::shared_ptr<const Sprite> sprite; // null: a plain rectangle of `color`
    ImageType imageType = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    float fillAmount = 1;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;
    // RawImage
    std::shared_ptr<Texture> texture;
    Rect uvRect{0, 0, 1, 1};
    // Text
    std::vector<UITextLineDraw> lines;
    float scale = 1; // screen pixels per canvas unit
    std::string font;
};

// Everything one canvas draws, back to front.
struct UICanvasDraw {
    const Canvas* canvas = nullptr;
    int sortOrder = 0;
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    const Component* camera = nullptr;
    float planeDistance = 100;
    float scaleFactor = 1;
    std::vector<UIDrawItem> items;
};

// A frame of UI: canvases in drawing order (lowest sort order first).
struct UIDrawList {
    Vector2 screenSize;
    std::vector<UICanvasDraw> canvases;
    size_t ItemCount() const {
        size_t n = 0;
        for (auto& c : canvases) n += c.items.size();
        return n;
    }
    const UIDrawItem* FindBySource(const GameObject* g) const {
        for (auto& c : canvases)
            for (auto& i : c.items)
                if (i.source == g) return &i;
        return nullptr;
    }
};

} // namespace drift
