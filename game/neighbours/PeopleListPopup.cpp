// The neighbours' popups: the neighbour list (closing it marks new coins as seen; opening it
// moves the neighbour tutorial on to the first slot's collect button), the new neighbour's card
// and the early-coins offer. Each is one toggle: a press while its panel grows or shrinks is
// ignored.
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Popup.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/neighbours/PeopleSlot.h"
#include "game/sound/SoundManager.h"
#include "game/text/StringManager.h"
#include "game/ui/UIManager.h"

namespace game {
namespace {

// Runs three popups on one pattern: the object's active flag says open or closed, the panel's
// scale grows from 0 to 1, and a tween still running on the panel turns a press away before any
// sound. Work that needs a settled panel hangs on the end of the tween: marking slots seen, aiming
// the tutorial arrow, handing the welcomed neighbour back to GameManager. The object stays active
// while its panel shrinks, so it counts as open until the tween ends.
void PlayButtonSound() {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayOneShotFX(sound->buttonFX);
}

// Without a StringManager the id itself is shown, such as "People3" for index 2.
void SetStringText(engine::Text* text, const std::string& id) {
    if (!text) return;
    StringManager* strings = StringManager::Instance();
    text->SetText(strings ? strings->GetString(id) : id);
}

}  // namespace

bool UIManager::IsPeopleListPopupOpen() const {
    return _peopleListPopupObject && _peopleListPopupObject->ActiveSelf();
}

void UIManager::OpenPeopleListPopup() {
    if (!_peopleListPopupObject || !_peopleListPopupPanel) return;
    GameManager* gm = GameManager::Instance();
    // During an upgrade show the list neither opens nor closes; UpgradeDone clears the flag.
    if (engine::Tweens::IsTweening(_peopleListPopupPanel) || (gm && gm->_isUpgrade)) return;
    PlayButtonSound();
    if (IsPeopleListPopupOpen()) {
        engine::Tweens::Scale(*_peopleListPopupPanel, 0.0f, engine::PopupSeconds)
            .OnComplete([this] {
                _peopleListPopupObject->SetActive(false);
                SeeNewSlots();
            });
        return;
    }
    if (gm && gm->isPeopleTutorial) {
        if (peopleListButtonTransform && _lobbyCanvas &&
            peopleListButtonTransform->Parent() != &_lobbyCanvas->GetTransform())
            peopleListButtonTransform->SetParent(&_lobbyCanvas->GetTransform(), true);
        if (peopleListGuideArrow) {
            engine::Tweens::Kill(&peopleListGuideArrow->GetTransform());
            peopleListGuideArrow->SetActive(false);
        }
    }
    // The lobby mark goes out on opening, while the slots keep their new look until the list has
    // closed.
    if (lobbyNewPeopleMark) lobbyNewPeopleMark->SetActive(false);
    // Set before the object is activated, so the panel never appears at its full size ahead of the
    // growth.
    _peopleListPopupPanel->SetLocalScale(glm::vec3(0.0f));
    _peopleListPopupObject->SetActive(true);
    // The collect button leaves the panel in this step, so it waits until the panel has reached
    // full scale. The manager is asked for again because the tutorial may have ended meanwhile.
    engine::Tweens::Scale(*_peopleListPopupPanel, 1.0f, engine::PopupSeconds).OnComplete([this] {
        const GameManager* manager = GameManager::Instance();
        if (manager && manager->isPeopleTutorial) PointAtFirstCollectButton();
    });
}

// Slots showing new coins now show them seen, and their neighbours' state says so.
void UIManager::SeeNewSlots() {
    GameManager* gm = GameManager::Instance();
    for (std::size_t i = 0; i < _peopleSlotList.size(); ++i) {
        PeopleSlot& slot = *_peopleSlotList[i];
        if (slot.look != PeopleSlotLook::New) continue;
        PeopleSlotSeenLook(slot);
        // Slot i need not be neighbour i: the index list gives the neighbour behind the slot, so
        // both lists must keep the same order and length.
        if (gm) gm->SetPeopleRewardState(_peopleSlotIndexList[i], 1);
    }
}

// Lifts the first slot's collect button onto the tutorial overlay and aims the arrow at it. A
// list opened again while the tutorial runs finds the button lifted already and the arrow
// moving, and starts neither a second time.
void UIManager::PointAtFirstCollectButton() {
    // Back to the top first, so the first slot is in view when its button is lifted out.
    if (_peopleListScrollRect) _peopleListScrollRect->SetVerticalNormalizedPosition(1.0f);
    if (_peopleSlotList.empty() || !tutorialBackground) return;
    engine::Button* collect = _peopleSlotList[0]->peopleCollectButton;
    if (!collect) return;
    engine::Transform& overlay = tutorialBackground->GetTransform();
    engine::Transform& button = collect->GetTransform();
    if (button.Parent() != &overlay) {
        button.SetParent(&overlay, true);
        button.SetSiblingIndex(1);
    }
    if (!peopleCollectGuideArrow) return;
    engine::Transform& arrow = peopleCollectGuideArrow->GetTransform();
    // The swing below has no end, so an earlier one must be stopped before the arrow is placed
    // again, or two would drive the same x.
    engine::Tweens::Kill(&arrow);
    // Hung under the button just long enough for the -150 to count from it, then moved to the
    // overlay. The swing reads x after that move, in the overlay's frame: from 400 it would run to
    // 380 and back.
    arrow.SetParent(&button, false);
    arrow.SetLocalPosition({-150.0f, 0.0f, 0.0f});
    arrow.SetParent(&overlay, true);
    peopleCollectGuideArrow->SetActive(true);
    engine::Tweens::LocalMoveX(arrow, arrow.LocalPosition().x - 20.0f, 1.0f)
        .SetLoops(-1, engine::LoopType::Yoyo);
}

void UIManager::OpenNewPeoplePopup(int index) {
    if (!_newPeoplePopupObject || !_newPeoplePopupPanel) return;
    if (engine::Tweens::IsTweening(_newPeoplePopupPanel)) return;
    if (_newPeoplePopupObject->ActiveSelf()) {
        PlayButtonSound();
        engine::Tweens::Scale(*_newPeoplePopupPanel, 0.0f, engine::PopupSeconds).OnComplete([this] {
            _newPeoplePopupObject->SetActive(false);
            // Called once the card is hidden. GetNewPeople has raised peopleCount by then, so
            // CloseNewPeoplePopup finds the arrival at peopleCount - 1.
            if (GameManager* gm = GameManager::Instance()) gm->CloseNewPeoplePopup();
        });
        return;
    }
    SetStringText(_newPeopleNameText, fmt::format("People{}", index + 1));
    SetStringText(_newPeopleSpeechText, fmt::format("People{}Speech", index + 1));
    _newPeoplePopupPanel->SetLocalScale(glm::vec3(0.0f));
    _newPeoplePopupObject->SetActive(true);
    engine::Tweens::Scale(*_newPeoplePopupPanel, 1.0f, engine::PopupSeconds);
}

bool UIManager::IsOpenPeopleRewardADPopup() const {
    return _peopleRewardADPopupObject && _peopleRewardADPopupObject->ActiveSelf();
}

void UIManager::OpenPeopleRewardADPopup(int index) {
    if (!_peopleRewardADPopupObject || !_peopleRewardADPopupPanel) return;
    if (engine::Tweens::IsTweening(_peopleRewardADPopupPanel)) return;
    PlayButtonSound();
    if (IsOpenPeopleRewardADPopup()) {
        engine::ClosePopup(*_peopleRewardADPopupObject, *_peopleRewardADPopupPanel);
        return;
    }
    if (peopleRewardADButton) {
        // The button outlives each offer, so the last listener goes first. Opened for 3 and later
        // for 7, a press would otherwise select both neighbours.
        peopleRewardADButton->RemoveAllListeners();
        peopleRewardADButton->AddListener([index] {
            if (GameManager* gm = GameManager::Instance()) gm->PeopleSelect(index);
        });
    }
    _peopleRewardADPopupPanel->SetLocalScale(glm::vec3(0.0f));
    _peopleRewardADPopupObject->SetActive(true);
    engine::Tweens::Scale(*_peopleRewardADPopupPanel, 1.0f, engine::PopupSeconds);
}

}  // namespace game
