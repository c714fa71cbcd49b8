// One row of the lobby's location list: a town's picture, its name and level, and the button
// that takes the player there. The interface manager copies it once per location at start.
#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>

#include <cstddef>

namespace engine {
class Button;
class GameObject;
class Image;
class Slider;
class Text;
class Transform;
}  // namespace engine

namespace game {

class LocationSlot : public engine::Cloneable<LocationSlot> {
public:
    engine::Image* locationSlotImage = nullptr;
    engine::Text* locationTitleText = nullptr;
    engine::Text* locationLevelText = nullptr;
    engine::Image* locationThumbnailSlotImage = nullptr;
    engine::Image* locationThumbnail = nullptr;
    engine::Slider* locationLevelGauge = nullptr;
    engine::Image* locationLevelGaugeImage = nullptr;
    engine::Image* locationLevelGaugeBackgroundImage = nullptr;
    engine::Button* locationVisitButton = nullptr;
    engine::GameObject* locationSelectedMarkObject = nullptr;

    // The location tutorial lifts the visit button onto its overlay; this puts it back where
    // the slot holds it.
    void ReturnVisitButton();

    void RemapReferences(const engine::CloneMap& map) override;

protected:
    void Awake() override;

private:
    bool _homeKnown = false;
    glm::vec3 _visitButtonHome{0.0f};  // local position under the slot
    std::size_t _visitButtonSibling = 0;
};

}  // namespace game
