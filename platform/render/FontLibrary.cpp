/*
 * Opens TrueType fonts through SDL2_ttf on demand, measures them and turns single glyphs into
 * 8-bit alpha bitmaps. The handles sit in one process-wide map keyed by style and pixel size.
 * Rasterize, Ascent, LineSkip and TtfFontMetrics get theirs from Font, which runs Init itself when
 * needed. Shutdown closes the handles, so a TTF_Font pointer must not be kept across it. No lock
 * guards the map, so calls must not overlap between threads.
 */
#include "platform/render/FontLibrary.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>

namespace drift {

namespace {

struct Fonts {
    bool ready = false;
    // A null value records a failed load, so the files are not tried again until Shutdown clears
    // the map.
    std::map<std::pair<int, int>, TTF_Font*> open;
};

Fonts& F() {
    static Fonts f;
    return f;
}

constexpr int kMaster = 64;

} // namespace

std::string FontLibrary::FontPath(FontFace style) {
    const char* file = "DejaVuSans.ttf";
    switch (style) {
    case FontFace::Regular: break;
    case FontFace::Bold: file = "DejaVuSans-Bold.ttf"; break;
    case FontFace::Italic: file = "DejaVuSans-Oblique.ttf"; break;
    case FontFace::BoldItalic: file = "DejaVuSans-BoldOblique.ttf"; break;
    }
    return std::string(DRIFT_FONT_DIR) + "/" + file;
}

bool FontLibrary::Init(std::string* error) {
    auto& f = F();
    if (f.ready) return true;
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        if (error) *error = std::string("SDL2_ttf: ") + TTF_GetError();
        return false;
    }
    std::error_code ec;
    // The error_code overload does not throw; a filesystem error counts as a missing font. Only
    // the regular face is required, because Font falls back to it.
    if (!std::filesystem::exists(FontPath(FontFace::Regular), ec)) {
        if (error) *error = "font missing: " + FontPath(FontFace::Regular);
        return false;
    }
    f.ready = true;
    return true;
}

bool FontLibrary::available() { return F().ready; }

void FontLibrary::Shutdown() {
    auto& f = F();
    // Fonts have to be closed while SDL2_ttf is still running, hence before TTF_Quit.
    for (auto& [k, font] : f.open) TTF_CloseFont(font);
    f.open.clear();
    if (f.ready) TTF_Quit();
    f.ready = false;
}

TTF_Font* FontLibrary::Font(FontFace style, int pixelSize) {
    auto& f = F();
    if (!f.ready && !Init()) return nullptr;
    // Clamping before the key is built lets out-of-range sizes share an entry: 0 and -5 both open
    // at 1, 900 opens at 512.
    pixelSize = std::clamp(pixelSize, 1, 512);
    auto key = std::make_pair(static_cast<int>(style), pixelSize);
    auto it = f.open.find(key);
    if (it != f.open.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(FontPath(style).c_str(), pixelSize);
    // Without the italic files (fonts-dejavu-extra) fall back to the upright face.
    if (!font && style == FontFace::BoldItalic) font = TTF_OpenFont(FontPath(FontFace::Bold).c_str(), pixelSize);
    if (!font && style != FontFace::Regular) font = TTF_OpenFont(FontPath(FontFace::Regular).c_str(), pixelSize);
    if (font) TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    // A fallback is stored under the style that was asked for, so one file can be open under
    // several keys, each with its own handle to close.
    f.open[key] = font;
    return font;
}

int FontLibrary::Ascent(FontFace style, int pixelSize) {
    TTF_Font* font = Font(style, pixelSize);
    // Without a font the pixel size stands in for the ascent, so layout still gets a plausible
    // height.
    return font ? TTF_FontAscent(font) : pixelSize;
}

int FontLibrary::LineSkip(FontFace style, int pixelSize) {
    TTF_Font* font = Font(style, pixelSize);
    return font ? TTF_FontLineSkip(font) : pixelSize;
}

// False means no font or no metrics, and out is then untouched. True can still come with an empty
// bitmap, in which case only the advance counts.
bool FontLibrary::Rasterize(FontFace style, int pixelSize, char32_t cp, GlyphBitmap& out) {
    TTF_Font* font = Font(style, pixelSize);
    if (!font) return false;
    auto c = static_cast<Uint32>(cp);
    // Advance makes the same '?' substitution, so measured and drawn widths agree for characters
    // the font lacks.
    if (!TTF_GlyphIsProvided32(font, c)) c = '?';
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(font, c, &minx, &maxx, &miny, &maxy, &advance) != 0) return false;
    out = {};
    out.advance = advance;
    if (c == ' ' || c == '\t') return true;
    SDL_Color white{255, 255, 255, 255};
    SDL_Surface* s = TTF_RenderGlyph32_Blended(font, c, white);
    if (!s) return true; // nothing to draw, the advance still counts
    // RGBA32 fixes the byte order in memory as R, G, B, A on either endianness, which is why the
    // copy loop finds alpha at x * 4 + 3.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba) return true;
    // The rendered surface spans the whole line height: top row = ascent above the baseline.
    out.width = rgba->w;
    out.height = rgba->h;
    out.bearingX = 0;
    out.bearingY = TTF_FontAscent(font);
    out.alpha.resize(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h));
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        // Source rows are stepped by pitch, which may exceed width * 4; the output rows are packed
        // without padding.
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) out.alpha[static_cast<size_t>(y * rgba->w + x)] = row[x * 4 + 3];
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

// Each code point and weight is measured once at kMaster and cached unscaled. An advance of 40
// there gives 40 * 16 / 64 = 10 at font size 16. If the lookup fails, kMaster / 2 = 32 is cached
// instead and stays for the life of this object.
float TtfFontMetrics::Advance(char32_t codepoint, float fontSize, bool bold) const {
    auto key = std::make_pair(codepoint, bold);
    auto it = advances_.find(key);
    if (it == advances_.end()) {
        int adv = kMaster / 2;
        if (TTF_Font* font = FontLibrary::Font(bold ? FontFace::Bold : FontFace::Regular, kMaster)) {
            auto c = static_cast<Uint32>(codepoint);
            if (!TTF_GlyphIsProvided32(font, c)) c = '?';
            int a = 0;
            if (TTF_GlyphMetrics32(font, c, nullptr, nullptr, nullptr, nullptr, &a) == 0) adv = a;
        }
        it = advances_.emplace(key, adv).first;
    }
    return static_cast<float>(it->second) * fontSize / kMaster;
}

float TtfFontMetrics::LineHeight(float fontSize) const {
    // With no font, LineSkip returns kMaster itself, so the line height comes out equal to
    // fontSize.
    return static_cast<float>(FontLibrary::LineSkip(FontFace::Regular, kMaster)) * fontSize / kMaster;
}

} // namespace drift
