// The easing curves: the usual polynomial, sine, exponential, back, elastic and bounce shapes.
#include "engine/tween/Ease.h"

#include <cmath>
#include <numbers>

namespace engine {
namespace {

// Turns linear progress into eased progress with pure functions that keep no state. Evaluate
// settles both ends and NaN, then Curve picks the formula for what lies between. Many families
// start from an ease-in shape: the out form is 1 - in(1 - t), and InOut joins two half-size
// copies. Bounce starts from its out form instead, while back and elastic have in-out formulas of
// their own.
constexpr float Pi = std::numbers::pi_v<float>;
// How far Back eases overshoot: about 10% past the end.
constexpr float BackOvershoot = 1.70158f;
// InOutBack draws each half at half height, so it needs this larger constant (about 2.595) to
// still overshoot by about 10%.
constexpr float BackOvershootInOut = BackOvershoot * 1.525f;

float Square(float x) {
    return x * x;
}
float Cube(float x) {
    return x * x * x;
}

// Four arcs of one parabola. Since n is d squared, the first reaches 1 at t = 1/d; the others are
// shifted and raised so that neighbours meet at 1, as at t = 2/d, where the second gives 0.25 +
// 0.75. Changing one constant alone would make the curve jump.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// The second half is the first turned around the midpoint: InQuad gives 0.125 at t = 0.25 and
// 0.875 at t = 0.75. The halves meet at 0.5 only if in(1) is 1.
float InOut(float t, float (*in)(float)) {
    return t < 0.5f ? in(2.0f * t) * 0.5f : 1.0f - in(2.0f - 2.0f * t) * 0.5f;
}

float InQuad(float t) {
    return t * t;
}
float InCubic(float t) {
    return Cube(t);
}
float InQuart(float t) {
    return Square(t * t);
}
// At t = 0 this would give 2^-10, about 0.001, so the exact start relies on Evaluate.
float InExpo(float t) {
    return std::exp2(10.0f * t - 10.0f);
}
float InBack(float t) {
    return (BackOvershoot + 1.0f) * Cube(t) - BackOvershoot * t * t;
}
// The 10.75 shift puts the sine at -1 when t = 1, so the curve ends at 1.
float InElastic(float t) {
    constexpr float c = 2.0f * Pi / 3.0f;
    return -std::exp2(10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * c);
}

float InOutBack(float t) {
    constexpr float c = BackOvershootInOut;
    if (t < 0.5f) return Square(2.0f * t) * ((c + 1.0f) * 2.0f * t - c) * 0.5f;
    return (Square(2.0f * t - 2.0f) * ((c + 1.0f) * (2.0f * t - 2.0f) + c) + 2.0f) * 0.5f;
}

// At t = 0.5 the wave is -1 and both branches give 0.5, so they join without a jump.
float InOutElastic(float t) {
    constexpr float c = 2.0f * Pi / 4.5f;
    const float wave = std::sin((20.0f * t - 11.125f) * c);
    if (t < 0.5f) return -std::exp2(20.0f * t - 10.0f) * wave * 0.5f;
    return std::exp2(-20.0f * t + 10.0f) * wave * 0.5f + 1.0f;
}

float Curve(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * Pi * 0.5f);
        case Ease::OutSine:
            return std::sin(t * Pi * 0.5f);
        case Ease::InOutSine:
            return (1.0f - std::cos(Pi * t)) * 0.5f;
        case Ease::InQuad:
            return InQuad(t);
        case Ease::OutQuad:
            return 1.0f - Square(1.0f - t);
        case Ease::InOutQuad:
            return InOut(t, InQuad);
        case Ease::InCubic:
            return InCubic(t);
        case Ease::OutCubic:
            return 1.0f - Cube(1.0f - t);
        case Ease::InOutCubic:
            return InOut(t, InCubic);
        case Ease::InQuart:
            return InQuart(t);
        case Ease::OutQuart:
            return 1.0f - InQuart(1.0f - t);
        case Ease::InOutQuart:
            return InOut(t, InQuart);
        case Ease::InExpo:
            return InExpo(t);
        case Ease::OutExpo:
            return 1.0f - std::exp2(-10.0f * t);
        case Ease::InOutExpo:
            return InOut(t, InExpo);
        case Ease::InBack:
            return InBack(t);
        case Ease::OutBack:
            return 1.0f - InBack(1.0f - t);
        case Ease::InOutBack:
            return InOutBack(t);
        case Ease::InElastic:
            return InElastic(t);
        case Ease::OutElastic:
            return 1.0f - InElastic(1.0f - t);
        case Ease::InOutElastic:
            return InOutElastic(t);
        case Ease::InBounce:
            return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return InOut(t, [](float x) { return 1.0f - OutBounce(1.0f - x); });
        case Ease::Unset:
            // Goes on to the fallback below, which recurses just once because DefaultEase,
            // OutQuad, has its own case.
            break;
    }
    // Unset, or a value from outside the list (a bad cast, a newer save): the default curve.
    return DefaultEase == Ease::Unset ? t : Curve(DefaultEase, t);
}

}  // namespace

float Evaluate(Ease ease, float t) {
    // Exactly 0 and 1 at the ends, whatever rounding the curve does: tweens land on their values.
    // NaN counts as the start.
    if (!(t > 0.0f)) return 0.0f;
    // Infinity ends here too, so Curve sees only values strictly between 0 and 1.
    if (t >= 1.0f) return 1.0f;
    return Curve(ease, t);
}

}  // namespace engine
