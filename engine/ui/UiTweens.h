// Interface tweens on top of the generic ones: fades, colours, fills, slider values, pivots and
// sizes. Each has its component as the target, so Tweens::Kill(&component) stops it.
#pragma once

#include "engine/tween/Tween.h"

#include <glm/glm.hpp>

namespace engine {

class CanvasGroup;
class Graphic;
class Image;
class RectTransform;
class Slider;

namespace Tweens {

TweenHandle Fade(CanvasGroup& group, float alpha, float duration);
TweenHandle Fade(Graphic& graphic, float alpha, float duration);
TweenHandle Color(Graphic& graphic, glm::vec4 color, float duration);
TweenHandle Fill(Image& image, float amount, float duration);
// Through SetValue: clamped, rounded when whole, and notifying as the value moves.
TweenHandle Value(Slider& slider, float value, float duration);
TweenHandle Pivot(RectTransform& rect, glm::vec2 pivot, float duration);
TweenHandle SizeDelta(RectTransform& rect, glm::vec2 sizeDelta, float duration);

}  // namespace Tweens

}  // namespace engine
