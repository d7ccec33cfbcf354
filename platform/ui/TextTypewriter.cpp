/*
 * Reveals a text by giving the target ever longer prefixes of it. Update turns the elapsed share
 * of the duration into a byte count, and Show passes that through Cut before storing and
 * displaying it. Typing to the end, a zero duration and a direct call all finish through Complete.
 */
#include "platform/ui/TextTypewriter.h"

#include <cmath>

#include "platform/core/Time.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"

namespace drift {

std::size_t TextTypewriter::Cut(const std::string& text, std::size_t count) {
    if (count >= text.size()) return text.size();
    // A '<' ... '>' span is markup when the parser shows nothing more for it than without it.
    std::size_t i = 0;
    while (i < count) {
        if (text[i] == '<') {
            const std::size_t close = text.find('>', i);
            if (close != std::string::npos &&
                RichText::Strip(text.substr(0, close + 1)).size() == RichText::Strip(text.substr(0, i)).size()) {
                // With "a<b>c" and a count of 2, the tag closes at index 3 and the cut becomes 4.
                if (close >= count) return close + 1; // the cut falls inside this tag
                i = close + 1;
                continue;
            }
        }
        ++i;
    }
    // Never split a UTF-8 sequence either.
    while (count < text.size() && (static_cast<unsigned char>(text[count]) & 0xC0) == 0x80) ++count;
    return count;
}

void TextTypewriter::Play(Text* target, const std::string& text, float duration, std::function<void()> done) {
    _target = target;
    _text = text;
    _duration = duration;
    _elapsed = 0;
    _done = std::move(done);
    _typing = true;
    _shown = 0;
    if (_duration <= 0) {
        Complete();
        return;
    }
    Show(0);
}

void TextTypewriter::Stop() {
    _typing = false;
    _done = nullptr;
}

void TextTypewriter::Complete() {
    if (!_typing) return;
    Show(_text.size());
    _typing = false;
    // The callback is detached before it runs, so it can call Play again without its new callback
    // being cleared.
    auto done = std::move(_done);
    _done = nullptr;
    if (done) done();
}

void TextTypewriter::Update() {
    if (!_typing) return;
    _elapsed += Time::unscaledDeltaTimeAsDouble();
    if (_elapsed >= _duration - 1e-6) {
        Complete();
        return;
    }
    const auto count = static_cast<std::size_t>(std::floor(_elapsed / _duration * static_cast<double>(_text.size())));
    // Inside a tag `_shown` is already ahead of `count`; Show then lands on the same cut again.
    if (count != _shown) Show(count);
}

void TextTypewriter::Show(std::size_t count) {
    _shown = Cut(_text, count);
    if (_target) _target->text = _text.substr(0, _shown);
}

} // namespace drift
