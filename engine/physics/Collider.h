// Shapes that rays can hit: taps on the town find neighbours through these. Each collider sits on
// its object's render layer, so a ray can test one layer only.
#pragma once

#include "engine/core/Component.h"
#include "engine/render/Camera.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {

class Collider;

struct RaycastHit {
    Collider* collider = nullptr;
    glm::vec3 point{0.0f};
    float distance = 0.0f;
    GameObject* Object() const;
};

class Collider : public Component {
public:
    // Distance along the ray to the first contact within maxDistance, or a negative number.
    virtual float Intersect(const Ray& ray, float maxDistance) const = 0;

    // Every enabled collider on an active object (in the order they were enabled).
    static const std::vector<Collider*>& Enabled();

protected:
    Collider() = default;
    Collider(const Collider& other) = default;
    ~Collider() override;
    void OnEnable() override;
    void OnDisable() override;
};

// A ball around the object's position plus a centre offset, scaled by the object's largest scale.
class SphereCollider : public Collider {
public:
    glm::vec3 center{0.0f};
    float radius = 0.5f;
    float Intersect(const Ray& ray, float maxDistance) const override;
    Component* CloneInto(GameObject& target) const override;
};

// An upright capsule standing on the object's position: a character from feet to head.
class CapsuleCollider : public Collider {
public:
    glm::vec3 center{0.0f, 0.8f, 0.0f};
    float radius = 0.4f;
    float height = 1.6f;  // end to end, caps included
    float Intersect(const Ray& ray, float maxDistance) const override;
    Component* CloneInto(GameObject& target) const override;
};

// A box turned and scaled with its object.
class BoxCollider : public Collider {
public:
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};
    float Intersect(const Ray& ray, float maxDistance) const override;
    Component* CloneInto(GameObject& target) const override;
};

class Physics {
public:
    // The nearest hit along the ray within maxDistance among colliders on the masked layers.
    static bool Raycast(const Ray& ray, float maxDistance, LayerMask layers, RaycastHit& hit);
};

}  // namespace engine
