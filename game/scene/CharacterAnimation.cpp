// Procedural poses for the neighbours, blended by weights that ease toward the Animator's
// switches. Angles are built with glm's right-handed turns: about +x a positive angle swings a
// hanging limb backward (−z) and tips a head down; about +z it lifts the right arm (at +x).
#include "game/scene/CharacterAnimation.h"

#include "engine/core/CloneMap.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace game {
namespace {

// Turns the Animator's on/off switches into joint rotations and small offsets. Step reads the
// switches, eases one weight per pose toward 0 or 1, advances three clocks and then calls Pose,
// which sets the parts afresh from rest poses, clocks and weights. Nothing is read back from the
// transforms, so the poses cannot drift. Missing rig parts are skipped, legs and arms as pairs.
constexpr float kTau = glm::two_pi<float>();
const glm::vec3 kX(1, 0, 0), kY(0, 1, 0), kZ(0, 0, 1);

float Ease(float weight, bool on, float amount) {
    return weight + ((on ? 1.0f : 0.0f) - weight) * amount;
}

float Wrap(float value, float period) {
    return std::fmod(value, period);
}

glm::quat Turn(float degrees, const glm::vec3& axis) {
    return glm::angleAxis(glm::radians(degrees), axis);
}

}  // namespace

void CharacterAnimation::Awake() {
    _animator = GetGameObject().GetComponent<engine::Animator>();
}

void CharacterAnimation::Update() {
    Step(engine::Time::DeltaTime());
}

// The defaulted copy constructor copies raw pointers, so a clone's rig first names the source's
// parts; a pointer added to the rig needs a line here too. Rest poses are plain values and need
// none.
void CharacterAnimation::RemapReferences(const engine::CloneMap& map) {
    _rig.body = map.Remap(_rig.body);
    _rig.torso = map.Remap(_rig.torso);
    _rig.head = map.Remap(_rig.head);
    _rig.armLeft = map.Remap(_rig.armLeft);
    _rig.armRight = map.Remap(_rig.armRight);
    _rig.legLeft = map.Remap(_rig.legLeft);
    _rig.legRight = map.Remap(_rig.legRight);
    _rig.phone = map.Remap(_rig.phone);
    _animator = map.Remap(_animator);
}

void CharacterAnimation::Step(float deltaTime) {
    // A NaN let through here would stick in the weights and clocks for good; zero just holds the
    // current pose.
    if (!std::isfinite(deltaTime) || deltaTime < 0.0f) deltaTime = 0.0f;
    if (!_animator) _animator = GetGameObject().GetComponent<engine::Animator>();
    if (!_animator && !_warned) {
        engine::Log::Warning("'{}' has no Animator to read its moves from; it only idles",
                             GetGameObject().Name());
        _warned = true;
    }
    const bool walking = _animator && _animator->GetBool(kWalking);
    const bool texting = _animator && _animator->GetBool(kTexting);
    // Texting wins over waving, since both want the right arm. Walking is independent and can
    // blend with either.
    const bool waving = _animator && _animator->GetBool(kWaving) && !texting;
    const bool idling =
        !_animator || _animator->GetBool(kIdling) || (!walking && !texting && !waving);

    // Exponential easing makes the blend independent of frame rate: at 7 per second a 1/60 s frame
    // closes about 11% of the gap, and two half frames close as much as one whole.
    const float amount = 1.0f - std::exp(-std::max(blendPerSecond, 0.0f) * deltaTime);
    _walk = Ease(_walk, walking, amount);
    _text = Ease(_text, texting, amount);
    _wave = Ease(_wave, waving, amount);
    _idle = Ease(_idle, idling && !walking, amount);
    // Wrapping keeps float precision. Breathing, sway and hop run whole cycles in 3600 s, e.g.
    // 0.35 × 3600 = 1260.
    _clock = Wrap(_clock + deltaTime, 3600.0f);
    _walkPhase = Wrap(_walkPhase + deltaTime * walkCyclesPerSecond * kTau, kTau);
    _wavePhase = Wrap(_wavePhase + deltaTime * 2.4f * kTau, kTau);
    Pose();

    if (_rig.phone) {
        // The phone appears once the hands are partly up, about 0.04 s in at the default blend,
        // and vanishes as soon as the switch goes off.
        const bool show = texting && _text > 0.25f;
        if (_rig.phone->ActiveSelf() != show) _rig.phone->SetActive(show);
    }
}

void CharacterAnimation::Pose() {
    const float t = _clock + phase;
    const float stride = std::sin(_walkPhase);

    if (_rig.legLeft && _rig.legRight) {
        const float swing = 30.0f * stride * _walk;
        _rig.legLeft->SetLocalRotation(Turn(swing, kX));
        _rig.legRight->SetLocalRotation(Turn(-swing, kX));
    }

    if (_rig.armLeft && _rig.armRight) {
        // Arms swing against the legs; at rest they sway a touch as the neighbour breathes.
        const float swing = 26.0f * stride * _walk;
        const float sway = 3.0f * std::sin(t * kTau * 0.3f) * _idle;
        glm::quat left = Turn(-swing, kX) * Turn(-sway, kZ) * _rig.armLeftRest;
        glm::quat right = Turn(swing, kX) * Turn(sway, kZ) * _rig.armRightRest;
        const float tap = 2.0f * std::sin(t * 13.0f);
        // Order matters: each slerp covers the result before it, so at full weight the wave
        // replaces swing, rest and texting on the right arm.
        left = glm::slerp(left, Turn(tap, kX) * _rig.armLeftTexting, _text);
        right = glm::slerp(right, Turn(-tap, kX) * _rig.armRightTexting, _text);
        const glm::quat raised = Turn(150.0f + 22.0f * std::sin(_wavePhase), kZ);
        right = glm::slerp(right, raised, _wave);
        left = glm::slerp(left, Turn(-16.0f, kZ), 0.5f * _wave);
        _rig.armLeft->SetLocalRotation(left);
        _rig.armRight->SetLocalRotation(right);
    }

    if (_rig.head) {
        // Two unrelated rates make the gaze wander without an obvious beat; the product stays
        // within ±1, so yaw stays within ±30°.
        const float look = std::sin(t * 0.7f) * std::sin(t * 0.23f + 1.0f);
        const float yaw = 30.0f * look * _idle;
        const float pitch =
            26.0f * _text + 2.5f * std::sin(2.0f * _walkPhase) * _walk - 4.0f * _wave;
        const float roll = 9.0f * std::sin(t * 3.0f) * _wave;
        _rig.head->SetLocalRotation(_rig.headRestRotation * Turn(yaw, kY) * Turn(pitch, kX) *
                                    Turn(roll, kZ));
    }

    if (_rig.torso) {
        const float breath = 0.008f * std::sin(t * kTau * 0.35f) * _idle;
        _rig.torso->SetLocalPosition(_rig.torsoRest + glm::vec3(0, breath, 0));
        _rig.torso->SetLocalRotation(_rig.torsoRestRotation *
                                     Turn(5.0f * _walk + 7.0f * _text, kX));
    }

    if (_rig.body) {
        const float bob = 0.045f * std::abs(stride) * _walk;
        // Cutting off the negative half of the sine leaves a pause on the ground between hops.
        const float hop = 0.07f * std::max(0.0f, std::sin(t * kTau * 1.2f)) * _wave;
        _rig.body->SetLocalPosition(_rig.bodyRest + glm::vec3(0, bob + hop, 0));
    }
}

}  // namespace game
