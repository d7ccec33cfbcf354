/*
 * Creates tweens and advances them once per frame from one shared list. A factory wraps a getter
 * and setter in a core, Register puts it in the list, and OnTransform ties it to its transform and
 * game object. The frame hook then runs Update, which skips dead, paused and sequenced tweens,
 * advances the rest and sweeps out the finished ones at the end. User callbacks can create or kill
 * tweens in the middle of a pass, so the loops work on copies or on a fixed count.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/reset/ProcessReset.h"

namespace drift {
namespace {

// The list shares ownership of each core with the handles given out. hooked survives Tween::Reset,
// because the frame hook does too.
struct Runner {
    std::vector<std::shared_ptr<TweenCore>> active;
    bool hooked = false;
};

Runner& R() {
    static Runner r;
    return r;
}

// Has no value to change; it exists for its delay and its completion callback.
class CallbackTween : public TweenCore {
protected:
    void Apply(int, float, bool) override {}
};

// Arcs over a straight move: the move follows the ease, each hop a parabola in
// linear time so the last hop lands at the target.
class JumpTween : public TweenCore {
public:
    Transform* tr = nullptr;
    bool local = false;
    Vector3 to;
    float power = 1;
    int jumps = 1;

protected:
    Vector3 Get() const { return local ? tr->localPosition() : tr->position(); }
    void Set(Vector3 v) { if (local) tr->SetLocalPosition(v); else tr->SetPosition(v); }
    // The start is read here and not in the factory, so movement made between creation and start
    // is taken into account.
    void Startup() override { from_ = Get(); }
    void Apply(int, float e, bool) override {
        // Writes the target itself, so no rounding from the interpolation below is left in the
        // final position.
        if (e == 1.0f) { Set(to); return; }
        // Progress is taken from time and not from e, so all hops last equally long whatever the
        // ease. Taking the fraction folds repeated loops back into one: 2.5 seconds into a 2
        // second tween gives 0.25.
        double u = duration > 0 ? (position - delay) / duration : 1.0;
        u = std::clamp(u - std::floor(u), 0.0, 1.0);
        // f is the progress within the current hop. With 2 jumps and u = 0.25, f is 0.5 and the
        // height below is exactly power, the top of the arc.
        double f = u * jumps - std::floor(u * jumps);
        Vector3 p = from_ + (to - from_) * e;
        p.y += static_cast<float>(power * 4 * f * (1 - f));
        Set(p);
    }

private:
    Vector3 from_;
};

// Reduces an angle difference to the range -180 to 180. fmod keeps the sign, so both sides need
// correcting: -340 becomes 20 and 190 becomes -170.
float WrapDelta(float d) {
    d = std::fmod(d, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

} // namespace

void Tween::Init() {
    // A second hook would advance every tween twice per frame.
    if (R().hooked) return;
    // Hooks outlive Engine::Reset, so one registration serves the whole process.
    Engine::AddHook(FrameHook::Tweens, [] { Tween::Update(); });
    R().hooked = true;
}

Tweener Tween::Register(std::shared_ptr<TweenCore> core, float duration) {
    Init();
    core->duration = duration < 0 ? 0 : duration;
    R().active.push_back(core);
    return Tweener(std::move(core));
}

Tweener Tween::OnTransform(Tweener t, Transform* tr) {
    // The target is the transform pointer, which is what Kill and IsTweening compare; the link
    // ties the tween to the life of the game object.
    return t.SetTarget(tr).SetLink(tr->gameObject());
}

void Tween::Update() {
    auto& v = R().active;
    // Tweens added by callbacks during this pass lie beyond n and wait for the next one. The check
    // against v.size() ends the loop if a callback calls Reset.
    size_t n = v.size();
    for (size_t i = 0; i < n && i < v.size(); ++i) {
        // A copy of the pointer, since a callback may grow or clear the list while this tween is
        // still running.
        std::shared_ptr<TweenCore> t = v[i];
        if (t->killed || t->inSequence) continue;
        // Tested before Advance because the getters and setters hold raw pointers. onKill is not
        // called here.
        if (t->Dead()) { t->killed = true; continue; }
        if (t->paused) continue;
        t->Advance(t->unscaled ? Time::unscaledDeltaTimeAsDouble() : Time::deltaTimeAsDouble());
        if (t->complete && !t->killed) {
            // Set before onKill, so a Kill or KillAll made inside that callback passes over this
            // tween.
            t->killed = true;
            if (t->onKill) t->onKill();
        }
    }
    auto& w = R().active;
    // Removal waits until the loop is done so that indices stay valid. Tweens moved into a
    // sequence leave the list here too, as the sequence now drives them.
    w.erase(std::remove_if(w.begin(), w.end(), [](const auto& t) { return t->killed || t->inSequence; }), w.end());
}

// ---------------- factories ----------------

Tweener Tween::AnchorPos(RectTransform* rt, Vector2 to, float d) {
    // A null transform yields an empty handle and registers nothing; the other transform factories
    // do the same.
    if (!rt) return {};
    return OnTransform(To([rt] { return rt->anchoredPosition; }, [rt](Vector2 v) { rt->anchoredPosition = v; }, to, d), rt);
}
Tweener Tween::AnchorPosX(RectTransform* rt, float to, float d) {
    if (!rt) return {};
    return OnTransform(To([rt] { return rt->anchoredPosition.x; }, [rt](float v) { rt->anchoredPosition.x = v; }, to, d), rt);
}
Tweener Tween::AnchorPosY(RectTransform* rt, float to, float d) {
    if (!rt) return {};
    return OnTransform(To([rt] { return rt->anchoredPosition.y; }, [rt](float v) { rt->anchoredPosition.y = v; }, to, d), rt);
}
Tweener Tween::SizeDelta(RectTransform* rt, Vector2 to, float d) {
    if (!rt) return {};
    return OnTransform(To([rt] { return rt->sizeDelta; }, [rt](Vector2 v) { rt->sizeDelta = v; }, to, d), rt);
}

Tweener Tween::Move(Transform* t, Vector3 to, float d) {
    if (!t) return {};
    return OnTransform(To([t] { return t->position(); }, [t](Vector3 v) { t->SetPosition(v); }, to, d), t);
}
Tweener Tween::MoveX(Transform* t, float to, float d) {
    if (!t) return {};
    // The setter reads the position afresh and replaces one component, so MoveX and MoveY can run
    // together on one transform.
    return OnTransform(To([t] { return t->position().x; }, [t](float v) { Vector3 p = t->position(); p.x = v; t->SetPosition(p); }, to, d), t);
}
Tweener Tween::MoveY(Transform* t, float to, float d) {
    if (!t) return {};
    return OnTransform(To([t] { return t->position().y; }, [t](float v) { Vector3 p = t->position(); p.y = v; t->SetPosition(p); }, to, d), t);
}
Tweener Tween::MoveZ(Transform* t, float to, float d) {
    if (!t) return {};
    return OnTransform(To([t] { return t->position().z; }, [t](float v) { Vector3 p = t->position(); p.z = v; t->SetPosition(p); }, to, d), t);
}
Tweener Tween::LocalMove(Transform* t, Vector3 to, float d) {
    if (!t) return {};
    return OnTransform(To([t] { return t->localPosition(); }, [t](Vector3 v) { t->SetLocalPosition(v); }, to, d), t);
}
Tweener Tween::LocalMoveX(Transform* t, float to, float d) {
    if (!t) return {};
    return OnTransform(To([t] { return t->localPosition().x; }, [t](float v) { Vector3 p = t->localPosition(); p.x = v; t->SetLocalPosition(p); }, to, d), t);
}
Tweener Tween::LocalMoveY(Transform* t, float to, float d) {
    if (!t) return {};
    return OnTransform(To([t] { return t->localPosition().y; }, [t](float v) { Vector3 p = t->localPosition(); p.y = v; t->SetLocalPosition(p); }, to, d), t);
}
Tweener Tween::LocalMoveZ(Transform* t, float to, float d) {
    if (!t) return {};
    return OnTransform(To([t] { return t->localPosition().z; }, [t](float v) { Vector3 p = t->localPosition(); p.z = v; t->SetLocalPosition(p); }, to, d), t);
}
Tweener Tween::BlendableMove(Transform* t, Vector3 by, float d) {
    if (!t) return {};
    // Uses By instead of To: each step adds to the current value, so parallel tweens do not
    // overwrite each other.
    return OnTransform(By([t] { return t->position(); }, [t](Vector3 v) { t->SetPosition(v); }, by, d), t);
}
Tweener Tween::BlendableLocalMove(Transform* t, Vector3 by, float d) {
    if (!t) return {};
    return OnTransform(By([t] { return t->localPosition(); }, [t](Vector3 v) { t->SetLocalPosition(v); }, by, d), t);
}

Tweener Tween::Jump(Transform* t, Vector3 to, float power, int numJumps, float d) {
    if (!t) return {};
    auto core = std::make_shared<JumpTween>();
    core->tr = t;
    core->to = to;
    core->power = power;
    // With zero hops f would stay 0 and the move would be flat.
    core->jumps = numJumps < 1 ? 1 : numJumps;
    return OnTransform(Register(core, d), t);
}
Tweener Tween::LocalJump(Transform* t, Vector3 to, float power, int numJumps, float d) {
    Tweener tw = Jump(t, to, power, numJumps, d);
    // The flag must be set before the tween starts, since Startup uses it to choose which position
    // to read.
    if (tw) static_cast<JumpTween*>(tw.Core().get())->local = true;
    return tw;
}

Tweener Tween::LocalRotate(Transform* t, Vector3 euler, float d, RotateMode mode) {
    if (!t) return {};
    Tweener tw = To([t] { return t->localEulerAngles(); }, [t](Vector3 v) { t->SetLocalEulerAngles(v); }, euler, d);
    // The shortest way depends on the start angle, so the end is corrected in adjustEnd, which
    // receives both. From 350 to 10 the difference -340 becomes 20 and the end 370, a short turn
    // forward. The cast holds because To was given a Vector3.
    if (mode == RotateMode::Fast)
        static_cast<ValueTween<Vector3>*>(tw.Core().get())->adjustEnd = [](const Vector3& s, Vector3& e) {
            e = {s.x + WrapDelta(e.x - s.x), s.y + WrapDelta(e.y - s.y), s.z + WrapDelta(e.z - s.z)};
        };
    return OnTransform(tw, t);
}
Tweener Tween::Rotate(Transform* t, Vector3 euler, float d, RotateMode mode) {
    if (!t) return {};
    Tweener tw = To([t] { return t->eulerAngles(); }, [t](Vector3 v) { t->SetEulerAngles(v); }, euler, d);
    if (mode == RotateMode::Fast)
        static_cast<ValueTween<Vector3>*>(tw.Core().get())->adjustEnd = [](const Vector3& s, Vector3& e) {
            e = {s.x + WrapDelta(e.x - s.x), s.y + WrapDelta(e.y - s.y), s.z + WrapDelta(e.z - s.z)};
        };
    return OnTransform(tw, t);
}

Tweener Tween::Scale(Transform* t, float to, float d) { return Scale(t, Vector3{to, to, to}, d); }
Tweener Tween::Scale(Transform* t, Vector3 to, float d) {
    if (!t) return {};
    return OnTransform(To([t] { return t->localScale(); }, [t](Vector3 v) { t->SetLocalScale(v); }, to, d), t);
}
Tweener Tween::ScaleX(Transform* t, float to, float d) {
    if (!t) return {};
    return OnTransform(To([t] { return t->localScale().x; }, [t](float v) { Vector3 s = t->localScale(); s.x = v; t->SetLocalScale(s); }, to, d), t);
}
Tweener Tween::ScaleY(Transform* t, float to, float d) {
    if (!t) return {};
    return OnTransform(To([t] { return t->localScale().y; }, [t](float v) { Vector3 s = t->localScale(); s.y = v; t->SetLocalScale(s); }, to, d), t);
}
Tweener Tween::BlendableScale(Transform* t, Vector3 by, float d) {
    if (!t) return {};
    return OnTransform(By([t] { return t->localScale(); }, [t](Vector3 v) { t->SetLocalScale(v); }, by, d), t);
}

Tweener Tween::DelayedCall(float delay, std::function<void()> fn) {
    // With zero duration, completion depends on the delay alone. No target or link is set, so Kill
    // by target cannot reach the call unless the caller sets one.
    Tweener t = Register(std::make_shared<CallbackTween>(), 0);
    return t.SetDelay(delay).OnComplete(std::move(fn));
}

Sequence Tween::NewSequence() {
    Init();
    auto core = std::make_shared<SequenceCore>();
    // Enters the list directly and not through Register, because its length comes from the items
    // added later.
    R().active.push_back(core);
    return Sequence(core);
}

// ---------------- control ----------------

int Tween::Kill(const void* target, bool complete) {
    if (!target) return 0;
    // Works on a copy, as completion and kill callbacks may change the live list. The killed test
    // below then skips tweens that an earlier callback has already ended.
    auto list = R().active;
    int n = 0;
    for (auto& t : list) {
        if (t->killed || t->inSequence || t->target != target) continue;
        Tweener(t).Kill(complete);
        ++n;
    }
    return n;
}

bool Tween::IsTweening(const void* target) {
    if (!target) return false;
    for (auto& t : R().active)
        if (!t->killed && !t->complete && !t->inSequence && !t->Dead() && t->target == target) return true;
    return false;
}

int Tween::KillAll(bool complete) {
    auto list = R().active;
    int n = 0;
    for (auto& t : list) {
        if (t->killed || t->inSequence) continue;
        Tweener(t).Kill(complete);
        ++n;
    }
    return n;
}

size_t Tween::ActiveCount() {
    size_t n = 0;
    // Paused tweens count. One whose object is gone also counts until Update marks it, whereas
    // IsTweening leaves it out at once.
    for (auto& t : R().active)
        if (!t->killed && !t->inSequence && !t->complete) ++n;
    return n;
}

void Tween::Reset() {
    // Marked before the list is cleared, because handles or a running Update may still hold a
    // core; Update then does not call its onKill.
    for (auto& t : R().active) t->killed = true;
    R().active.clear();
}

} // namespace drift

namespace {
// The test reset of this service (see ProcessReset).
[[maybe_unused]] const bool resetRegistered = drift::ProcessReset::Add(drift::ResetOrder::Objects, &drift::Tween::Reset);
} // namespace
