// Walk, rest, walk again: the wandering of a neighbour, all of its choices drawn from Random.
#include "engine/nav/Wanderer.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavigationSurface.h"
#include "engine/time/Random.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr const char* WalkingFlag = "isWalking";
constexpr const char* IdlingFlag = "isIdling";
constexpr const char* TextingFlag = "isTexting";

// Draws within one SetOff call, before it turns to a random point round the walker.
constexpr int DestinationTries = 8;
// How far a drawn destination may be from the surface and still be snapped onto it.
constexpr float SnapDistance = 2.0f;
// When no destination could be found (off the surface, no town shown), the next try waits.
constexpr float RetrySeconds = 0.25f;
// Slower than this share of the walking speed counts as not getting anywhere.
constexpr float StuckSpeedShare = 0.1f;

// Folds a coordinate that overshoots the square back into it, as if it bounced off the side.
float Fold(float v, float lo, float hi) {
    // Between -10 and 10, a value of 13 folds to 7. One of 55 folds to -35 and then to 15, still
    // outside, so the clamp brings it to 10.
    if (v > hi) v = 2.0f * hi - v;
    if (v < lo) v = 2.0f * lo - v;
    return std::clamp(v, lo, hi);
}

}  // namespace

// Copies the settings only. The agent and animator belong to the other object, so OnEnable looks
// them up afresh on the clone's own. A new setting has to be added to this list, or clones will
// not carry it over.
Wanderer::Wanderer(const Wanderer& other)
    : Cloneable<Wanderer>(other),
      walkSpeed(other.walkSpeed),
      wanderDistanceMin(other.wanderDistanceMin),
      wanderDistanceMax(other.wanderDistanceMax),
      areaHalfSize(other.areaHalfSize),
      idleSecondsMin(other.idleSecondsMin),
      idleSecondsMax(other.idleSecondsMax),
      textChance(other.textChance),
      textSecondsMin(other.textSecondsMin),
      textSecondsMax(other.textSecondsMax),
      stuckSeconds(other.stuckSeconds) {}

void Wanderer::OnEnable() {
    _agent = GetGameObject().GetComponent<NavMeshAgent>();
    _animator = GetGameObject().GetComponent<Animator>();
    if (!_agent && !_missingWarned) {
        Log::Warning("wanderer '{}' has no navigation agent on its object; it stays put",
                     GetGameObject().Name());
        _missingWarned = true;
    }
    // Enabling starts with a walk, whatever was going on before. Without an agent this only sets
    // the state, since Update returns early.
    BeginWalk();
}

void Wanderer::OnDisable() {
    if (_agent) _agent->ResetPath();
    _walking = false;
}

void Wanderer::Update() {
    if (!_agent) return;
    const float deltaTime = Time::DeltaTime();
    if (_activity == Activity::Walking) {
        UpdateWalk(deltaTime);
        return;
    }
    // Resting and texting share this countdown; BeginWalk only resets the state, so the
    // destination is drawn in the next Update.
    _restLeft -= deltaTime;
    if (_restLeft <= 0.0f) BeginWalk();
}

void Wanderer::BeginWalk() {
    _activity = Activity::Walking;
    // The activity says what is shown, this flag whether the agent has a destination. Walking with
    // the flag false means one is still being looked for.
    _walking = false;
    _stuckFor = 0.0f;
    _retryIn = 0.0f;
    ShowActivity();
}

void Wanderer::UpdateWalk(float deltaTime) {
    if (!_walking) {
        // Starts at zero, so the first try comes at once. After a failure, with frames of 0.1 s,
        // the 0.25 s wait runs out on the third frame.
        _retryIn -= deltaTime;
        if (_retryIn > 0.0f) return;
        _walking = SetOff();
        _retryIn = _walking ? 0.0f : RetrySeconds;
        _stuckFor = 0.0f;
        return;
    }
    // Asked before HasPath, so that an arrival leads to a rest even if no path remains.
    if (_agent->HasArrived()) {
        BeginRest();
        return;
    }
    if (!_agent->HasPath()) {
        // The way was lost (warped, another town shown, no route): choose again.
        _walking = false;
        return;
    }
    const glm::vec3 velocity = _agent->Velocity();
    // Height is left out, so only ground covered counts. At a walking speed of 1.5 the limit is
    // 0.15.
    const bool crawling = std::hypot(velocity.x, velocity.z) < StuckSpeedShare * walkSpeed;
    // One frame at a fair speed sets the count back to zero; only an unbroken crawl adds up to
    // giving up.
    _stuckFor = crawling ? _stuckFor + deltaTime : 0.0f;
    if (_stuckFor > stuckSeconds) BeginRest();
}

void Wanderer::BeginRest() {
    _agent->ResetPath();
    _walking = false;
    // A chance of 1 or more skips the draw, which makes texting certain whatever Value returns.
    const bool texting = textChance >= 1.0f || Random::Value() < textChance;
    _activity = texting ? Activity::Texting : Activity::Idling;
    _restLeft = texting ? Random::Range(textSecondsMin, textSecondsMax)
                        : Random::Range(idleSecondsMin, idleSecondsMax);
    ShowActivity();
}

bool Wanderer::SetOff() {
    _agent->speed = walkSpeed;
    const glm::vec3 from = GetTransform().Position();
    const NavigationSurface* surface = NavMesh::ActiveSurface();
    // The wandering square is centred on the active surface's object, or on the world origin when
    // there is no surface.
    const glm::vec3 centre = surface ? surface->GetTransform().Position() : glm::vec3(0.0f);
    NavHit hit;
    for (int i = 0; i < DestinationTries; ++i)
        if (NavMesh::SamplePosition(Candidate(from, centre), SnapDistance, hit) &&
            _agent->SetDestination(hit.position))
            return true;
    // This fallback does not fold the point into the square, so it can lead outside it. The radius
    // is at least 1, since a circle of zero radius would be refused.
    glm::vec3 anywhere;
    return NavMesh::RandomPointInCircle(from, std::max(wanderDistanceMax, 1.0f), anywhere) &&
           _agent->SetDestination(anywhere);
}

glm::vec3 Wanderer::Candidate(const glm::vec3& from, const glm::vec3& centre) const {
    const float angle = Random::Range(0.0f, 2.0f * std::numbers::pi_v<float>);
    const float distance = Random::Range(wanderDistanceMin, wanderDistanceMax);
    glm::vec3 point = from + glm::vec3(std::sin(angle), 0.0f, std::cos(angle)) * distance;
    // A negative half size counts as zero; otherwise the clamp in Fold would get its limits the
    // wrong way round.
    const float half = std::max(areaHalfSize, 0.0f);
    point.x = Fold(point.x, centre.x - half, centre.x + half);
    point.z = Fold(point.z, centre.z - half, centre.z + half);
    return point;
}

// Writes all three flags each time, so the one of the previous activity is cleared and just one is
// set.
void Wanderer::ShowActivity() const {
    if (!_animator) return;
    _animator->SetBool(WalkingFlag, _activity == Activity::Walking);
    _animator->SetBool(IdlingFlag, _activity == Activity::Idling);
    _animator->SetBool(TextingFlag, _activity == Activity::Texting);
}

}  // namespace engine
