// Scroll view motion: following the finger, rubber-banding past the ends, coasting and springing
// back after release.
#include "engine/ui/ScrollRect.h"

#include "engine/core/CloneMap.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Moves the content by its transform's local position in one of two ways: during a drag, Drag
// places it relative to where pointer and content were at BeginDrag; otherwise Update coasts it on
// the velocity the drag left, or springs it back. Both rely on Offset, the correction that brings
// the content back within its ends, zero when none is needed. Ready has to pass first, because the
// position and bounds helpers use the content and viewport pointers unchecked.
constexpr float StopSpeed = 1.0f;         // content units per second counted as standing still
constexpr float SnapDistance = 0.01f;     // spring-back this close to the end lands on it
constexpr float RubberStiffness = 0.55f;  // how hard pulling past an end gets

// The visible overshoot for a pull of `pull` past an end: about the pull itself when small,
// never more than a viewport's length however far the finger goes.
float Rubber(float pull, float viewSize) {
    // For a view of 100, a pull of 50 is stretched to 27.5 and shows as 100 × 27.5 / 127.5, about
    // 21.6. The sign of the pull is kept.
    if (viewSize <= 0.0f) return 0.0f;
    const float stretched = RubberStiffness * std::abs(pull);
    return std::copysign(viewSize * stretched / (viewSize + stretched), pull);
}

// A critically damped spring toward target, reaching most of the way in about smoothTime.
float SpringToward(float current, float target, float& velocity, float smoothTime, float dt) {
    // The floor keeps a smoothTime of 0 from dividing by zero; the spring is then just very stiff.
    const float omega = 2.0f / std::max(smoothTime, 1e-4f);
    const float x = omega * dt;
    // Approximates exp(-x) and stays between 0 and 1 for positive steps, so a long frame cannot
    // make the spring blow up.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float push = (velocity + omega * change) * dt;
    velocity = (velocity - omega * push) * decay;
    const float result = target + (change + push) * decay;
    // From 0 toward 10, a result of 10.5 makes both comparisons true and lands on 10; coming from
    // above, both are false once the target is reached or passed.
    if ((target > current) == (result > target)) {  // would pass the end: land on it
        velocity = 0.0f;
        return target;
    }
    return result;
}

}  // namespace

RectTransform* ScrollRect::Viewport() const {
    return viewport ? viewport : GetTransform().Rect();
}

bool ScrollRect::Ready() const {
    const RectTransform* view = Viewport();
    if (!content || !view) return false;
    // The content's local position is compared directly with the viewport's local rect, which
    // makes sense only when the viewport is its parent.
    if (content->GetTransform().Parent() == &view->GetTransform()) return true;
    // Update asks every frame, so the flag limits this to one warning.
    if (!_warnedLayout) {
        Log::Warning("scroll view '{}': content '{}' is not a child of its viewport; not scrolling",
                     GetGameObject().Name(), content->GetGameObject().Name());
        _warnedLayout = true;
    }
    return false;
}

glm::vec2 ScrollRect::ContentPosition() const {
    return glm::vec2(content->GetTransform().LocalPosition());
}

void ScrollRect::SetContentPosition(glm::vec2 position) {
    Transform& transform = content->GetTransform();
    transform.SetLocalPosition({position.x, position.y, transform.LocalPosition().z});
}

UiRect ScrollRect::ViewBounds() const {
    return Viewport()->LocalRect();
}

UiRect ScrollRect::ContentBounds(glm::vec2 contentPosition) const {
    const UiRect local = content->LocalRect();
    const glm::vec2 scale(content->GetTransform().LocalScale());
    const glm::vec2 a = contentPosition + local.min * scale;
    const glm::vec2 b = contentPosition + local.max * scale;
    // A negative scale swaps the two corners, so they are sorted again.
    UiRect bounds{glm::min(a, b), glm::max(a, b)};
    // Content shorter than the view rests where its pivot puts it (a top pivot: at the top).
    const glm::vec2 missing = glm::max(ViewBounds().Size() - bounds.Size(), glm::vec2(0.0f));
    // With a view of 100, content of 60 and pivot 1, the missing 40 all goes below, and the padded
    // bounds match the view when the content's top is at its top.
    bounds.min -= missing * content->pivot;
    bounds.max += missing * (glm::vec2(1.0f) - content->pivot);
    return bounds;
}

glm::vec2 ScrollRect::Offset(glm::vec2 contentPosition) const {
    glm::vec2 offset(0.0f);
    if (movementType == MovementType::Unrestricted) return offset;
    const UiRect view = ViewBounds();
    const UiRect bounds = ContentBounds(contentPosition);
    for (int axis = 0; axis < 2; ++axis) {
        if (!AxisEnabled(axis)) continue;
        // The padded bounds are at least as long as the view, so only one end can show a gap. View
        // 0..100 with content at 20..220 gives -20.
        if (bounds.min[axis] > view.min[axis])
            offset[axis] = view.min[axis] - bounds.min[axis];
        else if (bounds.max[axis] < view.max[axis])
            offset[axis] = view.max[axis] - bounds.max[axis];
    }
    return offset;
}

bool ScrollRect::ScreenToViewport(glm::vec2 screenPoint, glm::vec2& out) const {
    const RectTransform* view = Viewport();
    const Canvas* canvas = Canvas::Of(view->GetTransform());
    if (!canvas) return false;
    const glm::mat4 toCanvas = view->LocalToCanvasMatrix();
    // A zero scale on the way to the canvas leaves a matrix that cannot be inverted.
    if (std::abs(glm::determinant(toCanvas)) < 1e-12f) return false;
    const glm::vec2 canvasPoint = canvas->ScreenToCanvas(screenPoint);
    // In the viewport's own space, pointer movement has the same units as the content position,
    // however the canvas is scaled.
    out = glm::vec2(glm::inverse(toCanvas) * glm::vec4(canvasPoint, 0.0f, 1.0f));
    return true;
}

float ScrollRect::NormalizedPosition(int axis) const {
    if (!Ready()) return axis == 1 ? 1.0f : 0.0f;
    const UiRect view = ViewBounds();
    const UiRect bounds = ContentBounds(ContentPosition());
    const float hidden = bounds.Size()[axis] - view.Size()[axis];
    if (hidden <= 1e-4f) return axis == 1 ? 1.0f : 0.0f;
    // With the view at 0..100 and bounds of -50..250, 200 is hidden and the result is 50 / 200 =
    // 0.25. Content pulled past an end reads below 0 or above 1.
    return (view.min[axis] - bounds.min[axis]) / hidden;
}

void ScrollRect::SetNormalizedPosition(int axis, float value) {
    if (std::isnan(value)) {
        Log::Warning("scroll view '{}' was given position NaN; kept its position",
                     GetGameObject().Name());
        return;
    }
    if (!Ready()) return;
    value = std::clamp(value, 0.0f, 1.0f);
    const UiRect view = ViewBounds();
    glm::vec2 position = ContentPosition();
    const UiRect bounds = ContentBounds(position);
    const float hidden = std::max(bounds.Size()[axis] - view.Size()[axis], 0.0f);
    // With the view at 0..100, bounds of -50..250 and value 0.5, the bounds should start at 0 -
    // 0.5 × 200 = -100, so the position moves by -50.
    position[axis] += view.min[axis] - value * hidden - bounds.min[axis];
    SetContentPosition(position);
    _velocity[axis] = 0.0f;
}

void ScrollRect::BeginDrag(glm::vec2 screenPoint) {
    if (!Ready() || !ScreenToViewport(screenPoint, _pointerStart)) return;
    _contentStart = ContentPosition();
    _lastDragPosition = _contentStart;
    _velocity = glm::vec2(0.0f);
    _dragging = true;
}

void ScrollRect::Drag(glm::vec2 screenPoint) {
    glm::vec2 pointer;
    if (!_dragging || !Ready() || !ScreenToViewport(screenPoint, pointer)) return;
    glm::vec2 position = ContentPosition();
    // Measured from the start of the drag instead of added up frame by frame, so the rubber-band
    // reduction is not applied on top of itself.
    for (int axis = 0; axis < 2; ++axis)
        if (AxisEnabled(axis))
            position[axis] = _contentStart[axis] + pointer[axis] - _pointerStart[axis];
    const glm::vec2 offset = Offset(position);
    const glm::vec2 viewSize = ViewBounds().Size();
    for (int axis = 0; axis < 2; ++axis) {
        if (offset[axis] == 0.0f) continue;
        // Adding the offset puts the content on its end, and taking Rubber away gives back a
        // softened part: an overshoot of 50 in a view of 100 has offset -50, moves by -28.4 and
        // leaves about 21.6 showing.
        if (movementType == MovementType::Elastic)
            position[axis] += offset[axis] - Rubber(offset[axis], viewSize[axis]);
        else
            position[axis] += offset[axis];
    }
    SetContentPosition(position);

    const float dt = Time::UnscaledDeltaTime();
    if (dt > 0.0f) {
        const glm::vec2 frameVelocity = (position - _lastDragPosition) / dt;
        // Blends in the newest speed by ten times dt: a fifth at 0.02 s, all of it from 0.1 s up.
        // Holding still therefore drains the speed before release.
        _velocity = glm::mix(_velocity, frameVelocity, std::min(dt * 10.0f, 1.0f));
    }
    _lastDragPosition = position;
}

void ScrollRect::EndDrag() {
    _dragging = false;
}

void ScrollRect::Update() {
    const float dt = Time::UnscaledDeltaTime();
    if (_dragging || dt <= 0.0f || !Ready()) return;
    const glm::vec2 start = ContentPosition();
    glm::vec2 position = start;
    const glm::vec2 offset = Offset(position);
    for (int axis = 0; axis < 2; ++axis) {
        float& speed = _velocity[axis];
        if (!AxisEnabled(axis)) {
            speed = 0.0f;
        } else if (movementType == MovementType::Elastic && offset[axis] != 0.0f) {
            // The coasting speed feeds into the spring, so a fling runs past the end, slows and
            // returns without a jolt.
            const float end = position[axis] + offset[axis];
            position[axis] = SpringToward(position[axis], end, speed, elasticity, dt);
            if (std::abs(end - position[axis]) < SnapDistance) {
                position[axis] = end;
                speed = 0.0f;
            }
        } else if (inertia) {
            // Raising the rate to dt makes the slowdown the same at any frame rate, as the factors
            // of all frames in a second multiply to the rate itself.
            speed *= std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
            if (std::abs(speed) < StopSpeed) speed = 0.0f;
            position[axis] += speed * dt;
        } else {
            speed = 0.0f;
        }
    }
    if (movementType == MovementType::Clamped) {
        // Measured again because coasting has moved the position since the first Offset. An axis
        // that ran into its end also loses its speed.
        const glm::vec2 back = Offset(position);
        for (int axis = 0; axis < 2; ++axis)
            if (back[axis] != 0.0f) _velocity[axis] = 0.0f;
        position += back;
    }
    // Content at rest leaves its transform unwritten.
    if (position != start) SetContentPosition(position);
}

void ScrollRect::OnDisable() {
    // A drag cut short by disabling does not resume; the view is at rest when enabled again.
    _dragging = false;
    _velocity = glm::vec2(0.0f);
}

Component* ScrollRect::CloneInto(GameObject& target) const {
    ScrollRect& copy = target.AddComponent<ScrollRect>(*this);
    // The copy constructor brought over the source's drag state and speed.
    copy._dragging = false;
    copy._velocity = glm::vec2(0.0f);
    return &copy;
}

void ScrollRect::RemapReferences(const CloneMap& map) {
    // The copied pointers still name the source's rects until they are passed through the map.
    content = map.Remap(content);
    viewport = map.Remap(viewport);
}

}  // namespace engine
