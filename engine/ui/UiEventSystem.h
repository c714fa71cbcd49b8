// Turns the primary pointer into interface events, once a frame: place one in the scene (its
// Update reads engine::Input). A press goes to the topmost hit's nearest button; a release over
// the same button clicks it; a drag past the threshold inside a scroll view hands the pointer to
// the scroll view and cancels the click. The hit queries are static, for code that must know
// whether the pointer is over the interface (the camera control).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Scene.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {

class Button;
class GameObject;
class ScrollRect;

class UiEventSystem : public Component, private IDestroyListener {
public:
    // How far (canvas units) the pointer must move from where it went down to start a drag.
    float dragThreshold = 20.0f;

    // Every interface object under the screen point, topmost first (out is cleared first).
    // Counted: objects under a canvas, active and not destroyed, carrying an enabled graphic
    // that is a raycast target, whose rect holds the point, inside every rect mask above and
    // with no canvas group above that lets presses through. Later siblings and children lie
    // above earlier ones and their parents; between canvases, the higher sorting order.
    static void RaycastAll(glm::vec2 screenPoint, std::vector<GameObject*>& out);
    static GameObject* RaycastFirst(glm::vec2 screenPoint);
    // The same on a given scene (the static forms use the current scene).
    static void RaycastAll(const Scene& scene, glm::vec2 screenPoint,
                           std::vector<GameObject*>& out);

    Button* PressedButton() const { return _pressed; }
    ScrollRect* DraggedScrollRect() const { return _dragging ? _scroll : nullptr; }

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnDestroying(GameObject& object) override;

    void PointerDown(glm::vec2 point);
    void PointerHeld(glm::vec2 point);
    void PointerUp(glm::vec2 point);
    void DropLostTargets();
    void Cancel();
    float ThresholdPixels() const;

    std::vector<GameObject*> _hits;
    Scene* _listeningTo = nullptr;
    Button* _pressed = nullptr;
    ScrollRect* _scroll = nullptr;
    glm::vec2 _downPoint{0.0f};
    bool _pointerDown = false;
    bool _dragging = false;
};

}  // namespace engine
