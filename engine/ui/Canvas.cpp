// Fitting the reference canvas into the screen and converting points between the two.
#include "engine/ui/Canvas.h"

#include "engine/core/Scene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine {
namespace {

// A function-local static is built on first use, so it does not depend on the order in which
// globals are initialised. The pointers do not own their canvases, and one list serves all scenes.
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

glm::vec2 ScreenCentre() {
    return {static_cast<float>(Screen::Width()) * 0.5f,
            static_cast<float>(Screen::Height()) * 0.5f};
}

}  // namespace

// The rect has to be added before ApplyToRect, which dereferences it through Rect().
void Canvas::OnAttach() {
    GameObject& object = GetGameObject();
    if (!object.GetTransform().Rect()) object.AddComponent<RectTransform>();
    object.SetLayer(Layers::UI);
    ApplyToRect();
}

// Keeps a dangling pointer out of the registry; std::erase does nothing if OnDisable already
// removed it.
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

// Overwrites anchors, pivot and size, so values set on the rect by hand are lost at the next call.
void Canvas::ApplyToRect() const {
    RectTransform& rect = Rect();
    rect.anchorMin = glm::vec2(0.5f);
    rect.anchorMax = glm::vec2(0.5f);
    rect.pivot = glm::vec2(0.5f);
    rect.sizeDelta = _referenceResolution;
}

void Canvas::SetReferenceResolution(glm::vec2 resolution) {
    // Written as a negated test so that NaN, which compares false, is refused along with zero and
    // negatives. ScaleFactor divides by both sides.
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

// The smaller ratio keeps both sides inside the screen. For 1080 × 1920 on a 1440 × 1920 screen
// the ratios are 1.33 and 1, so 1 is used and 180 pixels remain on either side.
float Canvas::ScaleFactor() const {
    const float byWidth = static_cast<float>(Screen::Width()) / _referenceResolution.x;
    const float byHeight = static_cast<float>(Screen::Height()) / _referenceResolution.y;
    return std::min(byWidth, byHeight);
}

// On a 2160 × 3840 screen with the default reference the factor is 2, so pixel (2160, 3840)
// becomes (540, 960), the canvas's top right corner.
glm::vec2 Canvas::ScreenToCanvas(glm::vec2 pixels) const {
    return (pixels - ScreenCentre()) / ScaleFactor();
}

glm::vec2 Canvas::CanvasToScreen(glm::vec2 canvasPoint) const {
    return canvasPoint * ScaleFactor() + ScreenCentre();
}

// The walk goes on to the root and overwrites found on the way, so the outermost canvas wins.
// Disabled canvases count too.
Canvas* Canvas::Of(const Transform& transform) {
    Canvas* found = nullptr;
    for (const Transform* t = &transform; t; t = t->Parent())
        if (Canvas* canvas = t->GetGameObject().GetComponent<Canvas>()) found = canvas;
    return found;
}

namespace {

// A root missing from the list gets the list's size and so sorts last.
std::size_t RootIndex(const Scene& scene, const Canvas& canvas) {
    const Transform* root = &canvas.GetTransform();
    while (root->Parent()) root = root->Parent();
    const auto& roots = scene.Roots();
    for (std::size_t i = 0; i < roots.size(); ++i)
        if (roots[i] == root) return i;
    return roots.size();
}

}  // namespace

void Canvas::RootCanvasesInDrawOrder(const Scene& scene, std::vector<const Canvas*>& out) {
    out.clear();
    for (const Canvas* canvas : EnabledCanvases()) {
        if (&canvas->GetGameObject().GetScene() != &scene || canvas->IsDestroyed()) continue;
        if (Of(canvas->GetTransform()) != canvas) continue;  // part of an outer one
        out.push_back(canvas);
    }
    // Canvases with equal order under the same root compare equal; the insertion sort below then
    // leaves them in the order they were enabled.
    auto drawnBefore = [&scene](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return RootIndex(scene, *a) < RootIndex(scene, *b);
    };
    // Insertion sort: a handful of canvases, and no allocation.
    for (std::size_t i = 1; i < out.size(); ++i)
        for (std::size_t j = i; j > 0 && drawnBefore(out[j], out[j - 1]); --j)
            std::swap(out[j], out[j - 1]);
}

}  // namespace engine
