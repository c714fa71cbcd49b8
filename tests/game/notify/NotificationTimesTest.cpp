// The notifications' fire times across daylight-saving changes: the reminder stays at 18:00 on
// the local clock, and energy full lies the real minutes ahead, however the clock shifts.
#include "game/notify/NotificationTimes.h"
#include "tests/support/ZoneGuard.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using engine::DateTime;
using engine::TimeSpan;

// Berlin's zone for one test, and back into the old one afterwards.
class InBerlin : public ::testing::Test {
private:
    engine::test::ZoneGuard _zone{"Europe/Berlin"};
};

// Berlin goes to summer time on 29 March 2026 and back on 25 October 2026.
TEST_F(InBerlin, TheReminderStaysAtSixAcrossAClockChange) {
    struct Case {
        DateTime now;
        DateTime fires;
        TimeSpan wait;
    };
    const Case cases[] = {
        {DateTime::FromLocal(2026, 3, 28, 17, 31, 0), DateTime::FromLocal(2026, 3, 29, 18, 0, 0),
         TimeSpan::FromMinutes(23 * 60 + 29)},
        {DateTime::FromLocal(2026, 10, 24, 17, 31, 0), DateTime::FromLocal(2026, 10, 25, 18, 0, 0),
         TimeSpan::FromMinutes(25 * 60 + 29)},
        {DateTime::FromLocal(2026, 3, 29, 17, 29, 0), DateTime::FromLocal(2026, 3, 29, 18, 0, 0),
         TimeSpan::FromMinutes(31)},
    };
    for (const Case& c : cases) {
        const DateTime fires = ReminderTime(c.now);
        EXPECT_EQ(fires, c.fires) << c.now.ToString();
        EXPECT_EQ(fires - c.now, c.wait) << c.now.ToString();
        EXPECT_EQ(fires.Hour(), 18);
        EXPECT_EQ(fires.Minute(), 0);
    }
}

// 7 of 10 at 01:30 on the night the clocks go forward, the next point at 01:42: the last one
// comes 52 real minutes later, at 03:22 summer time (02:22 would be an hour late).
TEST_F(InBerlin, EnergyFullIsRealMinutesAheadAcrossAClockChange) {
    const DateTime now = DateTime::FromLocal(2026, 3, 29, 1, 30, 0);
    const std::optional<DateTime> full =
        EnergyFullTime(now, now + TimeSpan::FromMinutes(12), 7, 10, 20);
    ASSERT_TRUE(full);
    EXPECT_EQ(*full - now, TimeSpan::FromMinutes(52));
    EXPECT_EQ(full->Hour(), 3);
    EXPECT_EQ(full->Minute(), 22);
}

TEST(NotificationTimes, EnergyFullNeedsAPendingPointAndEnergyMissing) {
    const DateTime now = DateTime::FromLocal(2026, 6, 10, 12, 0, 0);
    EXPECT_FALSE(EnergyFullTime(now, now + TimeSpan::FromMinutes(5), 10, 10, 20));
    EXPECT_FALSE(EnergyFullTime(now, now, 7, 10, 20)) << "the point is due, not pending";
    EXPECT_FALSE(EnergyFullTime(now, now - TimeSpan::FromMinutes(1), 7, 10, 20));
    EXPECT_TRUE(EnergyFullTime(now, now + TimeSpan::FromSeconds(1), 9, 10, 20));
}

}  // namespace
}  // namespace game
