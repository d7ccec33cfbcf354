/*
 * Turns a progress value, normally 0 to 1, into a number along a curve between two given ones,
 * sometimes overshooting them. The functions keep no state, so they can be called in any order.
 * Apart from linear, spring, punch and clerp, each turns `end` into the change (end minus start),
 * shapes it and adds `start` back; below that subtraction `end` is no longer the target.
 * GetEasingFunction hands out a curve by type.
 */
#include "app/util/Easing.h"

#include <cmath>
#include <iterator>

#include "platform/core/Math.h"

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2.0f * kPi;
constexpr float kBackOvershoot = 1.70158f;
// Elastic curves: period 0.3, phase a quarter period, amplitude the full change.
constexpr float kElasticPeriod = 0.3f;
constexpr float kElasticPhase = kElasticPeriod / 4.0f;
} // namespace

// The punch entry reads its second argument as an amplitude, not an end value, so code that picks
// a curve by type has to treat it apart.
Easing::EasingFunction Easing::GetEasingFunction(EaseType type) {
    // The assertion below compares counts only: two swapped entries still compile, so a change of
    // order in EaseType must be repeated here.
    static constexpr EasingFunction table[] = {
        easeInQuad, easeOutQuad, easeInOutQuad,
        easeInCubic, easeOutCubic, easeInOutCubic,
        easeInQuart, easeOutQuart, easeInOutQuart,
        easeInQuint, easeOutQuint, easeInOutQuint,
        easeInSine, easeOutSine, easeInOutSine,
        easeInExpo, easeOutExpo, easeInOutExpo,
        easeInCirc, easeOutCirc, easeInOutCirc,
        linear, spring,
        easeInBounce, easeOutBounce, easeInOutBounce,
        easeInBack, easeOutBack, easeInOutBack,
        easeInElastic, easeOutElastic, easeInOutElastic,
        punch,
    };
    // The table is indexed by EaseType: one curve for every type, in the enum's order.
    static_assert(std::size(table) == static_cast<size_t>(EaseType::punch) + 1);
    const int i = static_cast<int>(type);
    if (i < 0 || i >= static_cast<int>(std::size(table))) return nullptr;
    return table[i];
}

float Easing::easeInQuad(float start, float end, float value) {
    end -= start;
    return end * value * value + start;
}
float Easing::easeOutQuad(float start, float end, float value) {
    end -= start;
    return -end * value * (value - 2) + start;
}
float Easing::easeInOutQuad(float start, float end, float value) {
    // Progress is doubled so that each half runs its own curve over half the change; 0.75 becomes
    // 1.5, then 0.5 after the decrement, and gives 0.875 of the change.
    value /= 0.5f;
    end -= start;
    if (value < 1) return end * 0.5f * value * value + start;
    value--;
    return -end * 0.5f * (value * (value - 2) - 1) + start;
}

float Easing::easeInCubic(float start, float end, float value) {
    end -= start;
    return end * value * value * value + start;
}
float Easing::easeOutCubic(float start, float end, float value) {
    value--;
    end -= start;
    return end * (value * value * value + 1) + start;
}
float Easing::easeInOutCubic(float start, float end, float value) {
    value /= 0.5f;
    end -= start;
    if (value < 1) return end * 0.5f * value * value * value + start;
    // Shifting by 2 makes the second half run from -1 to 0, so the cube rises to 0 and the sum to
    // 2: at 0.75 value is -0.5 and the result 0.9375 of the change.
    value -= 2;
    return end * 0.5f * (value * value * value + 2) + start;
}

float Easing::easeInQuart(float start, float end, float value) {
    end -= start;
    return end * value * value * value * value + start;
}
float Easing::easeOutQuart(float start, float end, float value) {
    value--;
    end -= start;
    // An even power loses the sign of value - 1, hence the negated factor; the odd cubic and
    // quintic curves add 1 instead.
    return -end * (value * value * value * value - 1) + start;
}
float Easing::easeInOutQuart(float start, float end, float value) {
    value /= 0.5f;
    end -= start;
    if (value < 1) return end * 0.5f * value * value * value * value + start;
    value -= 2;
    return -end * 0.5f * (value * value * value * value - 2) + start;
}

float Easing::easeInQuint(float start, float end, float value) {
    end -= start;
    return end * value * value * value * value * value + start;
}
float Easing::easeOutQuint(float start, float end, float value) {
    value--;
    end -= start;
    return end * (value * value * value * value * value + 1) + start;
}
float Easing::easeInOutQuint(float start, float end, float value) {
    value /= 0.5f;
    end -= start;
    if (value < 1) return end * 0.5f * value * value * value * value * value + start;
    value -= 2;
    return end * 0.5f * (value * value * value * value * value + 2) + start;
}

float Easing::easeInSine(float start, float end, float value) {
    end -= start;
    return -end * std::cos(value * (kPi * 0.5f)) + end + start;
}
float Easing::easeOutSine(float start, float end, float value) {
    end -= start;
    return end * std::sin(value * (kPi * 0.5f)) + start;
}
float Easing::easeInOutSine(float start, float end, float value) {
    end -= start;
    return -end * 0.5f * (std::cos(kPi * value) - 1) + start;
}

// No special case at the ends: out-expo at 1 stops 2^-10 short, in-expo at 0 starts 2^-10 in.
float Easing::easeInExpo(float start, float end, float value) {
    end -= start;
    return end * std::pow(2.0f, 10 * (value - 1)) + start;
}
float Easing::easeOutExpo(float start, float end, float value) {
    end -= start;
    return end * (-std::pow(2.0f, -10 * value) + 1) + start;
}
float Easing::easeInOutExpo(float start, float end, float value) {
    value /= 0.5f;
    end -= start;
    if (value < 1) return end * 0.5f * std::pow(2.0f, 10 * (value - 1)) + start;
    value--;
    return end * 0.5f * (-std::pow(2.0f, -10 * value) + 2) + start;
}

float Easing::easeInCirc(float start, float end, float value) {
    end -= start;
    // The root is real only while value lies in -1 to 1; outside that range the result is NaN, so
    // the caller has to keep progress within 0 to 1.
    return -end * (std::sqrt(1 - value * value) - 1) + start;
}
float Easing::easeOutCirc(float start, float end, float value) {
    value--;
    end -= start;
    return end * std::sqrt(1 - value * value) + start;
}
float Easing::easeInOutCirc(float start, float end, float value) {
    value /= 0.5f;
    end -= start;
    if (value < 1) return -end * 0.5f * (std::sqrt(1 - value * value) - 1) + start;
    value -= 2;
    return end * 0.5f * (std::sqrt(1 - value * value) + 1) + start;
}

float Easing::linear(float start, float end, float value) { return drift::Mathf::Lerp(start, end, value); }

float Easing::spring(float start, float end, float value) {
    // Needed by the power below: a value above 1 would give it a negative base, and with exponent
    // 2.2 that is NaN.
    value = drift::Mathf::Clamp01(value);
    value = (std::sin(value * kPi * (0.2f + 2.5f * value * value * value)) * std::pow(1.0f - value, 2.2f) + value) *
            (1.0f + (1.2f * (1.0f - value)));
    return start + (end - start) * value;
}

float Easing::easeOutBounce(float start, float end, float value) {
    end -= start;
    // Four parabolas share the factor 7.5625, which is 2.75 squared: the first reaches the full
    // change at 1/2.75, and the later ones dip to 0.75, 0.9375 and 0.984375 of it and return to 1
    // at their borders.
    if (value < (1 / 2.75f)) return end * (7.5625f * value * value) + start;
    if (value < (2 / 2.75f)) {
        value -= (1.5f / 2.75f);
        return end * (7.5625f * value * value + 0.75f) + start;
    }
    if (value < (2.5f / 2.75f)) {
        value -= (2.25f / 2.75f);
        return end * (7.5625f * value * value + 0.9375f) + start;
    }
    value -= (2.625f / 2.75f);
    return end * (7.5625f * value * value + 0.984375f) + start;
}
float Easing::easeInBounce(float start, float end, float value) {
    end -= start;
    // The out bounce mirrored in time and value; `end` already holds the change, so the inner call
    // starts from 0 and `start` is added just once.
    return end - easeOutBounce(0, end, 1.0f - value) + start;
}
float Easing::easeInOutBounce(float start, float end, float value) {
    end -= start;
    if (value < 0.5f) return easeInBounce(0, end, value * 2) * 0.5f + start;
    return easeOutBounce(0, end, value * 2 - 1) * 0.5f + end * 0.5f + start;
}

float Easing::easeInBack(float start, float end, float value) {
    end -= start;
    const float s = kBackOvershoot;
    // Negative while value is between 0 and s / (s + 1), about 0.63: at 0.5 the result lies 0.088
    // of the change before `start`.
    return end * value * value * ((s + 1) * value - s) + start;
}
float Easing::easeOutBack(float start, float end, float value) {
    const float s = kBackOvershoot;
    end -= start;
    value = value - 1;
    return end * (value * value * ((s + 1) * value + s) + 1) + start;
}
float Easing::easeInOutBack(float start, float end, float value) {
    float s = kBackOvershoot;
    end -= start;
    value /= 0.5f;
    // A larger overshoot makes up for the halving below, so the swing stays near 10% of the whole
    // change.
    s *= 1.525f;
    if (value < 1) return end * 0.5f * (value * value * ((s + 1) * value - s)) + start;
    value -= 2;
    return end * 0.5f * (value * value * ((s + 1) * value + s) + 2) + start;
}

float Easing::easeInElastic(float start, float end, float value) {
    end -= start;
    // The formula is not exact here: at 0 it leaves about 2^-11 of the change, so both ends are
    // returned directly.
    if (value == 0) return start;
    if (value == 1) return start + end;
    value -= 1;
    return -(end * std::pow(2.0f, 10 * value) * std::sin((value - kElasticPhase) * kTwoPi / kElasticPeriod)) + start;
}
float Easing::easeOutElastic(float start, float end, float value) {
    end -= start;
    if (value == 0) return start;
    if (value == 1) return start + end;
    return end * std::pow(2.0f, -10 * value) * std::sin((value - kElasticPhase) * kTwoPi / kElasticPeriod) + end + start;
}
float Easing::easeInOutElastic(float start, float end, float value) {
    end -= start;
    if (value == 0) return start;
    value /= 0.5f;
    // The end test comes after the doubling, so 2 stands for a progress of 1.
    if (value == 2) return start + end;
    if (value < 1) {
        value -= 1;
        return -0.5f * (end * std::pow(2.0f, 10 * value) * std::sin((value - kElasticPhase) * kTwoPi / kElasticPeriod)) +
               start;
    }
    value -= 1;
    return end * std::pow(2.0f, -10 * value) * std::sin((value - kElasticPhase) * kTwoPi / kElasticPeriod) * 0.5f + end +
           start;
}

float Easing::punch(float start, float amplitude, float value) {
    if (value == 0 || value == 1) return start;
    // No phase is subtracted, so the motion leaves from `start` and first swings by the sign of
    // `amplitude`: at 0.075 the sine is 1 and the decay about 0.59.
    return start + amplitude * std::pow(2.0f, -10 * value) * std::sin(value * kTwoPi / kElasticPeriod);
}

float Easing::clerp(float start, float end, float value) {
    const float min = 0.0f, max = 360.0f;
    const float half = std::fabs((max - min) * 0.5f);
    // Crosses 360 upward: from 350 to 10 the path is 20 degrees, so 0.5 gives 360 and 1 gives 370.
    // The result is not wrapped back, and both inputs are expected within 0 to 360.
    if ((end - start) < -half) return start + ((max - start) + end) * value;
    // From 10 to 350 the path goes down and ends at -10; a gap of exactly 180 takes the plain line
    // below.
    if ((end - start) > half) return start - ((max - end) + start) * value;
    return start + (end - start) * value;
}
