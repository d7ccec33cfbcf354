#pragma once
#include <functional>
#include <memory>

#include "platform/tween/TweenCore.h"

namespace drift {

// The settings and controls shared by Tweener and Sequence; every setter returns
// the handle so calls chain: Tween::AnchorPos(rt, to, 0.3f).SetEase(Ease::OutBack).SetDelay(0.2f).
template <class Self>
class TweenControl {
public:
    TweenControl() = default;
    explicit TweenControl(std::shared_ptr<TweenCore> core) : core_(std::move(core)) {}

    Self& SetEase(Ease e) { if (core_) { core_->ease = e; core_->customEase = nullptr; } return self(); }
    // Back: the overshoot; Elastic: the amplitude.
    Self& SetEase(Ease e, float overshootOrAmplitude) { SetEase(e); if (core_) core_->overshoot = overshootOrAmplitude; return self(); }
    Self& SetEase(Ease e, float amplitude, float period) {
        SetEase(e, amplitude);
        if (core_) core_->period = period;
        return self();
    }
    // A curve of our own: maps [0, 1] to progress (the ends are pinned to 0 and 1).
    Self& SetEase(std::function<float(float)> curve) { if (core_) core_->customEase = std::move(curve); return self(); }
    // Waits before the first loop (once, not per loop).
    Self& SetDelay(float seconds) { if (core_) core_->delay = seconds < 0 ? 0 : seconds; return self(); }
    // loops = -1 runs forever.
    Self& SetLoops(int loops, LoopType type = LoopType::Restart) {
        if (core_) { core_->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops); core_->loopType = type; }
        return self();
    }
    // true: advance by unscaled time (runs while the time scale is 0).
    Self& SetUpdate(bool unscaledTime) { if (core_) core_->unscaled = unscaledTime; return self(); }
    // The end value is an offset from the start value.
    Self& SetRelative(bool relative = true) { if (core_) core_->relative = relative; return self(); }
    // Identity for Tween::Kill / Tween::IsTweening (factories set the tweened object).
    Self& SetTarget(const void* target) { if (core_) core_->target = target; return self(); }
    // Dies silently when `obj` is destroyed.
    Self& SetLink(const Object* obj) { if (core_) core_->life = obj ? obj->Life() : nullptr; return self(); }
    Self& OnStart(std::function<void()> fn) { if (core_) core_->onStart = std::move(fn); return self(); }
    Self& OnUpdate(std::function<void()> fn) { if (core_) core_->onUpdate = std::move(fn); return self(); }
    Self& OnStepComplete(std::function<void()> fn) { if (core_) core_->onStepComplete = std::move(fn); return self(); }
    Self& OnComplete(std::function<void()> fn) { if (core_) core_->onComplete = std::move(fn); return self(); }
    Self& OnKill(std::function<void()> fn) { if (core_) core_->onKill = std::move(fn); return self(); }

    Self& Pause() { if (core_) core_->paused = true; return self(); }
    Self& Play() { if (core_) core_->paused = false; return self(); }
    // Stops it; with complete it first jumps to its end value and fires OnComplete.
    void Kill(bool complete = false) {
        if (!core_ || core_->killed) return;
        if (complete) core_->ForceComplete();
        if (core_->killed) return;
        core_->killed = true;
        if (core_->onKill) core_->onKill();
    }
    void Complete() { Kill(true); }

    bool IsActive() const { return core_ && !core_->killed && !core_->complete; }
    bool IsPlaying() const { return IsActive() && !core_->paused; }
    bool IsComplete() const { return core_ && core_->complete; }
    // Seconds run so far (delay included).
    double Elapsed() const { return core_ ? core_->position : 0; }
    // Delay plus all loops; negative for endless.
    double FullDuration() const { return core_ ? core_->FullDuration() : 0; }
    int CompletedLoops() const { return core_ ? core_->completedLoops : 0; }
    explicit operator bool() const { return core_ != nullptr; }

    const std::shared_ptr<TweenCore>& Core() const { return core_; }

protected:
    Self& self() { return static_cast<Self&>(*this); }
    std::shared_ptr<TweenCore> core_;
};

// Handle of one tween. Copyable; an empty handle ignores every call.
class Tweener : public TweenControl<Tweener> {
public:
    using TweenControl::TweenControl;
    // Runs from the given value to the value found now (which is applied at once).
    Tweener& From() { if (core_) core_->MakeFrom(); return *this; }
};

} // namespace drift
