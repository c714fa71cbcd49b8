// A prop's footprint in world terms, and the carving switch; the cuts are made by the service.
#include "engine/nav/NavMeshObstacle.h"

#include "engine/core/GameObject.h"
#include "engine/nav/NavigationService.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Props do not move, but a carve is made again after any change larger than rounding.
constexpr float SameTolerance = 1e-3f;

// Measures a prop's shape in world space and tells the service when its carving may have changed.
// WorldFootprint builds the shape from the transform, and the service compares it through SameAs
// with the one last cut to decide whether to cut again. The service pointer is set only while the
// obstacle is registered, so a switch of carving before that is merely stored.
bool Near(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = glm::abs(a - b);
    return d.x <= SameTolerance && d.y <= SameTolerance && d.z <= SameTolerance;
}

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

// The copy has no service and no cut, so it asks for its own once enabled.
NavMeshObstacle::NavMeshObstacle(const NavMeshObstacle& other)
    : Cloneable<NavMeshObstacle>(other),
      shape(other.shape),
      center(other.center),
      size(other.size),
      radius(other.radius),
      height(other.height),
      _carving(other._carving) {}

NavMeshObstacle::~NavMeshObstacle() {
    if (_service) _service->ObstacleDisabled(*this);
}

void NavMeshObstacle::OnEnable() {
    _service = &NavigationService::Current();
    _service->ObstacleEnabled(*this);
}

void NavMeshObstacle::OnDisable() {
    if (!_service) return;
    _service->ObstacleDisabled(*this);
    _service = nullptr;
}

void NavMeshObstacle::SetCarving(bool carving) {
    if (_carving == carving) return;
    _carving = carving;
    // The cut is asked for or taken back at once, not at the next frame step.
    if (_service) _service->SyncObstacle(*this);
}

bool NavMeshObstacle::Footprint::SameAs(const Footprint& other) const {
    return shape == other.shape && Near(center, other.center) &&
           Near(halfExtents, other.halfExtents) &&
           std::abs(yawRadians - other.yawRadians) <= SameTolerance;
}

bool NavMeshObstacle::WorldFootprint(Footprint& out) const {
    const Transform& t = GetTransform();
    const glm::vec3 scale = glm::abs(t.LossyScale());
    out.shape = shape;
    out.center = t.TransformPoint(center);
    if (shape == NavObstacleShape::Box) {
        // Absolute values keep the extents positive under mirroring: size 2 at scale -3 gives 3.
        out.halfExtents = glm::abs(size) * scale * 0.5f;
        out.yawRadians = glm::radians(t.Yaw());
    } else {
        // The larger horizontal scale keeps the circle round: radius 0.5 at scale (2, 1, 3) gives
        // 1.5.
        out.halfExtents = glm::vec3(std::abs(radius) * std::max(scale.x, scale.z),
                                    std::abs(height) * scale.y * 0.5f, 0.0f);
        out.yawRadians = 0.0f;  // a turned cylinder cuts the same circle
    }
    // On false the service makes no cut and takes back an existing one.
    return Finite(out.center) && Finite(out.halfExtents) && std::isfinite(out.yawRadians);
}

}  // namespace engine
