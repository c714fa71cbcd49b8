// The press effect of the game's buttons: a held button shrinks a little and grows back when
// let go. It hooks itself to the press and release of the Button on its own object.
#pragma once

#include "engine/core/Component.h"

namespace engine {
class Transform;
}

namespace game {

class ButtonEffect : public engine::Cloneable<ButtonEffect> {
public:
    static constexpr float PressedScale = 0.9f;
    static constexpr float Seconds = 0.15f;

    engine::Transform* _target = nullptr;  // what shrinks; null: the button's own transform

    void MouseDown();
    void MouseUp();

    void RemapReferences(const engine::CloneMap& map) override;

protected:
    void Awake() override;
    // A button hidden while held is never let go of; it must not come back small.
    void OnDisable() override;

private:
    engine::Transform& Target() const;
};

}  // namespace game
