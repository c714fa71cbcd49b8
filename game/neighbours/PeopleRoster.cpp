// Which neighbours are present: the first part of the roster, growing with the levels bought.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/locations/Stage.h"
#include "game/neighbours/People.h"
#include "game/ui/UIManager.h"

namespace game {

// Hides the whole roster, then works out from the selected stage and its level how many neighbours
// are present and brings back that many from the front, switching active state, layer and
// wandering together.
void GameManager::PeopleSetting() {
    for (People* person : people) {
        person->GetGameObject().SetActive(false);
        ChangeLayers(&person->GetGameObject(), "Hide");
        person->SetWandering(false);
    }

    const int s = _selectedStage;
    const int level = stages.empty() ? 0 : _stageLevel[s];
    const int maxLevel = stages.empty() ? 0 : stages[s]->maxLevel;
    int step = plusPeopleStep;
    if (step <= 0) {
        engine::Log::Warning("plusPeopleStep is {}; no neighbours join with levels", step);
        step = 0;
    }
    // Whole divisions drop the remainder: with step 5, maxLevel 20, stage 2 and level 7 this adds
    // 4 * 2 + 1 = 9. The sum may exceed the roster; the loop below stops at the roster's end.
    peopleCount = basicPeopleCount + (step > 0 ? (maxLevel / step) * s + level / step : 0);

    for (int i = 0; i < static_cast<int>(people.size()); ++i) {
        People& person = *people[i];
        const bool present = i < peopleCount;
        person.GetGameObject().SetActive(present);
        ChangeLayers(&person.GetGameObject(), present ? "People" : "Hide");
        person.SetWandering(present);
    }

    if (UIManager* ui = UIManager::Instance(); ui && ui->lobbyStagePeopleCountText)
        ui->lobbyStagePeopleCountText->SetTextFormat("{}", peopleCount);
}

}  // namespace game
