// A neighbour's idle life in town: walk somewhere a few steps away, then stand about or text on
// the phone for a while, then walk again. It steers the NavMeshAgent on its object and sets the
// Animator's "isWalking", "isIdling" and "isTexting" flags (when there is an Animator) as it
// changes what it does. Disabled, it stops the agent and leaves the flags alone.
#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>

namespace engine {

class Animator;
class NavMeshAgent;

class Wanderer : public Cloneable<Wanderer> {
public:
    enum class Activity { Walking, Idling, Texting };

    float walkSpeed = 1.2f;          // units per second while wandering
    float wanderDistanceMin = 6.0f;  // how far the next destination is, at least
    float wanderDistanceMax = 12.0f;
    float areaHalfSize = 18.0f;  // destinations stay in this square round the town's centre
    float idleSecondsMin = 1.5f;
    float idleSecondsMax = 4.0f;
    float textChance = 0.25f;  // of a rest being spent on the phone
    float textSecondsMin = 3.0f;
    float textSecondsMax = 6.0f;
    float stuckSeconds = 3.0f;  // barely moving this long ends a walk as if it had arrived

    Wanderer() = default;
    // Copies the tuning; the copy finds its own agent and animator when it is enabled.
    Wanderer(const Wanderer& other);

    Activity CurrentActivity() const { return _activity; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void BeginWalk();
    void BeginRest();
    void UpdateWalk(float deltaTime);
    bool SetOff();
    glm::vec3 Candidate(const glm::vec3& from, const glm::vec3& centre) const;
    void ShowActivity() const;

    NavMeshAgent* _agent = nullptr;
    Animator* _animator = nullptr;
    Activity _activity = Activity::Walking;
    float _restLeft = 0.0f;  // seconds of idling or texting still to go
    float _stuckFor = 0.0f;  // seconds the walk has barely moved
    float _retryIn = 0.0f;   // until the next try at finding a destination
    bool _walking = false;   // a destination is set for this walk
    bool _missingWarned = false;
};

}  // namespace engine
