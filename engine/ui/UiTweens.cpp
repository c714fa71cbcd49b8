// Getters and setters that let the generic tweens drive interface components.
#include "engine/ui/UiTweens.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

namespace engine::Tweens {
namespace {

// Connects interface components to the generic float and vector tweens: each function passes its
// component's address as the context, with a getter and a setter that take it back as a void
// pointer. As restores the reference without any check, so it must name the same type whose
// address was passed, not a base or derived one. The component has to stay alive while its tween
// runs.
template <class T>
T& As(void* context) {
    return *static_cast<T*>(context);
}

}  // namespace

TweenHandle Fade(CanvasGroup& group, float alpha, float duration) {
    return Float(
        &group, [](void* c) { return As<CanvasGroup>(c).alpha; },
        [](void* c, float v) { As<CanvasGroup>(c).SetAlpha(v); }, alpha, duration);
}

// Writes the alpha channel alone, leaving red, green and blue as they are.
TweenHandle Fade(Graphic& graphic, float alpha, float duration) {
    return Float(
        &graphic, [](void* c) { return As<Graphic>(c).color.a; },
        [](void* c, float v) { As<Graphic>(c).color.a = v; }, alpha, duration);
}

// Writes all four channels, so it competes with a Fade running on the same graphic for the alpha.
TweenHandle Color(Graphic& graphic, glm::vec4 color, float duration) {
    return Vector4(
        &graphic, [](void* c) { return As<Graphic>(c).color; },
        [](void* c, glm::vec4 v) { As<Graphic>(c).color = v; }, color, duration);
}

TweenHandle Fill(Image& image, float amount, float duration) {
    return Float(
        &image, [](void* c) { return As<Image>(c).FillAmount(); },
        [](void* c, float v) { As<Image>(c).SetFillAmount(v); }, amount, duration);
}

TweenHandle Value(Slider& slider, float value, float duration) {
    return Float(
        &slider, [](void* c) { return As<Slider>(c).Value(); },
        [](void* c, float v) { As<Slider>(c).SetValue(v); }, value, duration);
}

TweenHandle Pivot(RectTransform& rect, glm::vec2 pivot, float duration) {
    return Vector2(
        &rect, [](void* c) { return As<RectTransform>(c).pivot; },
        [](void* c, glm::vec2 v) { As<RectTransform>(c).SetPivot(v); }, pivot, duration);
}

TweenHandle SizeDelta(RectTransform& rect, glm::vec2 sizeDelta, float duration) {
    return Vector2(
        &rect, [](void* c) { return As<RectTransform>(c).sizeDelta; },
        [](void* c, glm::vec2 v) { As<RectTransform>(c).sizeDelta = v; }, sizeDelta, duration);
}

}  // namespace engine::Tweens
