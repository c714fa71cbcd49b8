// Where "now" comes from: the manual clock tests drive, and the switch back to system time.
#include "engine/time/Clock.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using engine::Clock;
using engine::DateTime;
using engine::TimeSpan;

// Instants below are written as Unix seconds times this factor, with single ticks added or taken
// away where the finest step matters. A tick is 100 ns, a ten-millionth of a second.
constexpr std::int64_t Second = TimeSpan::TicksPerSecond;

// Whatever a test does to the current clock, the next test starts on system time.
class SystemClockAfterwards {
public:
    // Null selects the system clock. Doing it in a destructor covers a test that returns early.
    ~SystemClockAfterwards() { Clock::SetCurrent(nullptr); }
};

TEST(ManualClock, StartsAtNoonUtcOnNewYearsDay2026) {
    const engine::ManualClock clock;
    EXPECT_EQ(clock.Now(), DateTime::Parse("2026-01-01T12:00:00Z"));
    // Midnight that day is 1767225600, and noon adds 43200 s.
    EXPECT_EQ(clock.Now().UnixTicks(), 1767268800 * Second);
    EXPECT_EQ(engine::ManualClock::DefaultStart(), clock.Now());
}

TEST(ManualClock, MovesOnlyWhenSetOrAdvanced) {
    engine::ManualClock clock(DateTime::FromUnixTicks(1000 * Second));
    for (int read = 0; read < 1000; ++read) clock.Now();
    EXPECT_EQ(clock.Now().UnixTicks(), 1000 * Second) << "reading it does not move it";

    clock.Advance(TimeSpan::FromMinutes(90));
    EXPECT_EQ(clock.Now().UnixTicks(), (1000 + 5400) * Second);
    // A negative span moves the clock back, here by the smallest step there is.
    clock.Advance(TimeSpan::FromTicks(-1));
    EXPECT_EQ(clock.Now().UnixTicks(), (1000 + 5400) * Second - 1);

    const DateTime target = DateTime::FromUnixTicks(1798043460 * Second + 1234567);
    clock.Set(target);
    EXPECT_EQ(clock.Now(), target);
}

TEST(ManualClock, DrivesDateTimeNowWhileCurrent) {
    const SystemClockAfterwards restore;
    engine::ManualClock clock;
    // The clock is used by address, not copied, so the later Advance shows through DateTime::Now.
    Clock::SetCurrent(&clock);
    EXPECT_EQ(&Clock::Current(), &clock);
    EXPECT_EQ(DateTime::Now(), clock.Now());

    clock.Advance(TimeSpan::FromHours(3));
    EXPECT_EQ(DateTime::Now() - engine::ManualClock::DefaultStart(), TimeSpan::FromHours(3));

    Clock::SetCurrent(nullptr);
    EXPECT_EQ(&Clock::Current(), &Clock::System());
}

TEST(SystemClock, IsTheDefaultAndReadsRealTime) {
    EXPECT_EQ(&Clock::Current(), &Clock::System());
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
    // Rounds down to the same 100 ns ticks as DateTime, so the counts compare directly.
    const auto read = [] {
        return std::chrono::floor<Ticks>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
    // The exact time cannot be known, so the value under test is held between a reading just
    // before and one just after.
    const std::int64_t before = read();
    const DateTime now = DateTime::Now();
    const std::int64_t after = read();
    EXPECT_GE(now.UnixTicks(), before);
    EXPECT_LE(now.UnixTicks(), after);
}

}  // namespace
