#pragma once
#include <string>

#include "platform/ui/Graphic.h"
#include "platform/ui/TextLayout.h"

namespace drift {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

// A text with optional rich-text markup, measured with FontMetrics::Current().
class Text : public Graphic {
public:
    std::string text;
    std::string font; // the renderer's font name; empty: the default font
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool supportRichText = true;
    float lineSpacing = 1;

    Text() { color = {0.196f, 0.196f, 0.196f, 1}; }

    // Width of the longest line unwrapped, in canvas units.
    float preferredWidth() const;
    // Height of all lines wrapped at the current width (when wrapping), in canvas units.
    float preferredHeight() const;
    // The styled runs and the lines at a given width (<= 0: the rectangle's width).
    std::vector<TextRun> Runs() const;
    TextLayout::Result Layout(float width = -1) const;

    void Populate(UICanvasDraw& out, const UINode& node) const override;
    float GetPreferredWidth() const override { return preferredWidth(); }
    float GetPreferredHeight() const override { return preferredHeight(); }

private:
    // The last layout and what it was made from: texts rarely change between frames.
    struct Cache {
        bool valid = false;
        std::string text;
        float width = 0, lineSpacing = 1;
        int fontSize = 0;
        FontStyle style = FontStyle::Normal;
        bool rich = true, wrap = true;
        Color color;
        const FontMetrics* metrics = nullptr;
        TextLayout::Result result;
    };
    const TextLayout::Result& CachedLayout(float width, bool wrap) const;
    mutable Cache cache_;
};

} // namespace drift
