// Render texture images: a checked uv rect and copies that share the texture.
#include "engine/ui/RawImage.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <cmath>

namespace engine {

// Guards which part of the texture is shown: one non-finite coordinate refuses the whole rect,
// while finite values are stored as given, neither clamped nor sorted, so (1, 0)..(0, 1) stays as
// it is and mirrors the picture horizontally.
void RawImage::SetUvRect(const UiRect& rect) {
    const bool finite = std::isfinite(rect.min.x) && std::isfinite(rect.min.y) &&
                        std::isfinite(rect.max.x) && std::isfinite(rect.max.y);
    if (!finite) {
        Log::Warning("raw image '{}' was given uv rect ({}, {})..({}, {}); kept ({}, {})..({}, {})",
                     GetGameObject().Name(), rect.min.x, rect.min.y, rect.max.x, rect.max.y,
                     _uvRect.min.x, _uvRect.min.y, _uvRect.max.x, _uvRect.max.y);
        return;
    }
    _uvRect = rect;
}

Component* RawImage::CloneInto(GameObject& target) const {
    return &target.AddComponent<RawImage>(*this);
}

}  // namespace engine
