// Where a neighbour slot's collect button belongs, so the tutorial can borrow it and give it back.
#include "game/neighbours/PeopleSlot.h"

#include "engine/core/CloneMap.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace game {

// Notes the collect button's place while it still hangs from the slot, and puts it back there
// after it was lent to another parent. When a slot is cloned, its pointers are passed through the
// clone map.
void PeopleSlot::Awake() {
    if (!peopleCollectButton) return;
    const engine::Transform& button = peopleCollectButton->GetTransform();
    if (button.Parent() != &GetTransform()) return;  // already lent out
    _collectButtonHome = button.LocalPosition();
    _collectButtonSibling = button.GetSiblingIndex();
    _homeKnown = true;
}

void PeopleSlot::ReturnCollectButton() {
    if (!peopleCollectButton) return;
    engine::Transform& button = peopleCollectButton->GetTransform();
    // A button already at home is left alone, so EndPeopleTutorial can call this on every slot.
    if (button.Parent() == &GetTransform()) return;
    button.SetParent(&GetTransform(), false);
    if (!_homeKnown) return;
    // The sibling index and the local position were noted under this slot, so they are restored
    // only after the parent is.
    button.SetSiblingIndex(_collectButtonSibling);
    button.SetLocalPosition(_collectButtonHome);
}

// A pointer field added to the slot needs its own line here.
void PeopleSlot::RemapReferences(const engine::CloneMap& map) {
    peopleSlotImage = map.Remap(peopleSlotImage);
    peopleNameText = map.Remap(peopleNameText);
    peopleSpeechText = map.Remap(peopleSpeechText);
    peopleRewardText = map.Remap(peopleRewardText);
    peopleThumbnailSlotImage = map.Remap(peopleThumbnailSlotImage);
    peopleThumbnail = map.Remap(peopleThumbnail);
    peopleCollectButton = map.Remap(peopleCollectButton);
    peopleCollectTimerGauge = map.Remap(peopleCollectTimerGauge);
    peopleCollectTimerBoxImage = map.Remap(peopleCollectTimerBoxImage);
    peopleCollectTimerText = map.Remap(peopleCollectTimerText);
    peopleNewMark = map.Remap(peopleNewMark);
}

}  // namespace game
