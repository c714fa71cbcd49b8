// The game's door to the device's local notifications: it registers the three channels when it
// is created and schedules, cancels and dismisses on the service's behalf. Where the platform
// has no service every operation does nothing, and says so once in the log.
#pragma once

#include "engine/core/Singleton.h"
#include "engine/time/DateTime.h"

#include <string_view>

namespace engine {
class LocalNotifications;
}

namespace game {

class NotificationConsole : public engine::Singleton<NotificationConsole> {
public:
    static constexpr std::string_view energyChargeID = "EnergyCharge";
    static constexpr std::string_view peopleTimeID = "PeopleTime";
    static constexpr std::string_view reminderID = "Reminder";

    // Schedules one notification; an empty channel means the reminder's. id and badgeNumber are
    // left to the service when negative.
    void SendNotification(std::string_view title, std::string_view body,
                          engine::DateTime deliveryTime, std::string_view channelId, int id = -1,
                          int badgeNumber = -1, bool reschedule = false,
                          std::string_view smallIcon = "notify_icon_small",
                          std::string_view largeIcon = "notify_icon_big");
    void CancleNotification(int id);
    void CancleAllNotifications();
    void DismissNotification(int id);
    void DismissAllNotifications();

protected:
    void Awake() override;
    // A start is a return to the game: what an earlier session left waiting or showing goes,
    // before the managers' first frames schedule anew.
    void Start() override;

private:
    // The service to talk to, or null (logged once) where there is none.
    engine::LocalNotifications* Service();

    engine::LocalNotifications* _service = nullptr;
    bool _missingReported = false;
};

}  // namespace game
