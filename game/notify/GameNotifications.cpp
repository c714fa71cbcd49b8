// The game's three notifications: the daily reminder, energy full and neighbour coins ready.
// Each sender first cancels its own kind, then schedules it again only when its own rule holds,
// so any caller may call any sender at any time. Leaving the app reschedules all three (the
// player is away exactly when energy fills and coins ripen); coming back takes them all away.
#include "engine/core/Log.h"
#include "game/core/GameManager.h"
#include "game/notify/NotificationConsole.h"
#include "game/notify/NotificationTimes.h"
#include "game/text/StringManager.h"

#include <cstddef>
#include <string_view>

namespace game {

namespace {

constexpr int kReminderId = 0;
constexpr int kEnergyChargeId = 1;
constexpr int kPeopleTimeId = 2;

std::string_view Text(std::string_view id) {
    StringManager* strings = StringManager::Instance();
    return strings ? strings->GetStringView(id) : id;
}

void Send(int id, std::string_view channel, std::string_view titleKey, std::string_view bodyKey,
          engine::DateTime at) {
    if (NotificationConsole* console = NotificationConsole::Instance())
        console->SendNotification(Text(titleKey), Text(bodyKey), at, channel, id);
}

void Cancel(int id) {
    if (NotificationConsole* console = NotificationConsole::Instance())
        console->CancleNotification(id);
}

}  // namespace

void GameManager::SendRemindNotification() {
    Cancel(kReminderId);
    Send(kReminderId, NotificationConsole::reminderID, "RemindNotificationTitle",
         "RemindNotificationBody", ReminderTime(engine::DateTime::Now()));
}

void GameManager::SendEnergyChargeNotification() {
    Cancel(kEnergyChargeId);
    const std::optional<engine::DateTime> full = EnergyFullTime(
        engine::DateTime::Now(), _lastEnergyTime, _energy, maxEnergy, EnergyChargeMinutes());
    if (!full) return;
    Send(kEnergyChargeId, NotificationConsole::energyChargeID, "EnergyChargeNotificationTitle",
         "EnergyChargeNotificationBody", *full);
}

void GameManager::SendPeopleTimeNotification() {
    Cancel(kPeopleTimeId);
    const int index = rewardTimePeopleIndex;
    if (index < 0 || static_cast<std::size_t>(index) >= _peopleRewardTimer.size()) {
        engine::Log::Warning(
            "rewardTimePeopleIndex {} is not a neighbour of the roster ({} timers); no coin "
            "notification is scheduled",
            index, _peopleRewardTimer.size());
        return;
    }
    const std::optional<engine::DateTime> at =
        PeopleTimeFireTime(engine::DateTime::Now(), _peopleRewardTimer[index]);
    if (!at) return;
    Send(kPeopleTimeId, NotificationConsole::peopleTimeID, "PeopleTimeNotificationTitle",
         "PeopleTimeNotificationBody", *at);
}

void GameManager::NotificationFocusChange(bool hasFocus) {
    NotificationConsole* console = NotificationConsole::Instance();
    if (hasFocus) {
        if (console) {
            console->DismissAllNotifications();
            console->CancleAllNotifications();
        }
        return;
    }
    SendNotificationsForAbsence();
}

void GameManager::SendNotificationsForAbsence() {
    SendRemindNotification();
    SendEnergyChargeNotification();
    SendPeopleTimeNotification();
}

void GameManager::OnApplicationQuit() {
    SendNotificationsForAbsence();
}

}  // namespace game
