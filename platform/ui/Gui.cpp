/*
 * Runs an immediate-mode GUI by recording calls as commands and drawing them later. RunPass reads
 * the pointer, calls OnGUI on the active behaviours and publishes the finished recording; AppendTo
 * then turns it into one canvas of draw items. PassState is shared by all of it, so widget calls
 * depend on the window, origin and pointer state that RunPass and Window set up. Coordinates are
 * top left with y down until AppendTo flips them to the screen's.
 */
#include "platform/ui/Gui.h"

#include <algorithm>
#include <map>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/reset/ProcessReset.h"
#include "platform/scene3d/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/RichText.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UIDraw.h"

namespace drift {

// Both are copied into a command when it is recorded, so a change affects only the calls after it.
Color Gui::color = Color::white();
int Gui::depth = 0;

GuiSkin::GuiSkin() {
    box.alignment = TextAnchor::UpperCenter;
    box.background = {0.1f, 0.1f, 0.1f, 0.7f};
    button.alignment = TextAnchor::MiddleCenter;
    button.background = {0.25f, 0.25f, 0.25f, 0.9f};
    window.alignment = TextAnchor::UpperCenter;
    window.background = {0.1f, 0.1f, 0.1f, 0.85f};
}

namespace {

struct PassState {
    GuiSkin skin;
    std::vector<GuiCommand> recording; // the pass under way
    std::vector<GuiCommand> recorded;  // the last whole pass
    const GameObject* source = nullptr;
    // The window being drawn: its id and the offset of its content.
    int windowId = -1;
    // Added to a widget's rectangle when it is recorded; zero outside a window, the window's top
    // left corner inside one.
    Vector2 origin;
    Rect windowRect;
    float layoutY = 0; // the next layout label's top, in the current coordinates
    // Pointer, in GUI coordinates.
    bool down = false, wasDown = false;
    // With no touch, pos keeps its last value, so a release that shows up only as a missing touch
    // still has a place.
    Vector2 pos, lastPos, pressPos;
    bool pressedThisPass = false, releasedThisPass = false;
    int draggingWindow = -1;
    std::map<int, Vector2> dragMoves; // window id -> movement this pass
    // Set once the render hook is added, so that only the first GuiBehaviour adds it.
    bool hooked = false;
};

PassState& P() {
    static PassState p;
    return p;
}

// The comma expression registers the reset while static objects are initialised and then yields
// true for the constant.
const bool kResetAdded = (ProcessReset::Add(ResetOrder::Services, &Gui::Reset), true);

Rect Absolute(const Rect& r) {
    const PassState& p = P();
    return {r.x + p.origin.x, r.y + p.origin.y, r.width, r.height};
}

void Record(GuiCommandKind kind, const Rect& r, const std::string& text, const GuiStyle& style) {
    PassState& p = P();
    GuiCommand c;
    c.kind = kind;
    c.rect = Absolute(r);
    c.text = text;
    c.style = style;
    c.color = Gui::color;
    c.depth = Gui::depth;
    c.windowId = p.windowId;
    c.source = p.source;
    p.recording.push_back(std::move(c));
}

Color Tint(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// GUI rectangle (top left, y down) to screen rectangle (bottom left, y up).
Rect ToScreen(const Rect& r, float screenHeight) { return {r.x, screenHeight - r.y - r.height, r.width, r.height}; }

void AddText(UICanvasDraw& out, const GuiCommand& c, const Rect& screen) {
    if (c.text.empty()) return;
    Color textColor = Tint(c.style.textColor, c.color);
    // Without richText the string becomes a single run, so any tags in it show as plain
    // characters.
    auto runs = c.style.richText
                    ? RichText::Parse(c.text, textColor, static_cast<float>(c.style.fontSize), c.style.bold, false, true)
                    : std::vector<TextRun>{TextRun{c.text, textColor, c.style.bold, false, static_cast<float>(c.style.fontSize)}};
    auto lay = TextLayout::Layout(runs, 0, false, 1, static_cast<float>(c.style.fontSize), FontMetrics::Current());
    UIDrawItem it;
    it.kind = UIDrawKind::Text;
    it.source = c.source;
    it.rect = screen;
    it.color = textColor;
    // The code relies on anchor values running in rows of three: 5 gives row 1 and column 2, which
    // is middle right.
    int a = static_cast<int>(c.style.alignment);
    int row = a / 3, col = a % 3;
    // The top is measured upwards from the rectangle's bottom edge. In a rectangle 40 high, text
    // 20 high starts at 40, 30 or 20 for the upper, middle and lower rows, and each line then
    // steps down.
    float top = row == 0 ? screen.height : row == 1 ? (screen.height + lay.height) * 0.5f : lay.height;
    float y = top;
    for (const TextLine& l : lay.lines) {
        float x = col == 0 ? 0 : col == 1 ? (screen.width - l.width) * 0.5f : screen.width - l.width;
        UITextLineDraw d;
        d.runs = l.runs;
        d.origin = {screen.x + x, screen.y + y};
        d.width = l.width;
        d.height = l.height;
        it.lines.push_back(std::move(d));
        y -= l.height;
    }
    out.items.push_back(std::move(it));
}

void AddRect(UICanvasDraw& out, const GuiCommand& c, const Rect& screen, Color col) {
    if (col.a <= 0) return;
    UIDrawItem it;
    it.kind = UIDrawKind::Image;
    it.source = c.source;
    it.rect = screen;
    it.color = col;
    out.items.push_back(std::move(it));
}

} // namespace

GuiSkin& Gui::skin() { return P().skin; }

void Gui::Label(const Rect& r, const std::string& text) { Label(r, text, skin().label); }
void Gui::Label(const Rect& r, const std::string& text, const GuiStyle& style) { Record(GuiCommandKind::Label, r, text, style); }
void Gui::Box(const Rect& r, const std::string& text) { Box(r, text, skin().box); }
void Gui::Box(const Rect& r, const std::string& text, const GuiStyle& style) { Record(GuiCommandKind::Box, r, text, style); }
bool Gui::Button(const Rect& r, const std::string& text) { return Button(r, text, skin().button); }

bool Gui::Button(const Rect& r, const std::string& text, const GuiStyle& style) {
    Record(GuiCommandKind::Button, r, text, style);
    const PassState& p = P();
    Rect a = Absolute(r);
    // A click needs both the press and the release inside the rectangle, compared in absolute GUI
    // coordinates. The release flag lasts one pass, so the button returns true once per click.
    return p.releasedThisPass && a.Contains(p.pressPos) && a.Contains(p.lastPos);
}

void Gui::DrawTexture(const Rect& r, std::shared_ptr<Texture> texture, GuiScaleMode mode) {
    Record(GuiCommandKind::Texture, r, "", GuiStyle{});
    // Record has just added this command, so the last entry is the one to complete. The reference
    // must not be used after another command is recorded, as the vector may move.
    GuiCommand& c = P().recording.back();
    c.textureRect = c.rect;
    if (texture && texture->width() > 0 && texture->height() > 0 && mode == GuiScaleMode::ScaleToFit && r.width > 0 &&
        r.height > 0) {
        // The texture is fitted to the width first, then to the height if that is too tall, and
        // centred. A 200 x 100 texture in a 100 x 100 rectangle becomes 100 x 50, placed 25 down.
        float aspect = static_cast<float>(texture->width()) / static_cast<float>(texture->height());
        float w = r.width, h = r.width / aspect;
        if (h > r.height) {
            h = r.height;
            w = h * aspect;
        }
        c.textureRect = {c.rect.x + (r.width - w) * 0.5f, c.rect.y + (r.height - h) * 0.5f, w, h};
    }
    c.texture = std::move(texture);
}

void Gui::LayoutLabel(const std::string& text) {
    PassState& p = P();
    const GuiStyle& style = skin().label;
    Vector2 size = CalcSize(text, style);
    // The label goes at the layout cursor, which then moves down by its height, so successive
    // calls stack. The cursor is relative to the window inside one.
    Label({0, p.layoutY, std::max(size.x, 1.0f), size.y}, text, style);
    p.layoutY += size.y;
}

Rect Gui::Window(int id, const Rect& r, const std::function<void(int)>& contents, const std::string& title) {
    PassState& p = P();
    // The movement covers this pass only, so the caller has to pass the returned rectangle in next
    // time. A window at x 100 dragged by 8 returns 108; passing 100 again would put it back.
    Rect moved = r;
    if (auto it = p.dragMoves.find(id); it != p.dragMoves.end()) {
        moved.x += it->second.x;
        moved.y += it->second.y;
    }
    // The outer state is saved and put back after the contents, so a window opened inside another
    // leaves the outer one's origin and layout cursor as they were.
    int outerId = p.windowId;
    Vector2 outerOrigin = p.origin;
    Rect outerRect = p.windowRect;
    float outerLayout = p.layoutY;
    // The origin is cleared before recording, so a window's rectangle is absolute even when it is
    // opened inside another window.
    p.origin = {};
    Record(GuiCommandKind::Window, moved, title, skin().window);
    // Record stamped the outer window's id, since windowId changes only on the next line; the
    // frame belongs to the new window.
    p.recording.back().windowId = id;
    p.windowId = id;
    p.origin = {moved.x, moved.y};
    p.windowRect = moved;
    // Layout labels start below the title: a title font size of 14 puts the first one at 20.
    p.layoutY = title.empty() ? 0 : static_cast<float>(skin().window.fontSize) + 6;
    if (contents) contents(id);
    p.windowId = outerId;
    p.origin = outerOrigin;
    p.windowRect = outerRect;
    p.layoutY = outerLayout;
    return moved;
}

void Gui::DragWindow(const Rect& area) {
    PassState& p = P();
    if (p.windowId < 0) return;
    Rect a = Absolute(area);
    // The drag area is cut to the window, so callers may pass a huge one. In a window at (100,
    // 50), 200 wide, the area (0, 0, 10000, 20) leaves x 100 to 300 and y 50 to 70.
    Rect visible{std::max(a.x, p.windowRect.x), std::max(a.y, p.windowRect.y), 0, 0};
    visible.width = std::min(a.xMax(), p.windowRect.xMax()) - visible.x;
    visible.height = std::min(a.yMax(), p.windowRect.yMax()) - visible.y;
    // Only one window can take a press, and the first to claim it keeps it. Its movement starts in
    // the next pass, as this pass's moves are already worked out.
    if (p.pressedThisPass && p.draggingWindow < 0 && visible.width > 0 && visible.height > 0 && visible.Contains(p.pressPos))
        p.draggingWindow = p.windowId;
}

Vector2 Gui::CalcSize(const std::string& text, const GuiStyle& style) {
    // Measures with the same layout settings and metrics that AddText draws with, so the size
    // matches the drawn text.
    auto runs = RichText::Parse(text, style.textColor, static_cast<float>(style.fontSize), style.bold, false, style.richText);
    auto lay = TextLayout::Layout(runs, 0, false, 1, static_cast<float>(style.fontSize), FontMetrics::Current());
    return {lay.width, lay.height};
}

const std::vector<GuiCommand>& Gui::Recorded() { return P().recorded; }

void Gui::RunPass() {
    (void)kResetAdded;
    PassState& p = P();
    // The pointer: the first contact (a finger or the mouse), in GUI coordinates.
    float screenH = Canvas::ScreenSize().y;
    p.wasDown = p.down;
    Vector2 previous = p.pos;
    p.down = false;
    if (Input::touchCount() > 0) {
        const Touch& t = Input::GetTouch(0);
        p.pos = {t.position.x, screenH - t.position.y};
        p.down = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled; // a lifted pointer stays one frame
    }
    // Press and release are the changes in down between two passes, so each is true for a single
    // pass.
    p.pressedThisPass = p.down && !p.wasDown;
    p.releasedThisPass = !p.down && p.wasDown;
    // Kept until the next press, because Button compares it with the release position passes
    // later.
    if (p.pressedThisPass) p.pressPos = p.pos;
    p.lastPos = p.pos; // after a release: where the pointer left
    // A window being dragged moves by the pointer's movement since the last pass.
    p.dragMoves.clear();
    if (p.draggingWindow >= 0) {
        // Movement needs the pointer down in both passes, so the pass that sees the release moves
        // nothing and only ends the drag.
        if (p.down && p.wasDown) p.dragMoves[p.draggingWindow] = {p.pos.x - previous.x, p.pos.y - previous.y};
        if (!p.down) p.draggingWindow = -1;
    }

    p.recording.clear();
    for (GuiBehaviour* b : Engine::FindObjectsOfType<GuiBehaviour>()) {
        if (!b->isActiveAndEnabled()) continue;
        // Each behaviour starts from the same state, so colour, depth or layout left by one does
        // not leak into the next.
        color = Color::white();
        depth = 0;
        p.source = b->gameObject();
        p.windowId = -1;
        p.origin = {};
        p.layoutY = 0;
        b->OnGUI();
    }
    p.source = nullptr;
    color = Color::white();
    depth = 0;
    // The result is swapped in only when the pass is complete, so Recorded called from within
    // OnGUI still gives the previous pass. The two vectors also reuse their storage.
    p.recorded.swap(p.recording);
    p.recording.clear();
}

void Gui::AppendTo(UIDrawList& list) {
    const auto& cmds = P().recorded;
    if (cmds.empty()) return;
    UICanvasDraw cd;
    cd.sortOrder = kSortOrder;
    float screenH = list.screenSize.y > 0 ? list.screenSize.y : Canvas::ScreenSize().y;
    // Higher depth behind: stable, so calls of one depth keep their order.
    std::vector<const GuiCommand*> order;
    for (const auto& c : cmds) order.push_back(&c);
    // Depths 1, 0, 1 in call order are drawn as 1, 1, 0, which leaves the lowest depth in front.
    // Sorting pointers leaves the recorded commands in call order.
    std::stable_sort(order.begin(), order.end(), [](const GuiCommand* a, const GuiCommand* b) { return a->depth > b->depth; });
    for (const GuiCommand* c : order) {
        // On a screen 1080 high, a rectangle at y 10 and 20 high gets its bottom edge at 1050.
        Rect screen = ToScreen(c->rect, screenH);
        switch (c->kind) {
        case GuiCommandKind::Texture: {
            if (!c->texture) break;
            UIDrawItem it;
            it.kind = UIDrawKind::RawImage;
            it.source = c->source;
            it.rect = ToScreen(c->textureRect, screenH);
            it.color = c->color;
            it.texture = c->texture;
            cd.items.push_back(std::move(it));
            break;
        }
        default:
            // The background is added before the text, so the text is drawn over it.
            AddRect(cd, *c, screen, Tint(c->style.background, c->color));
            AddText(cd, *c, screen);
        }
    }
    list.canvases.push_back(std::move(cd));
}

void Gui::Reset() {
    PassState& p = P();
    // The hook flag outlives the reset; otherwise the next GuiBehaviour would add another hook.
    bool hooked = p.hooked;
    p = PassState{};
    p.hooked = hooked;
    color = Color::white();
    depth = 0;
}

GuiBehaviour::GuiBehaviour() {
    PassState& p = P();
    if (!p.hooked) {
        p.hooked = true;
        // With a renderer attached, the UI's render step runs the pass and draws it.
        Engine::AddHook(FrameHook::Render, [] {
            // The test runs at each render and not when the hook is added, so a renderer attached
            // later takes over and the pass does not run twice.
            if (!UIDraw::attached()) Gui::RunPass();
        });
    }
}

} // namespace drift
