// Questions about the walkable surface of the town now shown (the active NavigationSurface of
// the current navigation service). Every query answers false when no surface is shown.
#pragma once

#include "engine/nav/NavTypes.h"

#include <glm/glm.hpp>

namespace engine {

class NavigationSurface;

class NavMesh {
public:
    NavMesh() = delete;

    // The nearest surface point no farther than maxDistance from point, by straight-line
    // distance. A negative or non-finite maxDistance finds nothing (logged).
    static bool SamplePosition(const glm::vec3& point, float maxDistance, NavHit& hit);
    // A point anywhere on the surface, each part as likely as its area (drawn from Random).
    static bool RandomPoint(glm::vec3& out);
    // A point of the surface within radius of center (across), evenly drawn over the disc;
    // false when center is off the surface or the disc is (almost) all off it.
    static bool RandomPointInCircle(const glm::vec3& center, float radius, glm::vec3& out);
    // Walks the surface from `from` toward `to`: true, with where, when an edge or a carved
    // prop stops the way; false when the way is clear (hit then holds `to`).
    static bool Raycast(const glm::vec3& from, const glm::vec3& to, NavHit& hit);

    static NavigationSurface* ActiveSurface();
};

}  // namespace engine
