// The local-notification service's waiting list: a kind scheduled again replaces the waiting
// one, cancelling one or all, delivery in time order on the frame that reaches it (not before),
// a shown kind replaced in place, dismissing, and nothing given before the channels exist.
#include "engine/platform/notify/ScriptedLocalNotifications.h"
#include "engine/time/Clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::DateTime;
using engine::LocalNotification;
using engine::TimeSpan;

// Each test schedules notifications on a service whose manual clock starts at a fixed noon, then
// reads its lists back as ids or titles. The fixture makes that clock the current one and
// registers the Reminder channel before a test body runs. Time moves through At, which sets the
// clock and then steps the service once, so a delivery follows from a frame the test asked for.
// Order matters in the expected id lists: waiting ones are compared by delivery time, shown ones
// by the order they were given.
const DateTime Noon = DateTime::FromLocal(2026, 6, 10, 12, 0, 0);

LocalNotification Kind(int id, int minutesAfterNoon, const char* title = "t") {
    LocalNotification notification;
    notification.id = id;
    notification.channelId = "Reminder";
    notification.title = title;
    notification.deliveryTime = Noon + TimeSpan::FromMinutes(minutesAfterNoon);
    return notification;
}

std::vector<int> Ids(const std::vector<LocalNotification>& list) {
    std::vector<int> ids;
    for (const LocalNotification& notification : list) ids.push_back(notification.id);
    return ids;
}

class NotifyService : public ::testing::Test {
protected:
    NotifyService() : clock(Noon) {
        engine::Clock::SetCurrent(&clock);
        engine::NotificationChannel channel;
        channel.id = "Reminder";
        // The span views the local channel as a range of one without copying it. Its id is the
        // channelId that Kind puts on each notification.
        service.Initialize(std::span(&channel, 1));
    }
    // The destructor body runs before the members are destroyed, so the pointer to the clock is
    // cleared while the clock still exists.
    ~NotifyService() override { engine::Clock::SetCurrent(nullptr); }

    void At(int minutesAfterNoon) {
        // Minutes count from noon, not from the last call: At(10) and then At(45) moves 35 minutes
        // on. The clock is set first so that the step sees the new time.
        clock.Set(Noon + TimeSpan::FromMinutes(minutesAfterNoon));
        service.Step(0.0f);
    }

    engine::ManualClock clock;
    engine::ScriptedLocalNotifications service;
};

TEST_F(NotifyService, NothingIsGivenBeforeTheChannelsAreRegistered) {
    engine::ScriptedLocalNotifications fresh;
    EXPECT_FALSE(fresh.NewNotification().has_value());
    EXPECT_TRUE(service.NewNotification().has_value());
}

TEST_F(NotifyService, AKindScheduledAgainReplacesTheWaitingOne) {
    service.Schedule(Kind(1, 30, "first"));
    service.Schedule(Kind(2, 10));
    // Kind 1 moves from minute 30 to minute 5, ahead of kind 2 at minute 10, which gives the order
    // 1, 2.
    service.Schedule(Kind(1, 5, "second"));
    EXPECT_EQ(Ids(service.Pending()), (std::vector<int>{1, 2}));  // earliest first
    EXPECT_EQ(service.Pending()[0].title, "second");
}

TEST_F(NotifyService, CancelTakesOneKindAndCancelAllEveryKind) {
    for (int id : {0, 1, 2}) service.Schedule(Kind(id, 10 + id));
    service.Cancel(1);
    service.Cancel(7);  // nothing waits under 7: no fault
    EXPECT_EQ(Ids(service.Pending()), (std::vector<int>{0, 2}));
    service.CancelAll();
    EXPECT_TRUE(service.Pending().empty());
}

TEST_F(NotifyService, ANotificationShowsOnTheFirstFrameAtOrAfterItsTime) {
    service.Schedule(Kind(0, 20));
    service.Schedule(Kind(1, 10));
    At(9);
    EXPECT_TRUE(service.Shown().empty());
    At(10);
    EXPECT_EQ(Ids(service.Shown()), (std::vector<int>{1}));
    At(45);
    EXPECT_EQ(Ids(service.Shown()), (std::vector<int>{1, 0}));
    EXPECT_TRUE(service.Pending().empty());
}

TEST_F(NotifyService, AShownKindFiringAgainReplacesItInPlace) {
    service.Schedule(Kind(1, 1, "old"));
    At(1);
    service.Schedule(Kind(1, 2, "new"));
    At(2);
    ASSERT_EQ(service.Shown().size(), 1u);
    EXPECT_EQ(service.Shown()[0].title, "new");
    // Deliveries are counted, not what shows: two were given although one replaced the other.
    EXPECT_EQ(service.DeliveredCount(), 2);
}

TEST_F(NotifyService, DismissTakesAwayWhatShowsButNotWhatWaits) {
    for (int id : {0, 1}) service.Schedule(Kind(id, 1));
    service.Schedule(Kind(2, 60));
    At(1);
    service.Dismiss(0);
    EXPECT_EQ(Ids(service.Shown()), (std::vector<int>{1}));
    service.DismissAll();
    EXPECT_TRUE(service.Shown().empty());
    EXPECT_EQ(Ids(service.Pending()), (std::vector<int>{2}));
}

TEST_F(NotifyService, WithoutAnIdTheNextFreeOneIsGiven) {
    service.Schedule(Kind(3, 1));
    // A negative id asks the service to choose one; with 3 waiting, it gives 4.
    EXPECT_EQ(service.Schedule(Kind(-1, 2)), 4);
}

}  // namespace
