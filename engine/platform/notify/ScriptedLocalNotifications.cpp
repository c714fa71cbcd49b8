// The scripted local notifications: a list stands for the phone's notification shade.
#include "engine/platform/notify/ScriptedLocalNotifications.h"

namespace engine {

void ScriptedLocalNotifications::Show(const LocalNotification& notification) {
    Withdraw(notification.id);
    _shown.push_back(notification);
    ++_delivered;
}

void ScriptedLocalNotifications::Withdraw(int id) {
    std::erase_if(_shown, [id](const LocalNotification& shown) { return shown.id == id; });
}

}  // namespace engine
