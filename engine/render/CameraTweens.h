// Easing a camera's field of view with the tween service (the camera is the tween target, so
// Tweens::IsTweening(&camera) tells whether a zoom is under way).
#pragma once

#include "engine/tween/Tween.h"

namespace engine {

class Camera;

namespace Tweens {
TweenHandle FieldOfView(Camera& camera, float degrees, float duration);
}  // namespace Tweens

}  // namespace engine
