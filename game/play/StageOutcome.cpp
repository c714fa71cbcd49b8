// How a stage play ends and how the player leaves it: the clear and its reward (tripled by a
// video), the time over with its one continue (bought by a video), the defeat, the give-up, the
// retry and the way back to the lobby. Every way back releases the stage play the same way, and
// each handler acts once: a second press of a result button neither pays nor spends again.
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraTweens.h"
#include "engine/routine/Yielders.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/ads/ADMobRewardAD.h"
#include "game/core/DataManager.h"
#include "game/core/GameManager.h"
#include "game/neighbours/People.h"
#include "game/sound/SoundManager.h"
#include "game/ui/UIManager.h"

namespace game {
namespace {

// Gold paid by both Retry and GoToLobby, the two ways out that don't go through a clear reward.
constexpr int LeavingBonusGold = 10;
// Multiplies the whole clear reward, so the video replaces the plain payment instead of adding to
// it: a reward of 50 pays 150.
constexpr int VideoRewardTimes = 3;
constexpr float ReturnSeconds = 0.5f;

// A plain function over the static flag, so that a predicate can poll it while the coroutine
// waits.
bool ClearRewardEarned() {
    return ADMobRewardAD::EarnedClearRewardADReward;
}
bool ContinueEarned() {
    return ADMobRewardAD::EarnedContinueADReward;
}

void ClickFX() {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayOneShotFX(sound->buttonFX);
}

// Undoes the waving and the stop of a found target, so it rejoins the crowd; a missing animator or
// agent is skipped.
void WanderAgain(People& target) {
    if (target.peopleAnimator) target.peopleAnimator->SetBool("isWaving", false);
    target.SetWandering(true);
    if (target.peopleNavAgent) target.peopleNavAgent->isStopped = false;
}

}  // namespace

// Reads the reward for the selected stage at its current level. A stage index outside the level
// list counts as level 0, but the index itself is passed on unchanged.
int GameManager::ClearRewardNow() const {
    const int level = _selectedStage >= 0 && _selectedStage < static_cast<int>(_stageLevel.size())
                          ? _stageLevel[_selectedStage]
                          : 0;
    return DataManager::Instance().ClearReward(_selectedStage, level);
}

// The target pointer is cleared before the follow routine stops and the camera object goes dark.
// Clear, defeat and release all come through here, so it must bear being called twice in one stage
// play.
void GameManager::StopTargetCamera() {
    targetTransform = nullptr;
    StopRoutine("FollowTargetCamera");
    if (targetCamTransform) targetCamTransform->GetGameObject().SetActive(false);
}

// Shared ending of every way back. Callers check ResultButtonMayAct and pay first, since this
// clears the state that check reads.
void GameManager::StageRelease() {
    // With _isStart false, ResultButtonMayAct refuses, which is what stops a second press from
    // paying again.
    _isPlay = _isStart = _continue = false;
    stagePlusTime = stagePlayTime = _hintCount = _timePlusCount = 0;
    StopRoutine("StageTimeCheck");
    // The clock may still be waiting for the camera to come free; that wait must not outlive the
    // stage play.
    StopRoutine("StageClockStart");
    StopTargetCamera();
    if (selectedPeople) {
        if (engine::Transform* mark = selectedPeople->peopleSelectedMark) {
            engine::Tweens::Kill(mark);
            mark->GetGameObject().SetActive(false);
        }
        selectedPeople = nullptr;
    }
    mainCamTargetTransform = nullptr;
    _mainCameraTargeting = false;
    if (mainCam && mainCamTransform) {
        engine::Tweens::FieldOfView(*mainCam, _prevFOV, ReturnSeconds);
        engine::Tweens::Rotate(*mainCamTransform, _prevMainCamEulerAngles, ReturnSeconds,
                               engine::RotateMode::Fast);
        // Camera control returns only once the move home has finished, half a second later, so the
        // player's input can't fight the tween.
        engine::Tweens::Move(*mainCamTransform, _prevMainCamPosition, ReturnSeconds)
            .OnComplete([this] { _cameraControlEnable = true; });
    }
    // Must run before targetPeople is cleared below, as that list is the only record used here of
    // who was drawn.
    for (People* target : targetPeople) WanderAgain(*target);
    if (UIManager* ui = UIManager::Instance()) {
        for (engine::GameObject* icon : ui->correctIconObjects)
            if (icon) icon->SetActive(false);
        if (ui->pickPanel) ui->pickPanel->SetActive(false);
    }
    targetPeople.clear();
}

// True while a stage play is still open, its clock is not running and the result panel has come to
// rest.
bool GameManager::ResultButtonMayAct() const {
    const UIManager* ui = UIManager::Instance();
    return _isStart && !StageClockRunning() && !(ui && ui->ResultPanelMoving());
}

// Shows the result only. _isStart stays set and no gold is paid until a reward button is pressed.
void GameManager::StageClear() {
    StopTargetCamera();
    if (UIManager* ui = UIManager::Instance()) ui->StageClear();
}

void GameManager::GetClearReward() {
    ClickFX();
    if (!ResultButtonMayAct() || correct < MaxCorrect()) return;
    SetGold(Gold() + ClearRewardNow());
    StageRelease();
    if (UIManager* ui = UIManager::Instance()) ui->GoToLobby();
}

void GameManager::ViewADClearReward() {
    ClickFX();
    if (!ResultButtonMayAct() || correct < MaxCorrect()) return;
    ADMobRewardAD::RequestPacedRewardedVideo(RewardKind::ClearReward, *this,
                                             "ShowClearRewardADCoroutine",
                                             [this] { return ShowClearRewardADCoroutine(); });
}

engine::Routine GameManager::ShowClearRewardADCoroutine() {
    co_await engine::Yielders::WaitUntil(engine::Predicate::Of(&ClearRewardEarned));
    // Spent before the checks, so a reward that comes too late can't satisfy the wait of a later
    // request.
    ADMobRewardAD::EarnedClearRewardADReward = false;
    // The plain reward may have been collected while the video played.
    if (!ResultButtonMayAct() || correct < MaxCorrect()) co_return;
    SetGold(Gold() + VideoRewardTimes * ClearRewardNow());
    StageRelease();
    if (UIManager* ui = UIManager::Instance()) ui->GoToLobby();
}

// Called by StageTimeCheck once the deadline has passed. The first time over offers the continue;
// after a continue has been used, it is a defeat.
void GameManager::TimeOver() {
    PickCancle();
    UIManager* ui = UIManager::Instance();
    // The clock loop tests the deadline before it redraws, so the text may still read "0 : 01"
    // here.
    if (ui && ui->stageTimerText) ui->stageTimerText->SetText("0 : 00");
    if (!_continue) {
        if (ui) ui->TimeOver();
    } else {
        StageOver();
    }
}

void GameManager::StageContinue() {
    ClickFX();
    UIManager* ui = UIManager::Instance();
    // The offer stands only while its countdown runs and no continue has been used.
    if (_continue || !ui || !ui->ContinueCounting()) return;
    ADMobRewardAD::RequestPacedRewardedVideo(RewardKind::Continue, *this, "ShowContinueADCoroutine",
                                             [this] { return ShowContinueADCoroutine(); });
}

engine::Routine GameManager::ShowContinueADCoroutine() {
    co_await engine::Yielders::WaitUntil(engine::Predicate::Of(&ContinueEarned));
    ADMobRewardAD::EarnedContinueADReward = false;
    UIManager* ui = UIManager::Instance();
    // Too late: the countdown ran out while the video played.
    if (_continue || !ui || !ui->ContinueCounting()) co_return;
    // Makes the next time over go straight to StageOver; StageRelease clears it for the next stage
    // play.
    _continue = true;
    ui->StageContinue();
}

void GameManager::StageOver() {
    StopTargetCamera();
    if (UIManager* ui = UIManager::Instance()) ui->StageOver();
}

void GameManager::GiveUp() {
    if (!StageClockRunning()) return;
    PickCancle();
    UIManager* ui = UIManager::Instance();
    if (ui) ui->CloseGameOptionPopupNow();  // the pause ends before the defeat shows
    // Left running, the clock loop would reach its deadline and call TimeOver on top of the
    // defeat.
    StopRoutine("StageTimeCheck");
    // The gauge drains by its own tween, which stopping the routine doesn't touch.
    if (ui && ui->stageTimerGauge) engine::Tweens::Kill(ui->stageTimerGauge);
    StageOver();
}

// Pays the leaving bonus and releases the old stage play before looking at the energy, so both
// happen even when there is too little to start again.
void GameManager::Retry() {
    ClickFX();
    if (!ResultButtonMayAct()) return;
    SetGold(Gold() + LeavingBonusGold);
    StageRelease();
    UIManager* ui = UIManager::Instance();
    if (!ui) return;
    if (ui->stageTimerText) {
        // A stage time of 90 shows as "1 : 30".
        FormatClock(_stringBuilder, stageTime);
        ui->stageTimerText->SetText({_stringBuilder.data(), _stringBuilder.size()});
    }
    // The gauge refills evenly over three seconds from wherever it stopped.
    if (ui->stageTimerGauge)
        engine::Tweens::Value(*ui->stageTimerGauge, static_cast<float>(stageTime), 3.0f)
            .SetEase(engine::Ease::Linear);
    if (Energy() < requiredEnergy) {
        // No point to spend: back to the lobby, where the refill popup can be seen.
        ui->GoToLobby();
        ui->OpenChargeEnergyPopup();
        return;
    }
    ui->StageRetry();
}

// Same payment and release as Retry, but with no energy check, since no new stage play follows.
void GameManager::GoToLobby() {
    ClickFX();
    if (!ResultButtonMayAct()) return;
    SetGold(Gold() + LeavingBonusGold);
    StageRelease();
    if (UIManager* ui = UIManager::Instance()) ui->GoToLobby();
}

}  // namespace game
