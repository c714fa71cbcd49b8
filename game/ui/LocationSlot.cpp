// Where a location slot's visit button belongs, so the tutorial can borrow it and give it back.
#include "game/ui/LocationSlot.h"

#include "engine/core/CloneMap.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace game {

// Remembers where the visit button sits in its slot and puts it back after it was lent out. Awake
// records position and sibling index while the button is still the slot's direct child;
// ReturnVisitButton uses that record, and RemapReferences points a copied slot at its own parts.
void LocationSlot::Awake() {
    if (!locationVisitButton) return;
    const engine::Transform& button = locationVisitButton->GetTransform();
    if (button.Parent() != &GetTransform()) return;  // already lent out
    _visitButtonHome = button.LocalPosition();
    _visitButtonSibling = button.GetSiblingIndex();
    _homeKnown = true;
}

// Does nothing when the button is already home, so repeated calls are harmless. Without a recorded
// home it restores just the parent, rather than applying the zero defaults.
void LocationSlot::ReturnVisitButton() {
    if (!locationVisitButton) return;
    engine::Transform& button = locationVisitButton->GetTransform();
    if (button.Parent() == &GetTransform()) return;
    button.SetParent(&GetTransform(), false);
    if (!_homeKnown) return;
    button.SetSiblingIndex(_visitButtonSibling);
    button.SetLocalPosition(_visitButtonHome);
}

// A new reference field must be added here too, or a copy keeps the original's pointer.
void LocationSlot::RemapReferences(const engine::CloneMap& map) {
    locationSlotImage = map.Remap(locationSlotImage);
    locationTitleText = map.Remap(locationTitleText);
    locationLevelText = map.Remap(locationLevelText);
    locationThumbnailSlotImage = map.Remap(locationThumbnailSlotImage);
    locationThumbnail = map.Remap(locationThumbnail);
    locationLevelGauge = map.Remap(locationLevelGauge);
    locationLevelGaugeImage = map.Remap(locationLevelGaugeImage);
    locationLevelGaugeBackgroundImage = map.Remap(locationLevelGaugeBackgroundImage);
    locationVisitButton = map.Remap(locationVisitButton);
    locationSelectedMarkObject = map.Remap(locationSelectedMarkObject);
}

}  // namespace game
