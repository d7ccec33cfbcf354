/*
 * Turns an absolute time position into a loop index and eased progress, then hands both to Apply,
 * which writes the value. Goto is the central path: it waits out the delay, runs Startup once,
 * applies the value and then fires the callbacks. A sequence is itself a tween whose Apply maps
 * progress to a timeline time and drives its children through their own Goto. Callbacks may kill
 * the tween, so the killed flag is tested again after they run.
 */
#include "platform/tween/TweenCore.h"

#include <cmath>
#include <limits>

namespace drift {
namespace {
// Same tolerance as timed routine waits: a 0.1 s tween ends in exactly 6 frames at 1/60.
constexpr double kEps = 1e-6;
} // namespace

float TweenCore::Eased(float t) const {
    if (t <= 0) return 0.0f;
    if (t >= 1) return 1.0f;
    return customEase ? customEase(t) : Easing::Evaluate(ease, t, overshoot, period);
}

// Leaves onStart unfired, and Goto then skips its own start block because started is already set.
void TweenCore::EnsureStarted() {
    if (started) return;
    started = true;
    Startup();
}

void TweenCore::Goto(double pos) {
    if (killed || complete) return;
    position = pos < 0 ? 0 : pos;
    double q = position - delay;
    if (q < -kEps && !started) return; // still in its delay
    if (!started) {
        started = true;
        Startup();
        if (onStart) onStart();
        if (killed) return;
    }
    // Reached during the delay only by a tween started early through EnsureStarted; it holds its
    // start value.
    if (q < 0) q = 0;

    int loopIndex = 0;
    double u = 0;
    bool done = false;
    int stepsDone = 0;
    // Handled apart because the loop arithmetic divides by duration. With 3 loops the index is 2
    // and onStepComplete fires three times; an endless tween counts as one loop.
    if (duration <= 0) {
        loopIndex = loops > 0 ? loops - 1 : 0;
        u = 1;
        done = true;
        stepsDone = loops > 0 ? loops : 1;
    } else if (loops >= 0 && q >= duration * loops - kEps) {
        loopIndex = loops - 1;
        u = 1;
        done = true;
        stepsDone = loops;
    } else {
        double k = std::floor(q / duration);
        if (k > std::numeric_limits<int>::max() / 2) k = 0; // an endless tween run for ages: keep going
        loopIndex = static_cast<int>(k);
        double r = q - k * duration;
        // A position within kEps of the loop's end counts as the end, so rounding cannot delay the
        // step by a frame.
        if (r >= duration - kEps) { u = 1; stepsDone = loopIndex + 1; }
        else { u = r / duration; stepsDone = loopIndex; }
    }
    bool forward = !(loopType == LoopType::Yoyo && loopIndex % 2 == 1);
    linearT_ = forward ? u : 1 - u;
    float t = static_cast<float>(linearT_);
    Apply(loopType == LoopType::Incremental ? loopIndex : 0, Eased(t), forward);
    if (killed) return;
    if (onUpdate) onUpdate();
    // One long frame can cross several loops; each gets its own onStepComplete.
    while (completedLoops < stepsDone && !killed) {
        ++completedLoops;
        if (onStepComplete) onStepComplete();
    }
    if (done && !killed) {
        complete = true;
        if (onComplete) onComplete();
    }
}

void TweenCore::ForceComplete() {
    if (killed || complete) return;
    if (loops < 0) return; // endless: nothing to complete, it just stops
    Goto(FullDuration() + kEps);
}

// Leaves started set, so Startup and onStart do not run a second time.
void TweenCore::Rewind() {
    position = 0;
    complete = false;
    completedLoops = 0;
}

// ---------------- SequenceCore ----------------

void SequenceCore::Add(double at, std::shared_ptr<TweenCore> tween, std::function<void()> cb) {
    if (at < 0) at = 0;
    double end = at;
    if (tween) {
        tween->inSequence = true;
        if (tween->loops < 0) tween->loops = 1; // an endless child would never let the sequence end
        end = at + tween->FullDuration();
    }
    items.push_back({at, std::move(tween), std::move(cb)});
    // Overlapping items do not add up: 0.25 s joined to a 0.5 s tween leaves 0.5.
    if (end > duration) duration = end;
}

void SequenceCore::ShiftAll(double by) {
    for (auto& it : items) it.at += by;
    duration += by;
    lastStart += by;
}

void SequenceCore::Rewind() {
    TweenCore::Rewind();
    for (auto& it : items)
        if (it.tween) it.tween->Rewind();
    // Lies before every item, so a callback at time 0 fires again.
    local_ = -1;
    lastLoop_ = 0;
}

void SequenceCore::Apply(int loopIndex, float e, bool) {
    // A linear timeline keeps double precision so items start exactly on their frame.
    bool linear = ease == Ease::Linear && !customEase;
    double t = e >= 1.0f ? duration : (linear ? linearT_ : e) * duration;
    if (loopIndex != lastLoop_) {
        if (loopType != LoopType::Yoyo) {
            // A restart: finish the loop that ended, then start the timeline over.
            GotoLocal(duration);
            for (auto& it : items)
                if (it.tween) it.tween->Rewind();
            local_ = -1;
        }
        lastLoop_ = loopIndex;
    }
    GotoLocal(t);
}

void SequenceCore::GotoLocal(double t) {
    double prev = local_;
    for (size_t i = 0; i < items.size() && !killed; ++i) {
        Item& it = items[i];
        if (it.tween) {
            TweenCore& c = *it.tween;
            if (c.killed) continue;
            if (c.Dead()) { c.killed = true; continue; }
            double p = t - it.at;
            double full = c.FullDuration();
            // An unstarted child waits until the timeline is past its start, so it captures its
            // start values only then.
            if (!c.started && p <= kEps) continue;
            if (c.complete) {
                if (p >= full) continue;
                c.complete = false; // the timeline went back (yoyo)
                c.completedLoops = 0;
            }
            c.Goto(p < 0 ? 0 : (p > full ? full : p));
        } else if (it.callback) {
            // Fires only on a forward crossing. Both tests use the same threshold, so two
            // neighbouring frames cannot both fire it.
            if (t >= it.at - kEps && prev < it.at - kEps) {
                auto cb = it.callback; // the callback may change the sequence
                cb();
            }
        }
    }
    local_ = t;
}

} // namespace drift
