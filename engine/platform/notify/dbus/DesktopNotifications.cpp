// The desktop's local notifications through the session's notification service over D-Bus.
#include "engine/platform/notify/dbus/DesktopNotifications.h"

#include "engine/core/Log.h"

#include <systemd/sd-bus.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace engine {

namespace {

// Sends due notifications over the session bus and remembers the number the service gives each
// one. A constructor opens the bus and makes one blocking capability call, whose answer decides
// whether Show sends anything and whether bodies are escaped. Show then starts an asynchronous
// Notify call, and ReadBus, run after the waiting list in each Step, lets sd-bus hand the reply to
// NotifyReply, which stores the number in _shownIds. Show reads that map to replace a bubble, and
// Withdraw reads it to close one.
constexpr const char* Service = "org.freedesktop.Notifications";
constexpr const char* ObjectPath = "/org/freedesktop/Notifications";
constexpr const char* Interface = "org.freedesktop.Notifications";
constexpr const char* AppName = "Lookabout";
// The start-up question waits no longer than this for an answer.
constexpr std::uint64_t CapabilityTimeoutMicroseconds = 250'000;
constexpr std::uint8_t NormalUrgency = 1;
constexpr std::uint8_t CriticalUrgency = 2;

// What a Notify reply is for; freed by sd-bus with the call's slot.
struct NotifyCall {
    DesktopNotifications* self;
    int kind;
};

void FreeNotifyCall(void* userdata) {
    delete static_cast<NotifyCall*>(userdata);
}

}  // namespace

// Reads the answer to one Notify call.
struct NotifyReply {
    // Called from within sd_bus_process, so it runs on the thread that steps the service. An error
    // reply is only logged, and a number stored earlier for the kind stays in the map.
    static int Handle(sd_bus_message* reply, void* userdata, sd_bus_error*) {
        const auto* call = static_cast<const NotifyCall*>(userdata);
        if (sd_bus_message_is_method_error(reply, nullptr)) {
            const sd_bus_error* error = sd_bus_message_get_error(reply);
            Log::Warning("the notification service refused notification {}: {}", call->kind,
                         error && error->message ? error->message : "no reason given");
            return 0;
        }
        std::uint32_t number = 0;
        // A positive result means a value was really read; only then is the number worth keeping
        // for the next replacement or withdrawal.
        if (sd_bus_message_read(reply, "u", &number) > 0)
            call->self->_shownIds[call->kind] = number;
        return 0;
    }
};

// Goes over the source text once and writes to a second string, so the ampersands it adds are not
// escaped again: "R&D" grows from three characters to seven.
std::string EscapeNotificationMarkup(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            case '\'':
                escaped += "&apos;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

DesktopNotifications::DesktopNotifications() {
    sd_bus* bus = nullptr;
    const int result = sd_bus_open_user(&bus);
    // sd-bus returns failures as negative errno values, so the sign is turned before strerror
    // reads them.
    if (result < 0) {
        ReportUnavailable(std::string("no session bus: ") + std::strerror(-result));
        return;
    }
    Connect(bus);
}

// Each step runs only if the one before it succeeded, so result holds the first failure when the
// message is written.
DesktopNotifications::DesktopNotifications(const std::string& address) {
    sd_bus* bus = nullptr;
    int result = sd_bus_new(&bus);
    if (result >= 0) result = sd_bus_set_address(bus, address.c_str());
    // Has the connection introduce itself to a message bus, as opposed to a direct peer; it must
    // be set before the start.
    if (result >= 0) result = sd_bus_set_bus_client(bus, 1);
    if (result >= 0) result = sd_bus_start(bus);
    if (result < 0) {
        // The bus has not been handed to _bus yet, so the destructor would not release it. A null
        // pointer is accepted here, which covers a failed sd_bus_new.
        sd_bus_unref(bus);
        ReportUnavailable("the bus at " + address + " refused us: " + std::strerror(-result));
        return;
    }
    Connect(bus);
}

DesktopNotifications::~DesktopNotifications() {
    // Flushing first gives calls still queued, such as a last CloseNotification, a chance to leave
    // before the connection closes.
    if (_bus) sd_bus_flush_close_unref(_bus);
}

void DesktopNotifications::Connect(sd_bus* bus) {
    _bus = bus;
    AskCapabilities();
}

void DesktopNotifications::AskCapabilities() {
    sd_bus_message* call = nullptr;
    sd_bus_message* reply = nullptr;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    int result = sd_bus_message_new_method_call(_bus, &call, Service, ObjectPath, Interface,
                                                "GetCapabilities");
    if (result >= 0)
        result = sd_bus_call(_bus, call, CapabilityTimeoutMicroseconds, &error, &reply);
    // On failure _connected stays false, so Show sends nothing, while the bus itself is kept until
    // the destructor.
    if (result < 0) {
        ReportUnavailable(std::string("no notification service answers: ") +
                          (error.message ? error.message : std::strerror(-result)));
    } else {
        _connected = true;
        // The string read into this pointer belongs to the reply, so it is used only before the
        // reply is released below.
        const char* capability = nullptr;
        if (sd_bus_message_enter_container(reply, 'a', "s") >= 0) {
            while (sd_bus_message_read(reply, "s", &capability) > 0)
                if (std::strcmp(capability, "body-markup") == 0) _readsMarkup = true;
            sd_bus_message_exit_container(reply);
        }
        Log::Info("desktop notifications go to the session's notification service{}",
                  _readsMarkup ? " (markup escaped)" : "");
    }
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    sd_bus_message_unref(call);
}

void DesktopNotifications::ReportUnavailable(const std::string& why) {
    // Start-up and later bus failures share this flag, so at most one such line is logged in the
    // object's life.
    if (_unavailableReported) return;
    _unavailableReported = true;
    Log::Warning("{}; notifications are scheduled as usual but none will show", why);
}

void DesktopNotifications::Step(float deltaTime) {
    // The waiting list goes first, so that calls Show has just queued can move on in the same
    // frame.
    LocalNotifications::Step(deltaTime);
    ReadBus();
}

void DesktopNotifications::ReadBus() {
    if (!_bus) return;
    // Never waits: each call handles at most one message that is already here.
    for (int handled = 0; handled < 16; ++handled) {
        // A result of 0 means there is nothing left to do. The cap of 16 rounds keeps a busy bus
        // from holding up the frame; what remains is handled in the next one.
        const int result = sd_bus_process(_bus, nullptr);
        if (result < 0) {
            ReportUnavailable(std::string("the session bus failed: ") + std::strerror(-result));
            _connected = false;
            return;
        }
        if (result == 0) return;
    }
}

void DesktopNotifications::Show(const LocalNotification& notification) {
    // Deliver has already taken the entry off the waiting list, so without a connection it is
    // dropped and not tried again.
    if (!_connected) return;
    const auto channel =
        std::find_if(Channels().begin(), Channels().end(),
                     [&](const NotificationChannel& c) { return c.id == notification.channelId; });
    // A notification on an unregistered channel gets normal urgency.
    const bool high = channel != Channels().end() && channel->highPriority;
    const auto shown = _shownIds.find(notification.id);
    // Zero asks the service for a new bubble; another number names the one to replace.
    const std::uint32_t replaces = shown == _shownIds.end() ? 0 : shown->second;
    const std::string body =
        _readsMarkup ? EscapeNotificationMarkup(notification.body) : notification.body;

    sd_bus_message* call = nullptr;
    int result =
        sd_bus_message_new_method_call(_bus, &call, Service, ObjectPath, Interface, "Notify");
    // The arguments are variadic and must match the type string in order and width. Arrays start
    // with their count: 0 actions, then 1 hint made of its key, its variant type and its value.
    // The final -1 leaves the expiry time to the service.
    if (result >= 0)
        result = sd_bus_message_append(call, "susssasa{sv}i", AppName, replaces, "",
                                       notification.title.c_str(), body.c_str(), 0, 1, "urgency",
                                       "y", high ? CriticalUrgency : NormalUrgency, -1);
    sd_bus_slot* slot = nullptr;
    // Owned here until the call has been started. A failure on the way deletes it by hand; after
    // success the slot's destroy callback does so, and the two paths must stay exclusive to avoid
    // a double delete.
    auto* userdata = new NotifyCall{this, notification.id};
    if (result >= 0)
        result = sd_bus_call_async(_bus, &slot, call, NotifyReply::Handle, userdata, 0);
    if (result < 0) {
        delete userdata;
        Log::Warning("notification {} could not be sent: {}", notification.id,
                     std::strerror(-result));
    } else {
        sd_bus_slot_set_destroy_callback(slot, FreeNotifyCall);
        sd_bus_slot_set_floating(slot, 1);  // the bus keeps it until the reply
        // Gives up only the local reference; the floating slot lives on with the bus.
        sd_bus_slot_unref(slot);
    }
    sd_bus_message_unref(call);
}

// An id with no recorded number is skipped, which includes one whose Notify reply has not been
// read yet.
void DesktopNotifications::Withdraw(int id) {
    const auto shown = _shownIds.find(id);
    if (shown == _shownIds.end()) return;
    if (_connected)
        sd_bus_call_method_async(_bus, nullptr, Service, ObjectPath, Interface, "CloseNotification",
                                 nullptr, nullptr, "u", shown->second);
    // Erased even when no call was sent, since WithdrawAll loops until the map is empty and would
    // otherwise never end.
    _shownIds.erase(shown);
}

void DesktopNotifications::WithdrawAll() {
    while (!_shownIds.empty()) Withdraw(_shownIds.begin()->first);
}

}  // namespace engine
