// The walkable ground of one town, put on the town's root object. It is built from world-space
// triangles into a tiled surface that props can carve. Of all surfaces whose objects are active,
// the one enabled last is the one agents walk on and the NavMesh queries answer from.
#pragma once

#include "engine/core/Component.h"
#include "engine/nav/NavTypes.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace engine {

class Mesh;
class NavigationService;

namespace detour {
class DetourSurface;
}

class NavigationSurface : public Component {
public:
    NavBuildSettings settings;

    NavigationSurface();
    NavigationSurface(const NavigationSurface&) = delete;
    ~NavigationSurface() override;

    // ---- what is walkable (world space) ----------------------------------------------------
    // Three indices per triangle, counter-clockwise seen from above on walkable ground.
    // Triangles with an index out of range are left out (logged).
    void AddWalkableTriangles(std::span<const glm::vec3> positions,
                              std::span<const std::uint32_t> indices);
    // A solid box: its top is walked on, its sides stand in the way.
    void AddWalkableBox(const glm::vec3& center, const glm::vec3& size);
    void AddWalkableMesh(const Mesh& mesh, const glm::mat4& localToWorld = glm::mat4(1.0f));
    void ClearGeometry();
    std::size_t TriangleCount() const { return _indices.size() / 3; }

    // Builds the surface from the triangles given so far; false (logged) when nothing walkable
    // came out of them. Rebuilding drops what was on the old surface: carves are made again
    // and agents are placed again at their nearest point. A surface not yet built builds
    // itself when it is enabled with triangles to build from.
    bool Build();
    bool IsBuilt() const;
    // Every carve asked for so far is cut into the surface (the tile cache has caught up).
    bool IsUpToDate() const;
    // The surface agents walk on now.
    bool IsActiveSurface() const;

    // ---- queries on this surface -----------------------------------------------------------
    // The nearest surface point no farther than maxDistance from point (straight-line distance).
    bool SamplePosition(const glm::vec3& point, float maxDistance, NavHit& hit) const;
    // The nearest surface point at most `horizontal` away across and `vertical` up or down.
    bool NearestWithin(const glm::vec3& point, float horizontal, float vertical,
                       glm::vec3& out) const;
    bool RandomPoint(glm::vec3& out) const;
    bool RandomPointInCircle(const glm::vec3& center, float radius, glm::vec3& out) const;
    bool Raycast(const glm::vec3& from, const glm::vec3& to, NavHit& hit) const;

    // The library side, for the navigation components only.
    detour::DetourSurface& Backend() const { return *_backend; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavigationService;

    std::vector<glm::vec3> _vertices;
    std::vector<int> _indices;
    std::unique_ptr<detour::DetourSurface> _backend;
    NavigationService* _service = nullptr;  // the service that knows this surface
    std::uint64_t _enabledOrder = 0;        // when it was last enabled; 0 while disabled
    bool _buildFailed = false;
};

}  // namespace engine
