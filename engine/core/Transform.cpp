// Hierarchy bookkeeping and pose maths of scene transforms.
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace engine {
namespace {

// Brings an angle into [0, 360): 725 becomes 5, and -90 stays -90 after fmod, then becomes 270.
float Wrap360(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f) wrapped += 360.0f;
    // fmod of a value a hair below zero can round up to exactly 360.
    return wrapped >= 360.0f ? 0.0f : wrapped;
}

// Divides per component; where the divisor is nearly zero the dividend passes through unchanged,
// so an axis scaled to nothing yields a finite number instead of infinity or NaN.
glm::vec3 SafeDivide(const glm::vec3& a, const glm::vec3& b) {
    auto part = [](float x, float y) { return std::abs(y) < 1e-8f ? x : x / y; };
    return {part(a.x, b.x), part(a.y, b.y), part(a.z, b.z)};
}

}  // namespace

glm::quat QuatFromEuler(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    // The rightmost factor acts first: z, then x, then y. EulerFromQuat reads its matrix entries
    // on the assumption of this order, so the two must change together.
    return qy * qx * qz;
}

glm::vec3 EulerFromQuat(const glm::quat& rotation) {
    // R = Ry * Rx * Rz; glm matrices are indexed [column][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    auto at = [&m](int row, int column) { return m[column][row]; };
    // In this product the entry at row 1, column 2 is -sin(x). Rounding can push it slightly past
    // 1, where asin would return NaN, hence the clamp.
    const float sinX = std::clamp(-at(1, 2), -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y = 0.0f;
    float z = 0.0f;
    // Both atan2 calls divide out a common cos(x), which vanishes as x nears 90 degrees either
    // way; within about a quarter degree of that the other branch takes over.
    if (std::abs(sinX) < 0.99999f) {
        y = std::atan2(at(0, 2), at(2, 2));
        z = std::atan2(at(1, 0), at(1, 1));
    } else {
        // Looking straight up or down: yaw and roll turn about the same axis; give it all to yaw.
        y = std::atan2(-at(2, 0), at(0, 0));
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

// ---- hierarchy -------------------------------------------------------------------------------

void Transform::DetachFromParent() {
    auto& siblings = _parent ? _parent->_children : _gameObject->GetScene().RootList();
    // From the end: a tree is taken down last child first, so this is found at once.
    const auto it = std::find(siblings.rbegin(), siblings.rend(), this);
    // A reverse iterator's base() is one element further on, so with B found in {A, B, C},
    // it.base() is C and next(it).base() is B.
    if (it != siblings.rend()) siblings.erase(std::next(it).base());
    _parent = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    // Naming the current parent again changes nothing, sibling order included.
    if (parent == _parent) return;
    if (parent && (parent == this || parent->IsChildOf(*this))) return;  // would make a loop

    // Read before detaching, because the world pose is worked out through the old parent chain.
    const glm::vec3 worldPosition = Position();
    const glm::quat worldRotation = Rotation();
    const glm::vec3 worldScale = LossyScale();

    DetachFromParent();
    _parent = parent;
    (parent ? parent->_children : _gameObject->GetScene().RootList()).push_back(this);

    if (worldPositionStays) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        // A world scale of 6 under a parent whose LossyScale is 2 gives a local scale of 3.
        _localScale = parent ? SafeDivide(worldScale, parent->LossyScale()) : worldScale;
    }
    // Runs last, when the list and pose already have their final values. A root counts as having
    // an active parent.
    _gameObject->RefreshActiveInHierarchy(parent ? parent->_gameObject->ActiveInHierarchy() : true);
}

std::size_t Transform::GetSiblingIndex() const {
    const auto& siblings = _parent ? _parent->_children : _gameObject->GetScene().RootList();
    const auto it = std::find(siblings.begin(), siblings.end(), this);
    return static_cast<std::size_t>(it - siblings.begin());
}

// The index counts positions after this transform has been taken out: moving A to 2 in {A, B, C,
// D} gives {B, C, A, D}.
void Transform::SetSiblingIndex(std::size_t index) {
    auto& siblings = _parent ? _parent->_children : _gameObject->GetScene().RootList();
    std::erase(siblings, this);
    // Anything past the end means last, which SetAsLastSibling relies on by passing the largest
    // size_t.
    index = std::min(index, siblings.size());
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), this);
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(static_cast<std::size_t>(-1));
}

// Each step takes the first child with a matching name and never backtracks to a later one of the
// same name. An empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (const Transform* child : current->_children) {
            if (child->_gameObject->Name() == name) {
                next = child;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

// Searches a child's whole subtree before its next sibling, so a grandchild under the first child
// wins over a second child of that name. This transform itself is not tested.
Transform* Transform::FindDeep(std::string_view name) const {
    for (Transform* child : _children) {
        if (child->_gameObject->Name() == name) return child;
        if (Transform* found = child->FindDeep(name)) return found;
    }
    return nullptr;
}

// The walk begins at this transform, so it counts as a child of itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == &ancestor) return true;
    return false;
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->_parent) t = t->_parent;
    return *t;
}

// ---- pose ------------------------------------------------------------------------------------

void Transform::SetLocalRotation(const glm::quat& rotation) {
    _localRotation = glm::normalize(rotation);
}

glm::vec3 Transform::LocalEulerAngles() const {
    // Derived from the rotation, so the numbers may differ from those set: x = -30 reads back as
    // 330, and x = 100 as (80, 180, 180).
    return EulerFromQuat(_localRotation);
}

void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    _localRotation = QuatFromEuler(degrees);
}

glm::mat4 Transform::LocalToWorldMatrix() const {
    // Scale acts first, then rotation, then translation, the same order as in TransformPoint.
    glm::mat4 local = glm::translate(glm::mat4(1.0f), _localPosition) *
                      glm::mat4_cast(_localRotation) * glm::scale(glm::mat4(1.0f), _localScale);
    return _parent ? _parent->LocalToWorldMatrix() * local : local;
}

glm::mat4 Transform::WorldToLocalMatrix() const {
    return glm::inverse(LocalToWorldMatrix());
}

glm::vec3 Transform::Position() const {
    return _parent ? _parent->TransformPoint(_localPosition) : _localPosition;
}

void Transform::SetPosition(const glm::vec3& position) {
    _localPosition = _parent ? _parent->InverseTransformPoint(position) : position;
}

glm::quat Transform::Rotation() const {
    return _parent ? _parent->Rotation() * _localRotation : _localRotation;
}

void Transform::SetRotation(const glm::quat& rotation) {
    const glm::quat normalized = glm::normalize(rotation);
    // World rotation is parent times local, so the parent's inverse goes on the left: a world yaw
    // of 120 under a parent at 90 leaves a local yaw of 30.
    _localRotation =
        _parent ? glm::normalize(glm::inverse(_parent->Rotation()) * normalized) : normalized;
}

glm::vec3 Transform::EulerAngles() const {
    return EulerFromQuat(Rotation());
}

void Transform::SetEulerAngles(const glm::vec3& degrees) {
    SetRotation(QuatFromEuler(degrees));
}

glm::vec3 Transform::LossyScale() const {
    // A plain per-component product that ignores rotations between the levels, so it is only
    // approximate when a turned child sits under an unevenly scaled parent.
    return _parent ? _parent->LossyScale() * _localScale : _localScale;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    const glm::vec3 inParent = _localPosition + _localRotation * (_localScale * local);
    return _parent ? _parent->TransformPoint(inParent) : inParent;
}

// Undoes TransformPoint in reverse, outermost ancestor first. For an unrotated root at x = 5 with
// scale 2, local 3 maps to 11, and (11 - 5) / 2 gives 3 again.
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    const glm::vec3 inParent = _parent ? _parent->InverseTransformPoint(world) : world;
    return SafeDivide(glm::inverse(_localRotation) * (inParent - _localPosition), _localScale);
}

// ---- motion ----------------------------------------------------------------------------------

void Transform::Translate(const glm::vec3& offset, Space space) {
    // A Self offset is turned by the world rotation but not scaled, so its length stays in world
    // units.
    SetPosition(Position() + (space == Space::Self ? Rotation() * offset : offset));
}

void Transform::Rotate(const glm::vec3& eulerDegrees, Space space) {
    const glm::quat turn = QuatFromEuler(eulerDegrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self)
        SetLocalRotation(_localRotation * turn);
    else
        SetRotation(turn * Rotation());
}

void Transform::LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp) {
    const glm::vec3 direction = worldPoint - Position();
    // A target at this position gives no direction, and normalizing it would divide by zero.
    if (glm::dot(direction, direction) < 1e-12f) return;
    glm::vec3 up = worldUp;
    // Straight along the up vector there is no unique heading: borrow another up.
    if (glm::length(glm::cross(glm::normalize(direction), glm::normalize(up))) < 1e-5f)
        up = glm::vec3(0, 0, 1);
    // The left-handed variant is needed because forward is +z here.
    SetRotation(glm::quatLookAtLH(glm::normalize(direction), up));
}

void Transform::RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
    if (glm::dot(axis, axis) < 1e-12f) return;
    const glm::quat turn = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    // Swings the offset from the point: with the point at the origin, (0, 0, 2) turned 90 degrees
    // about y lands on (2, 0, 0).
    SetPosition(point + turn * (Position() - point));
    SetRotation(turn * Rotation());
}

glm::vec3 Transform::YawFrame(const glm::vec3& v) const {
    // Pitch and roll are left out, so heights survive: at yaw 90, (0, 2, -5) becomes (-5, 2, 0).
    return glm::angleAxis(glm::radians(Yaw()), glm::vec3(0, 1, 0)) * v;
}

}  // namespace engine
