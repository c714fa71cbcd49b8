// The real game scene with the small part of the stage play display the stage play reads and
// writes: the clock's text and gauge, the pick panel, the three result popups with their texts,
// the found-target icons and stamps, the help buttons and the energy refill popup. Helpers start
// a stage play, run out its intro and pick neighbours the way the pick panel's confirm does.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ui/UIManager.h"
#include "tests/game/support/GameFixture.h"

#include <string>

namespace game::test {

class StagePlayFixture : public GameFixture {
protected:
    // Location 0 at level 0 with a full store of energy, unless a test prepares the store first.
    void StartWithEnergy(int energy) {
        gm = &StartGame();
        ui = UIManager::Instance();
        // Set after the start, so the refill clock's catch-up has nothing to add.
        gm->SetEnergy(energy);
        gm->SetLastEnergyTime(engine::DateTime::Now().AddMinutes(10));
        GiveDisplay();
        driver.Frames(1);
    }

    engine::GameObject& Make(const std::string& name, engine::GameObject* parent = nullptr) {
        return runtime.GetScene().CreateObject(name, parent ? &parent->GetTransform() : nullptr);
    }

    engine::Text& MakeText(const std::string& name, engine::GameObject* parent = nullptr) {
        return Make(name, parent).AddComponent<engine::Text>();
    }

    // A popup: hidden, with a panel below it.
    void MakePopup(const std::string& name, engine::GameObject*& object,
                   engine::Transform*& panel) {
        object = &Make(name);
        panel = &Make(name + "Panel", object).GetTransform();
        object->SetActive(false);
    }

    void GiveDisplay() {
        ui->stageTimerText = &MakeText("stageTimerText");
        ui->stageTimerText->Reserve(16);
        ui->stageTimerGauge = &Make("stageTimerGauge").AddComponent<engine::Slider>();
        ui->stageTimerGauge->SetRange(0.0f, static_cast<float>(gm->stageTime));
        ui->pickPanel = &Make("pickPanel");
        pickGroup = &ui->pickPanel->AddComponent<engine::CanvasGroup>();
        ui->pickPanel->SetActive(false);
        MakePopup("gameClear", ui->_gameClearPopupObject, ui->_gameClearPopupPanel);
        MakePopup("gameContinue", ui->_gameContinuePopupObject, ui->_gameContinuePopupPanel);
        MakePopup("gameDefeat", ui->_gameDefeatPopupObject, ui->_gameDefeatPopupPanel);
        MakePopup("chargeEnergy", ui->_chargeEnergyADPopupObject, ui->_chargeEnergyADPopupPanel);
        ui->clearTimeText = &MakeText("clearTimeText");
        ui->clearRewardText = &MakeText("clearRewardText");
        ui->continueTimerText = &MakeText("continueTimerText");
        ui->continueTimerGauge = &Make("continueTimerGauge").AddComponent<engine::Slider>();
        ui->hintADButton = &Make("hintADButton").AddComponent<engine::Button>();
        ui->timeADButton = &Make("timeADButton").AddComponent<engine::Button>();
        for (int k = 0; k < 3; ++k) {
            engine::GameObject& slot = Make("correct" + std::to_string(k));
            engine::GameObject& icon = Make("correctIcon" + std::to_string(k), &slot);
            ui->correctIconTransforms.push_back(&icon.GetTransform());
            ui->correctIconObjects.push_back(&icon);
            ui->correctIconImages.push_back(&icon.AddComponent<engine::Image>());
            icon.SetActive(false);
            engine::GameObject& stamp =
                Make("clearCorrectIcon" + std::to_string(k), ui->_gameClearPopupObject);
            stamp.SetActive(false);
            ui->clearCorrectIconTransforms.push_back(&stamp.GetTransform());
            ui->clearCorrectIconObjects.push_back(&stamp);
        }
    }

    // The start button, then the five seconds of the intro: the clock runs.
    void StartStagePlay() {
        ui->GameStart();
        driver.Advance(5.1);
        ASSERT_TRUE(gm->IsRoutineRunning("StageTimeCheck"));
    }

    // What the camera flight and the confirm button do for a neighbour: it is selected, the
    // panel shows and takes presses, and the pick is confirmed.
    void PickNeighbour(People& person) {
        gm->mainCamTargetTransform = &person.GetTransform();
        gm->selectedPeople = &person;
        ui->pickPanel->SetActive(true);
        pickGroup->blocksRaycasts = true;
        gm->Pick();
    }

    // A neighbour among the candidates that is no target.
    People& NotATarget() {
        for (People* person : gm->people)
            if (std::find(gm->targetPeople.begin(), gm->targetPeople.end(), person) ==
                gm->targetPeople.end())
                return *person;
        return *gm->people.back();
    }

    void SetTimeLeft(double seconds) {
        gm->stageTimer = engine::DateTime::Now().AddSeconds(seconds);
    }

    // Every target found, in order; the clear popup follows.
    void FindAllTargets() {
        for (int k = 0; k < gm->MaxCorrect(); ++k) {
            PickNeighbour(*gm->targetPeople[k]);
            driver.Advance(0.9);
        }
    }

    GameManager* gm = nullptr;
    UIManager* ui = nullptr;
    engine::CanvasGroup* pickGroup = nullptr;
};

}  // namespace game::test
