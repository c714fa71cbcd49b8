// The waiting list shared by every local-notification backend.
#include "engine/platform/notify/LocalNotifications.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

// Keeps the waiting notifications sorted by delivery time, so a step needs to look only at the
// front of the list. Schedule inserts an entry in its place, Step reads the clock once and takes
// due entries off the front, and Deliver passes each to the backend's Show. Dismissals go straight
// to the backend and leave the waiting list as it is.
void LocalNotifications::Initialize(std::span<const NotificationChannel> channels) {
    _channels.assign(channels.begin(), channels.end());
    _initialized = true;
}

std::optional<LocalNotification> LocalNotifications::NewNotification() const {
    if (!_initialized) return std::nullopt;
    return LocalNotification{};
}

int LocalNotifications::Schedule(LocalNotification notification) {
    if (notification.id < 0) {
        // One above the highest waiting id, or 0 when nothing waits: with 2 and 5 waiting it gives
        // 6.
        int free = 0;
        for (const LocalNotification& waiting : _pending) free = std::max(free, waiting.id + 1);
        notification.id = free;
    }
    const bool knownChannel =
        std::any_of(_channels.begin(), _channels.end(),
                    [&](const NotificationChannel& c) { return c.id == notification.channelId; });
    if (!knownChannel)
        Log::Warning("notification {} names the unregistered channel '{}'; it shows all the same",
                     notification.id, notification.channelId);
    Cancel(notification.id);
    // Searched after Cancel, whose erase would invalidate the iterator. An equal time goes behind
    // those already there, so ties fire in scheduling order.
    const auto at = std::upper_bound(_pending.begin(), _pending.end(), notification.deliveryTime,
                                     [](DateTime time, const LocalNotification& waiting) {
                                         return time < waiting.deliveryTime;
                                     });
    const int id = notification.id;
    _pending.insert(at, std::move(notification));
    return id;
}

void LocalNotifications::Cancel(int id) {
    std::erase_if(_pending, [id](const LocalNotification& waiting) { return waiting.id == id; });
}

void LocalNotifications::CancelAll() {
    _pending.clear();
}

void LocalNotifications::Dismiss(int id) {
    Withdraw(id);
}

void LocalNotifications::DismissAll() {
    WithdrawAll();
}

void LocalNotifications::Step(float) {
    if (_pending.empty()) return;
    const DateTime now = DateTime::Now();
    while (!_pending.empty() && _pending.front().deliveryTime <= now) Deliver(0);
}

void LocalNotifications::Deliver(std::size_t index) {
    // The entry is out of the list before Show runs, so a backend that schedules or cancels from
    // there cannot disturb it.
    const LocalNotification due = std::move(_pending[index]);
    _pending.erase(_pending.begin() + static_cast<std::ptrdiff_t>(index));
    Show(due);
}

}  // namespace engine
