// The device's local-notification service, as the game sees it on every platform: channels
// registered once, notifications scheduled for a wall-clock moment by id, cancelled while they
// wait, and dismissed once they show.
//
// A notification id names one kind: scheduling an id again replaces the waiting one, and a kind
// that already shows is replaced in place when it fires again rather than stacking. The waiting
// list is kept here, in the process, and polled once a frame (a frame service): a due entry
// leaves the list and is handed to the backend to show. The loop keeps polling while the window
// is unfocused or minimised, so a notification still arrives while the player is away.
//
// Until Initialize has run, the service gives no notifications: NewNotification answers none,
// and a game that asks does nothing (as a phone's service does before its channels exist).
//
// Implementations: the desktop one shows them through the session's notification service; the
// scripted one keeps what showed in a list for tests and scripted play.
#pragma once

#include "engine/platform/FrameLoop.h"
#include "engine/time/DateTime.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

// How a channel shows its notifications; every channel of the game uses the same settings.
struct NotificationChannel {
    std::string id;           // what a notification names to go on this channel
    std::string name;         // shown to the player in the system's notification settings
    std::string description;  // the settings' line under the name
    bool showsBadge = true;   // the app icon gets a dot while one shows
    bool lights = false;      // the device's notification light
    bool vibrates = true;
    bool highPriority = false;
    bool popsUp = true;            // shown over other apps as it arrives
    bool fullOnLockScreen = true;  // title and body visible on the lock screen
};

struct LocalNotification {
    int id = -1;  // the kind; negative asks the service for a fresh one
    std::string channelId;
    std::string title;
    std::string body;
    DateTime deliveryTime;
    std::string smallIcon;
    std::string largeIcon;
    std::optional<int> badgeNumber;
    bool reschedule = false;  // kept for a device restart (no desktop honours it)
};

class LocalNotifications : public IFrameService {
public:
    ~LocalNotifications() override = default;

    // Registers the channels; a second call replaces them.
    void Initialize(std::span<const NotificationChannel> channels);
    bool IsInitialized() const { return _initialized; }
    const std::vector<NotificationChannel>& Channels() const { return _channels; }

    // A notification to fill in and schedule; none before Initialize.
    std::optional<LocalNotification> NewNotification() const;
    // Waits for its delivery time; an entry with the same id waiting already is replaced. A
    // notification without an id gets the next free one. Returns the id it waits under.
    int Schedule(LocalNotification notification);
    void Cancel(int id);
    void CancelAll();
    // Removes a showing notification, or all of them.
    void Dismiss(int id);
    void DismissAll();

    // What waits, in delivery order (earliest first).
    const std::vector<LocalNotification>& Pending() const { return _pending; }

    // Hands every entry whose delivery time has come to the backend. Allocates nothing while
    // none is due.
    void Step(float deltaTime) override;

    // The service in use; null where the platform has none.
    static LocalNotifications* Current() { return _current; }
    static void SetCurrent(LocalNotifications* service) { _current = service; }

protected:
    // Shows a notification now, replacing the showing one of the same id.
    virtual void Show(const LocalNotification& notification) = 0;
    // Takes a showing notification away; an id that does not show is no fault.
    virtual void Withdraw(int id) = 0;
    virtual void WithdrawAll() = 0;

private:
    void Deliver(std::size_t index);

    std::vector<NotificationChannel> _channels;
    std::vector<LocalNotification> _pending;  // sorted by delivery time
    bool _initialized = false;
    static inline LocalNotifications* _current = nullptr;
};

}  // namespace engine
