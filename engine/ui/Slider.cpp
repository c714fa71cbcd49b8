// Clamping slider values and keeping the fill rect's anchors on the value.
#include "engine/ui/Slider.h"

#include "engine/core/CloneMap.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Keeps a value inside its range and shows it by moving the fill rect's anchors. The setters meet
// in Assign, which refuses NaN, constrains the value, and stores it and refreshes the fill only on
// a real change; SetValue then notifies, SetValueWithoutNotify does not. A new range or
// whole-number mode sends the current value through SetValue again, so listeners hear of it if it
// moved.
void Slider::SetRange(float minValue, float maxValue) {
    if (std::isnan(minValue) || std::isnan(maxValue)) {
        Log::Warning("slider '{}' was given range {}..{}; kept {}..{}", GetGameObject().Name(),
                     minValue, maxValue, _minValue, _maxValue);
        return;
    }
    if (minValue > maxValue) {
        Log::Warning("slider '{}' was given minimum {} above maximum {}; swapped them",
                     GetGameObject().Name(), minValue, maxValue);
        std::swap(minValue, maxValue);
    }
    _minValue = minValue;
    _maxValue = maxValue;
    SetValue(_value);
    // Needed even when the value stays the same: 5 fills half of 0..10 but a quarter of 0..20.
    UpdateFill();
}

void Slider::SetWholeNumbers(bool wholeNumbers) {
    _wholeNumbers = wholeNumbers;
    SetValue(_value);
}

float Slider::Constrain(float value) const {
    value = std::clamp(value, _minValue, _maxValue);
    return _wholeNumbers ? std::round(value) : value;
}

bool Slider::Assign(float value) {
    if (std::isnan(value)) {
        Log::Warning("slider '{}' was given value NaN; kept {}", GetGameObject().Name(), _value);
        return false;
    }
    const float constrained = Constrain(value);
    // Compared after constraining, so giving 12 to a 0..10 slider already at 10 notifies nobody.
    if (constrained == _value) return false;
    _value = constrained;
    UpdateFill();
    return true;
}

void Slider::SetValue(float value) {
    if (Assign(value)) onValueChanged.Invoke(_value);
}

void Slider::SetValueWithoutNotify(float value) {
    Assign(value);
}

float Slider::NormalizedValue() const {
    const float span = _maxValue - _minValue;
    return span > 0.0f ? (_value - _minValue) / span : 0.0f;
}

void Slider::SetNormalizedValue(float normalized) {
    SetValue(_minValue + (_maxValue - _minValue) * normalized);
}

void Slider::UpdateFill() const {
    if (!fillRect) return;
    // Keep the anchored position so the fill moves with its anchor box.
    const glm::vec2 anchored = fillRect->AnchoredPosition();
    const float n = NormalizedValue();
    glm::vec2 min(0.0f);
    glm::vec2 max(1.0f);
    switch (direction) {
        case SliderDirection::LeftToRight:
            max.x = n;
            break;
        case SliderDirection::RightToLeft:
            // A normalised value of 0.3 gives anchors 0.7..1, growing from the right edge.
            min.x = 1.0f - n;
            break;
        case SliderDirection::BottomToTop:
            max.y = n;
            break;
        case SliderDirection::TopToBottom:
            min.y = 1.0f - n;
            break;
    }
    fillRect->SetAnchors(min, max);
    // Written after the anchors, since they move the reference point this position is measured
    // from.
    fillRect->SetAnchoredPosition(anchored);
}

void Slider::RemapReferences(const CloneMap& map) {
    fillRect = map.Remap(fillRect);
}

}  // namespace engine
