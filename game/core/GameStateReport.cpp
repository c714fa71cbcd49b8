// Reading the managers' fields into one JSON object.
#include "game/core/GameStateReport.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/physics/Collider.h"
#include "engine/platform/publisher/RewardedVideoStandIn.h"
#include "engine/platform/publisher/ScriptedRewardedVideo.h"
#include "engine/platform/script/ScriptRunner.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "game/ads/ADMobRewardAD.h"
#include "game/core/GameManager.h"
#include "game/neighbours/People.h"
#include "game/sound/SoundManager.h"
#include "game/text/AppInfomation.h"
#include "game/ui/UIManager.h"

#include <algorithm>
#include <string_view>
#include <utility>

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
    engine::JsonValue list = engine::JsonValue::MakeArray();
    for (const T& item : items) list.Push(convert(item));
    return list;
}

void ReportSavedProgress(GameManager& gm, engine::JsonValue& out) {
    const auto text = [](engine::DateTime at) { return engine::JsonValue(at.ToString()); };
    const auto number = [](int value) { return engine::JsonValue(value); };
    out.Set("_gold", gm.Gold())
        .Set("_energy", gm.Energy())
        .Set("_lastEnergyTime", text(gm.LastEnergyTime()))
        .Set("_clearStage", gm.ClearStage())
        .Set("_selectedStage", gm.SelectedStage())
        .Set("_stageLevel", ListOf(gm.StageLevel(), number))
        .Set("_peopleRewardState", ListOf(gm.PeopleRewardState(), number))
        .Set("_peopleRewardTimer", ListOf(gm.PeopleRewardTimer(), text));
}

void ReportPlay(const GameManager& gm, engine::JsonValue& out) {
    const auto name = [](const People* person) { return NameOf(person); };
    out.Set("_isStart", gm._isStart)
        .Set("_isPlay", gm._isPlay)
        .Set("_isUpgrade", gm._isUpgrade)
        .Set("isScreenShotMode", gm.isScreenShotMode)
        .Set("screenShotShare", gm.screenShotShare)
        .Set("peopleCount", gm.peopleCount)
        .Set("correct", gm.correct)
        .Set("selectedPeople", NameOf(gm.selectedPeople))
        .Set("targetPeople", ListOf(gm.targetPeople, name))
        .Set("targetTransform", NameOf(gm.targetTransform))
        .Set("stageTimer", gm.stageTimer.ToString())
        .Set("stagePlayTime", gm.stagePlayTime)
        .Set("stagePlusTime", gm.stagePlusTime)
        .Set("_continue", gm._continue)
        .Set("_hintCount", gm._hintCount)
        .Set("_timePlusCount", gm._timePlusCount)
        .Set("rewardTimePeopleIndex", gm.rewardTimePeopleIndex)
        .Set("newPeopleTransform", NameOf(gm.newPeopleTransform))
        .Set("_energyTime", gm._energyTime.TotalSeconds())
        .Set("_focusOutTime", gm._focusOutTime.ToString())
        .Set("isLocationTutorial", gm.isLocationTutorial)
        .Set("isPeopleTutorial", gm.isPeopleTutorial);
}

// The stage play as the clock and the result screens see it: the time left, the targets still
// to find, which of its routines run and which of its screens show.
void ReportStagePlay(const GameManager& gm, engine::JsonValue& out) {
    out.Set("stageTime", gm.stageTime)
        .Set("maxCorrect", gm.MaxCorrect())
        .Set("stageTimeLeft", gm._isStart ? gm.StageTimeLeft() : 0.0)
        .Set("StageTimeCheck", gm.StageClockRunning())
        .Set("FollowTargetCamera", gm.IsRoutineRunning("FollowTargetCamera"))
        .Set("clearReward", gm.ClearRewardNow());
    const UIManager* ui = UIManager::Instance();
    if (!ui) return;
    const auto shown = [](const engine::GameObject* object) {
        return object && object->ActiveInHierarchy();
    };
    out.Set("ContinueTimer", ui->ContinueCounting())
        .Set("pickPanel", shown(ui->pickPanel))
        .Set("gameClearPopup", shown(ui->_gameClearPopupObject))
        .Set("gameContinuePopup", shown(ui->_gameContinuePopupObject))
        .Set("gameDefeatPopup", shown(ui->_gameDefeatPopupObject))
        .Set("chargeEnergyPopup", shown(ui->_chargeEnergyADPopupObject))
        .Set("stageTimerText", ui->stageTimerText ? engine::JsonValue(ui->stageTimerText->GetText())
                                                  : engine::JsonValue());
}

// Whether a tap at this screen point lands on the neighbour: in front of the camera, on the
// screen, clear of the interface and not behind another neighbour.
bool TapReaches(const GameManager& gm, const People& person, glm::vec2& point) {
    const glm::vec3 middle =
        person.GetTransform().Position() + engine::ScriptRunner::CharacterMiddle;
    const glm::vec3 screen = gm.mainCam->WorldToScreenPoint(middle);
    point = {screen.x, screen.y};
    if (screen.z <= 0.0f || point.x < 0.0f || point.y < 0.0f ||
        point.x >= static_cast<float>(engine::Screen::Width()) ||
        point.y >= static_cast<float>(engine::Screen::Height()))
        return false;
    if (gm.IsPointerOverUIObject(point)) return false;
    engine::RaycastHit hit;
    const engine::LayerMask people = engine::Layers::MaskOf(engine::Layers::People);
    return engine::Physics::Raycast(gm.mainCam->ScreenPointToRay(point), 1000.0f, people, hit) &&
           hit.Object() == &person.GetGameObject();
}

// The neighbours in town a tap would reach now, nearest the middle of the screen first, so a
// script can pick one whatever the seed placed where.
engine::JsonValue PeopleOnScreen(const GameManager& gm) {
    std::vector<std::pair<float, const People*>> reachable;
    if (gm.mainCam) {
        const glm::vec2 middle(engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.5f);
        for (const People* person : gm.people) {
            glm::vec2 point;
            if (!person->GetGameObject().ActiveInHierarchy() || !TapReaches(gm, *person, point))
                continue;
            reachable.emplace_back(glm::distance(point, middle), person);
        }
    }
    std::stable_sort(reachable.begin(), reachable.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    engine::JsonValue names = engine::JsonValue::MakeArray();
    for (const auto& [distance, person] : reachable) names.Push(NameOf(person));
    return names;
}

// The energy tuning, beside the saved energy, so a script can reckon the refill clock.
void ReportEnergy(const GameManager& gm, engine::JsonValue& out) {
    out.Set("maxEnergy", gm.maxEnergy)
        .Set("requiredEnergy", gm.requiredEnergy)
        .Set("energyChargeTime", gm.energyChargeTime);
}

void ReportCamera(const GameManager& gm, engine::JsonValue& out) {
    out.Set("_cameraControlEnable", gm._cameraControlEnable)
        .Set("mainCamTargetTransform", NameOf(gm.mainCamTargetTransform))
        .Set("_mainCameraTargeting", gm._mainCameraTargeting)
        .Set("currentLerpDistance", gm.currentLerpDistance)
        .Set("_prevFOV", gm._prevFOV)
        .Set("peopleOnScreen", PeopleOnScreen(gm));
    if (gm.mainCam) out.Set("mainCam.fieldOfView", gm.mainCam->fieldOfView);
    if (gm.mainCamTransform) {
        out.Set("mainCamTransform.position", gm.mainCamTransform->Position())
            .Set("mainCamTransform.eulerAngles", gm.mainCamTransform->EulerAngles());
    }
}

void ReportRewardedAds(engine::JsonValue& out) {
    struct Flag {
        std::string_view name;
        const bool& value;
    };
    using Ads = ADMobRewardAD;
    const Flag flags[] = {
        {"ShowTestAD", Ads::ShowTestAD},
        {"ShowPeopleTimeAD", Ads::ShowPeopleTimeAD},
        {"ShowHintAD", Ads::ShowHintAD},
        {"ShowTimePlusAD", Ads::ShowTimePlusAD},
        {"ShowChargeEnergyAD", Ads::ShowChargeEnergyAD},
        {"ShowClearRewardAD", Ads::ShowClearRewardAD},
        {"ShowContinueAD", Ads::ShowContinueAD},
        {"EarnedTestReward", Ads::EarnedTestReward},
        {"EarnedPeopleTimeADReward", Ads::EarnedPeopleTimeADReward},
        {"EarnedHintADReward", Ads::EarnedHintADReward},
        {"EarnedTimePlusADReward", Ads::EarnedTimePlusADReward},
        {"EarnedChargeEnergyADReward", Ads::EarnedChargeEnergyADReward},
        {"EarnedClearRewardADReward", Ads::EarnedClearRewardADReward},
        {"EarnedContinueADReward", Ads::EarnedContinueADReward},
        {"LoadedTestAD", Ads::LoadedTestAD},
        {"LoadedPeopleTimeAD", Ads::LoadedPeopleTimeAD},
        {"LoadedHintAD", Ads::LoadedHintAD},
        {"LoadedTimePlusAD", Ads::LoadedTimePlusAD},
        {"LoadedChargeEnergyAD", Ads::LoadedChargeEnergyAD},
        {"LoadedClearRewardAD", Ads::LoadedClearRewardAD},
        {"LoadedContinueAD", Ads::LoadedContinueAD},
    };
    for (const Flag& flag : flags) out.Set(flag.name, flag.value);
    out.Set("nextADTime", Ads::nextADTime.ToString());
}

// The publisher SDK's side: what was asked for, shown and answered.
void ReportRewardedVideo(engine::JsonValue& out) {
    const auto* video =
        dynamic_cast<const engine::RewardedVideoStandIn*>(engine::RewardedVideo::Current());
    if (!video) return;
    const auto answer = video->LastAnswer();
    engine::JsonValue report = engine::JsonValue::MakeObject();
    report.Set("requests", video->Requests())
        .Set("shown", video->Shown())
        .Set("showing", video->IsShowing())
        .Set("ready", video->IsReady())
        .Set("lastAnswer",
             answer ? engine::JsonValue(engine::VideoAnswerName(*answer)) : engine::JsonValue());
    if (const auto* scripted = dynamic_cast<const engine::ScriptedRewardedVideo*>(video))
        report.Set("nextAnswer", engine::VideoAnswerName(scripted->NextAnswer()));
    out.Set("rewardedVideo", std::move(report));
}

}  // namespace

void ReportGameState(engine::JsonValue& out) {
    if (GameManager* gm = GameManager::Instance()) {
        ReportSavedProgress(*gm, out);
        ReportPlay(*gm, out);
        ReportStagePlay(*gm, out);
        ReportEnergy(*gm, out);
        ReportCamera(*gm, out);
    }
    if (ADMobRewardAD::Instance()) {
        ReportRewardedAds(out);
        ReportRewardedVideo(out);
    }
    if (const SoundManager* sound = SoundManager::Instance()) {
        out.Set("_soundVolume", sound->SoundVolume())
            .Set("_bgmMute", sound->BGMMute())
            .Set("_fxMute", sound->FXMute());
    }
    if (const AppInfomation* app = AppInfomation::Instance()) {
        out.Set("countryCode", CountryName(app->countryCode))
            .Set("countryIndex", app->countryIndex)
            .Set("prevCountryIndex", app->prevCountryIndex);
    }
}

}  // namespace game
