// A neighbour's feet: a member of the crowd on the surface now shown. It walks to destinations
// round props and other neighbours, and the navigation service writes where it stands and
// faces to its transform each frame. Move it with Warp, not by setting its transform.
#pragma once

#include "engine/core/Component.h"
#include "engine/nav/detour/DetourSurface.h"

#include <glm/glm.hpp>

namespace engine {

class NavigationService;
class NavigationSurface;

class NavMeshAgent : public Cloneable<NavMeshAgent> {
public:
    // How far Warp (and placing an agent on a newly shown surface) looks for the surface.
    static constexpr float PlaceReachAcross = 2.0f;
    static constexpr float PlaceReachUpDown = 4.0f;
    // Below this a path's end counts as reached whatever stoppingDistance says.
    static constexpr float ArrivalSlack = 0.05f;

    float speed = 1.2f;           // units per second: a stroll
    float angularSpeed = 360.0f;  // degrees per second the body turns toward where it goes
    float acceleration = 8.0f;    // units per second squared, to get going and to brake
    float radius = 0.35f;         // kept apart from other agents by this much
    float height = 1.6f;
    float stoppingDistance = 0.1f;  // this close to its destination the agent has arrived
    int avoidanceQuality = 1;       // 0 (cheapest) to 3 (best) steering round other agents
    bool isStopped = false;         // a stopped agent keeps its destination but does not move

    NavMeshAgent() = default;
    // Copies the tuning, not the place in the crowd or the destination.
    NavMeshAgent(const NavMeshAgent& other);
    ~NavMeshAgent() override;

    // Moves the agent at once to the nearest surface point within PlaceReachAcross across and
    // PlaceReachUpDown up or down of position, dropping its destination. False, with the agent
    // left where it was, when no surface is that near (or the agent is not enabled).
    bool Warp(const glm::vec3& position);
    // Sets off toward the surface point nearest target; false when target is not near the
    // surface or the agent is not on it.
    bool SetDestination(const glm::vec3& target);
    // Drops the destination and stands still from this frame on.
    void ResetPath();

    // A destination is set and not yet reached (the path may still be searched for).
    bool HasPath() const { return _hasPath; }
    bool PathPending() const;
    // The last destination was reached (until the next SetDestination, ResetPath or Warp).
    bool HasArrived() const { return _arrived; }
    const glm::vec3& Destination() const { return _destination; }
    // Along the path still to walk; 0 without a destination.
    float RemainingDistance() const;
    glm::vec3 Velocity() const;
    bool IsOnNavMesh() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavigationService;

    detour::AgentSetup Setup(float maxRadius) const;
    bool InCrowd() const { return _surface != nullptr && _crowdIndex >= 0; }

    NavigationService* _service = nullptr;  // where it is registered while enabled
    NavigationSurface* _surface = nullptr;  // whose crowd it is in
    int _crowdIndex = -1;
    detour::AgentSetup _applied;  // what the crowd was last told
    glm::vec3 _destination{0.0f};
    glm::vec3 _written{0.0f};  // the position last written to the transform
    bool _hasPath = false;
    bool _arrived = false;
    bool _placeWarned = false;
    bool _warpWarned = false;
};

}  // namespace engine
