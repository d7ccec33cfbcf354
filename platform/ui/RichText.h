#pragma once
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace drift {

// A stretch of text in one style.
struct TextRun {
    std::string text; // UTF-8
    Color color;
    bool bold = false;
    bool italic = false;
    float fontSize = 14;
    bool operator==(const TextRun&) const = default;
};

// The rich-text markup of UI texts: <color=#RRGGBB>, <color=#RRGGBBAA>,
// <color=name>, <b>, <i>, <size=N> and their closing tags, nested. A tag that
// is not well formed, or a closing tag that matches nothing open, is shown as
// written.
class RichText {
public:
    static std::vector<TextRun> Parse(const std::string& text, Color color, float fontSize, bool bold, bool italic,
                                      bool richText = true);
    // The text without markup.
    static std::string Strip(const std::string& text);
    // "#RRGGBB", "#RRGGBBAA" or a colour name ("red", "white", ...).
    static bool ParseColor(const std::string& text, Color& out);
};

} // namespace drift
