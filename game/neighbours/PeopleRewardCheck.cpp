// The neighbour list's once-a-second pass in the lobby: each slot's time left or its coins newly
// ready (new look, balloon over the neighbour, top of the list), the lobby badge and the
// neighbour tutorial, the collect-all button's look and the ready count. It stops when a stage
// play runs and is started again on the way back.
#include "engine/core/GameObject.h"
#include "engine/prefs/Prefs.h"
#include "engine/routine/Waits.h"
#include "engine/routine/Yielders.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/neighbours/PeopleSlot.h"
#include "game/ui/UIManager.h"

namespace game {

engine::Routine UIManager::PeopleRewardCheck() {
    _rewardCandidate = -1;
    // Its first pass waits for the rest of the first frame: a location tutorial that opens there
    // comes before the neighbour tutorial.
    co_await engine::WaitForNextFrame{};
    for (;;) {
        const GameManager* gm = GameManager::Instance();
        if (!gm || gm->IsPlay()) co_return;
        PeopleRewardCheckPass();
        co_await engine::Yielders::WaitForSeconds(1.0f);
    }
}

void UIManager::PeopleRewardCheckPass() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    const engine::DateTime now = engine::DateTime::Now();
    const auto& timers = gm->PeopleRewardTimer();
    int ready = 0;
    int fresh = 0;
    // The coin notification's neighbour: the slotted one whose coins come last. Walking by list
    // position, since a slot met as newly ready moves to the top in the same pass.
    int latest = -1;
    for (std::size_t p = 0; p < _peopleSlotList.size(); ++p) {
        PeopleSlot& slot = *_peopleSlotList[p];
        const int i = _peopleSlotIndexList[p];
        if (i < 0 || i >= static_cast<int>(timers.size())) continue;
        if (timers[i] > now) {
            ShowPeopleTimeLeft(slot, timers[i] - now);
            if (slot.look != PeopleSlotLook::Waiting) {
                PeopleSlotWaitingLook(slot);
                gm->ShowCoinBalloon(i, false);
            }
        } else {
            ++ready;
            if (slot.look == PeopleSlotLook::Waiting) {
                PeopleSlotNewLook(slot, i);
                gm->ShowCoinBalloon(i, true);
                PeopleSlotMoveFirst(static_cast<int>(p));
            }
            if (slot.peopleNewMark && slot.peopleNewMark->ActiveSelf()) ++fresh;
        }
        if (latest < 0 || timers[latest] < timers[i]) latest = i;
    }
    if (latest >= 0 && (latest != gm->rewardTimePeopleIndex || _rewardCandidate != latest ||
                        gm->rewardTimePeopleAt != timers[latest])) {
        gm->rewardTimePeopleIndex = latest;
        gm->rewardTimePeopleAt = timers[latest];
        _rewardCandidate = latest;
        gm->SendPeopleTimeNotification();
    }

    const bool badgeShown = lobbyNewPeopleMark && lobbyNewPeopleMark->ActiveSelf();
    if (fresh >= 1 && !badgeShown && lobbyNewPeopleMark) {
        const bool tutorialDone = engine::Prefs::Current().HasKey("PeopleTutorial");
        if (!tutorialDone && !gm->isLocationTutorial && !IsPeopleListPopupOpen()) {
            lobbyNewPeopleMark->SetActive(true);
            gm->OpenPeopleTutorial();
        } else if (tutorialDone) {
            lobbyNewPeopleMark->SetActive(true);
        }
    } else if (fresh == 0 && badgeShown) {
        lobbyNewPeopleMark->SetActive(false);
    }

    if (peopleCollectAllButton) {
        auto* face = dynamic_cast<engine::Image*>(peopleCollectAllButton->targetGraphic);
        if (ready >= 1 && !peopleCollectAllButton->interactable) {
            if (face && !_locationSlotButtonSprites.empty())
                face->sprite = _locationSlotButtonSprites[0];
            peopleCollectAllButton->interactable = true;
        } else if (ready == 0 && peopleCollectAllButton->interactable) {
            if (face && _locationSlotButtonSprites.size() > 1)
                face->sprite = _locationSlotButtonSprites[1];
            peopleCollectAllButton->interactable = false;
        }
    }
    // The count's text is rewritten only when it changes: its markup is parsed on every write.
    if (ready != _peopleReadyCount) {
        _peopleReadyCount = ready;
        ShowPeopleSlotCount();
    }
}

}  // namespace game
