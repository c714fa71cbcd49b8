// Neighbours' coins: collecting them from a slot, from a balloon in the town or all at once, the
// rewarded video that brings them early, and the neighbour tutorial that shows how.
//
// A collect pays the gold and gives the slot its next neighbour with a fresh timer; those keys
// are written in one batch, so a game killed mid-collect keeps either the old slot and gold or
// the new ones, never a fresh timer without the gold or the gold with the old coins still due.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/ADMobRewardAD.h"
#include "game/core/DataManager.h"
#include "game/core/GameManager.h"
#include "game/locations/Stage.h"
#include "game/neighbours/People.h"
#include "game/neighbours/PeopleSlot.h"
#include "game/sound/SoundManager.h"
#include "game/ui/UIManager.h"

#include <algorithm>

namespace game {
namespace {

constexpr int kCoinsForOne = 10;
constexpr int kCoinsForMany = 20;

void PlayCoinSound() {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayOneShotFX(sound->coinFX);
}

}  // namespace

// ---- saving ---------------------------------------------------------------------------------

void GameManager::BeginPeopleSave() {
    if (_peopleSaveDepth++ == 0) _peopleBatch.emplace(engine::Prefs::Current().StartBatch());
}

bool GameManager::EndPeopleSave() {
    if (_peopleSaveDepth == 0) return true;
    if (--_peopleSaveDepth > 0) return true;
    const bool saved = _peopleBatch->Commit();
    _peopleBatch.reset();
    if (!saved)
        engine::Log::Error("the neighbour coins could not be saved; the store keeps the last");
    return saved;
}

void GameManager::SavePeopleInt(std::string_view key, int value) {
    if (_peopleBatch)
        _peopleBatch->SetInt(key, value);
    else
        engine::Prefs::Current().SetInt(key, value);
}

void GameManager::SavePeopleText(std::string_view key, std::string_view value) {
    if (_peopleBatch)
        _peopleBatch->SetString(key, value);
    else
        engine::Prefs::Current().SetString(key, value);
}

void GameManager::SetPeopleRewardTimer(int index, engine::DateTime at) {
    if (index < 0 || index >= static_cast<int>(_peopleRewardTimer.size())) return;
    _peopleRewardTimer[index] = at;
    _peopleKey.clear();
    fmt::format_to(std::back_inserter(_peopleKey), "PeopleRewardTime{}", index);
    const std::string key(_peopleKey.data(), _peopleKey.size());
    SavePeopleText(key, at.ToString());
}

void GameManager::SetPeopleRewardState(int index, int state) {
    if (index < 0 || index >= static_cast<int>(_peopleRewardState.size())) return;
    _peopleRewardState[index] = state;
    SavePeopleInt(fmt::format("PeopleRewardState{}", index), state);
}

// ---- what a neighbour pays ------------------------------------------------------------------

bool GameManager::IsPeopleReady(int index) const {
    if (index < 0 || index >= static_cast<int>(_peopleRewardTimer.size())) return false;
    return _peopleRewardTimer[index] <= engine::DateTime::Now();
}

int GameManager::PeopleGradeRewardOf(int index) const {
    if (index < 0 || index >= static_cast<int>(people.size())) return 0;
    const int grade = static_cast<int>(people[index]->peopleGrade);
    const auto& rewards = DataManager::Instance().PeopleGradeReward();
    return grade >= 0 && grade < static_cast<int>(rewards.size()) ? rewards[grade] : 0;
}

int GameManager::PeopleGradeMinutesOf(int index) const {
    if (index < 0 || index >= static_cast<int>(people.size())) return 0;
    const int grade = static_cast<int>(people[index]->peopleGrade);
    const auto& times = DataManager::Instance().PeopleGradeTime();
    return grade >= 0 && grade < static_cast<int>(times.size()) ? times[grade] : 0;
}

int GameManager::PeoplePickCount() const {
    const int s = _selectedStage;
    const bool known = s >= 0 && s < GetStageCount();
    const int level = known ? _stageLevel[s] : 0;
    const int maxLevel = known ? stages[s]->maxLevel : 0;
    // No neighbours join with levels when the step is not positive; nothing is divided by it.
    const int step = plusPeopleStep;
    const int rule = basicPeopleCount + (step > 0 ? (maxLevel / step) * s + level / step : 0);
    return std::max(0, std::min({rule, peopleCount, static_cast<int>(people.size())}));
}

void GameManager::ShowCoinBalloon(int index, bool shown) {
    if (index < 0 || index >= static_cast<int>(people.size())) return;
    if (engine::Transform* balloon = people[index]->peopleCoinBalloon)
        balloon->GetGameObject().SetActive(shown);
}

bool GameManager::IsSlotted(int index) const {
    const UIManager* ui = UIManager::Instance();
    return ui && ui->PeopleSlotPositionOf(index) >= 0;
}

glm::vec3 GameManager::CollectButtonPosition(int index) const {
    const UIManager* ui = UIManager::Instance();
    const int position = ui ? ui->PeopleSlotPositionOf(index) : -1;
    if (position < 0) return glm::vec3(0.0f);
    const PeopleSlot& slot = *ui->PeopleSlotList()[position];
    return slot.peopleCollectButton ? slot.peopleCollectButton->GetTransform().Position()
                                    : slot.GetTransform().Position();
}

// Gold first into the batch; the slot's refill adds its keys to the same batch.
void GameManager::CollectPeopleGold(int index) {
    _gold = std::min(MaxGold, _gold + PeopleGradeRewardOf(index));
    SavePeopleInt("Gold", _gold);
    ShowCoinBalloon(index, false);
}

// ---- collecting -----------------------------------------------------------------------------

void GameManager::PeopleSelect(int index) {
    if (!IsPeopleReady(index)) {
        ViewPeopleReardAD(index);
        return;
    }
    if (!IsSlotted(index)) return;
    PlayCoinSound();
    StartRoutine(CoinEffect(CollectButtonPosition(index), kCoinsForOne, false));
    BeginPeopleSave();
    CollectPeopleGold(index);
    if (isPeopleTutorial) EndPeopleTutorial();
    if (UIManager* ui = UIManager::Instance()) ui->PeopleSlotWaiting(index);
    EndPeopleSave();
    GoldChange.Invoke();
}

void GameManager::PeopleSelectBalloon(int index) {
    if (!IsPeopleReady(index) || !IsSlotted(index)) return;
    PlayCoinSound();
    UIManager* ui = UIManager::Instance();
    // The balloon's place on the screen, in the canvas's own units from its centre: the canvas
    // knows how it is fitted into the screen (bars included).
    const engine::Canvas* canvas = ui && ui->canvasTransform
                                       ? engine::Canvas::Of(ui->canvasTransform->GetTransform())
                                       : nullptr;
    if (mainCam && canvas) {
        const glm::vec3 screen =
            mainCam->WorldToScreenPoint(people[index]->GetTransform().Position());
        const glm::vec2 local = canvas->ScreenToCanvas({screen.x, screen.y});
        StartRoutine(CoinEffect({local.x, local.y, 0.0f}, kCoinsForOne, true));
    }
    BeginPeopleSave();
    CollectPeopleGold(index);
    if (ui) ui->PeopleSlotWaiting(index);
    EndPeopleSave();
    GoldChange.Invoke();
}

void GameManager::PeopleSelectAll() {
    UIManager* ui = UIManager::Instance();
    if (!ui) return;
    std::vector<int> ready;
    for (const int index : ui->PeopleSlotIndexList())
        if (IsPeopleReady(index)) ready.push_back(index);
    // Coins fly only for coins that are really collected.
    if (ready.empty()) return;
    PlayCoinSound();
    const glm::vec3 from = ui->peopleCollectAllButton
                               ? ui->peopleCollectAllButton->GetTransform().Position()
                               : glm::vec3(0.0f);
    StartRoutine(CoinEffect(from, ready.size() == 1 ? kCoinsForOne : kCoinsForMany, false));
    BeginPeopleSave();
    for (const int index : ready) CollectPeopleGold(index);
    for (const int index : ready) ui->PeopleSlotWaiting(index);
    EndPeopleSave();
    GoldChange.Invoke();
}

void GameManager::ViewPeopleReardAD(int index) {
    if (index < 0 || index >= static_cast<int>(_peopleRewardTimer.size())) return;
    ADMobRewardAD::RequestRewardedVideo([this, index] {
        SetPeopleRewardTimer(
            index, _peopleRewardTimer[index] - engine::TimeSpan::FromMinutes(reducePeopleTime));
    });
}

// ---- the neighbour tutorial -----------------------------------------------------------------

void GameManager::OpenPeopleTutorial() {
    UIManager* ui = UIManager::Instance();
    if (isPeopleTutorial || !ui) return;  // one running tutorial is enough
    isPeopleTutorial = true;
    if (ui->tutorialBackground) ui->tutorialBackground->SetActive(true);
    if (ui->peopleListButtonTransform && ui->tutorialBackground) {
        ui->peopleListButtonTransform->SetParent(&ui->tutorialBackground->GetTransform(), true);
        ui->peopleListButtonTransform->SetSiblingIndex(1);
    }
    if (engine::GameObject* arrow = ui->peopleListGuideArrow) {
        arrow->SetActive(true);
        engine::Transform& t = arrow->GetTransform();
        engine::Tweens::Kill(&t);
        engine::Tweens::LocalMoveX(t, t.LocalPosition().x + 20.0f, 1.0f)
            .SetLoops(-1, engine::LoopType::Yoyo);
    }
}

void GameManager::EndPeopleTutorial() {
    isPeopleTutorial = false;
    UIManager* ui = UIManager::Instance();
    if (ui) {
        if (engine::GameObject* arrow = ui->peopleCollectGuideArrow) {
            engine::Tweens::Kill(&arrow->GetTransform());
            arrow->SetActive(false);
        }
        // The button lifted onto the overlay is put back whichever slot it belongs to now.
        for (PeopleSlot* slot : ui->PeopleSlotList()) slot->ReturnCollectButton();
        if (ui->peopleListButtonTransform && ui->_lobbyCanvas &&
            ui->peopleListButtonTransform->Parent() != &ui->_lobbyCanvas->GetTransform())
            ui->peopleListButtonTransform->SetParent(&ui->_lobbyCanvas->GetTransform(), true);
        if (ui->tutorialBackground) ui->tutorialBackground->SetActive(false);
    }
    SavePeopleInt("PeopleTutorial", 1);
}

}  // namespace game
