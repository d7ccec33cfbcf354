/*
 * Builds RGBA pixel buffers from nothing but a name and a size. The name's hash picks the colour,
 * shape or stripes; the background is painted first and the label is drawn over it, so that order
 * must stay. Both generators raise the size to at least 1 by 1, which keeps the divisions and the
 * buffer valid.
 */
#include "platform/ui/PlaceholderArt.h"

#include "platform/random/NameHash.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace drift {
namespace {

// A 3x5 pixel font for labels: rows top to bottom, 3 bits each (bit 2 = left).
const uint8_t* Glyph(char c) {
    // Each number is one row: in the letter A, 2 (binary 010) lights the middle pixel and 5 (101)
    // the two outer ones.
    static const uint8_t digits[10][5] = {
        {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
        {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};
    static const uint8_t letters[26][5] = {
        {2, 5, 7, 5, 5}, {6, 5, 6, 5, 6}, {3, 4, 4, 4, 3}, {6, 5, 5, 5, 6}, {7, 4, 6, 4, 7}, {7, 4, 6, 4, 4},
        {3, 4, 5, 5, 3}, {5, 5, 7, 5, 5}, {7, 2, 2, 2, 7}, {1, 1, 1, 5, 2}, {5, 5, 6, 5, 5}, {4, 4, 4, 4, 7},
        {5, 7, 7, 5, 5}, {6, 5, 5, 5, 5}, {2, 5, 5, 5, 2}, {6, 5, 6, 4, 4}, {2, 5, 5, 6, 3}, {6, 5, 6, 5, 5},
        {3, 4, 2, 1, 6}, {7, 2, 2, 2, 2}, {5, 5, 5, 5, 7}, {5, 5, 5, 5, 2}, {5, 5, 7, 7, 5}, {5, 5, 2, 5, 5},
        {5, 5, 2, 2, 2}, {7, 1, 2, 4, 7}};
    static const uint8_t dash[5] = {0, 0, 7, 0, 0};
    static const uint8_t blank[5] = {0, 0, 0, 0, 0};
    if (c >= '0' && c <= '9') return digits[c - '0'];
    if (c >= 'A' && c <= 'Z') return letters[c - 'A'];
    if (c == '_' || c == '-') return dash;
    return blank;
}

// Adding 0.5 rounds to the nearest byte instead of truncating: 0.5 gives 128.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Does no bounds check, so callers must pass a position inside the image.
void Put(std::vector<uint8_t>& px, int w, int x, int y, Color c) {
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
    px[i] = Byte(c.r); px[i + 1] = Byte(c.g); px[i + 2] = Byte(c.b); px[i + 3] = Byte(c.a);
}

// Up to six characters of the name, upper case, in white and centred; with
// `backing`, on a darkened plate so it reads on any colour.
void DrawLabel(std::vector<uint8_t>& px, int w, int h, const std::string& name, bool backing) {
    std::string label;
    // Characters without a glyph are dropped and don't count towards the six: "Iron Sword" becomes
    // "IRONSW".
    for (char c : name) {
        if (label.size() >= 6) break;
        char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if ((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '-') label += u;
    }
    if (label.empty()) return;
    // A glyph takes three columns plus a gap, with no gap after the last: five letters need 19.
    int cells = static_cast<int>(label.size()) * 4 - 1;
    // The largest whole scale that fits three quarters of the width and a third of the height, but
    // at least 1. Five letters on 64 by 64 give min(48 / 19, 21 / 5) = 2.
    int scale = std::max(1, std::min((w * 3 / 4) / cells, (h / 3) / 5));
    int x0 = (w - cells * scale) / 2, y0 = (h - 5 * scale) / 2;
    if (backing) {
        // The plate extends one scaled font pixel beyond the text on each side, cut off at the
        // image edges.
        for (int y = std::max(0, y0 - scale); y < std::min(h, y0 + 6 * scale); ++y)
            for (int x = std::max(0, x0 - scale); x < std::min(w, x0 + (cells + 1) * scale); ++x) {
                size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
                // Keeps two fifths of each colour channel, so 200 becomes 80.
                for (int k = 0; k < 3; ++k) px[i + k] = static_cast<uint8_t>(px[i + k] * 2 / 5);
                px[i + 3] = 255;
            }
    }
    Color ink{1, 1, 1, 1};
    for (size_t k = 0; k < label.size(); ++k) {
        const uint8_t* g = Glyph(label[k]);
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col) {
                if (!(g[row] & (4 >> col))) continue;
                for (int sy = 0; sy < scale; ++sy)
                    for (int sx = 0; sx < scale; ++sx) {
                        int x = x0 + (static_cast<int>(k) * 4 + col) * scale + sx, y = y0 + row * scale + sy;
                        // At scale 1 a label can be wider than a small image, making x0 negative;
                        // the overhang is cut off here.
                        if (x >= 0 && x < w && y >= 0 && y < h) Put(px, w, x, y, ink);
                    }
            }
    }
}

} // namespace

Color PlaceholderArt::ColorFor(const std::string& name) {
    // Hue from the hash; fixed saturation and value keep labels readable.
    uint32_t h = NameHash(name);
    // Hue in sixths of the colour circle, from 0 to just under 6; the whole part selects the case
    // below. A remainder of 90 gives 1.5, so green is strongest at 0.85, red about 0.62 and blue
    // about 0.38.
    float hue = static_cast<float>(h % 360u) / 60.0f;
    float s = 0.55f, v = 0.85f;
    float c = v * s, x = c * (1 - std::fabs(std::fmod(hue, 2.0f) - 1)), m = v - c;
    float r = 0, g = 0, b = 0;
    switch (static_cast<int>(hue)) {
    case 0: r = c; g = x; break;
    case 1: r = x; g = c; break;
    case 2: g = c; b = x; break;
    case 3: g = x; b = c; break;
    case 4: r = x; b = c; break;
    default: r = c; b = x; break;
    }
    return {r + m, g + m, b + m, 1};
}

PlaceholderArt::Shape PlaceholderArt::ShapeFor(const std::string& name) {
    // The modulus must match the number of Shape values, because the result is cast straight to
    // the enum.
    return static_cast<Shape>((NameHash(name) >> 16) % 4u);
}

std::vector<uint8_t> PlaceholderArt::Generate(const std::string& name, int w, int h) {
    w = std::max(w, 1);
    h = std::max(h, 1);
    std::vector<uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
    Color fill = ColorFor(name);
    Color edge{fill.r * 0.6f, fill.g * 0.6f, fill.b * 0.6f, 1};
    Shape shape = ShapeFor(name);
    // The centre is in pixel indices, half a pixel less than the radius, so on a 4 pixel width the
    // outermost column still lies 0.5 inside.
    float cx = (w - 1) * 0.5f, cy = (h - 1) * 0.5f;
    float rx = w * 0.5f, ry = h * 0.5f;
    // Outline thickness is 4% of the shorter side, at least one pixel: 4 for 100.
    float border = std::max(1.0f, std::min(w, h) * 0.04f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float dx = std::fabs(x - cx), dy = std::fabs(y - cy);
            float inside = 0; // distance inside the edge, in pixels (negative: outside)
            switch (shape) {
            case Shape::Box: inside = std::min(rx - dx, ry - dy); break;
            case Shape::RoundedBox: {
                float r = std::min(rx, ry) * 0.3f;
                float qx = std::max(dx - (rx - r), 0.0f), qy = std::max(dy - (ry - r), 0.0f);
                // Only the corner zones use the distance to the arc's centre. On 100 by 100 the
                // radius is 15, and the corner pixel has qx = qy = 14.5, giving about -5.5:
                // outside.
                inside = (qx > 0 && qy > 0) ? r - std::sqrt(qx * qx + qy * qy) : std::min(rx - dx, ry - dy);
                break;
            }
            case Shape::Circle: {
                // 1 on the ellipse's edge; scaling 1 - n by the shorter radius turns it into
                // approximate pixels to compare with the border.
                float n = std::sqrt((dx / rx) * (dx / rx) + (dy / ry) * (dy / ry));
                inside = (1 - n) * std::min(rx, ry);
                break;
            }
            case Shape::Diamond: inside = (1 - (dx / rx + dy / ry)) * std::min(rx, ry) * 0.7f; break;
            }
            // Skipped pixels keep their initial zeros and stay fully transparent.
            if (inside <= 0) continue;
            Put(px, w, x, y, inside < border ? edge : fill);
        }
    DrawLabel(px, w, h, name, false);
    return px;
}

std::vector<uint8_t> PlaceholderArt::GenerateFlag(const std::string& code, int w, int h) {
    w = std::max(w, 1);
    h = std::max(h, 1);
    // Colours flags are commonly made of; neighbouring stripes never repeat one.
    static const Color palette[8] = {{0.80f, 0.10f, 0.15f, 1}, {0.95f, 0.95f, 0.95f, 1}, {0.10f, 0.20f, 0.60f, 1},
                                     {0.00f, 0.55f, 0.30f, 1}, {1.00f, 0.80f, 0.10f, 1}, {0.10f, 0.10f, 0.10f, 1},
                                     {1.00f, 0.50f, 0.10f, 1}, {0.35f, 0.65f, 0.90f, 1}};
    const uint32_t hash = NameHash(code);
    const int stripes = 2 + static_cast<int>((hash >> 3) & 1u);
    const bool vertical = ((hash >> 4) & 1u) != 0;
    Color colors[3];
    // 8 is no palette index, so the first stripe can't count as a repeat.
    uint32_t previous = 8;
    for (int k = 0; k < stripes; ++k) {
        uint32_t index = (hash >> (8 + 3 * k)) % 8u;
        // Steps to the next colour, wrapping 7 to 0. Only the stripe directly before is compared,
        // so the first and third may match.
        if (index == previous) index = (index + 1) % 8u;
        colors[k] = palette[index];
        previous = index;
    }
    std::vector<uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Integer division keeps k below the stripe count. Three stripes over 10 pixels cover
            // 0 to 3, 4 to 6 and 7 to 9.
            int k = vertical ? x * stripes / w : y * stripes / h;
            Put(px, w, x, y, colors[k]);
        }
    DrawLabel(px, w, h, code, true);
    return px;
}

} // namespace drift
