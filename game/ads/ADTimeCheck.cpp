// "ADTimeCheck": after a paced reward every rewarded-video button rests for twenty seconds and
// shows the whole seconds left ("0 : 19"); then it is usable again and reads "AD". The hint and
// extra-time buttons stay unusable once their stage play has used them up.
#include "engine/core/GameObject.h"
#include "engine/routine/Yielders.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ads/ADMobRewardAD.h"
#include "game/core/GameManager.h"
#include "game/ui/UIManager.h"

#include <iterator>
#include <string_view>

namespace game {
namespace {

void SetLabel(engine::Text* label, std::string_view text) {
    if (label) label->SetText(text);
}

// A lobby button during the countdown: unusable, its label the time left.
void RestLobbyButton(engine::Button* button, engine::Text* label, std::string_view text) {
    if (button && button->interactable) button->interactable = false;
    SetLabel(label, text);
}

// A lobby button once the countdown is over, written only on the change.
void ReadyLobbyButton(engine::Button* button, engine::Text* label) {
    if (!button || button->interactable) return;
    button->interactable = true;
    SetLabel(label, "AD");
}

// A stage play button during the countdown: its video icon gives way to the time left.
void RestPlayButton(engine::Button* button, engine::GameObject* icon, engine::Text* timeText) {
    if (!icon || !icon->ActiveSelf()) return;
    if (button) button->interactable = false;
    icon->SetActive(false);
    if (timeText) timeText->GetGameObject().SetActive(true);
}

void ReadyPlayButton(engine::Button* button, engine::GameObject* icon, engine::Text* timeText,
                     bool usable) {
    if (!icon || icon->ActiveSelf()) return;
    if (timeText) timeText->GetGameObject().SetActive(false);
    icon->SetActive(true);
    if (button) button->interactable = usable;
}

}  // namespace

engine::Routine GameManager::ADTimeCheck() {
    const engine::WaitForSeconds* second = engine::Yielders::WaitForSeconds(1.0f);
    for (;;) {
        ADTimeCheckPass();
        co_await second;
    }
}

void GameManager::ADTimeCheckPass() {
    const engine::DateTime now = engine::DateTime::Now();
    HoldADPacingWithinItsLength(now);
    if (ADMobRewardAD::nextADTime > now)
        ShowADCountdown(ADMobRewardAD::nextADTime - now);
    else
        ShowADReady();
}

// The pacing time is never more than one pacing length ahead: with the device clock turned back
// the buttons would otherwise rest for as long as the clock was moved.
void GameManager::HoldADPacingWithinItsLength(engine::DateTime now) {
    const engine::DateTime latest =
        now + engine::TimeSpan::FromSeconds(ADMobRewardAD::PacingSeconds);
    if (ADMobRewardAD::nextADTime > latest) ADMobRewardAD::nextADTime = latest;
}

void GameManager::ShowADCountdown(engine::TimeSpan remaining) {
    _stringBuilder.clear();
    fmt::format_to(std::back_inserter(_stringBuilder), "{} : {:02}", remaining.Minutes(),
                   remaining.Seconds());
    const std::string_view text(_stringBuilder.data(), _stringBuilder.size());
    UIManager* ui = UIManager::Instance();
    if (!ui) return;
    RestLobbyButton(ui->lobbyChargeEnergyButton, ui->lobbyChargeEnergyText, text);
    RestLobbyButton(ui->peopleRewardADButton, ui->peopleADButtonText, text);
    if (!_isStart) return;
    RestPlayButton(ui->hintADButton, ui->hintADIcon, ui->hintADTimeText);
    RestPlayButton(ui->timeADButton, ui->timeADIcon, ui->timeADTimeText);
    SetLabel(ui->hintADTimeText, text);
    SetLabel(ui->timeADTimeText, text);
}

void GameManager::ShowADReady() {
    UIManager* ui = UIManager::Instance();
    if (!ui) return;
    ReadyLobbyButton(ui->lobbyChargeEnergyButton, ui->lobbyChargeEnergyText);
    ReadyLobbyButton(ui->peopleRewardADButton, ui->peopleADButtonText);
    // The same rule the start of a stage play sets the help buttons by.
    ReadyPlayButton(ui->hintADButton, ui->hintADIcon, ui->hintADTimeText, HintADUsable());
    ReadyPlayButton(ui->timeADButton, ui->timeADIcon, ui->timeADTimeText, TimePlusADUsable());
}

}  // namespace game
