// The info card of a neighbour tapped in the town: its name and what it says.
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/sound/SoundManager.h"
#include "game/text/StringManager.h"
#include "game/ui/UIManager.h"

#include <fmt/format.h>

namespace game {

// One entry point both shows and hides the card, and the panel's active flag alone decides which.
// A call while it is up therefore closes it, whatever index it carries; seeing another neighbour
// takes a second call. Showing fills the card before it appears and takes the play button away,
// and hiding gives it back.
bool UIManager::IsPeopleInfoPopupOpen() const {
    return lobbyPeopleInfoPopup && lobbyPeopleInfoPopup->ActiveSelf();
}

void UIManager::OpenPeopleInfoPopup(int index) {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayOneShotFX(sound->buttonFX);
    if (!lobbyPeopleInfoPopup) return;
    if (IsPeopleInfoPopupOpen()) {
        lobbyPeopleInfoPopup->SetActive(false);
        // Purchases wait on this too: UpgradeRefused turns them down while a target is set.
        if (GameManager* gm = GameManager::Instance()) gm->mainCamTargetTransform = nullptr;
        if (gamePlayButton) gamePlayButton->SetActive(true);
        return;
    }
    if (lobbyPeopleInfoThumbnail && index >= 0 &&
        index < static_cast<int>(_peopleThumbnailSprites.size()))
        lobbyPeopleInfoThumbnail->sprite = _peopleThumbnailSprites[index];
    StringManager* strings = StringManager::Instance();
    // Ids count from 1, the roster from 0: index 11 reads "People12" and "People12Speech".
    const std::string nameId = fmt::format("People{}", index + 1);
    const std::string speechId = fmt::format("People{}Speech", index + 1);
    if (lobbyPeopleInfoNameText)
        lobbyPeopleInfoNameText->SetText(strings ? strings->GetString(nameId) : nameId);
    if (lobbyPeopleInfoSpeechText)
        lobbyPeopleInfoSpeechText->SetText(strings ? strings->GetString(speechId) : speechId);
    lobbyPeopleInfoPopup->SetActive(true);
    if (gamePlayButton) gamePlayButton->SetActive(false);
}

}  // namespace game
