// Reading the managers' fields into one JSON object.
#include "game/core/GameStateReport.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "game/core/GameManager.h"
#include "game/neighbours/People.h"
#include "game/sound/SoundManager.h"
#include "game/text/AppInfomation.h"

#include <string_view>

namespace game {

namespace {

engine::JsonValue NameOf(const engine::Transform* transform) {
    if (!transform) return {};
    return engine::JsonValue(transform->GetGameObject().Name());
}

engine::JsonValue NameOf(const People* person) {
    if (!person) return {};
    return engine::JsonValue(person->GetGameObject().Name());
}

std::string_view CountryName(CountryCode code) {
    switch (code) {
        case CountryCode::Korea:
            return "Korea";
        case CountryCode::USA:
            return "USA";
        case CountryCode::China:
            return "China";
        case CountryCode::Japan:
            return "Japan";
        case CountryCode::ETC:
            return "ETC";
    }
    return "ETC";
}

template <class T, class Convert>
engine::JsonValue ListOf(const std::vector<T>& items, Convert convert) {
    engine::JsonValue list = engine::JsonValue::array();
    for (const T& item : items) list.push_back(convert(item));
    return list;
}

void ReportSavedProgress(GameManager& gm, engine::JsonValue& out) {
    const auto text = [](engine::DateTime at) { return engine::JsonValue(at.ToString()); };
    const auto number = [](int value) { return engine::JsonValue(value); };
    out["_gold"] = gm.Gold();
    out["_energy"] = gm.Energy();
    out["_lastEnergyTime"] = text(gm.LastEnergyTime());
    out["_clearStage"] = gm.ClearStage();
    out["_selectedStage"] = gm.SelectedStage();
    out["_stageLevel"] = ListOf(gm.StageLevel(), number);
    out["_peopleRewardState"] = ListOf(gm.PeopleRewardState(), number);
    out["_peopleRewardTimer"] = ListOf(gm.PeopleRewardTimer(), text);
}

void ReportPlay(const GameManager& gm, engine::JsonValue& out) {
    const auto name = [](const People* person) { return NameOf(person); };
    out["_isStart"] = gm._isStart;
    out["_isPlay"] = gm._isPlay;
    out["_isUpgrade"] = gm._isUpgrade;
    out["isScreenShotMode"] = gm.isScreenShotMode;
    out["screenShotShare"] = gm.screenShotShare;
    out["peopleCount"] = gm.peopleCount;
    out["correct"] = gm.correct;
    out["selectedPeople"] = NameOf(gm.selectedPeople);
    out["targetPeople"] = ListOf(gm.targetPeople, name);
    out["targetTransform"] = NameOf(gm.targetTransform);
    out["stageTimer"] = gm.stageTimer.ToString();
    out["stagePlayTime"] = gm.stagePlayTime;
    out["stagePlusTime"] = gm.stagePlusTime;
    out["_continue"] = gm._continue;
    out["_hintCount"] = gm._hintCount;
    out["_timePlusCount"] = gm._timePlusCount;
    out["rewardTimePeopleIndex"] = gm.rewardTimePeopleIndex;
    out["newPeopleTransform"] = NameOf(gm.newPeopleTransform);
    out["_energyTime"] = gm._energyTime.TotalSeconds();
    out["_focusOutTime"] = gm._focusOutTime.ToString();
    out["isLocationTutorial"] = gm.isLocationTutorial;
    out["isPeopleTutorial"] = gm.isPeopleTutorial;
}

void ReportCamera(const GameManager& gm, engine::JsonValue& out) {
    out["_cameraControlEnable"] = gm._cameraControlEnable;
    out["mainCamTargetTransform"] = NameOf(gm.mainCamTargetTransform);
    out["_mainCameraTargeting"] = gm._mainCameraTargeting;
    out["currentLerpDistance"] = gm.currentLerpDistance;
    out["_prevFOV"] = gm._prevFOV;
    if (gm.mainCam) out["mainCam.fieldOfView"] = gm.mainCam->fieldOfView;
    if (gm.mainCamTransform) {
        out["mainCamTransform.position"] = gm.mainCamTransform->Position();
        out["mainCamTransform.eulerAngles"] = gm.mainCamTransform->EulerAngles();
    }
}

}  // namespace

void ReportGameState(engine::JsonValue& out) {
    if (GameManager* gm = GameManager::Instance()) {
        ReportSavedProgress(*gm, out);
        ReportPlay(*gm, out);
        ReportCamera(*gm, out);
    }
    if (const SoundManager* sound = SoundManager::Instance()) {
        out["_soundVolume"] = sound->SoundVolume();
        out["_bgmMute"] = sound->BGMMute();
        out["_fxMute"] = sound->FXMute();
    }
    if (const AppInfomation* app = AppInfomation::Instance()) {
        out["countryCode"] = CountryName(app->countryCode);
        out["countryIndex"] = app->countryIndex;
        out["prevCountryIndex"] = app->prevCountryIndex;
    }
}

}  // namespace game
