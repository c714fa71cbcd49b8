// Field-of-view tweens on top of the generic float tween.
#include "engine/render/CameraTweens.h"

#include "engine/render/Camera.h"

namespace engine::Tweens {

TweenHandle FieldOfView(Camera& camera, float degrees, float duration) {
    return Float(
        &camera, [](void* c) { return static_cast<Camera*>(c)->FieldOfView(); },
        [](void* c, float v) { static_cast<Camera*>(c)->SetFieldOfView(v); }, degrees, duration);
}

}  // namespace engine::Tweens
