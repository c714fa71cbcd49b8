// Shrinking a held button and bringing it back, also while the game is paused.
#include "game/ui/ButtonEffect.h"

#include "engine/core/CloneMap.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"

namespace game {

engine::Transform& ButtonEffect::Target() const {
    return _target ? *_target : GetTransform();
}

void ButtonEffect::Awake() {
    engine::Button* button = GetGameObject().GetComponent<engine::Button>();
    if (!button) return;
    button->onPointerDown.Add([this] { MouseDown(); });
    button->onPointerUp.Add([this] { MouseUp(); });
}

void ButtonEffect::MouseDown() {
    engine::Transform& t = Target();
    engine::Tweens::Kill(&t);
    // Unscaled, so buttons of the paused game's option popup answer too.
    engine::Tweens::Scale(t, PressedScale, Seconds).SetUnscaled();
}

void ButtonEffect::MouseUp() {
    engine::Transform& t = Target();
    engine::Tweens::Kill(&t);
    engine::Tweens::Scale(t, 1.0f, Seconds).SetUnscaled();
}

void ButtonEffect::OnDisable() {
    // A button going away with its scene has nothing to restore, and its target may already be
    // gone in the same teardown.
    if (IsDestroyed()) return;
    engine::Transform& t = Target();
    engine::Tweens::Kill(&t);
    t.SetLocalScale(glm::vec3(1.0f));
}

void ButtonEffect::RemapReferences(const engine::CloneMap& map) {
    _target = map.Remap(_target);
}

}  // namespace game
