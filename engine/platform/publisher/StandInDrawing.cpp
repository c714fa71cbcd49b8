/*
 * Builds screen elements as child objects of a given parent. Rect creates, sizes and places the
 * object; Shape and Label start from Rect, then add an Image or a Text to it and set its look.
 * Each returns a reference to what it made, so a caller can go on changing it.
 */
#include "engine/platform/publisher/StandInDrawing.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"

#include <string>

namespace engine::standin {

GameObject& Rect(Scene& scene, Transform& parent, std::string_view name, glm::vec2 size,
                 glm::vec2 at) {
    GameObject& object = scene.CreateObject(std::string(name), &parent);
    object.AddComponent<RectTransform>().sizeDelta = size;
    // The size belongs to the RectTransform but the place to the object's Transform; z is 0, so
    // the rect lies in its parent's plane.
    object.GetTransform().SetLocalPosition({at.x, at.y, 0.0f});
    return object;
}

Image& Shape(Scene& scene, Transform& parent, std::string_view name, glm::vec2 size, glm::vec2 at,
             glm::vec4 color, std::string_view sprite) {
    Image& image = Rect(scene, parent, name, size, at).AddComponent<Image>();
    image.color = color;
    image.sprite = sprite;
    image.raycastTarget = false;
    return image;
}

Text& Label(Scene& scene, Transform& parent, std::string_view name, glm::vec2 size, glm::vec2 at,
            float fontSize, glm::vec4 color, std::string_view text, TextAnchor alignment) {
    Text& label = Rect(scene, parent, name, size, at).AddComponent<Text>();
    label.fontSize = fontSize;
    label.alignment = alignment;
    label.color = color;
    label.raycastTarget = false;
    label.SetText(text);
    return label;
}

}  // namespace engine::standin
