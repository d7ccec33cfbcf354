/*
 * Turns a styled string into positioned line draws. Runs parses the markup, CachedLayout breaks
 * the runs into lines, and Populate cuts, aligns and tints those lines for the canvas. Layout and
 * Populate share one cached result, so alternating between widths lays the text out again each
 * time.
 */
#include "platform/ui/Text.h"

#include "platform/core/GameObject.h"

namespace drift {

std::vector<TextRun> Text::Runs() const {
    bool bold = fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic;
    bool italic = fontStyle == FontStyle::Italic || fontStyle == FontStyle::BoldAndItalic;
    return RichText::Parse(text, color, static_cast<float>(fontSize), bold, italic, supportRichText);
}

const TextLayout::Result& Text::CachedLayout(float width, bool wrap) const {
    const FontMetrics* m = &FontMetrics::Current();
    Cache& c = cache_;
    // Each input of the layout must be compared here and stored below; one left out would keep
    // showing stale lines. The metrics are compared by address.
    if (!c.valid || c.text != text || c.width != width || c.wrap != wrap || c.fontSize != fontSize || c.style != fontStyle ||
        c.rich != supportRichText || c.lineSpacing != lineSpacing || !(c.color == color) || c.metrics != m) {
        c.result = TextLayout::Layout(Runs(), width, wrap, lineSpacing, static_cast<float>(fontSize), *m);
        c.valid = true;
        c.text = text;
        c.width = width;
        c.wrap = wrap;
        c.fontSize = fontSize;
        c.style = fontStyle;
        c.rich = supportRichText;
        c.lineSpacing = lineSpacing;
        c.color = color;
        c.metrics = m;
    }
    // Refers into the cache, so a later call with different inputs overwrites it; Layout returns a
    // copy.
    return c.result;
}

TextLayout::Result Text::Layout(float width) const {
    if (width <= 0) {
        RectTransform* rt = rectTransform();
        width = rt ? rt->rect().width : 0;
    }
    return CachedLayout(width, horizontalOverflow == HorizontalWrapMode::Wrap);
}

float Text::preferredWidth() const {
    // Bypasses the cache so that measuring without wrapping doesn't evict the layout used for
    // drawing.
    return TextLayout::Layout(Runs(), 0, false, lineSpacing, static_cast<float>(fontSize), FontMetrics::Current()).width;
}

float Text::preferredHeight() const {
    if (text.empty()) return 0;
    return Layout().height;
}

void Text::Populate(UICanvasDraw& out, const UINode& node) const {
    if (text.empty()) return;
    UIDrawItem it = BaseItem(UIDrawKind::Text, node);
    it.font = font;
    // The node's rectangle includes its scale but the layout doesn't, so sizes are divided by it
    // here and multiplied back below. Zero becomes 1 to avoid the division.
    float sx = node.scale.x != 0 ? node.scale.x : 1, sy = node.scale.y != 0 ? node.scale.y : 1;
    float width = node.rect.width / sx, height = node.rect.height / sy;
    const TextLayout::Result& lay = CachedLayout(width, horizontalOverflow == HorizontalWrapMode::Wrap);
    // Lines that do not fit the height are cut when truncating (a line shows whole or not at all).
    size_t shown = lay.lines.size();
    float total = lay.height;
    if (verticalOverflow == VerticalWrapMode::Truncate) {
        float h = 0;
        shown = 0;
        for (auto& l : lay.lines) {
            // Three lines of 16 in a height of 40 show two, and total becomes 32; the small
            // tolerance forgives rounding.
            if (h + l.height > height + 1e-3f) break;
            h += l.height;
            ++shown;
        }
        total = h;
    }
    int a = static_cast<int>(alignment);
    // Relies on TextAnchor listing three columns per row: LowerCenter is 7, giving row 2 and
    // column 1.
    int row = a / 3, col = a % 3;
    // With a height of 100 and a total of 40, the text's top is at 100, 70 or 40 for upper, middle
    // and lower.
    float top = row == 0 ? height : row == 1 ? (height + total) * 0.5f : total; // from the rect bottom
    float y = top;
    for (size_t i = 0; i < shown; ++i) {
        const TextLine& l = lay.lines[i];
        float x = col == 0 ? 0 : col == 1 ? (width - l.width) * 0.5f : width - l.width;
        UITextLineDraw d;
        // Copied so that tinting leaves the cached runs untouched; a tint or fade then needs no
        // new layout.
        d.runs = l.runs;
        for (auto& r : d.runs)
            r.color = {r.color.r * tint.r, r.color.g * tint.g, r.color.b * tint.b, r.color.a * tint.a * crossFadeAlpha * node.alpha};
        d.origin = {node.rect.x + x * sx, node.rect.y + y * sy};
        d.width = l.width * sx;
        d.height = l.height * sy;
        it.lines.push_back(std::move(d));
        y -= l.height;
    }
    out.items.push_back(std::move(it));
}

} // namespace drift
