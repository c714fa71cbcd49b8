// The root of an interface: a rect of the reference size (1080 × 1920 canvas units) fitted into
// the screen as large as it goes while keeping its shape, centred, with bars where it does not
// fill. Canvas space has its origin at the canvas centre, x right, y up, in canvas units.
#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {

class RectTransform;
class Scene;
class Transform;

class Canvas : public Cloneable<Canvas> {
public:
    static constexpr glm::vec2 DefaultReferenceResolution{1080.0f, 1920.0f};

    Canvas() = default;
    Canvas(const Canvas&) = default;
    ~Canvas() override;

    // Between canvases, a higher order is drawn later and so sits on top for hits.
    int sortingOrder = 0;

    glm::vec2 ReferenceResolution() const { return _referenceResolution; }
    // Non-positive sizes are refused (logged); the rect follows the new size.
    void SetReferenceResolution(glm::vec2 resolution);

    // Screen pixels per canvas unit for the current screen size.
    float ScaleFactor() const;
    // Screen pixels (origin bottom-left) to canvas space and back.
    glm::vec2 ScreenToCanvas(glm::vec2 pixels) const;
    glm::vec2 CanvasToScreen(glm::vec2 canvasPoint) const;

    // The canvas's own rect (added with the canvas when the object had none).
    RectTransform& Rect() const;

    // The canvas an object is drawn on: the topmost ancestor (or the object) carrying one; a
    // canvas below another counts as a plain rect of the outer one. Null outside interfaces.
    static Canvas* Of(const Transform& transform);
    // Canvases enabled on active objects, of every scene, in the order they were enabled.
    static const std::vector<Canvas*>& EnabledCanvases();
    // The scene's outermost enabled canvases in drawing order (bottom first): by sorting order,
    // then by the place of their root in the scene. Allocation-free on a reused vector.
    static void RootCanvasesInDrawOrder(const Scene& scene, std::vector<const Canvas*>& out);

protected:
    void OnAttach() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void ApplyToRect() const;

    glm::vec2 _referenceResolution = DefaultReferenceResolution;
};

}  // namespace engine
