/*
 * Turns styled runs into measured lines in one pass that keeps nothing between calls. Text is
 * decoded to code points so that widths and breaks are decided per character, and each glyph
 * carries the index of its source run. When a line ends, neighbouring glyphs of the same run are
 * joined again, encoded back to UTF-8 and given that run's style.
 */
#include "platform/ui/TextLayout.h"

#include <algorithm>

namespace drift {

std::u32string TextLayout::Decode(const std::string& s) {
    std::u32string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The high bits of the lead byte give the number of continuation bytes: 0xE2 >> 4 is 14,
        // so two follow. A stray continuation byte gets -1.
        int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // Only one byte is skipped, so the bytes after it are judged afresh: E2 82 at the end of
        // the text gives two U+FFFD.
        if (n < 0 || i + static_cast<size_t>(n) >= s.size()) { out += U'\uFFFD'; ++i; continue; }
        char32_t cp = n == 0 ? c : n == 1 ? (c & 0x1F) : n == 2 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k <= n; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((cc >> 6) != 2) { ok = false; break; }
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) { out += U'\uFFFD'; ++i; continue; }
        out += cp;
        i += static_cast<size_t>(n) + 1;
    }
    return out;
}

std::string TextLayout::Encode(const std::u32string& t) {
    std::string out;
    out.reserve(t.size());
    for (char32_t c : t) {
        if (c < 0x80) out += static_cast<char>(c);
        else if (c < 0x800) { out += static_cast<char>(0xC0 | (c >> 6)); out += static_cast<char>(0x80 | (c & 0x3F)); }
        else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

namespace {
struct Glyph {
    char32_t cp;
    size_t run;
    float advance;
};
} // namespace

TextLayout::Result TextLayout::Layout(const std::vector<TextRun>& runs, float maxWidth, bool wrap, float lineSpacing,
                                      float baseSize, const FontMetrics& m) {
    Result res;
    bool wrapping = wrap && maxWidth > 0;
    std::vector<Glyph> line;
    auto emit = [&](const std::vector<Glyph>& glyphs) {
        TextLine tl;
        float h = 0;
        std::u32string buf;
        size_t cur = SIZE_MAX;
        auto push = [&] {
            if (cur == SIZE_MAX || buf.empty()) return;
            // Copying the whole run keeps its style; only the text is replaced.
            TextRun r = runs[cur];
            r.text = Encode(buf);
            tl.runs.push_back(std::move(r));
            buf.clear();
        };
        for (const Glyph& g : glyphs) {
            // The flush comes before `cur` changes, because it reads the style from runs[cur].
            if (g.run != cur) { push(); cur = g.run; }
            buf += g.cp;
            tl.width += g.advance;
            h = std::max(h, m.LineHeight(runs[g.run].fontSize));
        }
        push();
        tl.height = (h > 0 ? h : m.LineHeight(baseSize)) * lineSpacing;
        res.width = std::max(res.width, tl.width);
        res.height += tl.height;
        res.lines.push_back(std::move(tl));
    };
    float width = 0;
    size_t lastSpace = SIZE_MAX; // index in `line` of the last space
    for (size_t ri = 0; ri < runs.size(); ++ri) {
        for (char32_t cp : Decode(runs[ri].text)) {
            if (cp == U'\n') {
                emit(line);
                line.clear();
                width = 0;
                lastSpace = SIZE_MAX;
                continue;
            }
            float adv = m.Advance(cp, runs[ri].fontSize, runs[ri].bold);
            // A space never starts a break, so it may hang past the edge. The small tolerance
            // absorbs float rounding, and a glyph wider than the line is still placed when the
            // line is empty.
            if (wrapping && cp != U' ' && width + adv > maxWidth + 1e-4f && !line.empty()) {
                std::vector<Glyph> rest;
                if (lastSpace != SIZE_MAX) {
                    // If "d" overflows after "ab c", lastSpace is 2: "ab" is emitted and "c"
                    // starts the next line.
                    rest.assign(line.begin() + static_cast<long>(lastSpace) + 1, line.end());
                    line.resize(lastSpace); // the space at the break is dropped
                }
                emit(line);
                line = std::move(rest);
                width = 0;
                for (auto& g : line) width += g.advance;
                lastSpace = SIZE_MAX;
            }
            if (cp == U' ') lastSpace = line.size();
            line.push_back({cp, ri, adv});
            width += adv;
        }
    }
    // Runs even when the line is empty, so empty input gives one line and a final "\n" gives an
    // empty last one.
    emit(line);
    return res;
}

} // namespace drift
