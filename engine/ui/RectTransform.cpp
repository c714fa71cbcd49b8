// Rect maths of interface objects: sizes from anchors, positions from pivots, corners on the
// canvas.
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include <cmath>

namespace engine {
namespace {

// Works out where an interface rect lies from its parent's rect, its anchors, pivot and sizeDelta,
// asking up the parents on each call instead of caching. LocalRect gives the rect around the
// pivot, LocalToCanvasMatrix carries it through the transforms up to the canvas, and the hit tests
// check a point against the four mapped corners. The anchored position is not stored either: it is
// read from and written to the transform's local position, so changing anchors or pivot can change
// what AnchoredPosition returns.
float Cross(glm::vec2 a, glm::vec2 b) {
    return a.x * b.y - a.y * b.x;
}

}  // namespace

void RectTransform::OnAttach() {
    Transform& transform = GetTransform();
    // The transform points to one rect and the first to attach wins; attaching that same rect
    // again passes quietly.
    if (transform._rect && transform._rect != this) {
        Log::Warning("object '{}' already has a rect transform; the second one is ignored",
                     GetGameObject().Name());
        return;
    }
    transform._rect = this;
}

Component* RectTransform::CloneInto(GameObject& target) const {
    // The rect already there stays in place and takes over just the four layout fields; the local
    // position belongs to the transform and is not copied here.
    if (RectTransform* existing = target.GetTransform().Rect()) {
        existing->anchorMin = anchorMin;
        existing->anchorMax = anchorMax;
        existing->pivot = pivot;
        existing->sizeDelta = sizeDelta;
        return existing;
    }
    return Cloneable<RectTransform>::CloneInto(target);
}

glm::vec2 RectTransform::ParentSize() const {
    const Transform* parent = GetTransform().Parent();
    const RectTransform* parentRect = parent ? parent->Rect() : nullptr;
    return parentRect ? parentRect->Size() : glm::vec2(0.0f);
}

UiRect RectTransform::ParentLocalRect() const {
    const Transform* parent = GetTransform().Parent();
    const RectTransform* parentRect = parent ? parent->Rect() : nullptr;
    return parentRect ? parentRect->LocalRect() : UiRect{};
}

glm::vec2 RectTransform::Size() const {
    // Per axis: a parent 200 wide, anchors 0.25..0.75 and sizeDelta 10 give 200 × 0.5 + 10 = 110.
    return ParentSize() * (anchorMax - anchorMin) + sizeDelta;
}

void RectTransform::SetSize(glm::vec2 size) {
    sizeDelta = size - ParentSize() * (anchorMax - anchorMin);
}

void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
    anchorMin = min;
    anchorMax = max;
}

void RectTransform::Stretch() {
    anchorMin = glm::vec2(0.0f);
    anchorMax = glm::vec2(1.0f);
    sizeDelta = glm::vec2(0.0f);
    // Comes after the anchors are set, because the reference point is computed from them.
    SetAnchoredPosition(glm::vec2(0.0f));
}

UiRect RectTransform::LocalRect() const {
    const glm::vec2 size = Size();
    // A size of 100 with pivot 0.25 spans -25..75, which leaves the pivot at 0.
    return {-pivot * size, (glm::vec2(1.0f) - pivot) * size};
}

glm::vec2 RectTransform::AnchorReferencePoint() const {
    const UiRect parent = ParentLocalRect();
    // With a parent rect of -100..100, anchors 0..0.5 and pivot 0.5, the fraction is 0.25 and the
    // point lies at -100 + 200 × 0.25 = -50.
    const glm::vec2 anchor = anchorMin + (anchorMax - anchorMin) * pivot;
    return parent.min + parent.Size() * anchor;
}

glm::vec2 RectTransform::AnchoredPosition() const {
    return glm::vec2(GetTransform().LocalPosition()) - AnchorReferencePoint();
}

void RectTransform::SetAnchoredPosition(glm::vec2 position) {
    Transform& transform = GetTransform();
    const glm::vec2 local = AnchorReferencePoint() + position;
    transform.SetLocalPosition({local.x, local.y, transform.LocalPosition().z});
}

glm::mat4 RectTransform::LocalMatrix(const Transform& transform) {
    const glm::mat4 translate = glm::translate(glm::mat4(1.0f), transform.LocalPosition());
    const glm::mat4 rotate = glm::toMat4(transform.LocalRotation());
    return glm::scale(translate * rotate, transform.LocalScale());
}

glm::mat4 RectTransform::LocalToCanvasMatrix() const {
    const Canvas* canvas = Canvas::Of(GetTransform());
    const Transform* root = canvas ? &canvas->GetTransform() : nullptr;
    glm::mat4 matrix(1.0f);
    // Each parent is multiplied on the left, so the object's own pose applies first. The canvas's
    // own transform is left out; without a canvas the walk runs up to the topmost parent.
    for (const Transform* t = &GetTransform(); t && t != root; t = t->Parent())
        matrix = LocalMatrix(*t) * matrix;
    return matrix;
}

RectCorners RectTransform::MapCorners(const glm::mat4& matrix, const UiRect& rect) {
    auto map = [&matrix](float x, float y) {
        return glm::vec2(matrix * glm::vec4(x, y, 0.0f, 1.0f));
    };
    return {map(rect.min.x, rect.min.y), map(rect.min.x, rect.max.y), map(rect.max.x, rect.max.y),
            map(rect.max.x, rect.min.y)};
}

RectCorners RectTransform::CanvasRect() const {
    return MapCorners(LocalToCanvasMatrix(), LocalRect());
}

bool RectTransform::QuadContains(const RectCorners& corners, glm::vec2 point) {
    // The cross product of the diagonals is twice the signed area. An unflipped rect's corners run
    // clockwise and give a negative value; a mirroring scale turns the sign, and winding evens
    // that out below.
    const float area = Cross(corners[2] - corners[0], corners[3] - corners[1]);
    if (std::abs(area) < 1e-6f) return false;
    const float winding = area > 0.0f ? 1.0f : -1.0f;
    // A point is inside when it is on the inner side of all four edges. Cross grows with the
    // edge's length, so the tolerance is scaled by that length and stays 0.0001 units for short
    // and long edges alike.
    for (std::size_t i = 0; i < 4; ++i) {
        const glm::vec2 a = corners[i];
        const glm::vec2 b = corners[(i + 1) % 4];
        // Points on an edge count as inside; allow for rounding at shared borders.
        if (Cross(b - a, point - a) * winding < -1e-4f * glm::length(b - a)) return false;
    }
    return true;
}

bool RectTransform::ContainsCanvasPoint(glm::vec2 canvasPoint) const {
    return QuadContains(CanvasRect(), canvasPoint);
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screenPoint) const {
    const Canvas* canvas = Canvas::Of(GetTransform());
    return canvas && ContainsCanvasPoint(canvas->ScreenToCanvas(screenPoint));
}

}  // namespace engine
