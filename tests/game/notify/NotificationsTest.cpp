// The game's notifications on the real game scene: leaving schedules the reminder, energy full
// and neighbour coins, each by its own rule; coming back dismisses and cancels them all; quitting
// leaves them scheduled; the start button, a regained point and the reward check reschedule their
// kind; a bad neighbour index and a platform without a service only cancel or do nothing.
//
// Unless a case says otherwise: 10 points at most, one every 20 minutes, and the game opens on
// 10 June 2026 at 12:00.
#include "engine/platform/notify/ScriptedLocalNotifications.h"
#include "game/notify/NotificationConsole.h"
#include "game/text/StringManager.h"
#include "game/ui/UIManager.h"
#include "tests/game/neighbours/PeopleTestSupport.h"
#include "tests/support/WarningLog.h"

#include <gtest/gtest.h>

#include <optional>

namespace game {
namespace {

using engine::DateTime;
using engine::LocalNotification;
using engine::TimeSpan;

DateTime June10(int hour, int minute) {
    return DateTime::FromLocal(2026, 6, 10, hour, minute, 0);
}

// Kinds are told apart by id throughout: 0 is the reminder, 1 energy full and 2 the neighbours'
// coins. The base fixture has already set the manual clock to noon, so a case only moves the clock
// when its rule depends on the hour.
class Notifications : public test::PeopleFixture {
protected:
    engine::ScriptedLocalNotifications& Service() { return runtime.ScriptedNotifications(); }

    // Hands back a copy of the first pending notification with this id, so a test can still read
    // it after the service's list has changed. Empty means none is scheduled.
    std::optional<LocalNotification> Waiting(int id) {
        for (const LocalNotification& notification : Service().Pending())
            if (notification.id == id) return notification;
        return std::nullopt;
    }

    // A leftover of kind `id` that any sender of that kind must take away or replace.
    void StaleWaiting(int id) {
        LocalNotification stale;
        stale.id = id;
        stale.channelId = "Reminder";
        stale.title = "stale";
        // Thirty days lies beyond every moment these tests reach, so the leftover is never
        // delivered by itself. It also matches no expected time, so a sender that failed to
        // replace it would show.
        stale.deliveryTime = Opening() + TimeSpan::FromDays(30);
        Service().Schedule(stale);
    }

    void Leave() { runtime.ChangeFocus(false); }
    void Return() { runtime.ChangeFocus(true); }
};

TEST_F(Notifications, LeavingSchedulesTheReminderAtSixInTheEvening) {
    struct Case {
        DateTime leftAt;
        DateTime fires;
    };
    // The turning point is half past five: leaving at 17:29 plus half an hour gives 17:59, before
    // 18:00, so today. From 17:30 on the reminder moves to tomorrow.
    const Case cases[] = {
        {June10(17, 29), June10(18, 0)},
        {June10(17, 31), DateTime::FromLocal(2026, 6, 11, 18, 0, 0)},
        {June10(17, 30), DateTime::FromLocal(2026, 6, 11, 18, 0, 0)},  // 18:00 is not earlier
        {June10(8, 0), June10(18, 0)},
        {June10(23, 59), DateTime::FromLocal(2026, 6, 11, 18, 0, 0)},
    };
    Open();
    for (const Case& c : cases) {
        runtime.Manual()->Set(c.leftAt);
        Leave();
        const std::optional<LocalNotification> reminder = Waiting(0);
        ASSERT_TRUE(reminder) << c.leftAt.ToString();
        EXPECT_EQ(reminder->deliveryTime, c.fires) << c.leftAt.ToString();
        EXPECT_EQ(reminder->channelId, "Reminder");
        // Coming back cancels the reminder, so the next case can only find the one its own leaving
        // scheduled.
        Return();
    }
}

TEST_F(Notifications, TheTextsComeFromTheStringTable) {
    Open();
    Leave();
    const std::optional<LocalNotification> reminder = Waiting(0);
    ASSERT_TRUE(reminder);
    StringManager& strings = *StringManager::Instance();
    EXPECT_EQ(reminder->title, strings.GetString("RemindNotificationTitle"));
    EXPECT_EQ(reminder->body, strings.GetString("RemindNotificationBody"));
    // If a missing entry came back as its own key, the title comparison above would still pass;
    // this rules that out.
    EXPECT_NE(reminder->title, "RemindNotificationTitle") << "the table has the text";
    EXPECT_EQ(reminder->smallIcon, "notify_icon_small");
    EXPECT_EQ(reminder->largeIcon, "notify_icon_big");
}

TEST_F(Notifications, LeavingSchedulesEnergyFullWhenTheLastMissingPointComesBack) {
    struct Case {
        int energy;
        int minutesToNextPoint;
        std::optional<int> firesAfterMinutes;
    };
    // With 7 of 10 three points are missing: the first comes in 12 minutes and the other two take
    // 20 each, so 52. With 1 of 10 nine are missing, which gives 20 + 8 × 20 = 180.
    const Case cases[] = {
        {7, 12, 12 + 2 * 20},
        {9, 3, 3},
        {1, 20, 20 + 8 * 20},
        {10, -60, std::nullopt},  // full: none
    };
    Open();
    for (const Case& c : cases) {
        Store().SetInt("Energy", c.energy);
        Store().SetString("LastEnergyTime",
                          (Opening() + TimeSpan::FromMinutes(c.minutesToNextPoint)).ToString());
        // Frames run by earlier cases have moved the clock, so it goes back to noon before the
        // restart reads the stored energy and time.
        runtime.Manual()->Set(Opening());
        Restart();
        // Planted after the restart, because a start cancels whatever is pending. With full
        // energy, finding nothing below then proves that leaving took the leftover away.
        StaleWaiting(1);
        Leave();
        const std::optional<LocalNotification> full = Waiting(1);
        if (!c.firesAfterMinutes) {
            EXPECT_FALSE(full) << c.energy << " of 10";
        } else {
            ASSERT_TRUE(full) << c.energy << " of 10";
            EXPECT_EQ(full->deliveryTime, Opening() + TimeSpan::FromMinutes(*c.firesAfterMinutes));
            EXPECT_EQ(full->channelId, "EnergyCharge");
        }
        Return();
    }
}

TEST_F(Notifications, TheStartButtonFromFullSchedulesEnergyFullOnePeriodLater) {
    GameManager& gm = Open();
    const DateTime pressed = DateTime::Now();
    UIManager::Instance()->GameStart();  // the start button's handler
    ASSERT_EQ(gm.Energy(), 9);
    const std::optional<LocalNotification> full = Waiting(1);
    ASSERT_TRUE(full);
    // The handler reads the clock somewhere between the two readings taken here, so the fire time
    // is held between bounds instead of compared exactly.
    EXPECT_GE(full->deliveryTime, pressed + TimeSpan::FromMinutes(20));
    EXPECT_LE(full->deliveryTime, DateTime::Now() + TimeSpan::FromMinutes(20));
}

TEST_F(Notifications, ARegainedPointReschedulesEnergyFull) {
    Store().SetInt("Energy", 8);
    Store().SetString("LastEnergyTime", (Opening() + TimeSpan::FromSeconds(2)).ToString());
    GameManager& gm = Open();
    EXPECT_FALSE(Waiting(1)) << "nothing asked for it yet";
    // Long enough to pass the point due at two seconds, but far short of the next one 20 minutes
    // later, so exactly one point is regained.
    driver.Advance(3.1);
    ASSERT_EQ(gm.Energy(), 9);
    const std::optional<LocalNotification> full = Waiting(1);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->deliveryTime, gm.LastEnergyTime()) << "the one missing point is the next";
}

TEST_F(Notifications, TheCoinNotificationNeedsMoreThanFiveMinutes) {
    struct Case {
        double minutesAway;
        bool scheduled;
    };
    // The limit is strict: exactly 5 minutes schedules nothing, while 5.01, only 0.6 seconds more,
    // does.
    const Case cases[] = {{6, true}, {5.01, true}, {5, false}, {4, false}, {-10, false}};
    GameManager& gm = Open();
    for (const Case& c : cases) {
        const DateTime coins = DateTime::Now() + TimeSpan::FromMinutes(c.minutesAway);
        gm.PeopleRewardTimer()[gm.rewardTimePeopleIndex] = coins;
        // Without a leftover, the cases that schedule nothing would pass even if the sender forgot
        // to cancel.
        StaleWaiting(2);
        gm.SendPeopleTimeNotification();
        const std::optional<LocalNotification> ready = Waiting(2);
        ASSERT_EQ(ready.has_value(), c.scheduled) << c.minutesAway << " minutes";
        if (ready) {
            EXPECT_EQ(ready->deliveryTime, coins);
            EXPECT_EQ(ready->channelId, "PeopleTime");
        }
    }
}

TEST_F(Notifications, TheSlottedNeighbourDueLastIsScheduledByTheRewardCheckAndOnLeaving) {
    Open();
    ForgetSlots();
    // Neighbours 10 to 19 fall due one minute apart, from 12:10 to 12:19, so the last is unique
    // and lies 19 minutes after opening.
    for (int p = 0; p < 10; ++p) SaveSlot(p, 10 + p, Opening() + TimeSpan::FromMinutes(10 + p));
    Restart();
    driver.Advance(1.1);
    const std::optional<LocalNotification> ready = Waiting(2);
    ASSERT_TRUE(ready);
    EXPECT_EQ(ready->deliveryTime, Opening() + TimeSpan::FromMinutes(19));
    // Coming back cancels it and the reward check keeps its choice; leaving schedules it again.
    Leave();
    Return();
    driver.Advance(1.1);
    EXPECT_FALSE(Waiting(2));
    Leave();
    ASSERT_TRUE(Waiting(2));
    EXPECT_EQ(Waiting(2)->deliveryTime, Opening() + TimeSpan::FromMinutes(19));
}

TEST_F(Notifications, ANeighbourIndexOutsideTheRosterOnlyCancels) {
    GameManager& gm = Open();
    // The roster's size is the first index past its end, which catches a bound that is off by one.
    for (const int bad : {-1, static_cast<int>(gm.PeopleRewardTimer().size()), 100000}) {
        StaleWaiting(2);
        gm.rewardTimePeopleIndex = bad;
        // A fresh log for each index, so a warning from an earlier pass cannot satisfy this one.
        engine::test::WarningLog log;
        gm.SendPeopleTimeNotification();
        EXPECT_FALSE(Waiting(2)) << bad;
        EXPECT_TRUE(log.Mentions("rewardTimePeopleIndex")) << bad;
    }
}

TEST_F(Notifications, ComingBackDismissesWhatShowsAndCancelsWhatWaits) {
    Open();
    NotificationConsole::Instance()->SendNotification("Hollo", "again", June10(12, 10), "", 5);
    Leave();
    // 12:30 is past the 12:10 delivery but well before 18:00, so one notification shows while the
    // reminder still waits.
    runtime.Manual()->Set(June10(12, 30));
    driver.Frames(1);  // the loop still runs while the game is away
    ASSERT_EQ(Service().Shown().size(), 1u);
    EXPECT_EQ(Service().Shown()[0].id, 5);
    EXPECT_EQ(Service().Shown()[0].channelId, "Reminder") << "no channel named: the reminder's";
    ASSERT_TRUE(Waiting(0)) << "the reminder waits for 18:00";
    Return();
    EXPECT_TRUE(Service().Shown().empty());
    EXPECT_TRUE(Service().Pending().empty());
}

TEST_F(Notifications, QuittingLeavesTheReminderScheduledUntilTheNextStart) {
    Open();
    runtime.Quit();
    EXPECT_TRUE(Waiting(0));
    Restart();
    EXPECT_FALSE(Waiting(0)) << "a start is a return";
}

TEST_F(Notifications, WithoutAServiceEveryOperationDoesNothing) {
    // Taken away before the game opens, so the start itself also runs without a service.
    engine::LocalNotifications::SetCurrent(nullptr);
    engine::test::WarningLog log;
    GameManager& gm = Open();
    Leave();
    Return();
    gm.SendEnergyChargeNotification();
    gm.SendPeopleTimeNotification();
    NotificationConsole::Instance()->DismissNotification(0);
    runtime.Quit();
    // The scripted service still exists but is no longer the current one; that it stays empty and
    // uninitialised shows nothing reached it.
    EXPECT_TRUE(Service().Pending().empty());
    EXPECT_FALSE(Service().IsInitialized());
    int reports = 0;
    for (const std::string& line : log.lines)
        if (line.find("no local-notification service") != std::string::npos) ++reports;
    // Many operations ran without a service, yet the warning must appear once, not once per call.
    EXPECT_EQ(reports, 1);
}

}  // namespace
}  // namespace game
