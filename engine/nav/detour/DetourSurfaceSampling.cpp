// A random point of a surface within a circle, built on the surface's own nearest-point query
// alone, so the desktop's Detour backend and the browser's bridge to the Recast/Detour module
// draw the same points from the same Random.
#include "engine/nav/detour/DetourSurface.h"

#include "engine/time/Random.h"

#include <algorithm>
#include <cmath>

namespace engine::detour {
namespace {

constexpr int RandomCircleTries = 16;

// In [0, 1): engine::Random gives [0, 1], so the top is nudged down.
float DrawUnit() {
    return std::min(Random::Value(), 0.99999994f);
}

float Horizontal(const glm::vec3& a, const glm::vec3& b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

bool DetourSurface::RandomPointInCircle(const glm::vec3& center, float radius,
                                        glm::vec3& out) const {
    if (!IsBuilt() || !(radius > 0.0f)) return false;
    const NavBuildSettings& settings = Settings();
    glm::vec3 start;
    const float reach = std::max(radius, settings.cellSize);
    if (!Nearest(center, glm::vec3(reach, std::max(reach, settings.agentHeight), reach), start) ||
        Horizontal(start, center) > radius)
        return false;
    // Points drawn evenly over the disc and dropped onto the surface; the library's own circle
    // query picks whole polygons, and a town's polygons are wider than a stroll.
    const float snap = settings.cellSize * 2.0f;
    const glm::vec3 half(snap, settings.agentHeight, snap);
    for (int i = 0; i < RandomCircleTries; ++i) {
        const float along = radius * std::sqrt(DrawUnit());
        const float angle = DrawUnit() * 6.2831853f;
        const glm::vec3 drawn(center.x + along * std::sin(angle), start.y,
                              center.z + along * std::cos(angle));
        glm::vec3 point;
        if (Nearest(drawn, half, point) && Horizontal(point, center) <= radius &&
            Horizontal(point, drawn) <= snap) {
            out = point;
            return true;
        }
    }
    return false;
}

}  // namespace engine::detour
