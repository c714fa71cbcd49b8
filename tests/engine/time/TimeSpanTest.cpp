// Lengths of time: tick rounding from doubles, d.hh:mm:ss parts, and saturation at the edges.
#include "engine/time/TimeSpan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using engine::TimeSpan;

TEST(TimeSpan, PartsReadLikeDaysHoursMinutesSeconds) {
    struct Case {
        TimeSpan span;
        int days, hours, minutes, seconds, milliseconds;
    };
    // 90061.5 seconds is 86400 + 3600 + 60 + 1 + 0.5, so each part is 1 and the milliseconds are
    // 500. Days do not wrap into a larger unit. 9999 ticks are one short of a millisecond and are
    // cut to 0. In a negative span the parts carry the sign and are cut toward zero: -90 minutes
    // reads as -1 hour and -30 minutes.
    const Case cases[] = {
        {TimeSpan::Zero(), 0, 0, 0, 0, 0},
        {TimeSpan::FromSeconds(90061.5), 1, 1, 1, 1, 500},
        {TimeSpan::FromHours(23) + TimeSpan::FromMinutes(59) + TimeSpan::FromSeconds(59.999), 0, 23,
         59, 59, 999},
        {TimeSpan::FromDays(400.25), 400, 6, 0, 0, 0},
        {TimeSpan::FromTicks(9999), 0, 0, 0, 0, 0},
        {TimeSpan::FromMinutes(-90), 0, -1, -30, 0, 0},
        {-TimeSpan::FromSeconds(90061.5), -1, -1, -1, -1, -500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.span.Ticks());
        EXPECT_EQ(c.span.Days(), c.days);
        EXPECT_EQ(c.span.Hours(), c.hours);
        EXPECT_EQ(c.span.Minutes(), c.minutes);
        EXPECT_EQ(c.span.Seconds(), c.seconds);
        EXPECT_EQ(c.span.Milliseconds(), c.milliseconds);
    }
}

TEST(TimeSpan, FromUnitsRoundsToTheNearestTick) {
    struct Case {
        TimeSpan span;
        std::int64_t ticks;
    };
    // A second has 10,000,000 ticks. Values such as 0.7 have no exact double, so cutting off the
    // fraction could lose a tick where rounding does not. 1.23456789 ms is 12345.6789 ticks and
    // becomes 12346; 0.00005 ms is half a tick and becomes 1. Multiplying and dividing round in
    // the same way: an hour over 7 is 5142857142.86 ticks, which gives ...143.
    const Case cases[] = {
        {TimeSpan::FromSeconds(0.1), 1'000'000},
        {TimeSpan::FromSeconds(0.7), 7'000'000},
        {TimeSpan::FromSeconds(-0.3), -3'000'000},
        {TimeSpan::FromMilliseconds(1.23456789), 12'346},
        {TimeSpan::FromMilliseconds(0.00005), 1},
        {TimeSpan::FromMinutes(1.5), 900'000'000},
        {TimeSpan::FromHours(-2.25), -81'000'000'000},
        {TimeSpan::FromDays(0.5), 432'000'000'000},
        {TimeSpan::FromSeconds(1) * 0.3333333, 3'333'333},
        {0.5 * TimeSpan::FromDays(1), 432'000'000'000},
        {TimeSpan::FromHours(1) / 7.0, 5'142'857'143},
    };
    for (const Case& c : cases) EXPECT_EQ(c.span.Ticks(), c.ticks);
}

TEST(TimeSpan, TotalsAreFractional) {
    // 90 minutes are 5400 seconds, and 1.5 ms more makes 5400.0015. Each total expresses this
    // whole length in its own unit, unlike the parts, which hold only a share of it.
    const TimeSpan span = TimeSpan::FromMinutes(90) + TimeSpan::FromMilliseconds(1.5);
    EXPECT_DOUBLE_EQ(span.TotalMilliseconds(), 5'400'001.5);
    EXPECT_DOUBLE_EQ(span.TotalSeconds(), 5400.0015);
    EXPECT_DOUBLE_EQ(span.TotalMinutes(), 5400.0015 / 60);
    EXPECT_DOUBLE_EQ(span.TotalHours(), 5400.0015 / 3600);
    EXPECT_DOUBLE_EQ(span.TotalDays(), 5400.0015 / 86400);
    EXPECT_DOUBLE_EQ((-span).TotalSeconds(), -5400.0015);
}

TEST(TimeSpan, SaturatesInsteadOfOverflowing) {
    const double infinity = std::numeric_limits<double>::infinity();
    const TimeSpan one = TimeSpan::FromTicks(1);
    // A result too large for the tick count is held at the nearest end before it becomes an
    // integer, and infinities follow their sign. NaN has no sign to follow and becomes zero.
    EXPECT_EQ(TimeSpan::FromDays(1e300), TimeSpan::MaxValue());
    EXPECT_EQ(TimeSpan::FromSeconds(-infinity), TimeSpan::MinValue());
    EXPECT_EQ(TimeSpan::FromMilliseconds(std::nan("")), TimeSpan::Zero());
    EXPECT_EQ(TimeSpan::MaxValue() + one, TimeSpan::MaxValue());
    EXPECT_EQ(TimeSpan::MinValue() - one, TimeSpan::MinValue());
    // A negative operand reverses the direction in which the result can overflow, so adding and
    // subtracting are each tried with both signs.
    EXPECT_EQ(TimeSpan::MinValue() + -one, TimeSpan::MinValue());
    EXPECT_EQ(TimeSpan::MaxValue() - -one, TimeSpan::MaxValue());
    EXPECT_EQ(-TimeSpan::MinValue(), TimeSpan::MaxValue());
    EXPECT_EQ(TimeSpan::MaxValue() * 2.0, TimeSpan::MaxValue());
    // Dividing by zero behaves like an infinite result with the sign of the span, so no caller
    // gets a trap or a zero.
    EXPECT_EQ(TimeSpan::FromHours(1) / 0.0, TimeSpan::MaxValue());
    // The maximum is an ordinary value and does not stick: taking one tick away gives exactly the
    // tick below it.
    EXPECT_EQ(TimeSpan::MaxValue() - one, TimeSpan::FromTicks(TimeSpan::MaxValue().Ticks() - 1));
}

TEST(TimeSpan, ArithmeticAndOrdering) {
    const TimeSpan hour = TimeSpan::FromHours(1);
    const TimeSpan minute = TimeSpan::FromMinutes(1);
    EXPECT_EQ(hour + minute, TimeSpan::FromMinutes(61));
    EXPECT_EQ(minute - hour, TimeSpan::FromMinutes(-59));
    EXPECT_EQ(-hour, TimeSpan::FromHours(-1));
    EXPECT_EQ(hour * 1.5, TimeSpan::FromMinutes(90));
    // The compound forms change the span in place: 1 h plus 1 min less 1 h leaves 1 min.
    TimeSpan running = hour;
    running += minute;
    running -= hour;
    EXPECT_EQ(running, minute);
    EXPECT_LT(minute, hour);
    EXPECT_GT(hour, minute);
    // An hour and 60 minutes are the same tick count, so <= holds for them and the < below does
    // not.
    EXPECT_LE(hour, TimeSpan::FromMinutes(60));
    EXPECT_LE(minute, hour);
    EXPECT_FALSE(hour <= minute);
    EXPECT_FALSE(hour < TimeSpan::FromMinutes(60));
    EXPECT_GE(TimeSpan::Zero(), -minute);
    EXPECT_NE(hour, minute);
    EXPECT_EQ(TimeSpan(), TimeSpan::Zero());
}

}  // namespace
