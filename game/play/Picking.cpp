// Picking a target: the camera has flown to a tapped neighbour and the pick panel asks. A right
// pick stamps the target's icon (it punches large in the middle and flies to its slot), makes
// the neighbour wave and adds five seconds; a wrong one shakes the camera and takes five away.
// Targets count only in the order they were drawn.
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/core/GameManager.h"
#include "game/neighbours/People.h"
#include "game/sound/SoundManager.h"
#include "game/ui/UIManager.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {

constexpr float PanelFadeSeconds = 0.3f;
constexpr float IconPunchSeconds = 0.3f;
constexpr float IconFlightSeconds = 0.5f;
constexpr float IconCentreScale = 10.0f;
constexpr float WrongShakeSeconds = 0.3f;

engine::CanvasGroup* GroupOf(engine::GameObject* panel) {
    return panel ? panel->GetComponent<engine::CanvasGroup>() : nullptr;
}

void PlayFX(const engine::AudioClip* SoundManager::*clip) {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayOneShotFX(sound->*clip);
}

// The panel stops taking presses at once and fades away.
void FadeOutPickPanel(engine::GameObject* panel) {
    if (!panel || !panel->ActiveSelf()) return;
    engine::CanvasGroup* group = GroupOf(panel);
    if (!group) {
        panel->SetActive(false);
        return;
    }
    group->blocksRaycasts = false;
    engine::Tweens::Kill(group);
    engine::Tweens::Fade(*group, 0.0f, PanelFadeSeconds).OnComplete([panel] {
        panel->SetActive(false);
    });
}

void Wave(People& target) {
    target.SetWandering(false);
    if (target.peopleNavAgent) target.peopleNavAgent->isStopped = true;
    if (engine::Animator* animator = target.peopleAnimator) {
        animator->SetBool("isWalking", false);
        animator->SetBool("isIdling", false);
        animator->SetBool("isTexting", false);
        animator->SetBool("isWaving", true);
    }
}

// The k-th found icon shows large in the middle of the screen, then flies into its slot from
// where it is, so the player sees it go.
void StampFoundIcon(UIManager& ui, int k) {
    if (k < 0 || k >= static_cast<int>(ui.correctIconTransforms.size()) ||
        k >= static_cast<int>(ui.correctIconObjects.size()) ||
        k >= static_cast<int>(ui.correctIconImages.size()) || !ui.canvasTransform)
        return;
    engine::Transform& icon = *ui.correctIconTransforms[k];
    engine::Transform* slot = icon.Parent();
    icon.SetParent(&ui.canvasTransform->GetTransform(), false);
    icon.SetLocalPosition(glm::vec3(0.0f));
    icon.SetLocalScale(glm::vec3(IconCentreScale));
    engine::Image& image = *ui.correctIconImages[k];
    image.SetAlpha(0.0f);
    ui.correctIconObjects[k]->SetActive(true);
    if (ui.correctParticle) {
        engine::GameObject& burst = ui.correctParticle->GetGameObject();
        if (burst.ActiveSelf()) burst.SetActive(false);
        burst.SetActive(true);
    }
    engine::Tweens::Kill(&icon);
    engine::Tweens::PunchScale(icon, glm::vec3(1.5f), IconPunchSeconds, 10, 1.0f);
    engine::Tweens::Fade(image, 1.0f, IconPunchSeconds).OnComplete([&icon, slot] {
        icon.SetParent(slot, true);
        engine::Tweens::LocalMove(icon, glm::vec3(0.0f), IconFlightSeconds);
        engine::Tweens::Scale(icon, 1.0f, IconFlightSeconds);
    });
}

}  // namespace

bool GameManager::PickPanelTakesPresses() const {
    UIManager* ui = UIManager::Instance();
    if (!ui || !ui->pickPanel) return true;  // nothing on screen to guard
    const engine::CanvasGroup* group = GroupOf(ui->pickPanel);
    return ui->pickPanel->ActiveInHierarchy() && (!group || group->blocksRaycasts);
}

void GameManager::Pick() {
    if (!StageClockRunning() || !mainCamTargetTransform || !PickPanelTakesPresses()) return;
    if (correct >= static_cast<int>(targetPeople.size())) return;
    UIManager* ui = UIManager::Instance();
    if (engine::CanvasGroup* group = ui ? GroupOf(ui->pickPanel) : nullptr)
        group->blocksRaycasts = false;
    if (mainCamTargetTransform != &targetPeople[correct]->GetTransform())
        WrongPick();
    else
        RightPick();
}

void GameManager::WrongPick() {
    PlayFX(&SoundManager::inCorrectFX);
    if (!mainCamTransform) {
        engine::Tweens::Value(&_pickSettleClock, 1.0f, WrongShakeSeconds).OnComplete([this] {
            WrongPickSettled();
        });
        return;
    }
    engine::Tweens::ShakePosition(*mainCamTransform, WrongShakeSeconds, glm::vec3(1.0f), 10, 90.0f,
                                  false, true)
        .SetEase(engine::Ease::Linear)
        .OnComplete([this] { WrongPickSettled(); });
}

// The shake is over: the seconds come off, unless the clock ended meanwhile (a time over or a
// give-up), when this pick no longer counts.
void GameManager::WrongPickSettled() {
    if (!StageClockRunning()) return;
    stageTimer = stageTimer.AddSeconds(_failTimeMinusSeconds);
    UIManager* ui = UIManager::Instance();
    if (ui) ui->ShowStageTimeChange(_failTimeMinusSeconds);
    if (stageTimer < engine::DateTime::Now()) {
        StopRoutine("StageTimeCheck");
        if (ui && ui->stageTimerGauge) {
            engine::Tweens::Kill(ui->stageTimerGauge);
            engine::Tweens::Value(*ui->stageTimerGauge, 0.0f, 0.5f);
        }
        TimeOver();
    } else {
        GaugeRefresh();
    }
    PickCancle();
}

void GameManager::RightPick() {
    PlayFX(&SoundManager::correctFX);
    Wave(*targetPeople[correct]);
    ++correct;
    UIManager* ui = UIManager::Instance();
    if (correct == MaxCorrect()) {
        StopRoutine("StageTimeCheck");
        stagePlayTime = WholeSecondsUp(StageTimeLeft());
        if (ui && ui->stageTimerGauge) engine::Tweens::Kill(ui->stageTimerGauge);
    } else {
        AddTimeBonus(_correctTimePlusSeconds);
    }
    if (ui) StampFoundIcon(*ui, correct - 1);
    const int found = correct;
    engine::Tweens::Value(&_pickSettleClock, 1.0f, IconPunchSeconds + IconFlightSeconds)
        .OnComplete([this, found] { RightPickSettled(found); });
}

// The icon has landed: the stage play is cleared, or the portrait turns to the next target.
void GameManager::RightPickSettled(int found) {
    if (!_isStart || found != correct) return;
    if (found >= MaxCorrect()) {
        StageClear();
        if (UIManager* ui = UIManager::Instance()) FadeOutPickPanel(ui->pickPanel);
        return;
    }
    if (found >= static_cast<int>(targetPeople.size())) return;
    targetTransform = &targetPeople[found]->GetTransform();
    PickCancle();
}

// Seconds added to the clock, never past a full clock; what is added counts into the time used.
void GameManager::AddTimeBonus(double seconds) {
    const engine::DateTime full = engine::DateTime::Now().AddSeconds(stageTime);
    int added = static_cast<int>(seconds);
    if (stageTimer.AddSeconds(seconds) <= full) {
        stageTimer = stageTimer.AddSeconds(seconds);
    } else {
        const double toFull = std::max((full - stageTimer).TotalSeconds(), 0.0);
        stageTimer = full;
        added = WholeSecondsUp(toFull);
    }
    stagePlusTime += added;
    if (UIManager* ui = UIManager::Instance()) ui->ShowStageTimeChange(added);
    GaugeRefresh();
}

void GameManager::GaugeRefresh() {
    UIManager* ui = UIManager::Instance();
    if (!ui || !ui->stageTimerGauge) return;
    engine::Slider* gauge = ui->stageTimerGauge;
    const float rest = std::max(static_cast<float>(StageTimeLeft()) - 0.5f, 0.0f);
    engine::Tweens::Kill(gauge);
    engine::Tweens::Value(*gauge, rest, 0.5f).OnComplete([gauge, rest] {
        engine::Tweens::Value(*gauge, 0.0f, rest).SetEase(engine::Ease::Linear);
    });
}

void GameManager::PickCancle() {
    if (selectedPeople) {
        if (engine::Transform* mark = selectedPeople->peopleSelectedMark) {
            engine::Tweens::Kill(mark);
            mark->GetGameObject().SetActive(false);
        }
        selectedPeople = nullptr;
    }
    mainCamTargetTransform = nullptr;
    if (UIManager* ui = UIManager::Instance()) FadeOutPickPanel(ui->pickPanel);
}

void GameManager::ShowPickPanel() {
    UIManager* ui = UIManager::Instance();
    if (!_isPlay || !StageClockRunning() || correct >= MaxCorrect() || !ui || !ui->pickPanel)
        return;
    engine::GameObject& panel = *ui->pickPanel;
    if (panel.ActiveSelf()) return;
    panel.SetActive(true);
    engine::CanvasGroup* group = GroupOf(&panel);
    if (!group) return;
    // The buttons take presses only once the panel is fully shown.
    group->blocksRaycasts = false;
    group->SetAlpha(0.0f);
    engine::Tweens::Kill(group);
    engine::Tweens::Fade(*group, 1.0f, PanelFadeSeconds).OnComplete([group] {
        group->blocksRaycasts = true;
    });
}

}  // namespace game
