// Easing curves for tweens: map linear progress 0..1 to eased progress.
#pragma once

namespace engine {

enum class Ease {
    Unset,  // take the service's default ease
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// The ease used wherever the game names none: quick start, gentle landing.
inline constexpr Ease DefaultEase = Ease::OutQuad;

// Eased progress for linear progress t in [0, 1]; Back and Elastic overshoot outside [0, 1].
float Evaluate(Ease ease, float t);

}  // namespace engine
