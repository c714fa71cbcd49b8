// Where a piece of town stands on the ground, as plain data: the navigation turns each footprint
// into an obstacle the crowd walks around.
#pragma once

#include <glm/glm.hpp>

#include <cmath>

namespace game {

struct Footprint {
    enum class Kind { Box, Cylinder };

    Kind kind = Kind::Box;
    // World point on the ground under the middle of the obstacle (y is the ground level).
    glm::vec3 center{0.0f};
    // Box: full width (x), height (y) and depth (z) before the yaw turns it.
    glm::vec3 size{1.0f};
    // Box: degrees about the vertical axis, as the scene counts yaw (90 turns +z onto +x).
    float yawDegrees = 0.0f;
    // Cylinder: radius on the ground; its height is size.y.
    float radius = 0.5f;

    float Height() const { return size.y; }
    // Radius of the smallest upright cylinder around the footprint.
    float BoundingRadius() const {
        return kind == Kind::Cylinder ? radius : 0.5f * glm::length(glm::vec2(size.x, size.z));
    }
    // Whether a ground point (y ignored) lies on the footprint or within `margin` of it.
    bool Covers(const glm::vec3& point, float margin) const {
        const float dx = point.x - center.x;
        const float dz = point.z - center.z;
        if (kind == Kind::Cylinder) return std::hypot(dx, dz) <= radius + margin;
        // Into the box's own axes: the yaw turned them, so turn the offset back.
        const float yaw = glm::radians(yawDegrees);
        const float alongX = dx * std::cos(yaw) - dz * std::sin(yaw);
        const float alongZ = dx * std::sin(yaw) + dz * std::cos(yaw);
        return std::abs(alongX) <= 0.5f * size.x + margin &&
               std::abs(alongZ) <= 0.5f * size.z + margin;
    }
};

}  // namespace game
