// A scroll view: content moved inside a viewport by dragging, coasting on after release and
// springing back when pulled past its ends. The content must be a child of the viewport. Runs on
// unscaled time so menus scroll while the game is paused.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"

#include <glm/glm.hpp>

#include <cstdint>

namespace engine {

enum class MovementType : std::uint8_t {
    Unrestricted,  // no ends
    Elastic,       // may be pulled past the ends, springs back
    Clamped,       // stops at the ends
};

class ScrollRect : public Cloneable<ScrollRect> {
public:
    RectTransform* content = nullptr;
    RectTransform* viewport = nullptr;  // null: this object's own rect
    bool horizontal = false;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    // Seconds the spring takes to bring pulled-out content most of the way back.
    float elasticity = 0.1f;
    bool inertia = true;
    // Fraction of the coasting speed left after one second.
    float decelerationRate = 0.135f;

    // 1 with the content's top at the viewport's top, 0 with its bottom at the bottom. Content
    // that fits the viewport reads 1 (horizontal: 0, at its left).
    float VerticalNormalizedPosition() const { return NormalizedPosition(1); }
    void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(1, value); }
    // 0 with the content's left at the viewport's left, 1 with its right at the right.
    float HorizontalNormalizedPosition() const { return NormalizedPosition(0); }
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(0, value); }

    // Content units per second.
    glm::vec2 Velocity() const { return _velocity; }
    void StopMovement() { _velocity = glm::vec2(0.0f); }
    bool IsDragging() const { return _dragging; }

    // The event system's side, in screen pixels. Drag is called once a frame while dragging,
    // also when the pointer stands still, so that the speed at release is the recent one.
    void BeginDrag(glm::vec2 screenPoint);
    void Drag(glm::vec2 screenPoint);
    void EndDrag();

    // A clone starts at rest, not dragged.
    Component* CloneInto(GameObject& target) const override;
    void RemapReferences(const CloneMap& map) override;

protected:
    void Update() override;
    void OnDisable() override;

private:
    RectTransform* Viewport() const;
    bool Ready() const;
    bool AxisEnabled(int axis) const { return axis == 0 ? horizontal : vertical; }
    glm::vec2 ContentPosition() const;
    void SetContentPosition(glm::vec2 position);
    UiRect ViewBounds() const;
    UiRect ContentBounds(glm::vec2 contentPosition) const;
    // What to add to a content position to bring the content back inside its ends.
    glm::vec2 Offset(glm::vec2 contentPosition) const;
    bool ScreenToViewport(glm::vec2 screenPoint, glm::vec2& out) const;
    float NormalizedPosition(int axis) const;
    void SetNormalizedPosition(int axis, float value);

    glm::vec2 _velocity{0.0f};
    glm::vec2 _pointerStart{0.0f};
    glm::vec2 _contentStart{0.0f};
    glm::vec2 _lastDragPosition{0.0f};
    bool _dragging = false;
    mutable bool _warnedLayout = false;
};

}  // namespace engine
