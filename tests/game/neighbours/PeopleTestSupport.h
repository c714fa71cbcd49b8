// The neighbour-list tests' shared fixture: the real game scene opened at a fixed moment, with
// saved slots and timers prepared in the store, restarts that keep the store, and the lists read
// back from the interface manager.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/time/DateTime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/economy/ObjectPoolManager.h"
#include "game/neighbours/PeopleSlot.h"
#include "game/ui/UIManager.h"
#include "tests/game/support/GameFixture.h"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

namespace game::test {

class PeopleFixture : public GameFixture {
protected:
    static engine::DateTime Opening() { return engine::DateTime::FromLocal(2026, 6, 10, 12, 0, 0); }

    // The neighbour tutorial is done unless a test says otherwise, so it lifts no buttons.
    PeopleFixture() {
        runtime.Manual()->Set(Opening());
        Store().SetInt("PeopleTutorial", 1);
    }

    // Slot position p (from 0) holds neighbour `index`, whose coins are due at `due`.
    void SaveSlot(int position, int index, engine::DateTime due) {
        Store().SetInt(fmt::format("PeopleSlotIndex{}", position + 1), index);
        Store().SetString(fmt::format("PeopleRewardTime{}", index), due.ToString());
    }
    void SaveState(int index, int state) {
        Store().SetInt(fmt::format("PeopleRewardState{}", index), state);
    }

    // Every location finished and the last one at its top level: all 80 neighbours are present
    // (50 + 5 × 5 + 10 / 2) and the list has 10 + 2 × (5 + 1) = 22 slots.
    void SaveLateGame() {
        Store().SetInt("ClearStage", 5);
        Store().SetInt("SelectedStage", 5);
        for (int i = 0; i < 6; ++i) Store().SetInt(fmt::format("StageLevel{}", i), 10);
    }
    // No slot saved, so a start fills every slot afresh.
    void ForgetSlots() {
        for (int p = 1; p <= 40; ++p) Store().DeleteKey(fmt::format("PeopleSlotIndex{}", p));
        for (int i = 0; i < 80; ++i) {
            Store().DeleteKey(fmt::format("PeopleRewardTime{}", i));
            Store().DeleteKey(fmt::format("PeopleRewardState{}", i));
        }
    }

    GameManager& Open() {
        GameManager& gm = StartGame();
        driver.Frames(1);
        return gm;
    }
    // The game closed and opened again on the same store.
    GameManager& Restart() {
        runtime.GetScene().LoadSceneNow(kGameSceneIndex);
        driver.Frames(1);
        return *GameManager::Instance();
    }

    UIManager& Ui() { return *UIManager::Instance(); }
    std::vector<int> Order() { return Ui().PeopleSlotIndexList(); }
    // How many slots hold neighbour `index`.
    long Held(int index) {
        const std::vector<int>& order = Ui().PeopleSlotIndexList();
        return std::count(order.begin(), order.end(), index);
    }
    std::vector<int> SavedOrder() {
        std::vector<int> saved;
        for (int p = 1; Store().HasKey(fmt::format("PeopleSlotIndex{}", p)); ++p)
            saved.push_back(Store().GetInt(fmt::format("PeopleSlotIndex{}", p)));
        return saved;
    }
    // The neighbours as the list shows them, top first (the content's child order).
    std::vector<int> Shown() {
        std::vector<int> shown;
        const engine::Transform& content = Ui()._peopleListContent->GetTransform();
        for (std::size_t c = 0; c < content.ChildCount(); ++c) {
            const PeopleSlot* slot = content.GetChild(c).GetGameObject().GetComponent<PeopleSlot>();
            if (!slot || !slot->GetGameObject().ActiveSelf()) continue;
            const auto& list = Ui().PeopleSlotList();
            for (std::size_t p = 0; p < list.size(); ++p)
                if (list[p] == slot) shown.push_back(Ui().PeopleSlotIndexList()[p]);
        }
        return shown;
    }
    // The first roster entries of a grade, in roster order (grades are the scene's choice).
    std::vector<int> OfGrade(PeopleGrade grade, int count) {
        std::vector<int> found;
        const GameManager& gm = *GameManager::Instance();
        for (int i = 0; i < gm.peopleCount && static_cast<int>(found.size()) < count; ++i)
            if (gm.people[i]->peopleGrade == grade) found.push_back(i);
        return found;
    }
    std::size_t CoinsMade() {
        const ObjectPoolManager& pool = *ObjectPoolManager::Instance();
        return pool._goldCoinPool.list.size() + pool._goldCoinPool.usedList.size();
    }
    PeopleSlot& SlotAt(int position) { return *Ui().PeopleSlotList()[position]; }
    // The list opened from the lobby's button (if it is not open), then the slot's collect button.
    void OpenList() {
        if (Ui().IsPeopleListPopupOpen()) return;
        EXPECT_TRUE(driver.Press("peopleListButton")) << driver.LastError();
        driver.Advance(0.4);
    }
    void Collect(int position) {
        OpenList();
        EXPECT_TRUE(SlotAt(position).peopleCollectButton->Click());
    }
};

}  // namespace game::test
