#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/tween/Ease.h"

namespace drift {

// Arithmetic on the tweened value types (Color has no operators of its own).
namespace tweenmath {
inline float Add(float a, float b) { return a + b; }
inline float Sub(float a, float b) { return a - b; }
inline float Mul(float a, float s) { return a * s; }
inline Vector2 Add(Vector2 a, Vector2 b) { return a + b; }
inline Vector2 Sub(Vector2 a, Vector2 b) { return a - b; }
inline Vector2 Mul(Vector2 a, float s) { return a * s; }
inline Vector3 Add(Vector3 a, Vector3 b) { return a + b; }
inline Vector3 Sub(Vector3 a, Vector3 b) { return a - b; }
inline Vector3 Mul(Vector3 a, float s) { return a * s; }
inline Color Add(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
inline Color Sub(Color a, Color b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
inline Color Mul(Color a, float s) { return {a.r * s, a.g * s, a.b * s, a.a * s}; }
} // namespace tweenmath

enum class LoopType { Restart, Yoyo, Incremental };

// The state of one running tween or sequence. Game code reaches it through a
// Tweener or Sequence handle; the value tweens below fill in Startup and Apply.
class TweenCore {
public:
    virtual ~TweenCore() = default;

    // Settings.
    const void* target = nullptr;           // identity for Kill/IsTweening
    std::shared_ptr<ObjectLife> life;       // the tween dies silently with this object
    double delay = 0;
    double duration = 0;
    int loops = 1;                          // -1: endless
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    float overshoot = -1.0f, period = 0.0f; // negative overshoot: the curve's default
    std::function<float(float)> customEase;
    bool unscaled = false;
    bool relative = false;
    std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

    // State.
    bool killed = false;
    bool paused = false;
    bool started = false;
    bool complete = false;
    bool inSequence = false;
    double position = 0; // time since creation, delay included, loops included
    int completedLoops = 0;

    bool Dead() const { return life && (!life->alive || life->destroyRequested); }
    double LoopedDuration() const { return loops < 0 ? -1.0 : duration * loops; }
    // Delay plus all loops; negative when endless.
    double FullDuration() const { return loops < 0 ? -1.0 : delay + duration * loops; }

    // Moves to an absolute position (delay included) and applies the value.
    void Goto(double pos);
    void Advance(double dt) { Goto(position + dt); }
    // Jumps to the end (endless tweens stop where they are) and fires completion.
    void ForceComplete();
    // Back to the beginning with start values kept (a restarting parent sequence).
    virtual void Rewind();
    // Runs Startup once (used by From, which shows its start value at once).
    void EnsureStarted();
    // Turns a value tween into a from-tween; false for other kinds.
    virtual bool MakeFrom() { return false; }

protected:
    // Captures start values (first time the tween leaves its delay).
    virtual void Startup() {}
    // Sets the value for eased progress `e` of loop `loopIndex` (Incremental loops offset by it).
    virtual void Apply(int loopIndex, float e, bool forward) = 0;
    float Eased(float t) const;
    double linearT_ = 0; // progress of the current loop before easing, in double precision
};

// A tween of a value of type T through a getter and a setter.
template <class T>
class ValueTween : public TweenCore {
public:
    std::function<T()> getter;
    std::function<void(T)> setter;
    T endArg{};          // the target (or the offset when relative)
    bool from = false;   // run from endArg to the value found at start
    T start{}, end{}, change{};
    // Adjusts the end once the start is known (shortest rotation path).
    std::function<void(const T& start, T& end)> adjustEnd;

protected:
    bool MakeFrom() override {
        from = true;
        EnsureStarted();
        Apply(0, 0.0f, true); // a from-tween shows its start value at once
        return true;
    }
    void Startup() override {
        using namespace tweenmath;
        T cur = getter();
        if (from) {
            start = relative ? Add(cur, endArg) : endArg;
            end = cur;
        } else {
            start = cur;
            end = relative ? Add(cur, endArg) : endArg;
        }
        if (adjustEnd && !relative) adjustEnd(start, end);
        change = Sub(end, start);
    }
    void Apply(int loopIndex, float e, bool) override {
        using namespace tweenmath;
        // The end points are set as stored, not recomputed, so a finished tween lands exactly.
        T base = loopIndex == 0 ? start : Add(start, Mul(change, static_cast<float>(loopIndex)));
        if (e == 1.0f) setter(loopIndex == 0 ? end : Add(base, change));
        else if (e == 0.0f) setter(base);
        else setter(Add(base, Mul(change, e)));
    }
};

// The additive (blendable) form: adds its share of `by` each step to whatever the
// value is, so several of them on one target add up.
template <class T>
class AdditiveTween : public TweenCore {
public:
    std::function<T()> getter;
    std::function<void(T)> setter;
    T by{};

protected:
    void Startup() override { applied_ = T{}; }
    void Apply(int loopIndex, float e, bool) override {
        using namespace tweenmath;
        T share = Mul(by, static_cast<float>(loopIndex) + e);
        setter(Add(getter(), Sub(share, applied_)));
        applied_ = share;
    }

private:
    T applied_{};
};

// A timeline of tweens and callbacks.
class SequenceCore : public TweenCore {
public:
    struct Item {
        double at = 0;
        std::shared_ptr<TweenCore> tween; // or
        std::function<void()> callback;
    };
    std::vector<Item> items;
    double lastStart = 0; // where the last appended item starts (Join puts the next one there)

    SequenceCore() { ease = Ease::Linear; }
    void Add(double at, std::shared_ptr<TweenCore> tween, std::function<void()> cb);
    void ShiftAll(double by);
    void Rewind() override;

protected:
    void Apply(int loopIndex, float e, bool forward) override;

private:
    void GotoLocal(double t);
    double local_ = -1; // timeline position of the last apply; -1 before the first
    int lastLoop_ = 0;
};

} // namespace drift
