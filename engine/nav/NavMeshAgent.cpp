// What game code asks of an agent; the crowd membership itself is kept by the service.
#include "engine/nav/NavMeshAgent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/NavigationService.h"
#include "engine/nav/NavigationSurface.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Turns an agent's public tuning and requests into calls on the crowd of the surface it stands on.
// OnEnable registers it with the current service, whose frame step places it, sends it the result
// of Setup and ends its path on arrival. Warp and SetDestination go through the service's placing,
// then this class talks to the surface's backend by crowd index. That index means something only
// together with the surface, so the readers check InCrowd first.
float Sane(float value, float lo, float hi, float fallback) {
    return std::isfinite(value) ? std::clamp(value, lo, hi) : fallback;
}

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

// The service, surface and crowd index stay at their defaults: a copy sharing the index would
// steer the original's place in the crowd.
NavMeshAgent::NavMeshAgent(const NavMeshAgent& other)
    : Cloneable<NavMeshAgent>(other),
      speed(other.speed),
      angularSpeed(other.angularSpeed),
      acceleration(other.acceleration),
      radius(other.radius),
      height(other.height),
      stoppingDistance(other.stoppingDistance),
      avoidanceQuality(other.avoidanceQuality),
      isStopped(other.isStopped) {}

NavMeshAgent::~NavMeshAgent() {
    // Already null after OnDisable or once the service is gone, so the agent is not taken out
    // twice.
    if (_service) _service->AgentDisabled(*this);
}

void NavMeshAgent::OnEnable() {
    // Kept so that disabling reaches the same service even if another has become current since.
    _service = &NavigationService::Current();
    _service->AgentEnabled(*this);
}

void NavMeshAgent::OnDisable() {
    if (!_service) return;
    _service->AgentDisabled(*this);
    _service = nullptr;
}

detour::AgentSetup NavMeshAgent::Setup(float maxRadius) const {
    // Defaults replace only values that are not finite; others are clamped, so a speed of 250
    // becomes 100.
    const detour::AgentSetup defaults;
    detour::AgentSetup setup;
    setup.radius = Sane(radius, 0.01f, maxRadius, defaults.radius);
    setup.height = Sane(height, 0.1f, 100.0f, defaults.height);
    setup.maxSpeed = isStopped ? 0.0f : Sane(speed, 0.0f, 100.0f, defaults.maxSpeed);
    setup.maxAcceleration = Sane(acceleration, 0.0f, 1000.0f, defaults.maxAcceleration);
    setup.avoidanceQuality = std::clamp(avoidanceQuality, 0, 3);
    return setup;
}

bool NavMeshAgent::Warp(const glm::vec3& position) {
    if (!_service || !Finite(position)) {
        Log::Warning("agent '{}' cannot warp to ({}, {}, {}): {}", GetGameObject().Name(),
                     position.x, position.y, position.z,
                     _service ? "not a usable point" : "it is not enabled");
        return false;
    }
    // PlaceAgent asks again for the old destination while a path is set, so the flag is cleared
    // before the call and put back if it fails.
    const bool hadPath = _hasPath;
    _hasPath = false;
    if (!_service->PlaceAgent(*this, position)) {
        _hasPath = hadPath;
        // Callers retry every frame until a warp lands: one line per run of failures.
        if (!_warpWarned)
            Log::Warning(
                "agent '{}': no walkable surface within {} across and {} up or down of "
                "({:.2f}, {:.2f}, {:.2f}); it stays where it was",
                GetGameObject().Name(), PlaceReachAcross, PlaceReachUpDown, position.x, position.y,
                position.z);
        _warpWarned = true;
        return false;
    }
    _warpWarned = false;
    _arrived = false;
    return true;
}

bool NavMeshAgent::SetDestination(const glm::vec3& target) {
    if (!_service || !Finite(target)) {
        Log::Warning("agent '{}' cannot set off toward ({}, {}, {}): {}", GetGameObject().Name(),
                     target.x, target.y, target.z,
                     _service ? "not a usable point" : "it is not enabled");
        return false;
    }
    // Lets an agent set off before the first frame step has placed it.
    if (!_service->EnsurePlaced(*this)) return false;
    glm::vec3 point;
    // The target is snapped to the surface first. If either call fails, the fields of the earlier
    // destination stay unchanged.
    if (!_surface->NearestWithin(target, PlaceReachAcross, PlaceReachUpDown, point) ||
        !_surface->Backend().RequestMove(_crowdIndex, point))
        return false;
    _destination = point;
    _hasPath = true;
    _arrived = false;
    return true;
}

void NavMeshAgent::ResetPath() {
    // Cleared even outside a crowd, or the next placing would resume the walk.
    _hasPath = false;
    _arrived = false;
    if (!InCrowd()) return;
    _surface->Backend().ResetMove(_crowdIndex);
    _surface->Backend().Halt(_crowdIndex);
}

bool NavMeshAgent::PathPending() const {
    return _hasPath && InCrowd() &&
           _surface->Backend().AgentMoveState(_crowdIndex) == detour::MoveState::Pending;
}

float NavMeshAgent::RemainingDistance() const {
    if (!_hasPath) return 0.0f;
    // Off the crowd there is no path to measure, so this is the straight line: from (0, 0, 0) to
    // (3, 0, 4) it is 5.
    if (!InCrowd()) return glm::distance(GetTransform().Position(), _destination);
    return _surface->Backend().AgentRemainingDistance(_crowdIndex);
}

glm::vec3 NavMeshAgent::Velocity() const {
    return InCrowd() ? _surface->Backend().AgentVelocity(_crowdIndex) : glm::vec3(0.0f);
}

bool NavMeshAgent::IsOnNavMesh() const {
    // After a change of surface an agent may still be in the old crowd until the next step.
    return InCrowd() && _surface->IsActiveSurface() &&
           _surface->Backend().AgentOnSurface(_crowdIndex);
}

}  // namespace engine
