// Buying the selected location's next level, and the show that follows: the camera flies to the
// new prop (0.5 s), the prop pops in with a sound and a sparkle, the level gauges fill (1 s), and
// a second later the end button comes up; pressing it flies the camera back to where it was and
// gives the lobby back. A level without a prop only fills the gauges. Every purchase fills energy
// up, and the last level of a location opens the next one.
//
// Everything the purchase changes (gold, the new level, a completed location, the refilled
// energy) is saved at the press in one all-or-nothing write, so a game killed during the show
// reopens either before the purchase or after it, never with the gold spent and the level lost.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraTweens.h"
#include "engine/render/ParticleSystem.h"
#include "engine/routine/Yielders.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/core/DataManager.h"
#include "game/core/GameManager.h"
#include "game/locations/Stage.h"
#include "game/locations/StageProp.h"
#include "game/sound/SoundManager.h"
#include "game/ui/LobbyTexts.h"
#include "game/ui/UIManager.h"

#include <algorithm>
#include <iterator>

namespace game {
namespace {

constexpr float kFlightSeconds = 0.5f;
constexpr float kGaugeSeconds = 1.0f;
constexpr float kEndButtonDelaySeconds = 1.0f;  // after the reveal
// The revealed prop swells by a fifth and settles, so the eye finds what is new.
constexpr glm::vec3 kPropPunch{0.2f, 0.2f, 0.2f};
constexpr float kPropPunchSeconds = 0.5f;
constexpr int kPropPunchVibrato = 6;
constexpr float kPropPunchElasticity = 0.5f;
constexpr glm::vec3 kEndButtonPunch{0.12f, 0.12f, 0.12f};
constexpr float kEndButtonPunchSeconds = 0.3f;

void PlayFX(const engine::AudioClip* SoundManager::*clip) {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayOneShotFX(sound->*clip);
}

void SetTextIf(engine::Text* text, std::string_view value) {
    if (text) text->SetText(value);
}

// Both level gauges move to the new level; the tween of the last one there is returned, so its
// end can mark the fill done (an empty handle when the lobby has no gauge).
engine::TweenHandle FillLevelGauges(UIManager& ui, int level) {
    engine::TweenHandle last;
    for (engine::Slider* gauge : {ui.lobbyStageLevelGauge, ui.lobbyStageInfoLevelGauge})
        if (gauge) last = engine::Tweens::Value(*gauge, static_cast<float>(level), kGaugeSeconds);
    return last;
}

void ShowFullGauges(UIManager& ui) {
    for (engine::Image* fill : {ui.lobbyStageLevelGaugeImage, ui.lobbyStageInfoLevelGaugeImage})
        if (fill) fill->sprite = ui.lobbyStageLevelGaugeSprites[1];
}

}  // namespace

// ---- the purchase -----------------------------------------------------------------------------

void GameManager::StageLevelUp() {
    if (UpgradeRefused()) return;
    const int s = _selectedStage;
    const int level = _stageLevel[s];
    const int next = level + 1;
    const bool refillEnergy = _energy < maxEnergy;
    if (!SaveUpgradePurchase(s, DataManager::Instance().UpgradePrice(s, level), next, refillEnergy))
        return;
    _isUpgrade = true;
    _upgradeLocation = s;
    _upgradeLevel = next;
    PlayFX(&SoundManager::buttonFX);
    if (refillEnergy) {
        WriteEnergyFullLabel();
        ShowEnergyLabel();
    }
    if (level < static_cast<int>(stages[s]->levelProp.size()))
        FlyToUpgradeProp(s, level);
    else
        StartRoutine("StageLevelUpWithoutProp", StageLevelUpWithoutProp(s, next));
}

// Each refusal leaves everything as it was: no sound, no gold taken.
bool GameManager::UpgradeRefused() const {
    if (stages.empty() || _isUpgrade || _isStart) return true;
    // The camera belongs to a neighbour while it flies to one, follows one or flies back; a
    // show begun on the way back would return the camera to a point of that flight.
    if (mainCamTargetTransform || _mainCameraTargeting || !_cameraControlEnable) return true;
    const UIManager* ui = UIManager::Instance();
    if (ui && ui->_newPeoplePopupObject && ui->_newPeoplePopupObject->ActiveSelf()) return true;
    const int s = _selectedStage;
    const int level = _stageLevel[s];
    if (level >= stages[s]->maxLevel) return true;
    if (s >= DataManager::LocationCount || level >= DataManager::PriceLevels) {
        engine::Log::Warning(
            "location {} has no price for level {} in the price table; the level is not sold", s,
            level + 1);
        return true;
    }
    return _gold < DataManager::Instance().UpgradePrice(s, level);
}

bool GameManager::SaveUpgradePurchase(int location, int price, int level, bool refillEnergy) {
    const engine::DateTime now = engine::DateTime::Now();
    const bool completed = level == stages[location]->maxLevel;
    const int clearStage = completed ? std::max(_clearStage, location) : _clearStage;
    engine::PreferenceStore::Batch batch = engine::Prefs::Current().StartBatch();
    batch.SetInt("Gold", _gold - price).SetInt(fmt::format("StageLevel{}", location), level);
    if (completed) batch.SetInt("ClearStage", clearStage);
    if (refillEnergy) batch.SetInt("Energy", maxEnergy).SetString("LastEnergyTime", now.ToString());
    if (!batch.Commit()) {
        engine::Log::Warning(
            "level {} of location {} could not be saved; it is not bought and the gold stays",
            level, location);
        return false;
    }
    _gold -= price;
    _stageLevel[location] = level;
    _clearStage = clearStage;
    if (refillEnergy) {
        _energy = maxEnergy;
        _lastEnergyTime = now;
    }
    GoldChange.Invoke();
    return true;
}

bool GameManager::NewPeopleArrive(int level) const {
    return plusPeopleStep > 0 && level % plusPeopleStep == 0;
}

// ---- the prop show ----------------------------------------------------------------------------

void GameManager::FlyToUpgradeProp(int location, int level) {
    if (UIManager* ui = UIManager::Instance(); ui && ui->gamePlayButton)
        ui->gamePlayButton->SetActive(false);
    if (!CameraReady()) {
        RevealUpgradeProp(location, level);
        return;
    }
    _prevMainCamPosition = mainCamTransform->Position();
    _prevMainCamEulerAngles = mainCamTransform->EulerAngles();
    _prevFOV = mainCam->fieldOfView;
    _cameraControlEnable = false;
    // A zoom or a shake still running would fight the flight for the camera.
    engine::Tweens::Kill(mainCam);
    engine::Tweens::Kill(mainCamTransform);
    const StageProp& prop = *stages[location]->levelProp[level];
    const glm::vec3 goal = prop.propPosition + mainCamTransform->YawFrame(prop.cameraOffset);
    engine::Tweens::FieldOfView(*mainCam, prop.cameraFOV, kFlightSeconds)
        .SetEase(engine::Ease::OutQuad);
    engine::Tweens::Move(*mainCamTransform, goal, kFlightSeconds)
        .SetEase(engine::Ease::OutQuad)
        .OnComplete([this, location, level] { RevealUpgradeProp(location, level); });
}

void GameManager::RevealUpgradeProp(int location, int level) {
    Stage& stage = *stages[location];
    StageProp& prop = *stage.levelProp[level];
    PlayFX(&SoundManager::upgradeFX);
    ShowUpgradeParticle(prop.propPosition);
    engine::GameObject& object = prop.GetGameObject();
    object.SetActive(true);
    ChangeLayers(&object, "Default");
    propObstacles.clear();
    object.GetComponentsInChildren<engine::NavMeshObstacle>(propObstacles);
    for (engine::NavMeshObstacle* obstacle : propObstacles) obstacle->SetCarving(true);
    engine::Tweens::PunchScale(prop.GetTransform(), kPropPunch, kPropPunchSeconds,
                               kPropPunchVibrato, kPropPunchElasticity);
    ApplyPropReplacement(location, level);
    if (level == 0 && stage.basicGround) stage.basicGround->SetActive(false);

    const int reached = level + 1;
    ShowUpgradedLevel(location, reached);
    if (UIManager* ui = UIManager::Instance()) {
        if (engine::TweenHandle fill = FillLevelGauges(*ui, reached))
            fill.OnComplete([this, location, reached] { UpgradeGaugesFilled(location, reached); });
        else
            UpgradeGaugesFilled(location, reached);
    }
    StartRoutine("ShowLevelUpCompleteButton", ShowLevelUpCompleteButton());
}

void GameManager::ShowUpgradeParticle(const glm::vec3& at) {
    if (!upgradeParticle) return;
    engine::GameObject& object = upgradeParticle->GetGameObject();
    object.GetTransform().SetPosition(at);
    object.SetActive(true);
    upgradeParticle->Play();
}

// The price of the level after this one (or "MAX") and the level texts. A finished location
// also gives the neighbour list its new slots.
void GameManager::ShowUpgradedLevel(int location, int level) {
    UIManager* ui = UIManager::Instance();
    if (!ui) return;
    _stringBuilder.clear();
    if (level == stages[location]->maxLevel) {
        for (int i = 0; i < plusPeopleListStep; ++i) ui->PeopleSlotCreateSlot();
        fmt::format_to(std::back_inserter(_stringBuilder), "MAX");
    } else
        fmt::format_to(std::back_inserter(_stringBuilder), "{}",
                       DataManager::Instance().UpgradePrice(location, level));
    SetTextIf(ui->lobbyStageUpgradePriceText, {_stringBuilder.data(), _stringBuilder.size()});
    FormatLevel(_stringBuilder, level);
    const std::string_view levelText(_stringBuilder.data(), _stringBuilder.size());
    SetTextIf(ui->lobbyStageLevelText, levelText);
    SetTextIf(ui->lobbyStageInfoLevelText, levelText);
}

void GameManager::UpgradeGaugesFilled(int location, int level) {
    UIManager* ui = UIManager::Instance();
    if (!ui) return;
    if (level == stages[location]->maxLevel) ShowFullGauges(*ui);
    ui->LocationListSetting();
}

engine::Routine GameManager::ShowLevelUpCompleteButton() {
    co_await engine::Yielders::WaitForSeconds(kEndButtonDelaySeconds);
    _upgradeAwaitingEnd = true;
    UIManager* ui = UIManager::Instance();
    if (!ui || !ui->lobbyStageLevelUpCompleteButton) {
        // A lobby without the end button cannot hold the camera at the prop for ever.
        StageLevelUpComplete();
        co_return;
    }
    engine::Transform& button = ui->lobbyStageLevelUpCompleteButton->GetTransform();
    button.SetLocalScale(glm::vec3(1.0f));
    ui->lobbyStageLevelUpCompleteButton->SetActive(true);
    engine::Tweens::PunchScale(button, kEndButtonPunch, kEndButtonPunchSeconds);
}

// ---- the way back -----------------------------------------------------------------------------

void GameManager::StageLevelUpComplete() {
    if (!_isUpgrade || !_upgradeAwaitingEnd) return;
    _upgradeAwaitingEnd = false;
    if (UIManager* ui = UIManager::Instance(); ui && ui->lobbyStageLevelUpCompleteButton) {
        engine::Tweens::Kill(&ui->lobbyStageLevelUpCompleteButton->GetTransform());
        ui->lobbyStageLevelUpCompleteButton->SetActive(false);
    }
    FlyBackFromUpgradeProp();
}

void GameManager::FlyBackFromUpgradeProp() {
    const auto hideParticle = [this] {
        if (!upgradeParticle) return;
        upgradeParticle->Stop(true, true);
        upgradeParticle->GetGameObject().SetActive(false);
    };
    if (!CameraReady()) {
        hideParticle();
        EndUpgradeShow();
        return;
    }
    engine::Tweens::FieldOfView(*mainCam, _prevFOV, kFlightSeconds).SetEase(engine::Ease::OutQuad);
    engine::Tweens::Rotate(*mainCamTransform, _prevMainCamEulerAngles, kFlightSeconds,
                           engine::RotateMode::Fast)
        .SetEase(engine::Ease::OutQuad);
    engine::Tweens::Move(*mainCamTransform, _prevMainCamPosition, kFlightSeconds)
        .SetEase(engine::Ease::OutQuad)
        .OnStart(hideParticle)
        .OnComplete([this] {
            _cameraControlEnable = true;
            EndUpgradeShow();
        });
}

void GameManager::EndUpgradeShow() {
    if (UIManager* ui = UIManager::Instance(); ui && ui->gamePlayButton) {
        // The welcome banner, if it still slides, brings the start button back itself.
        const bool welcomeShows = ui->_welcome && ui->_welcome->ActiveSelf();
        if (!welcomeShows) ui->gamePlayButton->SetActive(true);
    }
    UpgradeDone(_upgradeLocation, _upgradeLevel);
}

// The location tutorial opens here unless a new neighbour arrives, whose card opens it once
// closed; then the lobby is free for the next purchase.
void GameManager::UpgradeDone(int location, int level) {
    if (NewPeopleArrive(level))
        GetNewPeople();
    else if (location == 0 && LocationTutorialCanOpen())
        OpenLocationTutorial();
    _isUpgrade = false;
}

// ---- a level without a prop -------------------------------------------------------------------

// No flight and no end button: the texts change, the gauges fill, and the lobby is given back
// when the fill time is over, whether or not the lobby has gauges to fill.
engine::Routine GameManager::StageLevelUpWithoutProp(int location, int level) {
    ShowUpgradedLevel(location, level);
    if (UIManager* ui = UIManager::Instance()) FillLevelGauges(*ui, level);
    co_await engine::Yielders::WaitForSeconds(kGaugeSeconds);
    if (UIManager* ui = UIManager::Instance(); ui && level == stages[location]->maxLevel)
        ShowFullGauges(*ui);
    UpgradeDone(location, level);
    if (UIManager* ui = UIManager::Instance()) ui->LocationListSetting();
}

}  // namespace game
