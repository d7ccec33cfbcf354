/*
 * Turns linear progress into eased progress. Evaluate settles both end points and the default
 * strength, then Eval picks the formula in double precision and the result is narrowed to float.
 * Eval therefore sees only progress between the ends, which matters because some formulas miss
 * them slightly: InExpo at 0 would give 2^-10, about 0.001.
 */
#include "platform/tween/Ease.h"

#include <cmath>

namespace drift {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Four parabolas of the same steepness, each shifted to its own centre and raised so that
// neighbours meet. For t = 0.5 the second applies: t becomes about -0.045 and the result is
// 0.765625.
double OutBounce(double t) {
    const double n1 = 7.5625, d1 = 2.75;
    if (t < 1 / d1) return n1 * t * t;
    if (t < 2 / d1) { t -= 1.5 / d1; return n1 * t * t + 0.75; }
    if (t < 2.5 / d1) { t -= 2.25 / d1; return n1 * t * t + 0.9375; }
    t -= 2.625 / d1;
    return n1 * t * t + 0.984375;
}

// Elastic after Penner: amplitude a (at least 1) and period p.
double ElasticIn(double t, double a, double p) {
    // s is the phase that makes the sine term equal 1/a at the end, so the curve arrives at 1. For
    // a up to 1 a quarter period does this, and asin is never given a value above 1.
    double s = a <= 1 ? p / 4 : p / (2 * kPi) * std::asin(1 / a);
    if (a < 1) a = 1;
    t -= 1;
    return -(a * std::pow(2, 10 * t) * std::sin((t - s) * (2 * kPi) / p));
}

double ElasticOut(double t, double a, double p) {
    // Same phase as in ElasticIn; here it makes the wave -1 at t = 0, which the final + 1 cancels.
    double s = a <= 1 ? p / 4 : p / (2 * kPi) * std::asin(1 / a);
    if (a < 1) a = 1;
    return a * std::pow(2, -10 * t) * std::sin((t - s) * (2 * kPi) / p) + 1;
}

double Eval(Ease e, double t, double k, double p) {
    switch (e) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad: return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1 - std::pow(1 - t, 3);
    case Ease::InOutCubic: return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2;
    case Ease::InQuart: return std::pow(t, 4);
    case Ease::OutQuart: return 1 - std::pow(1 - t, 4);
    case Ease::InOutQuart: return t < 0.5 ? 8 * std::pow(t, 4) : 1 - std::pow(-2 * t + 2, 4) / 2;
    case Ease::InQuint: return std::pow(t, 5);
    case Ease::OutQuint: return 1 - std::pow(1 - t, 5);
    case Ease::InOutQuint: return t < 0.5 ? 16 * std::pow(t, 5) : 1 - std::pow(-2 * t + 2, 5) / 2;
    case Ease::InExpo: return std::pow(2, 10 * t - 10);
    case Ease::OutExpo: return 1 - std::pow(2, -10 * t);
    case Ease::InOutExpo: return t < 0.5 ? std::pow(2, 20 * t - 10) / 2 : (2 - std::pow(2, -20 * t + 10)) / 2;
    case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
        return t < 0.5 ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - std::pow(-2 * t + 2, 2)) + 1) / 2;
    case Ease::InElastic: return ElasticIn(t, k, p > 0 ? p : 0.3);
    case Ease::OutElastic: return ElasticOut(t, k, p > 0 ? p : 0.3);
    // The In curve is squeezed into the first half and the Out curve into the second, so t = 0.75
    // reads ElasticOut at 0.5.
    case Ease::InOutElastic: {
        double pp = p > 0 ? p : 0.45;
        return t < 0.5 ? ElasticIn(2 * t, k, pp) / 2 : (ElasticOut(2 * t - 1, k, pp) + 1) / 2;
    }
    // Dips below 0 first: with k = 1.70158, t = 0.5 gives about -0.088. With k = 0 it is a plain
    // cubic.
    case Ease::InBack: return t * t * ((k + 1) * t - k);
    case Ease::OutBack: { double u = t - 1; return u * u * ((k + 1) * u + k) + 1; }
    case Ease::InOutBack: {
        double s = k * 1.525;
        return t < 0.5 ? (std::pow(2 * t, 2) * ((s + 1) * 2 * t - s)) / 2
                       : (std::pow(2 * t - 2, 2) * ((s + 1) * (t * 2 - 2) + s) + 2) / 2;
    }
    case Ease::InBounce: return 1 - OutBounce(1 - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce: return t < 0.5 ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    }
    // Reached only for a value outside the enum, which is treated as linear.
    return t;
}

} // namespace

float Easing::Evaluate(Ease ease, float t, float overshootOrAmplitude, float period) {
    if (t <= 0) return 0.0f;
    if (t >= 1) return 1.0f;
    double k = overshootOrAmplitude;
    // Only a negative value picks the default, so an explicit 0 is kept and removes the overshoot
    // from Back. Curves other than Back and Elastic ignore k.
    if (k < 0) k = (ease == Ease::InElastic || ease == Ease::OutElastic || ease == Ease::InOutElastic) ? 1.0 : DefaultOvershoot;
    return static_cast<float>(Eval(ease, t, k, period));
}

const char* Easing::Name(Ease ease) {
    // Indexed by the enum value, so the order must match the declaration of Ease.
    static const char* names[] = {"Linear", "InSine", "OutSine", "InOutSine", "InQuad", "OutQuad", "InOutQuad",
                                  "InCubic", "OutCubic", "InOutCubic", "InQuart", "OutQuart", "InOutQuart",
                                  "InQuint", "OutQuint", "InOutQuint", "InExpo", "OutExpo", "InOutExpo",
                                  "InCirc", "OutCirc", "InOutCirc", "InElastic", "OutElastic", "InOutElastic",
                                  "InBack", "OutBack", "InOutBack", "InBounce", "OutBounce", "InOutBounce"};
    // The unsigned cast turns a negative value into a huge one, so a single comparison covers both
    // bounds.
    auto i = static_cast<unsigned>(ease);
    return i < sizeof(names) / sizeof(names[0]) ? names[i] : "?";
}

} // namespace drift
