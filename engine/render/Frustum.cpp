// Frustum planes taken from the rows of the clip matrix.
#include "engine/render/Frustum.h"

namespace engine {

Frustum Frustum::FromViewProjection(const glm::mat4& m) {
    // glm is column major: row r of the matrix is (m[0][r], m[1][r], m[2][r], m[3][r]).
    auto row = [&m](int r) { return glm::vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
    Frustum f;
    f._planes = {row(3) + row(0), row(3) - row(0), row(3) + row(1),
                 row(3) - row(1), row(3) + row(2), row(3) - row(2)};
    for (glm::vec4& plane : f._planes) {
        const float length = glm::length(glm::vec3(plane));
        if (length > 0.0f) plane /= length;
    }
    return f;
}

bool Frustum::IntersectsSphere(const glm::vec3& center, float radius) const {
    for (const glm::vec4& plane : _planes)
        if (glm::dot(glm::vec3(plane), center) + plane.w < -radius) return false;
    return true;
}

}  // namespace engine
