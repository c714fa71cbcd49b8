// Where an object is: its parent, ordered children and local pose; world pose derived on demand.
// Axes: y up, yaw 0 faces +z and 90 faces +x (positive yaw turns clockwise seen from above).
// Euler angles are in degrees and apply z first, then x, then y.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstddef>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;
class RectTransform;

enum class Space { Self, World };

class Transform {
public:
    explicit Transform(GameObject& owner) : _gameObject(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& GetGameObject() const { return *_gameObject; }

    // ---- hierarchy -------------------------------------------------------------------------
    Transform* Parent() const { return _parent; }
    // Re-parents this transform as the last child of parent (null: a scene root). With
    // worldPositionStays the world pose is kept, else the local pose is.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    std::size_t ChildCount() const { return _children.size(); }
    Transform& GetChild(std::size_t index) const { return *_children[index]; }
    std::size_t GetSiblingIndex() const;
    void SetSiblingIndex(std::size_t index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // Direct child by name; a path "a/b/c" walks down one name per step. Null when absent.
    Transform* Find(std::string_view path) const;
    // First descendant with this name, depth first in sibling order.
    Transform* FindDeep(std::string_view name) const;
    bool IsChildOf(const Transform& ancestor) const;
    Transform& Root();

    // ---- local pose ------------------------------------------------------------------------
    const glm::vec3& LocalPosition() const { return _localPosition; }
    void SetLocalPosition(const glm::vec3& position) { _localPosition = position; }
    const glm::quat& LocalRotation() const { return _localRotation; }
    void SetLocalRotation(const glm::quat& rotation);
    glm::vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);
    const glm::vec3& LocalScale() const { return _localScale; }
    void SetLocalScale(const glm::vec3& scale) { _localScale = scale; }

    // ---- world pose ------------------------------------------------------------------------
    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& position);
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& rotation);
    glm::vec3 EulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    glm::vec3 LossyScale() const;

    glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }

    glm::mat4 LocalToWorldMatrix() const;
    glm::mat4 WorldToLocalMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const { return Rotation() * local; }

    // ---- motion ----------------------------------------------------------------------------
    void Translate(const glm::vec3& offset, Space space = Space::Self);
    void Rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
    // Turns forward (+z) toward the point, keeping up as close to worldUp as it can.
    void LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp = glm::vec3(0, 1, 0));
    // Turns the object by angle degrees about an axis through a world point, moving it around.
    void RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees);

    // The vector turned by this transform's yaw (its world Euler y) about the vertical axis:
    // how an offset "ahead and above" of a camera becomes a world offset.
    glm::vec3 YawFrame(const glm::vec3& v) const;
    float Yaw() const { return EulerAngles().y; }

    // Interface layout data, present on interface objects only.
    RectTransform* Rect() const { return _rect; }

private:
    friend class GameObject;
    friend class RectTransform;
    friend class Scene;

    void DetachFromParent();

    GameObject* _gameObject;
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    glm::vec3 _localPosition{0.0f};
    glm::quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _localScale{1.0f};
    RectTransform* _rect = nullptr;
};

// Conversions between Euler angles in degrees (z, then x, then y) and rotations.
glm::quat QuatFromEuler(const glm::vec3& degrees);
// Angles in [0, 360), as a scene editor shows them.
glm::vec3 EulerFromQuat(const glm::quat& rotation);

}  // namespace engine
