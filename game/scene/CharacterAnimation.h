// Brings a neighbour to life: each frame it reads the Animator's switches ("isWalking",
// "isIdling", "isTexting", "isWaving") and poses the body parts procedurally, blending smoothly
// from one pose to the next. Walking swings legs and arms with a little bob; idling breathes and
// looks about; texting bows the head over a phone held in both hands; waving raises the right
// arm with a happy bounce. Nothing is allocated per frame.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

// The parts a neighbour moves and their resting poses, set up by the builder.
struct CharacterRig {
    engine::Transform* body = nullptr;  // everything above the feet: bobs and hops
    engine::Transform* torso = nullptr;
    engine::Transform* head = nullptr;
    engine::Transform* armLeft = nullptr;
    engine::Transform* armRight = nullptr;
    engine::Transform* legLeft = nullptr;
    engine::Transform* legRight = nullptr;
    engine::GameObject* phone = nullptr;  // shown only while texting

    glm::vec3 bodyRest{0.0f};
    glm::vec3 torsoRest{0.0f};
    glm::quat torsoRestRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat headRestRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat armLeftRest{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat armRightRest{1.0f, 0.0f, 0.0f, 0.0f};
    // The arm turns that bring both hands to the phone in front of the chest.
    glm::quat armLeftTexting{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat armRightTexting{1.0f, 0.0f, 0.0f, 0.0f};
};

class CharacterAnimation : public engine::Cloneable<CharacterAnimation> {
public:
    static constexpr const char* kWalking = "isWalking";
    static constexpr const char* kIdling = "isIdling";
    static constexpr const char* kTexting = "isTexting";
    static constexpr const char* kWaving = "isWaving";

    float walkCyclesPerSecond = 1.7f;  // full left-right strides
    float blendPerSecond = 7.0f;       // how fast one pose gives way to another
    float phase = 0.0f;                // seconds; neighbours are put out of step by number

    CharacterAnimation() = default;
    CharacterAnimation(const CharacterAnimation& other) = default;

    void SetRig(const CharacterRig& rig) { _rig = rig; }
    const CharacterRig& Rig() const { return _rig; }

    // How much of each pose shows now, 0 … 1.
    float WalkWeight() const { return _walk; }
    float IdleWeight() const { return _idle; }
    float TextWeight() const { return _text; }
    float WaveWeight() const { return _wave; }

    // One frame of animation; Update calls it with the game's frame time.
    void Step(float deltaTime);

    void RemapReferences(const engine::CloneMap& map) override;

protected:
    void Awake() override;
    void Update() override;

private:
    void Pose();

    CharacterRig _rig;
    engine::Animator* _animator = nullptr;
    bool _warned = false;
    float _walk = 0.0f, _idle = 1.0f, _text = 0.0f, _wave = 0.0f;
    float _walkPhase = 0.0f, _wavePhase = 0.0f, _clock = 0.0f;
};

}  // namespace game
