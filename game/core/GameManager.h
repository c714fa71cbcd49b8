// The game scene's central controller and the one owner of the player's saved progress.
// Every key it owns is written at once when its value changes. Operations of the other
// subsystems are members too and live in their subsystem's folder (locations/, neighbours/ …).
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Singleton.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Picture.h"
#include "engine/render/RenderTexture.h"
#include "engine/routine/Routine.h"
#include "engine/time/DateTime.h"
#include "engine/time/TimeSpan.h"
#include "game/ui/StoreAddress.h"

#include <fmt/format.h>
#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Camera;
class GameObject;
class Material;
class NavMeshObstacle;
class ParticleSystem;
class Transform;
}  // namespace engine

namespace game {

class People;
class Stage;

using StageChagneHandler = engine::Delegate;
using GoldChangeHandler = engine::Delegate;
using ScreenShotHandler = engine::Delegate;

struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

class GameManager : public engine::Singleton<GameManager> {
public:
    // ---- scene references ----------------------------------------------------------------
    engine::Material* skyBox = nullptr;
    engine::Transform* cloudTransform = nullptr;
    engine::Camera* mainCam = nullptr;
    engine::Transform* mainCamTransform = nullptr;
    engine::Transform* targetCamTransform = nullptr;
    engine::Transform* newPeopleCamTransform = nullptr;
    engine::ParticleSystem* upgradeParticle = nullptr;
    std::vector<People*> people;  // the roster; the index is the neighbour number
    std::vector<Stage*> stages;   // the locations; the index is the location number

    // ---- tuning the scene may set ----------------------------------------------------------
    int stageTime = 30;
    int basicPeopleCount = 50;
    int plusPeopleStep = 2;
    int basicPeopleListCount = 10;
    int plusPeopleListStep = 2;
    float lobbyZoomOutMin = 10;
    float lobbyZoomOutMax = 60;
    float stageZoomOutMin = 20;
    float stageZoomOutMax = 40;
    int maxEnergy = 10;
    int requiredEnergy = 1;
    int energyChargeTime = 20;  // minutes per energy point
    std::vector<Color32> skyColor{
        {0, 255, 234, 0}, {255, 255, 234, 0}, {0, 197, 255, 0}, {255, 197, 255, 0}};

    // ---- fixed tuning ----------------------------------------------------------------------
    static constexpr int maxHintCount = 2;
    static constexpr int maxTimePlusCount = 1;
    static constexpr int _timePlusSeconds = 30;
    static constexpr int _correctTimePlusSeconds = 5;
    static constexpr int _failTimeMinusSeconds = -5;
    static constexpr int reducePeopleTime = 1200;  // minutes a video takes off a coin timer
    static constexpr glm::vec3 _basicMainCamOffset{0, -25, 35};
    static constexpr glm::vec3 _targetOffset{0, 2.4f, -1.75f};
    static constexpr glm::vec3 _newPeopleOffset{1.2f, 1.7f, 1.2f};
    static constexpr glm::vec3 _mainCamTargetOffset{0, 6, -7};
    bool _cameraControlEnable = true;

    // ---- run-time state (not saved) --------------------------------------------------------
    bool _isStart = false;
    bool _isPlay = false;
    bool _isUpgrade = false;
    bool isScreenShotMode = false;
    std::vector<People*> targetPeople;
    int correct = 0;
    People* selectedPeople = nullptr;
    engine::Transform* targetTransform = nullptr;
    engine::DateTime stageTimer = engine::DateTime::Now();
    engine::DateTime _stageClockCreditedUntil;  // the end of the last span credited to the clock
    int stagePlayTime = 0;
    int stagePlusTime = 0;
    bool _continue = false;
    int _hintCount = 0;
    int _timePlusCount = 0;
    int peopleCount = 0;
    int rewardTimePeopleIndex = 0;
    engine::DateTime rewardTimePeopleAt;  // the coin time rewardTimePeopleIndex was chosen with
    engine::Transform* newPeopleTransform = nullptr;
    engine::Transform* mainCamTargetTransform = nullptr;
    bool _mainCameraTargeting = false;
    glm::vec3 _prevMainCamPosition{0.0f};
    glm::vec3 _prevMainCamEulerAngles{0.0f};
    float _prevFOV = 40.0f;
    float sinY = 0.0f;
    float cosY = 0.0f;
    float gapY = 0.0f;
    bool screenShotShare = false;
    std::vector<engine::NavMeshObstacle*> propObstacles;
    engine::TimeSpan _energyTime;
    engine::DateTime _focusOutTime = engine::DateTime::Now();
    bool isLocationTutorial = false;
    bool isPeopleTutorial = false;
    fmt::memory_buffer _stringBuilder;  // one reusable buffer for composed display texts

    // ---- events ----------------------------------------------------------------------------
    static inline engine::Event StageChange;    // a location was shown; neighbours re-place
    static inline engine::Event GoldChange;     // Gold was written
    static inline engine::Event ScreenShotEnd;  // a screenshot is ready

    // ---- saved progress --------------------------------------------------------------------
    bool IsPlay() const { return _isPlay; }
    bool IsStart() const { return _isStart; }
    void SetIsStart(bool value) { _isStart = value; }
    bool IsUpgrade() const { return _isUpgrade; }

    int Gold() const { return _gold; }
    void SetGold(int value);
    int Energy() const { return _energy; }
    void SetEnergy(int value);
    engine::DateTime LastEnergyTime() const { return _lastEnergyTime; }
    void SetLastEnergyTime(engine::DateTime value);
    int ClearStage() const { return _clearStage; }
    void SetClearStage(int value);
    int SelectedStage() const { return _selectedStage; }
    void SetSelectedStage(int value);
    std::vector<int>& StageLevel() { return _stageLevel; }
    std::vector<int>& PeopleRewardState() { return _peopleRewardState; }
    std::vector<engine::DateTime>& PeopleRewardTimer() { return _peopleRewardTimer; }

    int GetStageCount() const { return static_cast<int>(stages.size()); }

    // Upper bounds the load step holds saved numbers to (a damaged or edited store).
    static constexpr int MaxGold = 999'999'999;

    // ---- locations ---------------------------------------------------------------------------
    void StageSetting();
    void StageSelect(int index);
    static void ChangeLayers(engine::GameObject* go, std::string_view layerName);
    static void ChangeLayers(engine::GameObject* go, int layer);
    bool LocationTutorialCanOpen() const;
    void OpenLocationTutorial();
    void EndLocationTutorial();

    // ==== location upgrade (game/locations/) ====
    // The upgrade button: buys the selected location's next level with gold, refills energy and
    // runs the show of the new prop (or, for a level without one, only fills the gauges).
    // Refused while a show, a stage play, a camera flight to a neighbour or the new-neighbour
    // card holds the lobby, and for a level the price table has no price for.
    void StageLevelUp();
    // The end button of the show: flies the camera back to where it was and gives the lobby
    // back. Nothing unless a show is waiting for it.
    void StageLevelUpComplete();
    // Whether reaching this level brings a new neighbour to the town.
    bool NewPeopleArrive(int level) const;

private:
    bool UpgradeRefused() const;
    bool SaveUpgradePurchase(int location, int price, int level, bool refillEnergy);
    void FlyToUpgradeProp(int location, int level);
    void RevealUpgradeProp(int location, int level);
    void ShowUpgradeParticle(const glm::vec3& at);
    void ShowUpgradedLevel(int location, int level);
    void FillUpgradeGauges(int location, int level);
    void UpgradeGaugesFilled(int location, int level);
    void FlyBackFromUpgradeProp();
    void EndUpgradeShow();
    void UpgradeDone(int location, int level);
    engine::Routine ShowLevelUpCompleteButton();
    engine::Routine StageLevelUpWithoutProp(int location, int level);

    int _upgradeLocation = 0;          // the location of the show running now
    int _upgradeLevel = 0;             // the level it reached
    bool _upgradeAwaitingEnd = false;  // the end button shows and nothing else of the show runs

public:
    // ==== end of location upgrade ====

    // ---- neighbours ------------------------------------------------------------------------
    void PeopleSetting();

    // ==== neighbour rewards (game/neighbours/) ====
public:
    // A burst of `count` gold coins from pos (a world position, or a position in the coin
    // container when local) to the lobby's gold counter; started as a routine object.
    engine::Routine CoinEffect(glm::vec3 pos, int count, bool local);
    // The next neighbour of the roster arrives, with its card and its close-up.
    void GetNewPeople();
    // The new neighbour's card has closed: the neighbour joins the crowd.
    void CloseNewPeoplePopup();
    // Keeps the close-up camera at the arriving neighbour while its card shows.
    engine::Routine FollowNewPeopleCamera();
    // A slot's collect button: the coins of neighbour `index` when ready, else the video offer.
    void PeopleSelect(int index);
    // A tap on a ready neighbour's coin balloon in the town.
    void PeopleSelectBalloon(int index);
    // The collect-all button: every ready slotted neighbour's coins at once.
    void PeopleSelectAll();
    // A rewarded video takes reducePeopleTime minutes off neighbour `index`'s coin timer.
    void ViewPeopleReardAD(int index);

    bool IsPeopleReady(int index) const;
    int PeopleGradeRewardOf(int index) const;
    int PeopleGradeMinutesOf(int index) const;
    // How many neighbours a slot may draw from: the roster rule for the location selected now,
    // held within the present neighbours and the roster itself.
    int PeoplePickCount() const;
    void ShowCoinBalloon(int index, bool shown);

    // The neighbour tutorial: it points at the neighbour-list button, and ends with a collect.
    void OpenPeopleTutorial();
    void EndPeopleTutorial();

    // Neighbour keys that must change together (a collect's gold with the slot's new neighbour
    // and timer) are written between BeginPeopleSave and EndPeopleSave as one batch; outside a
    // save each write goes to the store at once.
    void BeginPeopleSave();
    bool EndPeopleSave();
    void SavePeopleInt(std::string_view key, int value);
    void SavePeopleText(std::string_view key, std::string_view value);
    void SetPeopleRewardTimer(int index, engine::DateTime at);
    void SetPeopleRewardState(int index, int state);

private:
    void CollectPeopleGold(int index);
    glm::vec3 CollectButtonPosition(int index) const;
    bool IsSlotted(int index) const;

    int _peopleSaveDepth = 0;
    std::optional<engine::PreferenceStore::Batch> _peopleBatch;
    fmt::memory_buffer _peopleKey;  // the key being written

public:
    // ==== end of neighbour rewards ====

    // ==== energy (game/economy/) ====
public:
    // The refill clock: once a second it grants the point that fell due, schedules the next one
    // and keeps the lobby energy label counting down; its first pass first catches up on the
    // points that came back while the game was closed. Started by name on the first frame.
    engine::Routine EnergyChargeCheck();
    // The energy-refill video, a button handler: asks for the video when one is loaded and the
    // video pacing has passed, otherwise shows the ad-not-ready notice.
    void ChargeEnergyAD();
    // Waits for the refill video to be earned, then fills energy up and toggles the popup.
    engine::Routine ShowChargeEnergyADCoroutine();
    // Minutes per energy point as the clock uses them: energyChargeTime, or 1 when the scene
    // set it to 0 or less.
    int EnergyChargeMinutes();

protected:
    // Losing focus notes the moment; regaining it after at least one charge period catches up
    // on the points that came back meanwhile (a phone does not run routines in the background).
    // A running stage clock does not count the time away.
    void OnApplicationFocus(bool hasFocus) override;

private:
    engine::TimeSpan EnergyChargePeriod() {
        return engine::TimeSpan::FromMinutes(EnergyChargeMinutes());
    }
    void EnergyCatchUp(engine::DateTime now);
    void EnergyChargePass(engine::DateTime now);
    void HoldNextEnergyPointWithinPeriod(engine::DateTime now);
    void WriteEnergyFullLabel();
    void WriteEnergyChargingLabel(engine::TimeSpan left);
    void ShowEnergyLabel();

    bool _energyChargeTimeWarned = false;  // the bad energyChargeTime was reported once
    // ==== end of energy ====

public:
    // ==== local notifications (game/notify/) ====
    // Each cancels its own notification and schedules it again when its rule holds: the
    // reminder at 18:00 (today when more than half an hour away, else tomorrow); energy full
    // when the last missing point comes back; neighbour coins at the latest slotted coin time,
    // when more than 5 minutes away.
    void SendRemindNotification();
    void SendEnergyChargeNotification();
    void SendPeopleTimeNotification();
    // Leaving schedules all three; coming back dismisses what shows and cancels what waits.
    void NotificationFocusChange(bool hasFocus);

protected:
    // Quitting is leaving too: the three notifications are scheduled as on focus loss.
    void OnApplicationQuit() override;

private:
    void SendNotificationsForAbsence();
    // ==== end of local notifications ====

public:
    // ==== rewarded videos (game/ads/) ====
    // The pacing countdown on every rewarded-video button, once a second: the lobby's refill
    // and neighbour buttons always, the hint and extra-time buttons while a stage play shows;
    // usable again once the pacing time has passed. Started by name on the first frame.
    engine::Routine ADTimeCheck();
    // One pass of it.
    void ADTimeCheckPass();

private:
    void HoldADPacingWithinItsLength(engine::DateTime now);
    void ShowADCountdown(engine::TimeSpan remaining);
    void ShowADReady();

public:
    // ==== end of rewarded videos ====

protected:
    void Awake() override;
    void Start() override;

private:
    void LoadProgress();
    void HoldSavedProgressInRange();
    engine::DateTime ReadDateTime(std::string_view key) const;
    void StartCloudTurn();
    engine::Routine SkyColorChange();
    void ApplyPropReplacement(int location, int shownProp);

    int _gold = 0;
    int _energy = 0;
    engine::DateTime _lastEnergyTime;
    int _clearStage = -1;
    int _selectedStage = 0;
    std::vector<int> _stageLevel;
    std::vector<int> _peopleRewardState;
    std::vector<engine::DateTime> _peopleRewardTimer;

    // ==== stage play (game/play/) ====
public:
    // Chooses maxCorrect different targets among the first peopleCount neighbours, in the order
    // they are to be found, and points the target camera at the first; false (and nothing
    // changed) when the location has fewer candidates than targets.
    bool TargetSetting();
    // Whether a stage play here could draw its targets now.
    bool CanDrawTargets() const;
    // The end of the intro: the clock starts, at once or as soon as the camera holds nothing.
    void GameStart();
    // The stage clock: shows the time left every frame and declares the time over.
    engine::Routine StageTimeCheck();
    // The pick panel's confirm: the selected neighbour against the target now sought.
    void Pick();
    // The pick panel's cancel: the selection goes, the camera flies back, the panel fades.
    void PickCancle();
    // The camera has reached a neighbour tapped during the clock: the pick panel fades in.
    void ShowPickPanel();
    void StageClear();
    void GetClearReward();
    void ViewADClearReward();
    engine::Routine ShowClearRewardADCoroutine();
    void TimeOver();
    void StageContinue();
    engine::Routine ShowContinueADCoroutine();
    void StageOver();
    void GiveUp();
    void Retry();
    void GoToLobby();
    void Hint();
    engine::Routine ShowHintADCoroutine();
    void TimePlus();
    engine::Routine ShowTimePlusADCoroutine();

    // Targets of the selected location (its maxCorrect; 0 without a location).
    int MaxCorrect() const;
    // Seconds left on the stage clock now (negative once it has run out).
    double StageTimeLeft() const;
    bool StageClockRunning() const { return IsRoutineRunning("StageTimeCheck"); }
    // Moves the stage clock's end later by the part of [from, to] not credited yet: a pause in
    // the options and an absence from the app may overlap, and each second counts once. A
    // backward span (the wall clock turned back) credits nothing.
    void CreditStageClock(engine::DateTime from, engine::DateTime to);
    // Away from the app (or behind a video) the clock's gauge must not drain on its own.
    void HoldStageClockAway();
    // Back: the time away is credited, unless the options pause is open and credits it on close.
    void ResumeStageClockFromAway(engine::DateTime now);
    // The help buttons' rule: uses left and no video countdown showing.
    bool HintADUsable() const;
    bool TimePlusADUsable() const;
    // "{0} : {1:00}" of whole seconds: minutes, then the seconds 0 … 59 in two digits.
    static void FormatClock(fmt::memory_buffer& out, int totalSeconds);
    // Seconds rounded up: any fraction counts as a full second.
    static int WholeSecondsUp(double seconds);

    // The clear reward of the selected location at its level now.
    int ClearRewardNow() const;

private:
    void StageRelease();
    bool ResultButtonMayAct() const;
    void GaugeRefresh();
    void StopTargetCamera();
    void WrongPick();
    void WrongPickSettled();
    void RightPick();
    void RightPickSettled(int found);
    void AddTimeBonus(double seconds);
    void ShowStageTimeLeft();
    void PulseStageTimer(int wholeSeconds);
    bool CameraHoldsNothing() const { return mainCamTargetTransform == nullptr; }
    bool PickPanelTakesPresses() const;
    bool HintUsesLeft() const;
    engine::Routine StartClockWhenCameraFree();
    void RestartRoutine(std::string_view name, engine::Routine routine);

    int _shownClockSeconds = -1;
    float _pickSettleClock = 0.0f;  // times a right pick's icon flight  // the whole seconds on the
                                    // clock text, to pulse on a change
    // ==== end of stage play ====

    // ==== sharing (game/share/) ==============================================================
public:
    // The shutter, after the interface manager hid the screen-shot screen: the camera sound
    // and the capture at the end of this frame. Refused while a picture waits or is being taken.
    void ScreenShot();
    // The share button: the waiting picture goes to the share sheet.
    void ShareScreenShot();
    // The cancel button: the waiting picture is dropped and the shutter comes back.
    void ScreenCancle();
    // The link button: the store page's address goes to the share sheet at the end of the frame.
    void ShareURL();
    // Captures the frame without the screen-shot screen, shows the picture and waits for the
    // share (a share that could not be written keeps the picture waiting).
    engine::Routine TakeSSAndShare();
    engine::Routine URLShare();
    // A capture has been made and waits to be shared or dropped (with or without a picture).
    bool ScreenShotWaiting() const { return _screenShotWaiting; }
    // The waiting capture's picture; null when none waits or the platform gave none.
    const engine::Picture* ScreenShotPicture() const {
        return _screenShotPicture.Empty() ? nullptr : &_screenShotPicture;
    }

    // The store page's address, the text of the link share: the one setting the rating button
    // opens too.
    std::string storePageAddress{StoreAddress};

    static constexpr std::string_view ShareSubject = "Lookabout! Hollo!";
    static constexpr std::string_view ShareText = "Hollo!";

private:
    bool ScreenShotShareAsked() const { return screenShotShare; }
    void CaptureScreenShot();
    bool SendScreenShot();
    void ReleaseScreenShot();

    engine::Picture _screenShotPicture;  // the waiting capture (empty: none, or none given)
    engine::RenderTexture _screenShotTexture{0, 0};  // shows it in screenShotImage
    bool _screenShotWaiting = false;
    // ==== end of sharing ====================================================================

    // ==== camera and touch (game/camera/) ====================================================
public:
    // The touch camera over the town: one pass a frame over the pointer, the touches and the
    // wheel; started by name on the first frame and never ended.
    engine::Routine CameraControl();
    // Narrows the view by `increment` degrees (negative widens it) within the bounds of the lobby
    // or, once a stage play has started, of the stage play; nothing while the camera is tweened.
    void zoom(float increment);
    // The interface under the pointer or a screen point: whether there is any, and the topmost.
    bool IsPointerOverUIObject() const;
    bool IsPointerOverUIObject(glm::vec2 screenPoint) const;
    engine::GameObject* GetPointerOverUIObject() const;
    engine::GameObject* GetPointerOverUIObject(glm::vec2 screenPoint) const;

    // Flies the main camera to mainCamTargetTransform, holds it there and flies it back when
    // the target is cleared; started by name on the first frame.
    engine::Routine FollowMainCamera();
    // Keeps the small target camera on targetTransform; started and stopped by name with the
    // stage play.
    engine::Routine FollowTargetCamera();
    float currentLerpDistance = 0.0f;  // FollowMainCamera's share of the way to its goal, 0..1

private:
    static constexpr float DragHeight = 25.0f;
    static constexpr float TouchDepth = 10.0f;
    static constexpr float DefaultLimitDistance = 28.0f;

    bool CameraReady() const { return mainCam && mainCamTransform; }
    bool MainCameraMayFollow() const { return _isPlay || !isScreenShotMode; }
    float LimitDistance() const;
    void CameraPress();
    bool CameraTwoFingers();
    void CameraTwoFingerTurn(float degrees);
    void CameraDrag();
    void CameraRelease();
    void CameraTap();
    void SelectPeople(People& person);
    void LobbyPeopleTap(People& person);
    void FollowCameraTarget();
    void FlyBackFromCameraTarget();

    bool _uiClick = false;
    bool _drag = false;
    bool _dragOver = false;
    bool _twoTouch = false;
    glm::vec3 _curTouchPosition{0.0f};   // pointer (x, y) at the touch depth
    glm::vec3 _prevTouchPosition{0.0f};  // the same, last frame
    glm::vec3 _dragVector{0.0f};         // this frame's world motion of the pointer, reversed
    glm::vec3 _dragNextPosition{0.0f};
    engine::Touch _touchZero;
    engine::Touch _touchOne;
    glm::vec2 _touchZeroPrevPos{0.0f};
    glm::vec2 _touchOnePrevPos{0.0f};
    glm::vec2 _touchZeroDeltaPosition{0.0f};
    glm::vec2 _touchOneDeltaPosition{0.0f};
    float _prevMagnitude = 0.0f;     // squared pixels between the fingers, last frame
    float _currentMagnitude = 0.0f;  // the same, this frame
    engine::Ray _ray;
    engine::RaycastHit _hit;
    mutable std::vector<engine::GameObject*> _pointerHits;  // reused by the interface hit test
    // ==== end of camera and touch ============================================================
};

}  // namespace game
