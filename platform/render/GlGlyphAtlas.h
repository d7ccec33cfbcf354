#pragma once
#include <map>
#include <tuple>
#include <vector>

#include "platform/render/FontLibrary.h"

namespace drift {

// Glyphs rasterised once per style and pixel size, packed in shelves into
// 1024x1024 single-channel textures (a new page when one is full).
class GlGlyphAtlas {
public:
    struct Glyph {
        unsigned texture = 0;
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        int width = 0, height = 0;
        int bearingX = 0, bearingY = 0;
        int advance = 0;
    };
    ~GlGlyphAtlas();
    const Glyph& Get(FontFace style, int pixelSize, char32_t codepoint);
    size_t pageCount() const { return pages_.size(); }

private:
    struct Page {
        unsigned texture = 0;
        int shelfX = 0, shelfY = 0, shelfH = 0;
    };
    bool Place(int w, int h, Page*& page, int& x, int& y);
    std::vector<Page> pages_;
    std::map<std::tuple<int, int, char32_t>, Glyph> glyphs_;
    static constexpr int kSize = 1024;
};

} // namespace drift
