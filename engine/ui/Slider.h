// A value between a minimum and a maximum (a progress bar, a volume setting), with an optional
// fill rect whose anchors follow the value. Values are kept clamped, and whole when asked.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/UiHandlers.h"

#include <cstdint>

namespace engine {

class RectTransform;

enum class SliderDirection : std::uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Cloneable<Slider> {
public:
    // Stretched along the direction from 0 to the normalised value; null for none.
    RectTransform* fillRect = nullptr;
    SliderDirection direction = SliderDirection::LeftToRight;
    // Called with the new value whenever SetValue (or a range change) changes it.
    HandlerList<void(float)> onValueChanged;

    float MinValue() const { return _minValue; }
    float MaxValue() const { return _maxValue; }
    bool WholeNumbers() const { return _wholeNumbers; }
    // A minimum above the maximum is swapped (logged). The value is re-clamped (and notified).
    void SetRange(float minValue, float maxValue);
    void SetMinValue(float minValue) { SetRange(minValue, _maxValue); }
    void SetMaxValue(float maxValue) { SetRange(_minValue, maxValue); }
    void SetWholeNumbers(bool wholeNumbers);

    float Value() const { return _value; }
    // Clamped to the range and rounded when whole; NaN is refused (logged). Notifies on change.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    // 0 at the minimum, 1 at the maximum (0 when the range is empty).
    float NormalizedValue() const;
    void SetNormalizedValue(float normalized);

    void RemapReferences(const CloneMap& map) override;

protected:
    void OnEnable() override { UpdateFill(); }

private:
    float Constrain(float value) const;
    bool Assign(float value);  // true when the stored value changed
    void UpdateFill() const;

    float _minValue = 0.0f;
    float _maxValue = 1.0f;
    float _value = 0.0f;
    bool _wholeNumbers = false;
};

}  // namespace engine
