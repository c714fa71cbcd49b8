// Something drawn on the interface: a colour, and whether presses land on it. Images draw a
// sprite named by id; the renderer reads these fields and draws nothing itself here.
#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <string>

namespace engine {

class Graphic : public Component {
public:
    // Red, green, blue, alpha in 0..1.
    glm::vec4 color{1.0f};
    // Presses hit this graphic's rect when true; decoration sets it false to let them through.
    bool raycastTarget = true;
    // Multiplied into the colour; a button's colour transition writes it.
    glm::vec4 tint{1.0f};

    void SetAlpha(float alpha) { color.a = alpha; }
    // Colour as drawn: colour × tint, with the alpha of the canvas groups above.
    glm::vec4 DrawColor() const;

protected:
    Graphic() = default;
    Graphic(const Graphic&) = default;
};

enum class ImageType : std::uint8_t { Simple, Sliced, Filled };
enum class FillMethod : std::uint8_t { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Image : public Graphic {
public:
    // Sprite id; short names stay in the string's own buffer.
    std::string sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    // Where the fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
    // Radial90: 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right.
    // Radial180 / Radial360: 0 bottom, 1 left, 2 top, 3 right.
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    float FillAmount() const { return _fillAmount; }
    // Clamped to 0..1; NaN is refused (logged) and the amount kept.
    void SetFillAmount(float amount);

    Component* CloneInto(GameObject& target) const override;

private:
    float _fillAmount = 1.0f;
};

}  // namespace engine
