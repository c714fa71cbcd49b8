// Drawn colour of interface graphics and the clamped fill of images.
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/CanvasGroup.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Mixes the graphic's own colour with its tint and the canvas group alpha on every call and stores
// nothing, so changing one input leaves the others intact.
glm::vec4 Graphic::DrawColor() const {
    glm::vec4 drawn = color * tint;
    drawn.a *= CanvasGroup::EffectiveAlpha(GetGameObject());
    return drawn;
}

void Image::SetFillAmount(float amount) {
    if (std::isnan(amount)) {
        Log::Warning("image '{}' was given fill amount NaN; kept {}", GetGameObject().Name(),
                     _fillAmount);
        return;
    }
    // NaN has to be turned away before this point: its comparisons are false, so clamp would pass
    // it through.
    _fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

Component* Image::CloneInto(GameObject& target) const {
    return &target.AddComponent<Image>(*this);
}

}  // namespace engine
