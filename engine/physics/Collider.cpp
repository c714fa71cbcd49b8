// Ray tests against spheres, upright capsules and boxes.
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Finds where a ray first touches the enabled colliders. Enabling a collider enters it in one
// shared list, disabling or destroying it takes it out, and Physics::Raycast walks that list,
// asking the colliders on the wanted layers for a distance. The shapes share one convention: zero
// or more is a hit, with zero for a ray that starts inside, and a negative number is a miss.
// Spheres and capsule caps go through RaySphere, while boxes clip the ray in their own space. The
// list holds plain pointers and owns nothing.
std::vector<Collider*>& Registry() {
    static std::vector<Collider*> colliders;
    return colliders;
}

float MaxComponent(const glm::vec3& v) {
    return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)});
}

// Nearest non-negative t where the ray meets the sphere, or -1.
float RaySphere(const Ray& ray, const glm::vec3& centre, float radius) {
    // Solves t² + 2bt + c = 0, which leaves out the direction's squared length and so needs a unit
    // direction. From z = -5 along +z at a unit sphere on the origin, b is -5, c is 24 and the
    // discriminant 1, so t = 4.
    const glm::vec3 offset = ray.origin - centre;
    const float b = glm::dot(offset, ray.direction);
    const float c = glm::dot(offset, offset) - radius * radius;
    if (c > 0.0f && b > 0.0f) return -1.0f;
    const float discriminant = b * b - c;
    if (discriminant < 0.0f) return -1.0f;
    // From inside the sphere the near root is negative, and the clamp turns it into a hit at 0.
    return std::max(0.0f, -b - std::sqrt(discriminant));
}

}  // namespace

GameObject* RaycastHit::Object() const {
    return collider ? &collider->GetGameObject() : nullptr;
}

const std::vector<Collider*>& Collider::Enabled() {
    return Registry();
}

Collider::~Collider() {
    std::erase(Registry(), this);
}
void Collider::OnEnable() {
    Registry().push_back(this);
}
void Collider::OnDisable() {
    std::erase(Registry(), this);
}

float SphereCollider::Intersect(const Ray& ray, float maxDistance) const {
    const Transform& t = GetTransform();
    const float t0 =
        RaySphere(ray, t.TransformPoint(center), radius * MaxComponent(t.LossyScale()));
    return t0 >= 0.0f && t0 <= maxDistance ? t0 : -1.0f;
}

Component* SphereCollider::CloneInto(GameObject& target) const {
    SphereCollider& copy = target.AddComponent<SphereCollider>();
    copy.center = center;
    copy.radius = radius;
    return &copy;
}

float CapsuleCollider::Intersect(const Ray& ray, float maxDistance) const {
    const Transform& t = GetTransform();
    const glm::vec3 scale = t.LossyScale();
    const float r = radius * std::max(std::abs(scale.x), std::abs(scale.z));
    // Half the straight part: height 1.6 and radius 0.4 at scale 1 give 0.8 - 0.4 = 0.4. When the
    // scaled radius outgrows half the height this stays 0 and the capsule becomes a sphere.
    const float half = std::max(0.0f, height * std::abs(scale.y) * 0.5f - r);
    const glm::vec3 mid = t.TransformPoint(center);
    const glm::vec3 a = mid - glm::vec3(0, half, 0);
    const glm::vec3 b = mid + glm::vec3(0, half, 0);
    // The upright cylinder part: solve in the horizontal plane, then check the height. A ray
    // that starts within it hits at once; one whose way into it lies behind its origin (it
    // points away) does not hit it at all, and the caps take rays that start above or below.
    float best = -1.0f;
    const glm::vec2 o(ray.origin.x - mid.x, ray.origin.z - mid.z);
    const glm::vec2 d(ray.direction.x, ray.direction.z);
    const bool withinBand = ray.origin.y >= a.y && ray.origin.y <= b.y;
    if (withinBand && glm::dot(o, o) <= r * r) return 0.0f;
    const float qa = glm::dot(d, d);
    // A vertical ray does not move in the plane, so dividing by qa would fail; the caps alone
    // decide.
    if (qa > 1e-12f) {
        const float qb = glm::dot(o, d);
        const float qc = glm::dot(o, o) - r * r;
        const float disc = qb * qb - qa * qc;
        const float enterT = (-qb - std::sqrt(std::max(disc, 0.0f))) / qa;
        if (disc >= 0.0f && enterT >= 0.0f) {
            const float y = ray.origin.y + ray.direction.y * enterT;
            if (y >= a.y && y <= b.y) best = enterT;
        }
    }
    for (const glm::vec3& cap : {a, b}) {
        const float capT = RaySphere(ray, cap, r);
        if (capT >= 0.0f && (best < 0.0f || capT < best)) best = capT;
    }
    return best >= 0.0f && best <= maxDistance ? best : -1.0f;
}

Component* CapsuleCollider::CloneInto(GameObject& target) const {
    CapsuleCollider& copy = target.AddComponent<CapsuleCollider>();
    copy.center = center;
    copy.radius = radius;
    copy.height = height;
    return &copy;
}

float BoxCollider::Intersect(const Ray& ray, float maxDistance) const {
    const Transform& t = GetTransform();
    // In the box's own space the box is axis-aligned; distances stay comparable by mapping
    // both ends of the ray and measuring the hit point back in the world.
    const glm::vec3 localOrigin = t.InverseTransformPoint(ray.origin) - center;
    const glm::vec3 localEnd = t.InverseTransformPoint(ray.GetPoint(maxDistance)) - center;
    const glm::vec3 dir = localEnd - localOrigin;
    const glm::vec3 half = size * 0.5f;
    float enter = 0.0f;
    float leave = 1.0f;
    for (int axis = 0; axis < 3; ++axis) {
        // A ray parallel to these two faces cannot cross them: it misses if it runs outside them,
        // otherwise this axis sets no limit.
        if (std::abs(dir[axis]) < 1e-9f) {
            if (std::abs(localOrigin[axis]) > half[axis]) return -1.0f;
            continue;
        }
        float t0 = (-half[axis] - localOrigin[axis]) / dir[axis];
        float t1 = (half[axis] - localOrigin[axis]) / dir[axis];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return -1.0f;
    }
    // The mapping keeps ratios along the ray, so enter is a fraction of maxDistance whatever the
    // scale. For a unit box centred 5 ahead and maxDistance 10, enter is 0.45 and the result 4.5.
    return enter * maxDistance;
}

Component* BoxCollider::CloneInto(GameObject& target) const {
    BoxCollider& copy = target.AddComponent<BoxCollider>();
    copy.center = center;
    copy.size = size;
    return &copy;
}

bool Physics::Raycast(const Ray& ray, float maxDistance, LayerMask layers, RaycastHit& hit) {
    hit = RaycastHit{};
    float nearest = maxDistance;
    for (Collider* collider : Registry()) {
        if ((Layers::MaskOf(collider->GetGameObject().Layer()) & layers) == 0) continue;
        // The search shortens to the nearest hit so far; at equal distances the collider enabled
        // first stays.
        const float distance = collider->Intersect(ray, nearest);
        if (distance < 0.0f || (hit.collider && distance >= hit.distance)) continue;
        hit.collider = collider;
        hit.distance = distance;
        hit.point = ray.GetPoint(distance);
        nearest = distance;
    }
    return hit.collider != nullptr;
}

}  // namespace engine
