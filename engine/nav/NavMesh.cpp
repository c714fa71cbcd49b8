// The NavMesh queries, answered by the surface now shown.
#include "engine/nav/NavMesh.h"

#include "engine/nav/NavigationService.h"
#include "engine/nav/NavigationSurface.h"

namespace engine {

// Looks up the active surface anew for each query and passes the question on, so a change of town
// needs no upkeep here. Without a surface the point queries return false, but Raycast returns
// true.
NavigationSurface* NavMesh::ActiveSurface() {
    return NavigationService::Current().ActiveSurface();
}

bool NavMesh::SamplePosition(const glm::vec3& point, float maxDistance, NavHit& hit) {
    if (const NavigationSurface* surface = ActiveSurface())
        return surface->SamplePosition(point, maxDistance, hit);
    // The hit is filled on failure too, with the query point itself.
    hit = NavHit{point, 0.0f, false};
    return false;
}

bool NavMesh::RandomPoint(glm::vec3& out) {
    const NavigationSurface* surface = ActiveSurface();
    return surface && surface->RandomPoint(out);
}

bool NavMesh::RandomPointInCircle(const glm::vec3& center, float radius, glm::vec3& out) {
    const NavigationSurface* surface = ActiveSurface();
    return surface && surface->RandomPointInCircle(center, radius, out);
}

bool NavMesh::Raycast(const glm::vec3& from, const glm::vec3& to, NavHit& hit) {
    if (const NavigationSurface* surface = ActiveSurface()) return surface->Raycast(from, to, hit);
    // No surface counts as a way blocked at its very start.
    hit = NavHit{from, 0.0f, true};
    return true;
}

}  // namespace engine
