// Local notifications on a desktop: the waiting list is polled on the frame loop (and on the
// minimised window's idle ticks), and a due notification is shown through the session's
// notification service (org.freedesktop.Notifications over D-Bus, through sd-bus).
//
// Each kind keeps the number the service gave its last notification and sends it as
// replaces_id, so a kind fired again replaces its bubble instead of stacking a second one (a
// kind fired twice before the service answered the first shows twice; the kinds fire minutes
// apart, so this is left so).
// A frame never waits on the bus: Notify and CloseNotification are sent as asynchronous calls
// and their replies are read when the next poll finds them. The only blocking call is the
// capability question at start-up (a short timeout, off the frame loop's hot path), which also
// says whether the service reads markup in bodies; when it does, texts are escaped.
//
// Without a session bus or a notification service (CI, a bare session) the log says so once;
// scheduling, cancelling and the waiting list keep working, and nothing is shown. The waiting
// list lives in the process: what is still waiting when the game ends is not shown later.
#pragma once

#include "engine/platform/notify/LocalNotifications.h"

#include <cstdint>
#include <string>
#include <unordered_map>

struct sd_bus;
struct sd_bus_slot;
struct sd_bus_message;

namespace engine {

class DesktopNotifications : public LocalNotifications {
public:
    // The user's session bus, or the bus at `address` (a private one in tests).
    DesktopNotifications();
    explicit DesktopNotifications(const std::string& address);
    DesktopNotifications(const DesktopNotifications&) = delete;
    DesktopNotifications& operator=(const DesktopNotifications&) = delete;
    ~DesktopNotifications() override;

    // Whether a notification service answered at start-up.
    bool IsConnected() const { return _connected; }
    bool ReadsMarkup() const { return _readsMarkup; }

    // Polls the waiting list, then reads whatever the bus has for us without waiting.
    void Step(float deltaTime) override;

protected:
    void Show(const LocalNotification& notification) override;
    void Withdraw(int id) override;
    void WithdrawAll() override;

private:
    void Connect(sd_bus* bus);
    void AskCapabilities();
    void ReportUnavailable(const std::string& why);
    void ReadBus();
    // The Notify reply's handler records the service's number for the kind here.
    friend struct NotifyReply;

    sd_bus* _bus = nullptr;
    bool _connected = false;
    bool _readsMarkup = false;
    bool _unavailableReported = false;
    // The service's number for the bubble each kind shows now.
    std::unordered_map<int, std::uint32_t> _shownIds;
    std::unordered_map<sd_bus_slot*, int> _awaitingReply;  // Notify calls not yet answered
};

// Escapes the characters a markup-reading notification service would read as markup.
std::string EscapeNotificationMarkup(const std::string& text);

}  // namespace engine
