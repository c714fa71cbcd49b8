// The few drawing pieces the publisher's stand-ins (the video screen, the sign-in card and the
// house ads) build their screens from: a bare rect, a plain shape and a label, none of which
// takes presses, so each screen decides itself which of its rects do.
#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprites.h"
#include "engine/ui/Text.h"

#include <glm/glm.hpp>

#include <string_view>

namespace engine {

class GameObject;
class Scene;
class Transform;

namespace standin {

// An empty rect of `size` at `at` (in the parent's units) under `parent`.
GameObject& Rect(Scene& scene, Transform& parent, std::string_view name, glm::vec2 size,
                 glm::vec2 at);

Image& Shape(Scene& scene, Transform& parent, std::string_view name, glm::vec2 size, glm::vec2 at,
             glm::vec4 color, std::string_view sprite = Sprites::Plain);

Text& Label(Scene& scene, Transform& parent, std::string_view name, glm::vec2 size, glm::vec2 at,
            float fontSize, glm::vec4 color, std::string_view text,
            TextAnchor alignment = TextAnchor::MiddleCenter);

}  // namespace standin
}  // namespace engine
