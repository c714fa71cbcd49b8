// Registering the notification channels and passing the game's requests to the service.
#include "game/notify/NotificationConsole.h"

#include "engine/core/Log.h"
#include "engine/platform/notify/LocalNotifications.h"

#include <array>
#include <string>

namespace game {

namespace {

// Gives every game channel the same behaviour, so the callers supply just the id, name and
// description. A change to a flag here changes all three channels alike.
engine::NotificationChannel GameChannel(std::string_view id, std::string_view name,
                                        std::string_view description) {
    engine::NotificationChannel channel;
    channel.id = id;
    channel.name = name;
    channel.description = description;
    channel.showsBadge = true;
    channel.lights = false;
    channel.vibrates = true;
    channel.highPriority = false;
    channel.popsUp = true;
    channel.fullOnLockScreen = true;
    return channel;
}

}  // namespace

// Registration has to come before the first SendNotification, because the service hands out no
// notification until its channels are registered.
void NotificationConsole::Awake() {
    _service = engine::LocalNotifications::Current();
    // Asks through Service() instead of testing the pointer, so a platform without a service is
    // logged here at startup.
    if (!Service()) return;
    const std::array channels{
        GameChannel(energyChargeID, "Energy Full !", "Energy is full. Please hollo again!"),
        GameChannel(peopleTimeID, "New Neighbor !", "Collect coins and upgrade your town!"),
        GameChannel(reminderID, "Hollo !", "Collect coins and upgrade your town!"),
    };
    _service->Initialize(channels);
}

// Two calls are needed because dismissing removes what is already on display, while cancelling
// removes what is still waiting for its time.
void NotificationConsole::Start() {
    DismissAllNotifications();
    CancleAllNotifications();
}

// Each operation fetches the service through here and skips its work on null. The flag is set with
// the first warning and never cleared, so repeated sends and cancels don't fill the log. The
// pointer is not looked up again; only Awake assigns it.
engine::LocalNotifications* NotificationConsole::Service() {
    if (!_service && !_missingReported) {
        engine::Log::Warning(
            "this platform has no local-notification service; nothing will be scheduled");
        _missingReported = true;
    }
    return _service;
}

void NotificationConsole::SendNotification(std::string_view title, std::string_view body,
                                           engine::DateTime deliveryTime,
                                           std::string_view channelId, int id, int badgeNumber,
                                           bool reschedule, std::string_view smallIcon,
                                           std::string_view largeIcon) {
    engine::LocalNotifications* service = Service();
    if (!service) return;
    std::optional<engine::LocalNotification> notification = service->NewNotification();
    if (!notification) return;  // the service has not registered its channels
    notification->title = title;
    notification->body = body;
    notification->channelId = channelId.empty() ? reminderID : channelId;
    notification->deliveryTime = deliveryTime;
    notification->smallIcon = smallIcon;
    notification->largeIcon = largeIcon;
    // Zero is a real id, the daily reminder's, so only negative values leave the field as the
    // service made it. A later CancleNotification(id) finds the notification by this number, which
    // is why the game's senders pass fixed ids.
    if (id >= 0) notification->id = id;
    if (badgeNumber >= 0) notification->badgeNumber = badgeNumber;
    notification->reschedule = reschedule;
    // The notification is moved out, so it must not be read after this call.
    service->Schedule(std::move(*notification));
}

void NotificationConsole::CancleNotification(int id) {
    if (engine::LocalNotifications* service = Service()) service->Cancel(id);
}

void NotificationConsole::CancleAllNotifications() {
    if (engine::LocalNotifications* service = Service()) service->CancelAll();
}

void NotificationConsole::DismissNotification(int id) {
    if (engine::LocalNotifications* service = Service()) service->Dismiss(id);
}

void NotificationConsole::DismissAllNotifications() {
    if (engine::LocalNotifications* service = Service()) service->DismissAll();
}

}  // namespace game
