/*
 * Caches rasterised glyphs in GL textures and hands back their texture coordinates and metrics. On
 * a miss, Get has FontLibrary rasterise the glyph, asks Place for a free spot and uploads the
 * pixels there. Entries and pages are kept until the atlas is destroyed, and both a miss and the
 * destructor need the GL context current.
 */
#include "platform/render/GlGlyphAtlas.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

namespace drift {

GlGlyphAtlas::~GlGlyphAtlas() {
    for (auto& p : pages_) glDeleteTextures(1, &p.texture);
}

bool GlGlyphAtlas::Place(int w, int h, Page*& page, int& x, int& y) {
    // Glyphs over 1022 pixels on a side are turned away here, before the loop adds pages for them.
    if (w + 2 > kSize || h + 2 > kSize) return false;
    // The first attempt uses the newest page. If that is full, or there is none, a page is added
    // and the second attempt succeeds on it. Older pages are not searched again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!pages_.empty()) {
            Page& p = pages_.back();
            // With shelfX at 1000 and w = 30, 1031 > 1024 starts a new shelf, one pixel below the
            // tallest glyph of the old one.
            if (p.shelfX + w + 1 > kSize) { // next shelf
                p.shelfY += p.shelfH + 1;
                p.shelfX = 0;
                p.shelfH = 0;
            }
            if (p.shelfY + h + 1 <= kSize) {
                x = p.shelfX;
                y = p.shelfY;
                p.shelfX += w + 1;
                p.shelfH = std::max(p.shelfH, h);
                page = &p;
                return true;
            }
        }
        Page np;
        glGenTextures(1, &np.texture);
        glBindTexture(GL_TEXTURE_2D, np.texture);
        // Zeroed texels keep linear filtering at a glyph's edge from picking up undefined data in
        // the one-pixel gaps.
        std::vector<uint8_t> zero(static_cast<size_t>(kSize) * kSize, 0);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kSize, kSize, 0, GL_RED, GL_UNSIGNED_BYTE, zero.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        pages_.push_back(np);
    }
    return false;
}

const GlGlyphAtlas::Glyph& GlGlyphAtlas::Get(FontFace style, int pixelSize, char32_t cp) {
    auto key = std::make_tuple(static_cast<int>(style), pixelSize, cp);
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return it->second;
    Glyph g;
    GlyphBitmap bmp;
    if (FontLibrary::Rasterize(style, pixelSize, cp, bmp)) {
        g.width = bmp.width;
        g.height = bmp.height;
        g.bearingX = bmp.bearingX;
        g.bearingY = bmp.bearingY;
        g.advance = bmp.advance;
        Page* page = nullptr;
        int x = 0, y = 0;
        if (bmp.width > 0 && bmp.height > 0 && Place(bmp.width, bmp.height, page, x, y)) {
            glBindTexture(GL_TEXTURE_2D, page->texture);
            // Coverage rows are packed single bytes, so a width such as 13 would be misread under
            // GL's default alignment of 4.
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, bmp.width, bmp.height, GL_RED, GL_UNSIGNED_BYTE, bmp.alpha.data());
            g.texture = page->texture;
            g.u0 = static_cast<float>(x) / kSize;
            g.v0 = static_cast<float>(y) / kSize;
            g.u1 = static_cast<float>(x + bmp.width) / kSize;
            g.v1 = static_cast<float>(y + bmp.height) / kSize;
        }
    }
    // Failures and blanks are cached too, with texture 0, so they are not rasterised again.
    // References into a std::map survive later inserts, so the result stays valid while the atlas
    // lives.
    return glyphs_[key] = g;
}

} // namespace drift
