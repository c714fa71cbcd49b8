// An interface image that shows what a camera drew into a render texture: the target portrait
// and the new neighbour's close-up. Presses land on it like on any other graphic.
#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class RenderTexture;

class RawImage : public Graphic {
public:
    // Not owned; null (or a texture no camera has drawn into yet) shows nothing.
    RenderTexture* texture = nullptr;

    // The part of the texture shown, in 0..1 with the origin at its bottom left.
    const UiRect& UvRect() const { return _uvRect; }
    // Non-finite values are refused (logged) and the rect kept. A min above the max flips the
    // picture along that axis.
    void SetUvRect(const UiRect& rect);

    // The copy shows the same texture.
    Component* CloneInto(GameObject& target) const override;

private:
    UiRect _uvRect{{0.0f, 0.0f}, {1.0f, 1.0f}};
};

}  // namespace engine
