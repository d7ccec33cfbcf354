/*
 * Places tweens, callbacks and gaps on a timeline. Two values steer it: duration, where the next
 * append goes, and lastStart, where Join goes. An empty handle, or a tween already in a sequence,
 * leaves the timeline unchanged.
 */
#include "platform/tween/Sequence.h"

namespace drift {

Sequence& Sequence::Append(const Tweener& t) {
    if (!seq() || !t.Core() || t.Core()->inSequence) return *this;
    seq()->lastStart = seq()->duration;
    seq()->Add(seq()->duration, t.Core(), nullptr);
    return *this;
}

Sequence& Sequence::Join(const Tweener& t) {
    if (!seq() || !t.Core() || t.Core()->inSequence) return *this;
    seq()->Add(seq()->lastStart, t.Core(), nullptr);
    return *this;
}

Sequence& Sequence::Insert(float at, const Tweener& t) {
    if (!seq() || !t.Core() || t.Core()->inSequence) return *this;
    seq()->lastStart = at;
    seq()->Add(at, t.Core(), nullptr);
    return *this;
}

Sequence& Sequence::Prepend(const Tweener& t) {
    if (!seq() || !t.Core() || t.Core()->inSequence) return *this;
    // An endless tween has no finite full length, so it makes room for its delay and one loop.
    double len = t.Core()->loops < 0 ? t.Core()->delay + t.Core()->duration : t.Core()->FullDuration();
    seq()->ShiftAll(len);
    seq()->lastStart = 0;
    seq()->Add(0, t.Core(), nullptr);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    // lastStart stays as it was, so a following Join still lines up with the previous tween.
    if (seq()) seq()->Add(seq()->duration, nullptr, std::move(fn));
    return *this;
}

Sequence& Sequence::InsertCallback(float at, std::function<void()> fn) {
    if (seq()) seq()->Add(at, nullptr, std::move(fn));
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    // With duration at 1, an interval of 0.5 makes the next Append start at 1.5.
    if (seq() && seconds > 0) seq()->duration += seconds;
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    if (seq() && seconds > 0) seq()->ShiftAll(seconds);
    return *this;
}

double Sequence::Duration() const { return seq() ? seq()->duration : 0; }

} // namespace drift
