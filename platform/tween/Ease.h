#pragma once

namespace drift {

// The standard easing curves. A tween without an explicit ease uses OutQuad.
enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InElastic, OutElastic, InOutElastic,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
};

// Evaluates an ease at t in [0, 1]. `overshootOrAmplitude` is the Back overshoot
// or the Elastic amplitude (values below 1 count as 1); a negative value picks the
// curve's default (1.70158 for Back, 1 for Elastic). `period` is the Elastic
// period (0 picks 0.3, or 0.45 for InOutElastic).
// Both end points are exact: f(0) = 0 and f(1) = 1 for every curve.
class Easing {
public:
    static constexpr float DefaultOvershoot = 1.70158f;
    static float Evaluate(Ease ease, float t, float overshootOrAmplitude = -1.0f, float period = 0.0f);
    // Name of an ease ("OutBack"), for logs and data files.
    static const char* Name(Ease ease);
};

} // namespace drift
