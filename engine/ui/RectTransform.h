// Layout data of an interface object: anchors, pivot and size on top of its transform. The local
// position of the transform is where the pivot sits, measured from the parent's pivot; anchors
// and sizeDelta only decide the size (and where AnchoredPosition is measured from).
#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>

#include <array>

namespace engine {

// An axis-aligned rectangle, min corner to max corner.
struct UiRect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};

    glm::vec2 Size() const { return max - min; }
    glm::vec2 Center() const { return (min + max) * 0.5f; }
    bool Contains(glm::vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
};

// Corners in canvas space: bottom-left, top-left, top-right, bottom-right (of the unturned rect).
using RectCorners = std::array<glm::vec2, 4>;

class RectTransform : public Cloneable<RectTransform> {
public:
    // Fractions of the parent's rect; equal min and max give a fixed size of sizeDelta.
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    // The point of the rect (0..1 of its size) that sits at the local position.
    glm::vec2 pivot{0.5f};
    // Size beyond what the anchors span of the parent.
    glm::vec2 sizeDelta{100.0f};

    // Parent size × (anchorMax − anchorMin) + sizeDelta; a parent without a rect counts as 0×0.
    glm::vec2 Size() const;
    // Changes sizeDelta so that Size() becomes size under the current anchors.
    void SetSize(glm::vec2 size);
    // Moves the rect around its pivot: the local position stays.
    void SetPivot(glm::vec2 newPivot) { pivot = newPivot; }
    void SetAnchors(glm::vec2 min, glm::vec2 max);
    // Anchors spanning the whole parent, no extra size, pivot on its anchor reference point.
    void Stretch();

    // The rect around the pivot, in this object's own units.
    UiRect LocalRect() const;
    // The point of the parent's local space the anchored position is measured from: the point of
    // the anchor box at this rect's pivot fractions.
    glm::vec2 AnchorReferencePoint() const;
    glm::vec2 AnchoredPosition() const;
    void SetAnchoredPosition(glm::vec2 position);

    // Maps this object's local space to canvas space (the root canvas's rect space, origin at
    // its pivot), with every transform in between: positions, rotations, scales.
    glm::mat4 LocalToCanvasMatrix() const;
    RectCorners CanvasRect() const;
    bool ContainsCanvasPoint(glm::vec2 canvasPoint) const;
    // False when the object is under no canvas.
    bool ContainsScreenPoint(glm::vec2 screenPoint) const;

    // Matrix of one transform's local pose (translation, rotation, scale).
    static glm::mat4 LocalMatrix(const Transform& transform);
    // Corners of rect mapped through matrix, dropping depth.
    static RectCorners MapCorners(const glm::mat4& matrix, const UiRect& rect);
    // Whether a point lies in the convex quad of corners (either winding); flat quads hold none.
    static bool QuadContains(const RectCorners& corners, glm::vec2 point);

    // Joins a rect the target already has (a canvas makes its own) instead of adding a second.
    Component* CloneInto(GameObject& target) const override;

protected:
    void OnAttach() override;

private:
    glm::vec2 ParentSize() const;
    UiRect ParentLocalRect() const;
};

}  // namespace engine
