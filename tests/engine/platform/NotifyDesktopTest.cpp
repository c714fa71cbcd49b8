// The desktop notifications against a private session bus this test starts, with a small
// notification service of its own on it: what is sent (title, escaped body, app name), a kind
// fired again replacing its bubble, dismissing closing it, and a bus without any service
// logging once and keeping the waiting list working.
#include "engine/platform/notify/dbus/DesktopNotifications.h"
#include "engine/time/Clock.h"
#include "tests/support/WarningLog.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using engine::DateTime;
using engine::TimeSpan;

// A dbus-daemon of our own, ended with the test.
class PrivateBus {
public:
    // Starts dbus-daemon as a child process with its output going into a pipe, and reads the bus
    // address from the first line it prints. If the pipe, the fork or the program fails, `address`
    // stays empty and the tests skip themselves.
    PrivateBus() {
        int out[2];
        if (pipe(out) != 0) return;
        _pid = fork();
        if (_pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--print-address",
                   static_cast<char*>(nullptr));
            // Reached only when the program could not be started. _exit ends the child at once,
            // without running the exit handlers or flushing the buffers it inherited from the test
            // process.
            _exit(127);
        }
        // The parent must close its copy of the write end. Otherwise fgets would wait forever when
        // the child ends without printing, since the pipe would never report its end.
        close(out[1]);
        FILE* reader = fdopen(out[0], "r");
        char line[512] = {};
        if (reader && std::fgets(line, sizeof line, reader)) address = line;
        if (!address.empty() && address.back() == '\n') address.pop_back();
        if (reader) std::fclose(reader);
    }
    ~PrivateBus() {
        // The check matters because kill with -1 would signal every process it may reach, and with
        // 0 the test's own process group.
        if (_pid > 0) {
            kill(_pid, SIGTERM);
            // Collects the ended child so that it does not stay behind as a zombie.
            waitpid(_pid, nullptr, 0);
        }
    }
    std::string address;  // empty when no daemon could start

private:
    pid_t _pid = -1;
};

// One record serves both kinds of call, and `member` says which. `replaces` belongs to Notify and
// `closed` to CloseNotification; fields that do not apply keep their defaults.
struct Received {
    std::string member;
    std::string app;
    std::uint32_t replaces = 0;
    std::string summary;
    std::string body;
    std::uint32_t closed = 0;
};

// The notification service on the private bus, on a thread of the test's own.
class FakeNotificationServer {
public:
    explicit FakeNotificationServer(const std::string& address) {
        sd_bus_new(&_bus);
        sd_bus_set_address(_bus, address.c_str());
        sd_bus_set_bus_client(_bus, 1);
        if (sd_bus_start(_bus) < 0) return;
        // The methods are registered before the name is requested, so whoever finds the name on
        // the bus also finds methods that answer.
        sd_bus_add_object_vtable(_bus, nullptr, "/org/freedesktop/Notifications",
                                 "org.freedesktop.Notifications", Table, this);
        if (sd_bus_request_name(_bus, "org.freedesktop.Notifications", 0) < 0) return;
        _thread = std::thread([this] {
            while (!_stop) {
                // A positive result means something was handled and more may be queued, so the
                // queue is emptied before waiting. The wait lasts at most 20 ms, which is how soon
                // `_stop` is noticed.
                if (sd_bus_process(_bus, nullptr) > 0) continue;
                sd_bus_wait(_bus, 20'000);
            }
        });
    }
    ~FakeNotificationServer() {
        // The thread has to be finished before the bus is closed, because it uses the bus in its
        // loop. After an early return from the constructor there is no thread to join.
        _stop = true;
        if (_thread.joinable()) _thread.join();
        sd_bus_flush_close_unref(_bus);
    }
    std::vector<Received> Calls() {
        // Returns a copy made under the lock, since the server's thread may add calls while the
        // test reads.
        std::lock_guard lock(_mutex);
        return _calls;
    }

private:
    static int Notify(sd_bus_message* m, void* self, sd_bus_error*) {
        auto& server = *static_cast<FakeNotificationServer*>(self);
        const char *app, *icon, *summary, *body;
        Received r;
        r.member = "Notify";
        // Reads only the first five arguments; actions, hints and timeout are left unread. The
        // strings belong to the message, so they are copied into the record.
        sd_bus_message_read(m, "susss", &app, &r.replaces, &icon, &summary, &body);
        r.app = app;
        r.summary = summary;
        r.body = body;
        std::lock_guard lock(server._mutex);
        server._calls.push_back(r);
        // A replacement keeps its number and a new bubble takes the next one. Counting starts from
        // 40, so the first is 41 and the second is 42, even if the first was replaced in between.
        return sd_bus_reply_method_return(m, "u", r.replaces ? r.replaces : ++server._next);
    }
    static int Close(sd_bus_message* m, void* self, sd_bus_error*) {
        auto& server = *static_cast<FakeNotificationServer*>(self);
        Received r;
        r.member = "CloseNotification";
        sd_bus_message_read(m, "u", &r.closed);
        std::lock_guard lock(server._mutex);
        server._calls.push_back(r);
        return sd_bus_reply_method_return(m, "");
    }
    static int Capabilities(sd_bus_message* m, void*, sd_bus_error*) {
        // Offering "body-markup" is what makes the client report ReadsMarkup. This call is not
        // recorded, so it does not disturb the counts the tests wait for.
        return sd_bus_reply_method_return(m, "as", 2, "body", "body-markup");
    }
    // Static because the bus keeps a pointer to the table for as long as the object is registered.
    static constexpr sd_bus_vtable Table[] = {
        SD_BUS_VTABLE_START(0),
        SD_BUS_METHOD("Notify", "susssasa{sv}i", "u", Notify, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("CloseNotification", "u", "", Close, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("GetCapabilities", "", "as", Capabilities, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_VTABLE_END};

    sd_bus* _bus = nullptr;
    std::thread _thread;
    std::atomic<bool> _stop{false};
    std::mutex _mutex;
    std::vector<Received> _calls;
    std::uint32_t _next = 40;
};

class NotifyDesktop : public ::testing::Test {
protected:
    NotifyDesktop() : clock(DateTime::FromLocal(2026, 6, 10, 12, 0, 0)) {
        // The clock stands still at a fixed time, so being due depends on the dates the tests set
        // and not on how long they run. The destructor unsets it because it is a member of this
        // fixture.
        engine::Clock::SetCurrent(&clock);
        if (bus.address.empty()) return;
        channel.id = "Reminder";
    }
    ~NotifyDesktop() override { engine::Clock::SetCurrent(nullptr); }

    engine::LocalNotification Due(int id, std::string title, std::string body) {
        engine::LocalNotification notification;
        notification.id = id;
        notification.channelId = "Reminder";
        notification.title = std::move(title);
        notification.body = std::move(body);
        notification.deliveryTime = clock.Now();
        return notification;
    }

    // Polls as the frame loop does until the server has seen `count` calls and our side has
    // read the replies (bounded, so a lost call fails the test instead of hanging it).
    std::vector<Received> PollUntil(engine::DesktopNotifications& desktop,
                                    FakeNotificationServer& server, std::size_t count) {
        // Gives up after 500 rounds of 2 ms, a little over a second.
        for (int i = 0; i < 500 && server.Calls().size() < count; ++i) {
            desktop.Step(0.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // These extra rounds also give a call that should not have been sent the time to arrive
        // and spoil the count.
        for (int i = 0; i < 20; ++i) {
            desktop.Step(0.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return server.Calls();
    }

    engine::ManualClock clock;
    PrivateBus bus;
    engine::NotificationChannel channel;
};

// A macro and not a function, because GTEST_SKIP returns only from the function it stands in, and
// that has to be the test body.
#define SKIP_WITHOUT_DBUS_DAEMON()                                                     \
    if (bus.address.empty())                                                           \
    GTEST_SKIP() << "dbus-daemon is not installed (Debian package dbus); the desktop " \
                    "notification backend is not tested"

TEST_F(NotifyDesktop, ADueNotificationIsSentWithItsBodyEscaped) {
    SKIP_WITHOUT_DBUS_DAEMON();
    // The service is started before the client, which needs to find it on the bus when it
    // connects.
    FakeNotificationServer server(bus.address);
    engine::DesktopNotifications desktop(bus.address);
    ASSERT_TRUE(desktop.IsConnected());
    EXPECT_TRUE(desktop.ReadsMarkup());
    desktop.Initialize(std::span(&channel, 1));
    desktop.Schedule(Due(1, "Energy <full>", "Tom & Jerry's <b>coins</b>"));
    const std::vector<Received> calls = PollUntil(desktop, server, 1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].member, "Notify");
    EXPECT_EQ(calls[0].app, "Lookabout");
    EXPECT_EQ(calls[0].replaces, 0u) << "a first bubble replaces nothing";
    EXPECT_EQ(calls[0].summary, "Energy <full>") << "a summary is plain text";
    EXPECT_EQ(calls[0].body, "Tom &amp; Jerry&apos;s &lt;b&gt;coins&lt;/b&gt;");
}

TEST_F(NotifyDesktop, AKindFiredAgainReplacesItsBubbleAndDismissClosesIt) {
    SKIP_WITHOUT_DBUS_DAEMON();
    FakeNotificationServer server(bus.address);
    engine::DesktopNotifications desktop(bus.address);
    desktop.Initialize(std::span(&channel, 1));
    desktop.Schedule(Due(0, "a", "first"));
    // Waits for the reply as well as the call: the client must know number 41 before the second
    // notification can ask to replace it.
    PollUntil(desktop, server, 1);
    desktop.Schedule(Due(0, "a", "second"));
    desktop.Schedule(Due(2, "b", "other kind"));
    std::vector<Received> calls = PollUntil(desktop, server, 3);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].replaces, 41u) << "the number the service gave the first";
    EXPECT_EQ(calls[2].replaces, 0u) << "another kind stacks beside it";
    desktop.Dismiss(0);
    desktop.Dismiss(0);  // gone already: nothing more is sent
    desktop.DismissAll();
    // Five calls in all: three notifications and two closings. DismissAll sends only 42, because
    // 41 was closed by the first Dismiss.
    calls = PollUntil(desktop, server, 5);
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[3].member, "CloseNotification");
    EXPECT_EQ(calls[3].closed, 41u);
    EXPECT_EQ(calls[4].closed, 42u);
}

TEST_F(NotifyDesktop, WithoutANotificationServiceItLogsOnceAndKeepsWorking) {
    SKIP_WITHOUT_DBUS_DAEMON();
    engine::test::WarningLog log;
    // The bus is running but no notification server is on it, so the client finds nobody to send
    // to.
    engine::DesktopNotifications desktop(bus.address);
    EXPECT_FALSE(desktop.IsConnected());
    desktop.Initialize(std::span(&channel, 1));
    desktop.Schedule(Due(1, "a", "b"));
    auto later = Due(2, "c", "d");
    later.deliveryTime = clock.Now() + TimeSpan::FromHours(1);
    desktop.Schedule(later);
    desktop.Step(0.0f);
    desktop.Dismiss(1);
    desktop.DismissAll();
    ASSERT_EQ(desktop.Pending().size(), 1u) << "the due one left the list; the later one waits";
    EXPECT_EQ(desktop.Pending()[0].id, 2);
    // One line for the whole run, although a notification came due and both dismiss calls were
    // made without a service.
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(log.Mentions("no notification service"));
}

// The ampersands that come from escaping must not be escaped again: "<" becomes "&lt;" and not
// "&amp;lt;".
TEST(NotifyMarkup, TheFiveMarkupCharactersAreEscaped) {
    EXPECT_EQ(engine::EscapeNotificationMarkup("a<b>&\"c\"'"),
              "a&lt;b&gt;&amp;&quot;c&quot;&apos;");
    EXPECT_EQ(engine::EscapeNotificationMarkup("Hollo !"), "Hollo !");
}

}  // namespace
