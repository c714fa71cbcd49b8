// The six planes of what a camera sees, to skip drawing what is off screen.
#pragma once

#include <glm/glm.hpp>

#include <array>

namespace engine {

class Frustum {
public:
    // From a projection · view matrix whose clip space is the usual −w..w cube.
    static Frustum FromViewProjection(const glm::mat4& viewProjection);
    // False only when the ball is surely outside.
    bool IntersectsSphere(const glm::vec3& center, float radius) const;

private:
    std::array<glm::vec4, 6> _planes{};  // inward normals: dot(n, p) + d >= 0 inside
};

}  // namespace engine
