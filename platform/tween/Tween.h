#pragma once
#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tweener.h"

namespace drift {

enum class RotateMode {
    Fast,          // the shortest way to the target angles (never more than 180 degrees per axis)
    FastBeyond360, // straight from the current angles to the given ones (0 to 360 is a full turn)
};

// Tween factories and the tween runner. Tweens advance in the engine's tween
// step (frame step 5) by scaled time, or unscaled time after SetUpdate(true).
// A tween made before the tween step of a frame advances in that frame. The
// default ease is OutQuad. A finished tween sets its end value exactly. A tween
// whose target object is destroyed is killed silently (no callbacks).
class Tween {
public:
    // Registers the frame hook (done lazily by every factory; safe to call again).
    static void Init();

    // Rectangle transforms: anchored position.
    static Tweener AnchorPos(RectTransform* rt, Vector2 to, float duration);
    static Tweener AnchorPosX(RectTransform* rt, float to, float duration);
    static Tweener AnchorPosY(RectTransform* rt, float to, float duration);
    static Tweener SizeDelta(RectTransform* rt, Vector2 to, float duration);

    // Positions: world (Move) and local (LocalMove); SetRelative() makes `to` an offset.
    static Tweener Move(Transform* t, Vector3 to, float duration);
    static Tweener MoveX(Transform* t, float to, float duration);
    static Tweener MoveY(Transform* t, float to, float duration);
    static Tweener MoveZ(Transform* t, float to, float duration);
    static Tweener LocalMove(Transform* t, Vector3 to, float duration);
    static Tweener LocalMoveX(Transform* t, float to, float duration);
    static Tweener LocalMoveY(Transform* t, float to, float duration);
    static Tweener LocalMoveZ(Transform* t, float to, float duration);
    // Additive forms: each adds its share of `by`, so several on one target blend.
    static Tweener BlendableMove(Transform* t, Vector3 by, float duration);
    static Tweener BlendableLocalMove(Transform* t, Vector3 by, float duration);
    // Hops to `to` in `numJumps` arcs of height `power` (world or local position).
    static Tweener Jump(Transform* t, Vector3 to, float power, int numJumps, float duration);
    static Tweener LocalJump(Transform* t, Vector3 to, float power, int numJumps, float duration);

    // Rotation in Euler degrees. Relative (SetRelative) adds the angles as given;
    // with LoopType::Incremental a relative rotation keeps turning.
    static Tweener LocalRotate(Transform* t, Vector3 euler, float duration, RotateMode mode = RotateMode::Fast);
    static Tweener Rotate(Transform* t, Vector3 euler, float duration, RotateMode mode = RotateMode::Fast);

    // Local scale: uniform, to a vector, and the additive form.
    static Tweener Scale(Transform* t, float to, float duration);
    static Tweener Scale(Transform* t, Vector3 to, float duration);
    static Tweener ScaleX(Transform* t, float to, float duration);
    static Tweener ScaleY(Transform* t, float to, float duration);
    static Tweener BlendableScale(Transform* t, Vector3 by, float duration);

    // Colour and alpha of anything with a public `color` field (images, texts),
    // and alpha of anything with a public float `alpha` field (canvas groups).
    template <class T>
        requires std::derived_from<T, Object> && requires(T& t) { { t.color } -> std::convertible_to<drift::Color>; }
    static Tweener Color(T* target, drift::Color to, float duration) {
        if (!target) return {};
        return To([target] { return target->color; }, [target](drift::Color c) { target->color = c; }, to, duration)
            .SetTarget(target).SetLink(target);
    }
    template <class T>
        requires std::derived_from<T, Object>
    static Tweener Fade(T* target, float alpha, float duration) {
        if (!target) return {};
        if constexpr (requires(T& t) { { t.color } -> std::convertible_to<drift::Color>; })
            return To([target] { return target->color.a; }, [target](float a) { target->color.a = a; }, alpha, duration)
                .SetTarget(target).SetLink(target);
        else
            return To([target] { return target->alpha; }, [target](float a) { target->alpha = a; }, alpha, duration)
                .SetTarget(target).SetLink(target);
    }

    // Any value (float, Vector2, Vector3, Color) through a getter and a setter.
    // Give it a target (SetTarget) to kill it by target, and a link (SetLink) to
    // end it with an object.
    template <class G, class S, class V>
    static Tweener To(G getter, S setter, V to, float duration) {
        auto core = std::make_shared<ValueTween<V>>();
        core->getter = std::function<V()>(std::move(getter));
        core->setter = std::function<void(V)>(std::move(setter));
        core->endArg = to;
        return Register(core, duration);
    }
    // The additive form for any value.
    template <class G, class S, class V>
    static Tweener By(G getter, S setter, V by, float duration) {
        auto core = std::make_shared<AdditiveTween<V>>();
        core->getter = std::function<V()>(std::move(getter));
        core->setter = std::function<void(V)>(std::move(setter));
        core->by = by;
        return Register(core, duration);
    }

    // Calls fn after `delay` seconds (scaled unless SetUpdate(true)).
    static Tweener DelayedCall(float delay, std::function<void()> fn);
    // An empty sequence, already running (fill it in the same frame).
    static Sequence NewSequence();

    // Kills the running tweens of `target` (not those inside sequences); with
    // complete, each first jumps to its end and fires OnComplete. Returns how many.
    static int Kill(const void* target, bool complete = false);
    static int Complete(const void* target) { return Kill(target, true); }
    static bool IsTweening(const void* target);
    static int KillAll(bool complete = false);
    static size_t ActiveCount();
    // Forgets every tween without callbacks (test fixtures, after Engine::Reset).
    static void Reset();
    // The tween step; the frame hook calls it.
    static void Update();

private:
    static Tweener Register(std::shared_ptr<TweenCore> core, float duration);
    static Tweener OnTransform(Tweener t, Transform* tr);
};

} // namespace drift
