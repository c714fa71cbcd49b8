// Fitting the reference canvas into the screen and converting points between the two.
#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine {
namespace {

std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

glm::vec2 ScreenCentre() {
    return {static_cast<float>(Screen::Width()) * 0.5f,
            static_cast<float>(Screen::Height()) * 0.5f};
}

}  // namespace

void Canvas::OnAttach() {
    GameObject& object = GetGameObject();
    if (!object.GetTransform().Rect()) object.AddComponent<RectTransform>();
    object.SetLayer(Layers::UI);
    ApplyToRect();
}

Canvas::~Canvas() {
    std::erase(Registry(), this);
}

void Canvas::OnEnable() {
    Registry().push_back(this);
}

void Canvas::OnDisable() {
    std::erase(Registry(), this);
}

const std::vector<Canvas*>& Canvas::EnabledCanvases() {
    return Registry();
}

void Canvas::ApplyToRect() const {
    RectTransform& rect = Rect();
    rect.anchorMin = glm::vec2(0.5f);
    rect.anchorMax = glm::vec2(0.5f);
    rect.pivot = glm::vec2(0.5f);
    rect.sizeDelta = _referenceResolution;
}

void Canvas::SetReferenceResolution(glm::vec2 resolution) {
    if (!(resolution.x > 0.0f && resolution.y > 0.0f)) {
        Log::Warning("canvas '{}' refused reference size {}×{}; kept {}×{}", GetGameObject().Name(),
                     resolution.x, resolution.y, _referenceResolution.x, _referenceResolution.y);
        return;
    }
    _referenceResolution = resolution;
    ApplyToRect();
}

RectTransform& Canvas::Rect() const {
    return *GetTransform().Rect();
}

float Canvas::ScaleFactor() const {
    const float byWidth = static_cast<float>(Screen::Width()) / _referenceResolution.x;
    const float byHeight = static_cast<float>(Screen::Height()) / _referenceResolution.y;
    return std::min(byWidth, byHeight);
}

glm::vec2 Canvas::ScreenToCanvas(glm::vec2 pixels) const {
    return (pixels - ScreenCentre()) / ScaleFactor();
}

glm::vec2 Canvas::CanvasToScreen(glm::vec2 canvasPoint) const {
    return canvasPoint * ScaleFactor() + ScreenCentre();
}

Canvas* Canvas::Of(const Transform& transform) {
    Canvas* found = nullptr;
    for (const Transform* t = &transform; t; t = t->Parent())
        if (Canvas* canvas = t->GetGameObject().GetComponent<Canvas>()) found = canvas;
    return found;
}

}  // namespace engine
