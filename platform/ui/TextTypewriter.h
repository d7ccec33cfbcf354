#pragma once
#include <functional>
#include <string>

#include "platform/core/Core.h"

namespace drift {

class Text;

// Types a rich text into a Text at an even pace over a given duration of unscaled time (the
// time scale does not slow it). The pace counts markup characters, but a cut never shows part
// of a tag: a tag appears whole, at once, when typing reaches it (unclosed tags style what is
// shown so far). Stop leaves what is shown; Complete shows it all. `done` runs once, when the
// whole text is shown (by typing or by Complete), never after Stop or a new Play.
class TextTypewriter : public Component {
public:
    void Play(Text* target, const std::string& text, float duration, std::function<void()> done = nullptr);
    void Stop();
    void Complete();
    bool IsTyping() const { return _typing; }
    // The source characters shown so far.
    std::size_t Shown() const { return _shown; }

    // The longest prefix of `text` of at most `count` characters that does not end inside a
    // tag: a cut inside a tag moves to the tag's end.
    static std::size_t Cut(const std::string& text, std::size_t count);

    void Update() override;

private:
    void Show(std::size_t count);

    Text* _target = nullptr;
    std::string _text;
    double _duration = 0;
    double _elapsed = 0;
    std::size_t _shown = 0;
    bool _typing = false;
    std::function<void()> _done;
};

} // namespace drift
