#pragma once
#include "platform/tween/Tweener.h"

namespace drift {

// Handle of a timeline of tweens, callbacks and intervals, played as one tween.
// Tweens put into a sequence belong to it: they no longer run on their own and
// Tween::Kill by target does not reach them.
class Sequence : public TweenControl<Sequence> {
public:
    using TweenControl::TweenControl;

    // At the current end.
    Sequence& Append(const Tweener& t);
    // At the start of the item appended or inserted last.
    Sequence& Join(const Tweener& t);
    // At an absolute time.
    Sequence& Insert(float atSeconds, const Tweener& t);
    // Shifts everything later and puts t at the start.
    Sequence& Prepend(const Tweener& t);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& InsertCallback(float atSeconds, std::function<void()> fn);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    // Length of one loop of the timeline.
    double Duration() const;

private:
    SequenceCore* seq() const { return static_cast<SequenceCore*>(core_.get()); }
};

} // namespace drift
