// Time the stage clock does not count: a pause in the stage play's options and an absence from
// the app (in the background, or behind a full-screen video). The clock is a deadline, so each
// moves the deadline later by its length; where the two overlap (leaving the app with the options
// open) the shared seconds are credited once.
#include "engine/tween/Tween.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiTweens.h"
#include "game/core/GameManager.h"
#include "game/ui/UIManager.h"

#include <algorithm>

namespace game {

void GameManager::CreditStageClock(engine::DateTime from, engine::DateTime to) {
    // A span already credited in part starts where that credit ended.
    if (_stageClockCreditedUntil > from && _stageClockCreditedUntil <= to)
        from = _stageClockCreditedUntil;
    if (to <= from) return;
    stageTimer = stageTimer + (to - from);
    _stageClockCreditedUntil = to;
}

void GameManager::HoldStageClockAway() {
    UIManager* ui = UIManager::Instance();
    if (StageClockRunning() && ui && ui->stageTimerGauge) engine::Tweens::Kill(ui->stageTimerGauge);
}

void GameManager::ResumeStageClockFromAway(engine::DateTime now) {
    if (!StageClockRunning()) return;
    UIManager* ui = UIManager::Instance();
    const bool paused = ui && ui->GamePaused();
    // The options' close credits everything since they opened, the time away included.
    if (!paused) CreditStageClock(_focusOutTime, now);
    if (!ui || !ui->stageTimerGauge) return;
    const engine::DateTime clockStands = paused ? ui->optionTime : now;
    const double left = std::max((stageTimer - clockStands).TotalSeconds(), 0.0);
    engine::Tweens::Kill(ui->stageTimerGauge);
    engine::Tweens::Value(*ui->stageTimerGauge, 0.0f, static_cast<float>(left))
        .SetEase(engine::Ease::Linear);
}

}  // namespace game
