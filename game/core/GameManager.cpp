// Loading the player's progress at scene start, the saved values, and the first frame.
#include "game/core/GameManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "game/locations/Stage.h"
#include "game/neighbours/People.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {

engine::PreferenceStore& Store() {
    return engine::Prefs::Current();
}

std::string IndexedKey(std::string_view prefix, int index) {
    return fmt::format("{}{}", prefix, index);
}

// Keeps a loaded number within [low, high], saying in the log what was mended.
int HoldInRange(std::string_view what, int value, int low, int high) {
    const int held = std::clamp(value, low, high);
    if (held != value)
        engine::Log::Warning("saved {} was {}, outside {} … {}; using {}", what, value, low, high,
                             held);
    return held;
}

// A saved number read and held within [low, high]; a mended one is saved back at once, so the
// rest of the load sees the mended value and the same mend is not made at every start. A
// missing key gives `fallback`, unsaved.
int LoadHeldInt(std::string_view key, std::string_view what, int fallback, int low, int high) {
    engine::PreferenceStore& store = Store();
    if (!store.HasKey(key)) return fallback;
    const int saved = store.GetInt(key);
    const int held = HoldInRange(what, saved, low, high);
    if (held != saved) store.SetInt(key, held);
    return held;
}

// A level beyond the location's last is held there before anything else sees it, so the
// catch-up of the cleared location finds it finished and the next one opens.
int LoadStageLevel(const Stage& stage, int index) {
    return LoadHeldInt(IndexedKey("StageLevel", index), IndexedKey("level of location ", index), 0,
                       0, stage.maxLevel);
}

}  // namespace

// ---- saved values ---------------------------------------------------------------------------

void GameManager::SetGold(int value) {
    _gold = value;
    Store().SetInt("Gold", value);
    GoldChange.Invoke();
}

void GameManager::SetEnergy(int value) {
    _energy = std::min(value, maxEnergy);  // points beyond the maximum are never kept
    Store().SetInt("Energy", _energy);
}

void GameManager::SetLastEnergyTime(engine::DateTime value) {
    _lastEnergyTime = value;
    Store().SetString("LastEnergyTime", value.ToString());
}

void GameManager::SetClearStage(int value) {
    _clearStage = value;
    Store().SetInt("ClearStage", value);
}

void GameManager::SetSelectedStage(int value) {
    _selectedStage = value;
    Store().SetInt("SelectedStage", value);
}

// ---- loading --------------------------------------------------------------------------------

engine::DateTime GameManager::ReadDateTime(std::string_view key) const {
    const std::string text = Store().GetString(key);
    if (const auto parsed = engine::DateTime::Parse(text)) return *parsed;
    const engine::DateTime now = engine::DateTime::Now();
    engine::Log::Warning("saved '{}' holds '{}', which is no date and time; using now ({})", key,
                         text, now);
    Store().SetString(key, now.ToString());
    return now;
}

void GameManager::Awake() {
    LoadProgress();
    PeopleSetting();
    StageSetting();
}

void GameManager::LoadProgress() {
    engine::PreferenceStore& store = Store();
    const int stageCount = GetStageCount();

    _gold = LoadHeldInt("Gold", "gold", 0, 0, MaxGold);
    _energy = LoadHeldInt("Energy", "energy", maxEnergy, 0, maxEnergy);

    if (!store.HasKey("LastEnergyTime"))
        store.SetString("LastEnergyTime", engine::DateTime::Now().ToString());
    _lastEnergyTime = ReadDateTime("LastEnergyTime");

    const int savedClear = store.HasKey("ClearStage") ? store.GetInt("ClearStage") : -1;
    SetClearStage(HoldInRange("cleared location", savedClear, -1, std::max(-1, stageCount - 1)));

    if (store.HasKey("SelectedStage")) {
        SetSelectedStage(store.GetInt("SelectedStage"));
        if (_selectedStage > _clearStage + 1) SetSelectedStage(_clearStage + 1);
    } else {
        SetSelectedStage(0);
    }

    _stageLevel.assign(static_cast<std::size_t>(stageCount), 0);
    for (int i = 0; i < stageCount; ++i) {
        // A level saved for a location beyond the unlocked range is ignored and left stored.
        if (i <= _clearStage + 1) _stageLevel[i] = LoadStageLevel(*stages[i], i);
    }

    // Catch-up of the cleared location: once, never by more than one step.
    if (_clearStage < stageCount - 1 && _clearStage + 1 >= 0 &&
        _stageLevel[_clearStage + 1] == stages[_clearStage + 1]->maxLevel)
        SetClearStage(_clearStage + 1);

    const std::size_t peopleTotal = people.size();
    _peopleRewardState.assign(peopleTotal, 0);
    _peopleRewardTimer.assign(peopleTotal, engine::DateTime::Now());
    for (std::size_t i = 0; i < peopleTotal; ++i) {
        const std::string stateKey = IndexedKey("PeopleRewardState", static_cast<int>(i));
        _peopleRewardState[i] = LoadHeldInt(stateKey, "neighbour coin state", 0, 0, 1);
        const std::string timeKey = IndexedKey("PeopleRewardTime", static_cast<int>(i));
        if (store.HasKey(timeKey)) _peopleRewardTimer[i] = ReadDateTime(timeKey);
    }
    HoldSavedProgressInRange();
}

// Saved numbers that no play can produce (a damaged or edited store) are brought back to what
// the rest of the game relies on; each mend is logged.
void GameManager::HoldSavedProgressInRange() {
    const int stageCount = GetStageCount();
    const int highestSelectable = std::min(_clearStage + 1, stageCount - 1);
    if (stageCount > 0 && (_selectedStage < 0 || _selectedStage > highestSelectable))
        SetSelectedStage(HoldInRange("selected location", _selectedStage, 0, highestSelectable));
    for (int i = 0; i < stageCount; ++i) {
        const int maxLevel = stages[i]->maxLevel;
        if (i <= _clearStage && _stageLevel[i] != maxLevel) {
            // A cleared location was finished by the player; its level key was lost, not its
            // progress.
            engine::Log::Warning(
                "location {} counts as cleared but its saved level is {}; using {}", i,
                _stageLevel[i], maxLevel);
            _stageLevel[i] = maxLevel;
            Store().SetInt(IndexedKey("StageLevel", i), maxLevel);
        }
    }
}

// ---- first frame ----------------------------------------------------------------------------

void GameManager::Start() {
    if (mainCamTransform) {
        const float yaw = mainCamTransform->EulerAngles().y * 0.017453292f;
        sinY = std::sin(yaw);
        cosY = std::cos(yaw);
        _prevMainCamPosition = mainCamTransform->Position();
        _prevMainCamEulerAngles = mainCamTransform->EulerAngles();
    }
    if (mainCam) _prevFOV = mainCam->fieldOfView;
    StartCloudTurn();
    StartRoutine("EnergyChargeCheck", EnergyChargeCheck());
    StartRoutine("CameraControl", CameraControl());
    StartRoutine("FollowMainCamera", FollowMainCamera());
    StartRoutine("ADTimeCheck", ADTimeCheck());
    const bool nextLocationUntouched = _stageLevel.size() > 1 && _stageLevel[1] == 0;
    if (_clearStage == 0 && nextLocationUntouched && LocationTutorialCanOpen())
        OpenLocationTutorial();
}

void GameManager::StartCloudTurn() {
    if (!cloudTransform) return;
    // One full turn a minute for the life of the scene.
    engine::Tweens::Rotate(*cloudTransform, {0, 360, 0}, 60.0f, engine::RotateMode::WorldAxisAdd)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Restart);
}

}  // namespace game
