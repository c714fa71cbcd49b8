// Interface hit tests and the pointer's press / click / drag hand-over, once a frame.
#include "engine/ui/UiEventSystem.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

#include <typeinfo>
#include <utility>

namespace engine {
namespace {

// Finds the interface objects under a screen point and turns pointer button 0 into presses, clicks
// and drags. Each frame Update drops targets that went inactive, then handles down, held and up in
// that order, so a press and release within one frame can still click. PointerDown picks a button
// and a scroll view from the topmost hit, PointerHeld may hand the pointer to the scroll view, and
// PointerUp then ends the drag instead of clicking. Both targets are raw pointers, which a scene
// destroy listener clears when their objects go.
bool RectHolds(const RectTransform& rect, const glm::mat4& toCanvas, glm::vec2 point) {
    return RectTransform::QuadContains(RectTransform::MapCorners(toCanvas, rect.LocalRect()),
                                       point);
}

// What one object brings to a hit test, found in one pass over its components.
struct HitParts {
    const CanvasGroup* group = nullptr;
    const Graphic* graphic = nullptr;
    bool masks = false;
};

// Disabled components are skipped, so a disabled group or mask has no effect on the test. When an
// object has several enabled groups or graphics, the first in component order counts.
HitParts PartsOf(const GameObject& object) {
    HitParts parts;
    for (const auto& owned : object.Components()) {
        const Component& component = *owned;
        if (!component.Enabled()) continue;
        // Exact type checks first: far cheaper than a cast for the many plain components.
        const std::type_info& type = typeid(component);
        if (type == typeid(CanvasGroup)) {
            if (!parts.group) parts.group = static_cast<const CanvasGroup*>(&component);
        } else if (type == typeid(RectMask)) {
            parts.masks = true;
        } else if (type == typeid(Image) || type == typeid(Text)) {
            if (!parts.graphic) parts.graphic = static_cast<const Graphic*>(&component);
        } else if (type != typeid(RectTransform) && !parts.graphic) {
            parts.graphic = dynamic_cast<const Graphic*>(&component);
        }
    }
    return parts;
}

// Topmost first: children in reverse sibling order before their parent, the reverse of drawing.
void CollectHits(const Transform& t, const glm::mat4& toCanvas, bool blocking, glm::vec2 point,
                 std::vector<GameObject*>& out) {
    GameObject& object = t.GetGameObject();
    if (!object.ActiveInHierarchy() || object.IsDestroyed()) return;
    const HitParts parts = PartsOf(object);
    // Without ignoreParentGroups a group can only narrow what it inherits: under a group that lets
    // presses through, an inner group with blocksRaycasts set still yields false. With
    // ignoreParentGroups its own setting decides alone.
    if (parts.group)
        blocking = parts.group->blocksRaycasts && (blocking || parts.group->ignoreParentGroups);
    const RectTransform* rect = t.Rect();
    // Missing the mask prunes the whole subtree, not just this object, and a mask without a rect
    // hides everything below it.
    if (parts.masks && (!rect || !RectHolds(*rect, toCanvas, point))) return;
    // The index is unsigned, so it is tested before it is decremented: three children give 2, 1,
    // 0, and none gives no pass.
    for (std::size_t i = t.ChildCount(); i-- > 0;) {
        const Transform& child = t.GetChild(i);
        CollectHits(child, toCanvas * RectTransform::LocalMatrix(child), blocking, point, out);
    }
    // This check comes after the children because an object that is no target itself can still
    // hold children that are.
    if (!blocking || !rect || !parts.graphic || !parts.graphic->raycastTarget) return;
    if (RectHolds(*rect, toCanvas, point)) out.push_back(&object);
}

// Starts at the object itself and climbs, so a hit on a label inside a button finds that button. A
// disabled component is passed over and the climb goes on.
template <class T>
T* NearestEnabled(GameObject& object) {
    for (Transform* t = &object.GetTransform(); t; t = t->Parent())
        if (T* found = t->GetGameObject().GetComponent<T>(); found && found->Enabled())
            return found;
    return nullptr;
}

}  // namespace

void UiEventSystem::RaycastAll(const Scene& scene, glm::vec2 screenPoint,
                               std::vector<GameObject*>& out) {
    out.clear();
    // Static so its storage is reused from call to call; calls must therefore not overlap on
    // different threads.
    static std::vector<const Canvas*> canvases;
    Canvas::RootCanvasesInDrawOrder(scene, canvases);
    // Walks the draw order backwards and appends canvas by canvas, which leaves the topmost object
    // of all at the front of out.
    for (std::size_t i = canvases.size(); i-- > 0;) {
        const Canvas& canvas = *canvases[i];
        CollectHits(canvas.GetTransform(), glm::mat4(1.0f), true,
                    canvas.ScreenToCanvas(screenPoint), out);
    }
}

void UiEventSystem::RaycastAll(glm::vec2 screenPoint, std::vector<GameObject*>& out) {
    if (const Scene* scene = Scene::Current())
        RaycastAll(*scene, screenPoint, out);
    else
        out.clear();
}

GameObject* UiEventSystem::RaycastFirst(glm::vec2 screenPoint) {
    static std::vector<GameObject*> hits;
    RaycastAll(screenPoint, hits);
    return hits.empty() ? nullptr : hits.front();
}

void UiEventSystem::Awake() {
    // The scene is remembered so that OnDestroy removes the listener from the same one.
    _listeningTo = &GetGameObject().GetScene();
    _listeningTo->AddDestroyListener(this);
    _hits.reserve(16);
}

void UiEventSystem::OnDestroy() {
    if (_listeningTo) _listeningTo->RemoveDestroyListener(this);
    _listeningTo = nullptr;
}

void UiEventSystem::OnDestroying(GameObject& object) {
    // Only forgets the target, with no Release or EndDrag on an object being destroyed. _dragging
    // stays set, so a release after losing the scroll view still ends as a drag and clicks
    // nothing.
    if (_pressed && &_pressed->GetGameObject() == &object) _pressed = nullptr;
    if (_scroll && &_scroll->GetGameObject() == &object) _scroll = nullptr;
}

void UiEventSystem::OnDisable() {
    Cancel();
}

void UiEventSystem::Update() {
    DropLostTargets();
    const glm::vec2 point = Input::MousePosition();
    if (Input::GetMouseButtonDown(0)) PointerDown(point);
    if (_pointerDown) PointerHeld(point);
    if (Input::GetMouseButtonUp(0)) PointerUp(point);
}

void UiEventSystem::DropLostTargets() {
    // A button hidden while held has released itself (its OnDisable); it gets no click.
    if (_pressed && !_pressed->IsActiveAndEnabled()) _pressed = nullptr;
    if (_scroll && !_scroll->IsActiveAndEnabled()) _scroll = nullptr;
}

void UiEventSystem::Cancel() {
    // Each member is emptied before the call out, so code run by Release or EndDrag already sees
    // no held target. EndDrag runs only if a drag had begun, to pair with BeginDrag.
    if (Button* button = std::exchange(_pressed, nullptr)) button->Release();
    if (ScrollRect* scroll = std::exchange(_scroll, nullptr); scroll && _dragging)
        scroll->EndDrag();
    _pointerDown = false;
    _dragging = false;
}

void UiEventSystem::PointerDown(glm::vec2 point) {
    // Lets go of anything left from an earlier press whose release was not handled.
    Cancel();
    _pointerDown = true;
    _downPoint = point;
    RaycastAll(GetGameObject().GetScene(), point, _hits);
    if (_hits.empty()) return;
    GameObject& top = *_hits.front();
    // Found independently of the button: a press on a button inside a scroll view keeps both until
    // the pointer either passes the threshold or is released.
    _scroll = NearestEnabled<ScrollRect>(top);
    Button* button = NearestEnabled<Button>(top);
    // A nearest button that is not interactable swallows the press; the search does not go on to a
    // button further up.
    if (button && button->IsInteractable()) {
        _pressed = button;
        button->Press();
    }
}

float UiEventSystem::ThresholdPixels() const {
    const Canvas* canvas = _scroll ? Canvas::Of(_scroll->GetTransform()) : nullptr;
    // Pointer positions are in screen pixels, so the canvas-unit threshold is scaled: 20 units at
    // a scale factor of 1.5 make 30 pixels.
    return dragThreshold * (canvas ? canvas->ScaleFactor() : 1.0f);
}

void UiEventSystem::PointerHeld(glm::vec2 point) {
    if (!_dragging && _scroll && glm::length(point - _downPoint) > ThresholdPixels()) {
        // The scroll view takes the pointer: whatever button was held lets go without a click.
        _dragging = true;
        if (Button* button = std::exchange(_pressed, nullptr)) button->Release();
        // The drag begins where the pointer went down, and the Drag below follows in the same
        // frame with the current point.
        _scroll->BeginDrag(_downPoint);
    }
    if (_dragging && _scroll) _scroll->Drag(point);
}

void UiEventSystem::PointerUp(glm::vec2 point) {
    const bool wasDragging = std::exchange(_dragging, false);
    _pointerDown = false;
    ScrollRect* scroll = std::exchange(_scroll, nullptr);
    if (wasDragging) {
        if (scroll) scroll->EndDrag();
        return;
    }
    Button* button = std::exchange(_pressed, nullptr);
    if (!button) return;
    RaycastAll(GetGameObject().GetScene(), point, _hits);
    // Compares buttons rather than hit objects, so releasing over another child of the same button
    // still counts. It is settled before Release, which therefore cannot change the outcome.
    const bool stillOver = !_hits.empty() && NearestEnabled<Button>(*_hits.front()) == button;
    button->Release();
    if (stillOver) button->Click();
}

}  // namespace engine
