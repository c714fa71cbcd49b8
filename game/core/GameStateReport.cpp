// Reading the managers' fields into one JSON object.
#include "game/core/GameStateReport.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/physics/Collider.h"
#include "engine/platform/OpenAddress.h"
#include "engine/platform/notify/ScriptedLocalNotifications.h"
#include "engine/platform/publisher/LoginStandIn.h"
#include "engine/platform/publisher/RewardedVideoStandIn.h"
#include "engine/platform/publisher/ScriptedRewardedVideo.h"
#include "engine/platform/script/ScriptRunner.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"
#include "game/ads/ADMobRewardAD.h"
#include "game/ads/AdsReport.h"
#include "game/core/GameManager.h"
#include "game/neighbours/People.h"
#include "game/notify/NotificationConsole.h"
#include "game/share/ShareReport.h"
#include "game/sound/SoundManager.h"
#include "game/text/AppInfomation.h"
#include "game/ui/UIManager.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace game {

namespace {

// A null reference becomes an empty JSON value, so the key still appears in the report and reads
// as null instead of vanishing.
engine::JsonValue NameOf(const engine::Transform* transform) {
    if (!transform) return {};
    return engine::JsonValue(transform->GetGameObject().Name());
}

// The same rule for a neighbour: the object's name, or null when there is none, as for
// selectedPeople before anyone is picked.
engine::JsonValue NameOf(const People* person) {
    if (!person) return {};
    return engine::JsonValue(person->GetGameObject().Name());
}

// The switch has no default, so a compiler that checks enum switches can point out a newly added
// country. The return after it catches a value outside the enum and reports it as ETC. The views
// refer to string literals, so they stay valid after the call.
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

// Converts a vector item by item, keeping its order. The result starts as an explicit array, so an
// empty vector reads as [] and not as null; levels {2, 0, 1} read as [2,0,1].
template <class T, class Convert>
engine::JsonValue ListOf(const std::vector<T>& items, Convert convert) {
    engine::JsonValue list = engine::JsonValue::array();
    for (const T& item : items) list.push_back(convert(item));
    return list;
}

// Reads the progress through the manager's accessors and needs it non-const, unlike the other
// sections. The three lists keep their index order, so an entry's position in the report is its
// index in the manager's own list.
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
    // NameOf is overloaded, so its bare name can't be passed to ListOf, which has to deduce the
    // type of its converter. The lambda settles on the version for People.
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
    // A time span goes out as a plain number of seconds, while the points in time around it go out
    // as text.
    out["_energyTime"] = gm._energyTime.TotalSeconds();
    out["_focusOutTime"] = gm._focusOutTime.ToString();
    out["isLocationTutorial"] = gm.isLocationTutorial;
    out["isPeopleTutorial"] = gm.isPeopleTutorial;
}

// The stage play as the clock and the result screens see it: the time left, the targets still
// to find, which of its routines run and which of its screens show.
void ReportStagePlay(const GameManager& gm, engine::JsonValue& out) {
    out["stageTime"] = gm.stageTime;
    out["maxCorrect"] = gm.MaxCorrect();
    // Outside a started stage this reads 0.0 without asking for the time left. A script should
    // read _isStart beside it to tell a clock that ran down from a stage that isn't on.
    out["stageTimeLeft"] = gm._isStart ? gm.StageTimeLeft() : 0.0;
    out["StageTimeCheck"] = gm.StageClockRunning();
    out["FollowTargetCamera"] = gm.IsRoutineRunning("FollowTargetCamera");
    out["clearReward"] = gm.ClearRewardNow();
    // The keys above come from the game manager alone and are written by now. Without an interface
    // the ones below are left out altogether, which is different from reading false.
    const UIManager* ui = UIManager::Instance();
    if (!ui) return;
    // A screen that isn't wired reads false, the same as a hidden one. The test covers the whole
    // hierarchy, so a popup that is active itself but sits under a hidden parent also reads false.
    const auto shown = [](const engine::GameObject* object) {
        return object && object->ActiveInHierarchy();
    };
    out["ContinueTimer"] = ui->ContinueCounting();
    out["pickPanel"] = shown(ui->pickPanel);
    out["gameClearPopup"] = shown(ui->_gameClearPopupObject);
    out["gameContinuePopup"] = shown(ui->_gameContinuePopupObject);
    out["gameDefeatPopup"] = shown(ui->_gameDefeatPopupObject);
    out["chargeEnergyPopup"] = shown(ui->_chargeEnergyADPopupObject);
    // Both branches are made JsonValue because the conditional needs one common type. A missing
    // text object reads null, which keeps it apart from a text that is present but empty.
    out["stageTimerText"] =
        ui->stageTimerText ? engine::JsonValue(ui->stageTimerText->GetText()) : engine::JsonValue();
}

// Whether a tap at this screen point lands on the neighbour: in front of the camera, on the
// screen, clear of the interface and not behind another neighbour.
bool TapReaches(const GameManager& gm, const People& person, glm::vec2& point) {
    // The aim is the object's position raised by ScriptRunner's own offset instead of a number
    // kept here, so changing that constant moves this test with it. The caller must have made sure
    // that mainCam is set.
    const glm::vec3 middle =
        person.GetTransform().Position() + engine::ScriptRunner::CharacterMiddle;
    const glm::vec3 screen = gm.mainCam->WorldToScreenPoint(middle);
    // Written before any test, so the caller's point is filled in even when the answer is false;
    // it only means a usable tap when the answer is true.
    point = {screen.x, screen.y};
    // Depth has to be tested as well, since a point behind the camera can still project to
    // coordinates inside the screen. The far edges are exclusive: on a screen 1080 wide, x =
    // 1079.5 counts and x = 1080 does not.
    if (screen.z <= 0.0f || point.x < 0.0f || point.y < 0.0f ||
        point.x >= static_cast<float>(engine::Screen::Width()) ||
        point.y >= static_cast<float>(engine::Screen::Height()))
        return false;
    // The interface is asked before the ray is cast, because a neighbour under a button or panel
    // can be hit by the ray and still not get the tap.
    if (gm.IsPointerOverUIObject(point)) return false;
    // The ray sees the People layer only, up to 1000 units away, so objects on other layers don't
    // block it. It must hit this very neighbour: when two overlap on screen, the one behind fails
    // because the hit belongs to the one in front.
    engine::RaycastHit hit;
    const engine::LayerMask people = engine::Layers::MaskOf(engine::Layers::People);
    return engine::Physics::Raycast(gm.mainCam->ScreenPointToRay(point), 1000.0f, people, hit) &&
           hit.Object() == &person.GetGameObject();
}

// The neighbours in town a tap would reach now, nearest the middle of the screen first, so a
// script can pick one whatever the seed placed where.
engine::JsonValue PeopleOnScreen(const GameManager& gm) {
    std::vector<std::pair<float, const People*>> reachable;
    // With no main camera nobody can be tapped, and the report still carries an empty list. This
    // check also covers TapReaches, which uses the camera without testing it.
    if (gm.mainCam) {
        const glm::vec2 middle(engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.5f);
        for (const People* person : gm.people) {
            glm::vec2 point;
            // Inactive neighbours are dropped first, which spares them the projection and the ray.
            // What remains can cost a raycast each, every time the state is asked for.
            if (!person->GetGameObject().ActiveInHierarchy() || !TapReaches(gm, *person, point))
                continue;
            // The distance is in screen pixels: with the middle at (540, 960), a neighbour at
            // (570, 1000) is stored with 50.
            reachable.emplace_back(glm::distance(point, middle), person);
        }
    }
    // Only the distances are compared, never the pointers, and the sort is stable. Neighbours
    // equally far from the middle therefore keep their order in gm.people, and the result doesn't
    // depend on where objects lie in memory.
    std::stable_sort(reachable.begin(), reachable.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    engine::JsonValue names = engine::JsonValue::array();
    for (const auto& [distance, person] : reachable) names.push_back(NameOf(person));
    return names;
}

// The energy tuning, beside the saved energy, so a script can reckon the refill clock.
void ReportEnergy(const GameManager& gm, engine::JsonValue& out) {
    out["maxEnergy"] = gm.maxEnergy;
    out["requiredEnergy"] = gm.requiredEnergy;
    out["energyChargeTime"] = gm.energyChargeTime;
}

void ReportCamera(const GameManager& gm, engine::JsonValue& out) {
    out["_cameraControlEnable"] = gm._cameraControlEnable;
    out["mainCamTargetTransform"] = NameOf(gm.mainCamTargetTransform);
    out["_mainCameraTargeting"] = gm._mainCameraTargeting;
    out["currentLerpDistance"] = gm.currentLerpDistance;
    out["_prevFOV"] = gm._prevFOV;
    out["_prevMainCamPosition"] = gm._prevMainCamPosition;
    out["_prevMainCamEulerAngles"] = gm._prevMainCamEulerAngles;
    out["sinY"] = gm.sinY;
    out["cosY"] = gm.cosY;
    out["gapY"] = gm.gapY;
    // The camera and its transform are checked separately, and each adds its keys only when set.
    // The list of reachable neighbours is written either way.
    if (gm.mainCam) out["mainCam.fieldOfView"] = gm.mainCam->fieldOfView;
    out["peopleOnScreen"] = PeopleOnScreen(gm);
    if (gm.mainCamTransform) {
        out["mainCamTransform.position"] = gm.mainCamTransform->Position();
        out["mainCamTransform.eulerAngles"] = gm.mainCamTransform->EulerAngles();
    }
}

void ReportRewardedAds(engine::JsonValue& out) {
    struct Flag {
        std::string_view name;
        // A reference to the static flag, not a copy, so a row shows the value the flag has when
        // the loop below reads it.
        const bool& value;
    };
    using Ads = ADMobRewardAD;
    // Three groups of seven, shown, earned and loaded, with the same kinds of video in the same
    // order. A new kind needs a row in each group to be reported, as nothing gathers the flags by
    // itself.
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
    for (const Flag& flag : flags) out[flag.name] = flag.value;
    out["nextADTime"] = Ads::nextADTime.ToString();
}

// The publisher SDK's side: what was asked for, shown and answered.
void ReportRewardedVideo(engine::JsonValue& out) {
    // The cast gives null both when no video service is set and when the current one is of another
    // kind. Either way the rewardedVideo key is left out.
    const auto* video =
        dynamic_cast<const engine::RewardedVideoStandIn*>(engine::RewardedVideo::Current());
    if (!video) return;
    const auto answer = video->LastAnswer();
    engine::JsonValue report = engine::JsonValue::object();
    report["requests"] = video->Requests();
    report["shown"] = video->Shown();
    report["showing"] = video->IsShowing();
    report["ready"] = video->IsReady();
    // Null stands for no answer so far. The answer is tested before it is dereferenced, since it
    // may hold nothing.
    report["lastAnswer"] =
        answer ? engine::JsonValue(engine::VideoAnswerName(*answer)) : engine::JsonValue();
    // Only the scripted service knows its answer in advance, so the key's presence also tells a
    // script which service is running.
    if (const auto* scripted = dynamic_cast<const engine::ScriptedRewardedVideo*>(video))
        report["nextAnswer"] = engine::VideoAnswerName(scripted->NextAnswer());
    out["rewardedVideo"] = std::move(report);
}

// The id is not among the fields; ReportNotifications uses it as the key of this object.
engine::JsonValue ReportNotification(const engine::LocalNotification& notification) {
    engine::JsonValue report = engine::JsonValue::object();
    report["channel"] = notification.channelId;
    report["fireTime"] = notification.deliveryTime.ToString();
    report["title"] = notification.title;
    report["body"] = notification.body;
    return report;
}

// The id becomes the key as text, so number 7 is found under "7". Should two entries share an id,
// the later one replaces the earlier. An empty list gives {}.
engine::JsonValue ReportNotifications(const std::vector<engine::LocalNotification>& list) {
    engine::JsonValue report = engine::JsonValue::object();
    for (const engine::LocalNotification& notification : list)
        report[std::to_string(notification.id)] = ReportNotification(notification);
    return report;
}

// The local-notification service: what waits, by id, and (scripted) what shows.
void ReportLocalNotifications(engine::JsonValue& out) {
    const engine::LocalNotifications* service = engine::LocalNotifications::Current();
    // The service alone is not enough: a scene without the notification console reports nothing
    // here, even if notifications are waiting.
    if (!service || !NotificationConsole::Instance()) return;
    engine::JsonValue report = engine::JsonValue::object();
    report["initialized"] = service->IsInitialized();
    report["pending"] = ReportNotifications(service->Pending());
    // The same ids once more, as numbers in the service's own order. Unlike the keyed object, this
    // list keeps repeated ids.
    engine::JsonValue ids = engine::JsonValue::array();
    for (const engine::LocalNotification& notification : service->Pending())
        ids.push_back(notification.id);
    report["pendingIds"] = std::move(ids);
    if (const auto* scripted = dynamic_cast<const engine::ScriptedLocalNotifications*>(service))
        report["shown"] = ReportNotifications(scripted->Shown());
    out["notifications"] = std::move(report);
}

// The publisher SDK's sign-in: its state, what was asked and answered, and the scene it left
// the app in. The user id shows masked, as in the log.
void ReportLogin(engine::JsonValue& out) {
    const engine::PublisherLogin* login = engine::PublisherLogin::Current();
    if (!login) return;
    engine::JsonValue report = engine::JsonValue::object();
    report["state"] = login->LoginState();
    report["requests"] = login->Requests();
    engine::JsonValue results = engine::JsonValue::object();
    results["success"] = login->Successes();
    results["failure"] = login->Failures();
    results["logout"] = login->Logouts();
    report["results"] = std::move(results);
    // Masked before it enters the report, so the full id never reaches whoever reads the state.
    report["userId"] = engine::MaskUserId(login->UserId());
    if (const engine::Scene* scene = engine::Scene::Current())
        report["scene"] = scene->ActiveSceneIndex();
    if (const auto* standIn = dynamic_cast<const engine::LoginStandIn*>(login)) {
        report["answer"] = engine::LoginAnswerName(standIn->Answer());
        report["open"] = standIn->IsOpen();
        report["signingIn"] = standIn->IsSigningIn();
        report["failureShowing"] = standIn->IsShowingFailure();
    }
    out["login"] = std::move(report);
}

}  // namespace

// Most sections write straight into `out`, so their keys share one level and a repeated name would
// overwrite the earlier value. Login comes first and outside the manager checks because it has to
// show in scenes that hold none of the managers.
void ReportGameState(engine::JsonValue& out) {
    ReportLogin(out);
    if (GameManager* gm = GameManager::Instance()) {
        ReportSavedProgress(*gm, out);
        ReportPlay(*gm, out);
        ReportStagePlay(*gm, out);
        ReportEnergy(*gm, out);
        ReportCamera(*gm, out);
        ReportSharing(*gm, out);
    }
    // The flags are static and could be read without an instance. The check ties them, and the
    // video service with them, to scenes that really have the ad manager.
    if (ADMobRewardAD::Instance()) {
        ReportRewardedAds(out);
        ReportRewardedVideo(out);
    }
    ReportAds(out);
    if (const SoundManager* sound = SoundManager::Instance()) {
        out["_soundVolume"] = sound->SoundVolume();
        out["_bgmMute"] = sound->BGMMute();
        out["_fxMute"] = sound->FXMute();
    }
    ReportLocalNotifications(out);
    if (const AppInfomation* app = AppInfomation::Instance()) {
        out["countryCode"] = CountryName(app->countryCode);
        out["countryIndex"] = app->countryIndex;
        out["prevCountryIndex"] = app->prevCountryIndex;
    }
    // The options' pause and the rating button's store page.
    if (const UIManager* ui = UIManager::Instance()) {
        // The time scale belongs to the engine but is reported only along with the interface, so a
        // scene without a UIManager doesn't show it.
        out["timeScale"] = engine::Time::TimeScale();
        out["optionTime"] = ui->optionTime.ToString();
        out["openedAddresses"] = engine::OpenedAddresses();
    }
}

}  // namespace game
