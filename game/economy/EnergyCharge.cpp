// Energy that comes back one point at a time, also while the game is closed: the refill clock
// "EnergyChargeCheck", its catch-up after an absence, the lobby energy label and the refill
// video.
//
// While energy is below the maximum, LastEnergyTime is the moment the next point arrives; while
// full, the moment energy became full. A catch-up counts the point that fell due at that moment
// and every whole period after it, and keeps the schedule that was running, so closing the game
// never costs the player a point.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/routine/Yielders.h"
#include "engine/ui/Popup.h"
#include "engine/ui/Text.h"
#include "game/ads/ADMobRewardAD.h"
#include "game/core/GameManager.h"
#include "game/ui/UIManager.h"

#include <cstdint>
#include <iterator>
#include <string_view>

namespace game {

using engine::DateTime;
using engine::TimeSpan;

int GameManager::EnergyChargeMinutes() {
    if (energyChargeTime > 0) return energyChargeTime;
    if (!_energyChargeTimeWarned) {
        engine::Log::Warning(
            "energyChargeTime is {} minutes, which would refill energy at once; "
            "using 1 minute per point",
            energyChargeTime);
        _energyChargeTimeWarned = true;
    }
    return 1;
}

// ---- the refill clock -----------------------------------------------------------------------

engine::Routine GameManager::EnergyChargeCheck() {
    EnergyCatchUp(DateTime::Now());
    for (;;) {
        EnergyChargePass(DateTime::Now());
        co_await engine::Yielders::WaitForSeconds(1.0f);
    }
}

void GameManager::EnergyCatchUp(DateTime now) {
    if (_energy >= maxEnergy || now <= _lastEnergyTime) return;
    _energyTime = now - _lastEnergyTime;
    const std::int64_t period = EnergyChargePeriod().Ticks();
    const std::int64_t span = _energyTime.Ticks();
    // The point due at LastEnergyTime, and one more for every whole period since.
    const std::int64_t gained = 1 + span / period;
    if (gained < maxEnergy - _energy) {
        SetEnergy(_energy + static_cast<int>(gained));
        SetLastEnergyTime(now + TimeSpan(period - span % period));
        WriteEnergyChargingLabel(_lastEnergyTime - now);
    } else {
        SetLastEnergyTime(now);
        SetEnergy(maxEnergy);
        WriteEnergyFullLabel();
    }
    ShowEnergyLabel();
}

void GameManager::EnergyChargePass(DateTime now) {
    if (now < _lastEnergyTime) {
        if (_energy >= maxEnergy) {
            // Full with a full-since time still to come: the clock was turned back.
            SetLastEnergyTime(now);
            WriteEnergyFullLabel();
        } else {
            HoldNextEnergyPointWithinPeriod(now);
            WriteEnergyChargingLabel(_lastEnergyTime - now);
        }
        ShowEnergyLabel();
    } else if (_energy < maxEnergy) {
        SetEnergy(_energy + 1);
        if (_energy < maxEnergy) {
            SetLastEnergyTime(now + EnergyChargePeriod());
            WriteEnergyChargingLabel(_lastEnergyTime - now);
        } else {
            WriteEnergyFullLabel();
        }
        ShowEnergyLabel();
        SendEnergyChargeNotification();
    }
}

// A point is never more than one period away; a later one means the clock was turned back, and
// waiting for it would hold the player's energy for as long as the clock jumped.
void GameManager::HoldNextEnergyPointWithinPeriod(DateTime now) {
    const DateTime latest = now + EnergyChargePeriod();
    if (_lastEnergyTime <= latest) return;
    engine::Log::Warning(
        "next energy point was due at {}, more than {} minutes after now ({}); "
        "the clock was turned back, so it is due at {}",
        _lastEnergyTime, EnergyChargeMinutes(), now, latest);
    SetLastEnergyTime(latest);
}

void GameManager::OnApplicationFocus(bool hasFocus) {
    const DateTime now = DateTime::Now();
    if (!hasFocus) {
        _focusOutTime = now;
        HoldStageClockAway();
        NotificationFocusChange(false);
        return;
    }
    ResumeStageClockFromAway(now);
    if (now - _focusOutTime >= EnergyChargePeriod()) EnergyCatchUp(now);
    NotificationFocusChange(true);
}

// ---- the lobby energy label -----------------------------------------------------------------

void GameManager::WriteEnergyFullLabel() {
    _stringBuilder.clear();
    fmt::format_to(std::back_inserter(_stringBuilder), "{0} / {1}", _energy, maxEnergy);
}

// Only the minutes and seconds of the time left are shown; a wait of an hour or more reads as
// its minutes past the hour, which the label's small type has no room to say otherwise.
void GameManager::WriteEnergyChargingLabel(TimeSpan left) {
    _stringBuilder.clear();
    fmt::format_to(std::back_inserter(_stringBuilder), "{0} / {1} <size=70%>({2}:{3:02})</size>",
                   _energy, maxEnergy, left.Minutes(), left.Seconds());
}

void GameManager::ShowEnergyLabel() {
    UIManager* ui = UIManager::Instance();
    if (ui && ui->lobbyEnergyText)
        ui->lobbyEnergyText->SetText(
            std::string_view(_stringBuilder.data(), _stringBuilder.size()));
}

// ---- the refill video -----------------------------------------------------------------------

void GameManager::ChargeEnergyAD() {
    if (!ADMobRewardAD::LoadedChargeEnergyAD || ADMobRewardAD::nextADTime >= DateTime::Now()) {
        if (UIManager* ui = UIManager::Instance()) ui->OpenADNotReadyPopup();
        return;
    }
    ADMobRewardAD::ShowChargeEnergyAD = true;
    StopRoutine("ShowChargeEnergyADCoroutine");
    StartRoutine("ShowChargeEnergyADCoroutine", ShowChargeEnergyADCoroutine());
}

engine::Routine GameManager::ShowChargeEnergyADCoroutine() {
    co_await engine::Yielders::WaitUntil(
        engine::Predicate::Of(+[] { return ADMobRewardAD::EarnedChargeEnergyADReward; }));
    ADMobRewardAD::EarnedChargeEnergyADReward = false;
    SetLastEnergyTime(DateTime::Now());
    SetEnergy(maxEnergy);
    WriteEnergyFullLabel();
    ShowEnergyLabel();
    if (UIManager* ui = UIManager::Instance()) ui->OpenChargeEnergyPopup();
    SendEnergyChargeNotification();
}

}  // namespace game
