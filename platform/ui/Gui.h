#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIDrawList.h"

namespace drift {

class Texture;

// The immediate-mode GUI pass of debug overlays. Once per frame, in the render step,
// every active and enabled `GuiBehaviour` has its `OnGUI` called (creation order); the
// calls it makes (windows, labels, boxes, buttons, textures) are recorded for that
// frame (`Gui::Recorded`, what tests read) and drawn over every canvas. Coordinates are
// screen pixels with the origin at the top left and y down; inside a window they are
// relative to the window's top left corner.
struct GuiStyle {
    Color textColor = Color::white();
    int fontSize = 12;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool bold = false;
    bool richText = true; // <b>, <color=..> ... as in UI texts
    Color background{0, 0, 0, 0}; // alpha 0: no background
};

// The shared styles; a change lasts until the next `Gui::Reset`.
struct GuiSkin {
    GuiStyle label;
    GuiStyle box;
    GuiStyle button;
    GuiStyle window;
    GuiSkin();
};

enum class GuiScaleMode { StretchToFill, ScaleAndCrop, ScaleToFit };

enum class GuiCommandKind { Window, Box, Label, Button, Texture };

// One recorded call, in the order made.
struct GuiCommand {
    GuiCommandKind kind = GuiCommandKind::Label;
    Rect rect;           // screen pixels, top left origin
    std::string text;    // label, box, button caption or window title
    GuiStyle style;      // the style the call used
    Color color;         // Gui::color at the call; it tints the drawing
    int depth = 0;       // the behaviour's Gui::depth: lower is drawn on top
    int windowId = -1;   // the window it was made in (-1: none); a Window command's own id
    const GameObject* source = nullptr;  // the behaviour's object
    std::shared_ptr<Texture> texture;    // Texture
    Rect textureRect;    // Texture: where the picture goes after its scale mode
};

class Gui {
public:
    // Valid during OnGUI. Colour and depth start white and 0 for each behaviour's call.
    static Color color;
    static int depth;
    static GuiSkin& skin();

    static void Label(const Rect& r, const std::string& text);
    static void Label(const Rect& r, const std::string& text, const GuiStyle& style);
    static void Box(const Rect& r, const std::string& text = "");
    static void Box(const Rect& r, const std::string& text, const GuiStyle& style);
    // True in the pass where a press that began inside `r` is released inside it.
    static bool Button(const Rect& r, const std::string& text);
    static bool Button(const Rect& r, const std::string& text, const GuiStyle& style);
    static void DrawTexture(const Rect& r, std::shared_ptr<Texture> texture, GuiScaleMode mode = GuiScaleMode::StretchToFill);
    // Labels stacked down from the top left (or the window's content top), one line each.
    static void LayoutLabel(const std::string& text);
    // A window: its box and title, then `contents(id)` in window coordinates. Returns the
    // rectangle after this pass's drag (store it back to keep the window where it was put).
    static Rect Window(int id, const Rect& r, const std::function<void(int)>& contents, const std::string& title);
    // Inside a window's contents: a press in `area` (window coordinates) drags the window.
    static void DragWindow(const Rect& area);

    // The text's size in the style (layout of a label without wrapping).
    static Vector2 CalcSize(const std::string& text, const GuiStyle& style);

    // The last pass's calls.
    static const std::vector<GuiCommand>& Recorded();
    // Runs the pass now (the render step does it once per frame).
    static void RunPass();
    // The last pass as one canvas, on top of `list`'s canvases.
    static void AppendTo(UIDrawList& list);
    static constexpr int kSortOrder = 32767;
    static void Reset();
};

// A component with an immediate-mode GUI step.
class GuiBehaviour : public Component {
public:
    GuiBehaviour();
    virtual void OnGUI() = 0;
};

} // namespace drift
