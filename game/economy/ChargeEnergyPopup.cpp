// The charge-energy popup: where the player is offered a full refill for a video, opened when a
// stage play is asked for with too little energy and closed again once the refill is earned.
#include "engine/core/GameObject.h"
#include "engine/ui/Popup.h"
#include "game/ui/UIManager.h"

namespace game {

void UIManager::OpenChargeEnergyPopup() {
    if (_chargeEnergyADPopupObject && _chargeEnergyADPopupPanel)
        engine::TogglePopup(*_chargeEnergyADPopupObject, *_chargeEnergyADPopupPanel);
}

}  // namespace game
