/*
 * Turns marked-up text into runs of uniform style. Parse scans once, collecting characters in a
 * pending buffer and keeping a stack of styles whose top applies to the current text; a valid
 * opening tag pushes a changed copy and its closing tag pops it. Anything not recognised as a tag
 * stays in the text. Strip reuses the same parser, so it removes exactly the tags that Parse
 * accepts.
 */
#include "platform/ui/RichText.h"

#include <cctype>
#include <cstdlib>

namespace drift {
namespace {

// Each entry holds the complete style in effect, not just a difference, so popping one restores
// the outer style.
struct Style {
    Color color;
    bool bold, italic;
    float size;
    std::string tag; // the tag that opened it ("" for the base)
};

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    // The cast is needed because tolower is undefined for negative char values, which UTF-8 bytes
    // can be.
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

} // namespace

// Writes out only on success. One pair of matching quotes around the value is dropped, and colour
// names must match exactly, in lower case.
bool RichText::ParseColor(const std::string& text, Color& out) {
    std::string s = text;
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) s = s.substr(1, s.size() - 2);
    if (!s.empty() && s[0] == '#') {
        if (s.size() != 7 && s.size() != 9) return false;
        float ch[4] = {1, 1, 1, 1};
        // Reads one channel per pair of digits: "#FF8000" gives 255, 128 and 0, each divided by
        // 255. With six digits, alpha keeps its initial 1.
        for (size_t i = 0; i + 1 < s.size(); i += 2) {
            int hi = Hex(s[i + 1]), lo = i + 2 < s.size() ? Hex(s[i + 2]) : -1;
            if (hi < 0 || lo < 0) return false;
            ch[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        out = {ch[0], ch[1], ch[2], ch[3]};
        return true;
    }
    static const struct { const char* name; Color c; } names[] = {
        {"white", {1, 1, 1, 1}}, {"black", {0, 0, 0, 1}}, {"red", {1, 0, 0, 1}}, {"green", {0, 0.5f, 0, 1}},
        {"lime", {0, 1, 0, 1}}, {"blue", {0, 0, 1, 1}}, {"yellow", {1, 1, 0, 1}}, {"cyan", {0, 1, 1, 1}},
        {"magenta", {1, 0, 1, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}},
        {"orange", {1, 0.647f, 0, 1}}, {"purple", {0.5f, 0, 0.5f, 1}}};
    for (auto& n : names)
        if (s == n.name) { out = n.c; return true; }
    return false;
}

std::vector<TextRun> RichText::Parse(const std::string& text, Color color, float fontSize, bool bold, bool italic,
                                     bool richText) {
    std::vector<TextRun> runs;
    std::vector<Style> stack{{color, bold, italic, fontSize, ""}};
    std::string pending;
    // Must run before the stack changes, as pending text belongs to the style now on top.
    // Neighbouring runs of equal style are joined, so "a<b></b>b" yields the single run "ab".
    auto flush = [&] {
        if (pending.empty()) return;
        const Style& st = stack.back();
        if (!runs.empty() && runs.back().color == st.color && runs.back().bold == st.bold &&
            runs.back().italic == st.italic && runs.back().fontSize == st.size)
            runs.back().text += pending;
        else
            runs.push_back({pending, st.color, st.bold, st.italic, st.size});
        pending.clear();
    };
    size_t i = 0;
    while (i < text.size()) {
        if (richText && text[i] == '<') {
            size_t close = text.find('>', i);
            if (close != std::string::npos) {
                std::string tag = text.substr(i + 1, close - i - 1);
                bool handled = false;
                if (!tag.empty() && tag[0] == '/') {
                    std::string name = tag.substr(1);
                    // Only the innermost open tag can be closed: in "<b><i>x</b>" the closing tag
                    // is shown as text. The size check protects the base style, whose empty tag
                    // name would otherwise match "</>".
                    if (stack.size() > 1 && stack.back().tag == name) {
                        flush();
                        stack.pop_back();
                        handled = true;
                    }
                } else {
                    Style st = stack.back();
                    std::string name = tag, value;
                    size_t eq = tag.find('=');
                    if (eq != std::string::npos) { name = tag.substr(0, eq); value = tag.substr(eq + 1); }
                    if (name == "b" && value.empty()) { st.bold = true; handled = true; }
                    else if (name == "i" && value.empty()) { st.italic = true; handled = true; }
                    else if (name == "color" && ParseColor(value, st.color)) handled = true;
                    else if (name == "size" && !value.empty()) {
                        char* end = nullptr;
                        float v = std::strtof(value.c_str(), &end);
                        // The whole value must be a positive number, so "20px" and "0" leave the
                        // tag as text.
                        if (end && *end == '\0' && v > 0) { st.size = v; handled = true; }
                    }
                    if (handled) {
                        flush();
                        st.tag = name;
                        stack.push_back(st);
                    }
                }
                if (handled) { i = close + 1; continue; }
            }
        }
        // An unrecognised "<" adds just this one character, and scanning resumes right after it.
        // In "a < b <i>x</i>" the first bracket is literal and the italic tag is still found.
        pending += text[i++];
    }
    flush();
    return runs;
}

std::string RichText::Strip(const std::string& text) {
    std::string out;
    // The style arguments have no effect on the joined text.
    for (auto& r : Parse(text, Color::white(), 14, false, false, true)) out += r.text;
    return out;
}

} // namespace drift
