// One town's walkable surface on Recast/Detour: the tiled mesh, the tile cache that lets props
// carve it, the queries and the crowd of neighbours walking on it. The navigation components
// talk to it in glm terms; only the files of this folder see the library itself.
#pragma once

#include "engine/nav/NavTypes.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace engine::detour {

// What a crowd member is told about itself.
struct AgentSetup {
    float radius = 0.35f;
    float height = 1.6f;
    float maxSpeed = 1.2f;  // 0 holds the agent where it is without losing its path
    float maxAcceleration = 8.0f;
    int avoidanceQuality = 1;  // 0 (cheapest) to 3 (best)
    bool avoids = true;        // steers round the others; off, it is only pushed apart from them
    bool straightens = true;   // looks down its path this frame for a corner it can cut
    float lookRange = 0.0f;    // how far it looks for others to steer round; 0: its widest

    bool operator==(const AgentSetup&) const = default;
};

// Where a crowd member stands with its destination.
enum class MoveState { None, Pending, Following, Failed };

// The outcome of an obstacle request: taken, or refused for now (the tile cache's request queue
// is full until its next update), or refused for good (no room for more obstacles).
enum class ObstacleRequest { Done, Busy, Refused };

class DetourSurface {
public:
    DetourSurface();
    DetourSurface(const DetourSurface&) = delete;
    DetourSurface& operator=(const DetourSurface&) = delete;
    ~DetourSurface();

    // Rasterises the triangles (world space, three indices each, already checked) into tiles,
    // keeps them in the tile cache and builds the mesh and the crowd. Any earlier surface and
    // everything on it (obstacles, agents) is dropped first. `owner` names it in the log.
    bool Build(std::span<const glm::vec3> vertices, std::span<const int> indices,
               const NavBuildSettings& settings, std::string_view owner);
    bool IsBuilt() const;
    const NavBuildSettings& Settings() const;

    // ---- queries ---------------------------------------------------------------------------
    // The point of the surface the library finds nearest within the box; false when it found
    // no polygon. The point may lie outside the box: callers check the distance they need.
    bool Nearest(const glm::vec3& point, const glm::vec3& halfExtents, glm::vec3& out) const;
    bool RandomPoint(glm::vec3& out) const;
    // A random point of the surface no farther than radius from center, across.
    bool RandomPointInCircle(const glm::vec3& center, float radius, glm::vec3& out) const;
    // Walks the surface from `from` toward `to`; true (and where) when an edge stops it.
    bool Raycast(const glm::vec3& from, const glm::vec3& to, NavHit& hit) const;

    // ---- carving ---------------------------------------------------------------------------
    ObstacleRequest AddBoxObstacle(const glm::vec3& center, const glm::vec3& halfExtents,
                                   float yawRadians, std::uint32_t& ref);
    ObstacleRequest AddCylinderObstacle(const glm::vec3& bottom, float radius, float height,
                                        std::uint32_t& ref);
    ObstacleRequest RemoveObstacle(std::uint32_t ref);
    // Rebuilds at most maxTiles tiles touched by obstacle changes; true once nothing is left.
    bool UpdateTiles(int maxTiles);
    bool TilesUpToDate() const;

    // ---- crowd -----------------------------------------------------------------------------
    // Index of the new member, or -1 when the crowd is full or the point is off the surface.
    int AddAgent(const glm::vec3& position, const AgentSetup& setup);
    void RemoveAgent(int index);
    void SetAgentSetup(int index, const AgentSetup& setup);
    bool RequestMove(int index, const glm::vec3& target);
    void ResetMove(int index);
    // Drops the member's speed to nothing at once, rather than braking over a few frames.
    void Halt(int index);
    bool AgentOnSurface(int index) const;
    glm::vec3 AgentPosition(int index) const;
    glm::vec3 AgentVelocity(int index) const;
    // Whether another member stood within its query range when the crowd last moved.
    bool AgentHasCompany(int index) const;
    // The most others an agent keeps track of, nearest first.
    static constexpr int MaxCompany = 6;
    // How far off the farthest of a full company (MaxCompany others) was at the last crowd
    // step, or -1 when fewer were in reach.
    float AgentCompanySpan(int index) const;
    MoveState AgentMoveState(int index) const;
    // Along the corners of the path the crowd follows, then straight to its end.
    float AgentRemainingDistance(int index) const;
    int CrowdCapacity() const;
    float MaxAgentRadius() const;
    void UpdateCrowd(float deltaTime);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine::detour
