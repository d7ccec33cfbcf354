#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/FontMetrics.h"

typedef struct _TTF_Font TTF_Font;

namespace drift {

enum class FontFace { Regular, Bold, Italic, BoldItalic };

// One glyph as an 8-bit coverage bitmap with its placement.
struct GlyphBitmap {
    int width = 0, height = 0;
    int bearingX = 0; // from the pen position to the bitmap's left edge
    int bearingY = 0; // from the baseline up to the bitmap's top edge
    int advance = 0;
    std::vector<uint8_t> alpha; // rows top to bottom
};

// The DejaVu fonts through SDL2_ttf, opened per style and pixel size on first
// use. Needs no display, so real text metrics work headless too.
class FontLibrary {
public:
    // False (with a message) when SDL2_ttf or the font files are missing.
    static bool Init(std::string* error = nullptr);
    static bool available();
    static void Shutdown();

    static TTF_Font* Font(FontFace style, int pixelSize);
    static bool Rasterize(FontFace style, int pixelSize, char32_t codepoint, GlyphBitmap& out);
    static int Ascent(FontFace style, int pixelSize);
    static int LineSkip(FontFace style, int pixelSize);
    static std::string FontPath(FontFace style);
};

// Font metrics from the real fonts, scaled from a 64 px master for any size.
class TtfFontMetrics : public FontMetrics {
public:
    float Advance(char32_t codepoint, float fontSize, bool bold) const override;
    float LineHeight(float fontSize) const override;

private:
    mutable std::map<std::pair<char32_t, bool>, int> advances_;
};

} // namespace drift
