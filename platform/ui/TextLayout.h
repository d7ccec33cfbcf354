#pragma once
#include <string>
#include <vector>

#include "platform/ui/FontMetrics.h"
#include "platform/ui/RichText.h"

namespace drift {

// One laid-out line: its runs and size in canvas units.
struct TextLine {
    std::vector<TextRun> runs;
    float width = 0;
    float height = 0;
};

// Lines of styled runs, wrapped at word boundaries (a word longer than the
// line is broken between characters). "\n" always starts a new line.
class TextLayout {
public:
    struct Result {
        std::vector<TextLine> lines;
        float width = 0;  // the widest line
        float height = 0; // all lines
    };
    // `maxWidth` <= 0 or !wrap: no wrapping. `baseSize` sizes empty lines.
    static Result Layout(const std::vector<TextRun>& runs, float maxWidth, bool wrap, float lineSpacing, float baseSize,
                         const FontMetrics& metrics);
    // UTF-8 to code points and back (malformed bytes become U+FFFD).
    static std::u32string Decode(const std::string& utf8);
    static std::string Encode(const std::u32string& text);
    static size_t CodepointCount(const std::string& utf8) { return Decode(utf8).size(); }
};

} // namespace drift
