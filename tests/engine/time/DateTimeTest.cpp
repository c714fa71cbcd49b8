// Local date-times: exact text round trips in many zones, honest elapsed time across
// daylight-saving changes, and text that must be refused.
#include "engine/time/DateTime.h"

#include "engine/core/Log.h"
#include "engine/platform/Runtime.h"
#include "engine/time/Clock.h"
#include "tests/support/WarningLog.h"
#include "tests/support/ZoneGuard.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using engine::DateTime;
using engine::DayOfWeek;
using engine::TimeSpan;

// Expected instants are mostly written as Unix seconds times this factor, which keeps them
// independent of the time zone in force. Tests switch the process to a named zone, turn instants
// into text or local parts, and compare the way back with the tick count.
constexpr std::int64_t Second = TimeSpan::TicksPerSecond;

using engine::test::ZoneGuard;

using engine::test::WarningLog;

// The tick part may be negative: Unix(0, -1) is the last tick before the epoch, which catches code
// that rounds toward zero.
DateTime Unix(std::int64_t seconds, std::int64_t ticks = 0) {
    return DateTime::FromUnixTicks(seconds * Second + ticks);
}

// Chosen for offsets that differ in kind: whole hours, half hours in St. John's and Kolkata, three
// quarters in Chatham, a half-hour summer change on Lord Howe, a change at midnight in Santiago,
// and +14:00, the largest offset the parser takes, in Kiritimati.
const char* const Zones[] = {"UTC",
                             "Europe/Berlin",
                             "America/New_York",
                             "America/St_Johns",
                             "America/Santiago",
                             "Asia/Kolkata",
                             "Australia/Lord_Howe",
                             "Pacific/Chatham",
                             "Pacific/Kiritimati"};

// Instants worth a round trip in any zone: the range edges, the epoch, sub-second ticks, leap
// days, year ends, both Berlin changes of 2026, and a spread over the whole range.
std::vector<DateTime> RoundTripInstants() {
    // The fixed values include the last tick of 2024-02-29, the start of 2000-02-29, both sides of
    // the 2026 new year, a moment in 1800 before standard time zones, and one inside the last
    // supported second.
    std::vector<DateTime> instants = {
        DateTime::MinValue(),
        DateTime::MaxValue(),
        Unix(0),
        Unix(0, -1),
        Unix(0, 1),
        Unix(1798043460, 1234567),
        Unix(1709251199, 9999999),
        Unix(951782400),
        Unix(1767225599, 9999999),
        Unix(1767225600),
        Unix(-5364662400, 5000000),
        Unix(253402214399, 1),
    };
    // Covers three hours to either side of a point half an hour before each change, in steps of 7
    // minutes, so both sides of the gap and both passes of the repeated hour are hit. The factors
    // on the tick argument give each instant another fraction of a second.
    for (int minutes = -180; minutes <= 180; minutes += 7) {
        instants.push_back(Unix(1774744200 + minutes * 60, minutes * 1117));
        instants.push_back(Unix(1792888200 + minutes * 60, minutes * 3));
    }
    const std::int64_t first = DateTime::MinValue().UnixTicks();
    // The whole range is about 3.2e18 ticks, so the difference fits in 64 bits.
    const std::int64_t step = (DateTime::MaxValue().UnixTicks() - first) / 997;
    for (int i = 0; i < 997; ++i) {
        // The extra 7919 ticks per step vary the fraction. At i = 996 they add up to less than a
        // second, while a full step is left before the end, so the sum stays in range.
        instants.push_back(DateTime::FromUnixTicks(first + i * step + i * 7919));
    }
    return instants;
}

TEST(DateTime, TextRoundTripsEveryTickInManyZones) {
    const ZoneGuard guard("UTC");
    const std::vector<DateTime> instants = RoundTripInstants();
    for (const char* zone : Zones) {
        // The instants are plain tick counts, so changing the zone between passes changes only the
        // text and how it is read.
        ZoneGuard::Use(zone);
        for (const DateTime at : instants) {
            const std::string text = at.ToString();
            SCOPED_TRACE(std::string(zone) + " " + text);
            const std::optional<DateTime> back = DateTime::Parse(text);
            // Stops the test before an empty result is dereferenced below.
            ASSERT_TRUE(back.has_value());
            EXPECT_EQ(back->UnixTicks(), at.UnixTicks());
        }
    }
}

TEST(DateTime, TextShowsLocalWallClockAndOffset) {
    struct Case {
        const char* zone;
        DateTime at;
        const char* text;
    };
    // Offsets move the wall clock from 16:31 UTC: St. John's shows 16:31 - 3:30 = 13:01, and
    // Kiritimati shows 06:31 on the next day. The UTC zone writes +00:00, while a trailing Z
    // appears where the local offset has no whole-minute form.
    const Case cases[] = {
        {"Europe/Berlin", Unix(1798043460, 1234567), "2026-12-23T17:31:00.1234567+01:00"},
        {"Europe/Berlin", Unix(1782900000), "2026-07-01T12:00:00.0000000+02:00"},
        {"Europe/Berlin", Unix(-3600), "1970-01-01T00:00:00.0000000+01:00"},
        {"Europe/Berlin", Unix(0, -1), "1970-01-01T00:59:59.9999999+01:00"},
        // Berlin kept local mean time (+00:53:28) until 1893: not a whole-minute offset.
        {"Europe/Berlin", Unix(-5364662400), "1800-01-01T00:00:00.0000000Z"},
        {"America/New_York", Unix(1798043460), "2026-12-23T11:31:00.0000000-05:00"},
        {"America/St_Johns", Unix(1798043460), "2026-12-23T13:01:00.0000000-03:30"},
        {"Asia/Kolkata", Unix(1798043460), "2026-12-23T22:01:00.0000000+05:30"},
        {"Pacific/Kiritimati", Unix(1798043460), "2026-12-24T06:31:00.0000000+14:00"},
        {"UTC", Unix(1798043460), "2026-12-23T16:31:00.0000000+00:00"},
    };
    const ZoneGuard guard("UTC");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        // Must come before ToString, which uses the zone in force at the time of the call.
        ZoneGuard::Use(c.zone);
        EXPECT_EQ(c.at.ToString(), c.text);
    }
}

TEST(DateTime, LocalPartsRollOverLeapDaysAndYearEnds) {
    struct Case {
        DateTime at;
        int year, month, day, hour, minute, second, millisecond;
        DayOfWeek dayOfWeek;
    };
    const ZoneGuard guard("Europe/Berlin");
    const DateTime leapDayEnd = DateTime::FromLocal(2024, 2, 29, 23, 59, 59, 999);
    const DateTime yearEnd = DateTime::FromLocal(2026, 12, 31, 23, 59, 59, 999);
    // The two pairs carry one millisecond through every part up to the month or the year. The last
    // two lie before the epoch, where the tick count is negative: the parts must round down,
    // giving 59 s and 999 ms, not toward zero.
    const Case cases[] = {
        {leapDayEnd, 2024, 2, 29, 23, 59, 59, 999, DayOfWeek::Thursday},
        {leapDayEnd.AddMilliseconds(1), 2024, 3, 1, 0, 0, 0, 0, DayOfWeek::Friday},
        {yearEnd, 2026, 12, 31, 23, 59, 59, 999, DayOfWeek::Thursday},
        {yearEnd.AddMilliseconds(1), 2027, 1, 1, 0, 0, 0, 0, DayOfWeek::Friday},
        {Unix(0, -1), 1970, 1, 1, 0, 59, 59, 999, DayOfWeek::Thursday},
        {Unix(-3600, -1), 1969, 12, 31, 23, 59, 59, 999, DayOfWeek::Wednesday},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at.ToString());
        EXPECT_EQ(c.at.Year(), c.year);
        EXPECT_EQ(c.at.Month(), c.month);
        EXPECT_EQ(c.at.Day(), c.day);
        EXPECT_EQ(c.at.Hour(), c.hour);
        EXPECT_EQ(c.at.Minute(), c.minute);
        EXPECT_EQ(c.at.Second(), c.second);
        EXPECT_EQ(c.at.Millisecond(), c.millisecond);
        EXPECT_EQ(c.at.DayOfWeek(), c.dayOfWeek);
    }
}

TEST(DateTime, SpringForwardKeepsRealElapsedTime) {
    const ZoneGuard guard("Europe/Berlin");
    const DateTime before = DateTime::FromLocal(2026, 3, 29, 1, 30, 0);
    // 01:30+01:00 is 00:30 UTC. One hour later is 01:30 UTC, and the clocks by then run at +02:00,
    // hence 03:30.
    const DateTime after = before + TimeSpan::FromHours(1);

    EXPECT_EQ(after.Hour(), 3);
    EXPECT_EQ(after.Minute(), 30);
    EXPECT_EQ(after - before, TimeSpan::FromHours(1));
    EXPECT_EQ(after - DateTime::FromLocal(2026, 3, 29, 1, 30, 0), TimeSpan::FromHours(1));
    EXPECT_EQ(before.ToString(), "2026-03-29T01:30:00.0000000+01:00");
    EXPECT_EQ(after.ToString(), "2026-03-29T03:30:00.0000000+02:00");
    EXPECT_EQ(DateTime::Parse(before.ToString()), before);
    EXPECT_EQ(DateTime::Parse(after.ToString()), after);
    EXPECT_EQ(before.UtcOffset(), TimeSpan::FromHours(1));
    EXPECT_EQ(after.UtcOffset(), TimeSpan::FromHours(2));
    // 02:30 never shows on Berlin clocks that night: it is read as 03:30.
    EXPECT_EQ(DateTime::FromLocal(2026, 3, 29, 2, 30, 0), after);
    // Text without an offset follows the same rule as FromLocal. Read with the offset from before
    // the change, 02:30+01:00 is 01:30 UTC, which shows as 03:30.
    EXPECT_EQ(DateTime::Parse("2026-03-29T02:30:00"), after);
    // That day is 23 hours long, so its midnight is 14 real hours before 15:00.
    const DateTime afternoon = DateTime::FromLocal(2026, 3, 29, 15, 0, 0);
    EXPECT_EQ(afternoon - afternoon.Date(), TimeSpan::FromHours(14));
}

TEST(DateTime, AutumnRepeatedHourStaysDistinct) {
    const ZoneGuard guard("Europe/Berlin");
    const DateTime first = DateTime::FromLocal(2026, 10, 25, 2, 30, 0);
    // The first 02:30 is 00:30 UTC at +02:00. An hour later it is 01:30 UTC, and the clocks have
    // gone back to +01:00, so they show 02:30 again.
    const DateTime second = first + TimeSpan::FromHours(1);

    EXPECT_EQ(first.UnixTicks(), 1792888200 * Second);  // the summer-time 02:30 comes first
    EXPECT_EQ(second.Hour(), 2);
    EXPECT_EQ(second.Minute(), 30);
    EXPECT_EQ(second - first, TimeSpan::FromHours(1));
    EXPECT_EQ(first.ToString(), "2026-10-25T02:30:00.0000000+02:00");
    EXPECT_EQ(second.ToString(), "2026-10-25T02:30:00.0000000+01:00");
    // The offset in the text is all that tells the two apart, so dropping it would merge them.
    EXPECT_EQ(DateTime::Parse(first.ToString()), first);
    EXPECT_EQ(DateTime::Parse(second.ToString()), second);
    // With no offset the text is ambiguous, and the earlier of the two instants is taken.
    EXPECT_EQ(DateTime::Parse("2026-10-25 02:30:00"), first);
}

TEST(DateTime, WinterTextReadsBackInSummer) {
    const ZoneGuard guard("Europe/Berlin");
    engine::ManualClock clock(DateTime::FromLocal(2026, 1, 15, 8, 0, 0, 250));
    // From here on DateTime::Now reads the manual clock, so saving in January and loading in July
    // need no real waiting.
    engine::Clock::SetCurrent(&clock);
    const DateTime saved = DateTime::Now();
    const std::string text = saved.ToString();

    clock.Set(DateTime::FromLocal(2026, 7, 15, 8, 0, 0, 250));
    const std::optional<DateTime> loaded = DateTime::Parse(text);
    const DateTime now = DateTime::Now();
    // Done before the checks, because a failing ASSERT returns at once and would leave the current
    // clock pointing at a dead local.
    engine::Clock::SetCurrent(nullptr);

    EXPECT_EQ(text, "2026-01-15T08:00:00.2500000+01:00");
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(*loaded, saved);
    // 08:00 at +01:00 is 07:00 UTC. The winter offset in the text must win over the summer offset
    // in force while it is read.
    EXPECT_EQ(*loaded, Unix(1768460400, 2500000));
    // Same wall-clock time, but one real hour short of 181 days went by.
    EXPECT_EQ(now - *loaded, TimeSpan::FromDays(181) - TimeSpan::FromHours(1));
}

TEST(DateTime, DateIsLocalMidnightEvenWhereMidnightIsSkipped) {
    const ZoneGuard guard("Europe/Berlin");
    const DateTime evening = DateTime::FromLocal(2026, 12, 23, 23, 59, 59, 999);
    EXPECT_EQ(evening.Date().ToString(), "2026-12-23T00:00:00.0000000+01:00");
    // Starts from 17:31 and a single tick, so the fraction has to be cleared along with the hours.
    EXPECT_EQ(Unix(1798043460, 1).Date().ToString(), "2026-12-23T00:00:00.0000000+01:00");

    // Chilean clocks jump from 24:00 straight to 01:00 on 2026-09-06.
    ZoneGuard::Use("America/Santiago");
    const DateTime noon = DateTime::FromLocal(2026, 9, 6, 12, 0, 0);
    // That day has no 00:00, so Date gives its first existing moment, 01:00.
    EXPECT_EQ(noon.Date().ToString(), "2026-09-06T01:00:00.0000000-03:00");
}

TEST(DateTime, AddLocalDaysKeepsWallClockWhereAddDaysKeepsElapsedTime) {
    const ZoneGuard guard("Europe/Berlin");
    const DateTime saturday = DateTime::FromLocal(2026, 3, 28, 9, 15, 0, 500);
    const DateTime sunday = saturday.AddLocalDays(1);

    EXPECT_EQ(sunday.ToString(), "2026-03-29T09:15:00.5000000+02:00");
    // 09:15+01:00 is 08:15 UTC and 09:15+02:00 is 07:15 UTC the next day, one hour short of a full
    // day.
    EXPECT_EQ(sunday - saturday, TimeSpan::FromHours(23));
    // A full 24 hours across the change lands an hour later on the wall clock.
    EXPECT_EQ(saturday.AddDays(1).ToString(), "2026-03-29T10:15:00.5000000+02:00");
    EXPECT_EQ(sunday.AddLocalDays(-1), saturday);
    // Summer time begins on this very date in 2027, before 09:15, which gives the +02:00.
    EXPECT_EQ(saturday.AddLocalDays(365).ToString(), "2027-03-28T09:15:00.5000000+02:00");
}

TEST(DateTime, ParseReadsShortUtcAndLocalForms) {
    struct Case {
        const char* text;
        std::int64_t unixTicks;
    };
    const std::int64_t base = 1798043460 * Second;  // 2026-12-23T16:31:00Z
    // Digits after the point are decimal places, not a count of ticks: .5 is 5000000 ticks and
    // .0000001 is one. An offset is subtracted to reach UTC, so 02:31 at -14:00 is 16:31. The last
    // two are the exact ends of the supported range.
    const Case cases[] = {
        {"2026-12-23T17:31:00.1234567+01:00", base + 1234567},
        {"2026-12-23T17:31:00.5+01:00", base + 5000000},
        {"2026-12-23T17:31:00.0000001+01:00", base + 1},
        {"2026-12-23T17:31:00+01:00", base},
        {"2026-12-23T16:31:00Z", base},
        {"2026-12-23t16:31:00z", base},
        {"2026-12-23T16:31:00-00:00", base},
        {"2026-12-23T22:01:00+05:30", base},
        {"2026-12-23T02:31:00.25-14:00", base + 2500000},
        {"2026-12-23T17:31:00", base},
        {"2026-12-23 17:31:00.75", base + 7500000},
        {"2024-02-29T00:00:00Z", 1709164800 * Second},
        {"2000-02-29T00:00:00Z", 951782400 * Second},
        {"0001-01-02T00:00:00Z", DateTime::MinValue().UnixTicks()},
        {"9999-12-30T23:59:59.9999999Z", DateTime::MaxValue().UnixTicks()},
    };
    // Matters only for the two texts without an offset or Z: 17:31 in Berlin in December is 16:31
    // UTC.
    const ZoneGuard guard("Europe/Berlin");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<DateTime> parsed = DateTime::Parse(c.text);
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(parsed->UnixTicks(), c.unixTicks);
    }
}

TEST(DateTime, ParseRejectsMalformedOrImpossibleText) {
    using namespace std::string_view_literals;
    // Views rather than C strings, so that the text ending in a NUL keeps it: read up to the NUL
    // it would be valid. Eight fraction digits are refused, not rounded, and offsets end at 14:00.
    // 2100 is no leap year. 0001-01-01 and 9999-12-31 are real dates, but the supported range
    // stops a day inside each end.
    const std::string_view texts[] = {
        "",
        " ",
        "garbage",
        "2026-12-23",
        "2026-12-23T",
        "2026-12-23T17:31",
        "2026-12-23T17:31:00.",
        "2026-12-23T17:31:00.12345678",
        "2026-12-23T17:31:00+01",
        "2026-12-23T17:31:00+0100",
        "2026-12-23T17:31:00+1:00",
        "2026-12-23T17:31:00+01:00 ",
        " 2026-12-23T17:31:00",
        "2026-12-23T17:31:00Zjunk",
        "2026-12-23T17:31:00+01:00junk",
        "2026-12-23T17:31:00\0"sv,
        "2026-12-23X17:31:00",
        "2026/12/23T17:31:00",
        "2026-13-01T00:00:00",
        "2026-00-10T00:00:00",
        "2026-12-32T00:00:00",
        "2026-12-00T00:00:00",
        "2026-02-29T00:00:00",
        "2026-02-30T00:00:00",
        "2100-02-29T00:00:00",
        "2026-04-31T00:00:00",
        "2026-12-23T24:00:00",
        "2026-12-23T23:60:00",
        "2026-12-23T23:59:60",
        "2026-12-23T17:31:00+14:01",
        "2026-12-23T17:31:00+15:00",
        "2026-12-23T17:31:00-14:30",
        "2026-12-23T17:31:00+01:60",
        "0000-06-01T00:00:00Z",
        "0001-01-01T00:00:00Z",
        "9999-12-31T12:00:00Z",
        "10000-01-01T00:00:00Z",
        "+2026-12-23T17:31:00",
        "2026-1a-23T17:31:00",
        "2026-12-23T17:3a:00",
        "2026-12-23T17:31:00.12a",
        "-026-12-23T17:31:00",
        "２０２６-12-23T17:31:00",
    };
    const ZoneGuard guard("Europe/Berlin");
    for (const std::string_view text : texts) {
        SCOPED_TRACE(std::string(text));
        EXPECT_FALSE(DateTime::Parse(text).has_value());
    }
}

TEST(DateTime, ParseSurvivesMutatedText) {
    const ZoneGuard guard("Europe/Berlin");
    const std::string original = "2026-10-25T02:30:00.1234567+02:00";
    // Mostly characters that belong in a date-time, so a good share of edits stays close to valid
    // text, plus a NUL and a byte that never occurs in UTF-8.
    const char replacements[] = {'0', '9', '+', '-', ':', '.', 'T', 'Z', ' ', '\0', '\xff', '5'};
    // A fixed start value gives the same texts on each run, so a failure can be repeated.
    std::uint32_t state = 12345;
    // Keeps its state in the variable above. The unsigned 32-bit product wraps around by
    // definition, so there is no overflow to guard against.
    const auto next = [&state] { return state = state * 1664525u + 1013904223u; };
    int accepted = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string text = original;
        // One to four edits per round, each on the result of the one before.
        for (std::uint32_t edits = next() % 4 + 1; edits > 0; --edits) {
            // May equal the length: inserting there appends, while erasing and replacing have to
            // check first, as the string may also have become shorter.
            const std::size_t at = next() % (text.size() + 1);
            const char c = replacements[next() % sizeof(replacements)];
            switch (next() % 3) {
                case 0:
                    text.insert(at, 1, c);
                    break;
                case 1:
                    if (at < text.size()) text.erase(at, 1);
                    break;
                default:
                    if (at < text.size()) text[at] = c;
                    break;
            }
        }
        const std::optional<DateTime> parsed = DateTime::Parse(text);
        if (!parsed) continue;
        ++accepted;
        SCOPED_TRACE(text);
        // An accepted text need not look like the original. What must hold is that the parsed
        // instant, written out again, reads back as the same instant.
        EXPECT_EQ(DateTime::Parse(parsed->ToString()), parsed);
    }
    // Without this the test would pass even if the parser refused everything, as the round-trip
    // check would never run.
    EXPECT_GT(accepted, 0);
}

TEST(DateTime, FromLocalClampsInvalidPartsWithAWarning) {
    const ZoneGuard guard("UTC");
    const WarningLog log;
    // Each part goes to the nearest valid value: day 30 to 28, hour 25 to 23, minute 61 to 59,
    // second -3 to 0 and millisecond 1500 to 999. The day is limited by the length of its month,
    // here February 2026.
    EXPECT_EQ(DateTime::FromLocal(2026, 2, 30, 25, 61, -3, 1500).ToString(),
              "2026-02-28T23:59:00.9990000+00:00");
    EXPECT_EQ(DateTime::FromLocal(2026, 13, 1, 0, 0, 0).ToString(),
              "2026-12-01T00:00:00.0000000+00:00");
    // One warning per call, not per part: the first call had five bad parts.
    EXPECT_EQ(log.lines.size(), 2u);
    // Placed after the count because it clamps month 13 once more.
    EXPECT_EQ(DateTime::FromLocal(2026, 12, 1, 0, 0, 0), DateTime::FromLocal(2026, 13, 1, 0, 0, 0));
}

// Arithmetic past either end of the range stops at that end. The warning comes once for each
// cause and end, and again only after the same cause has given a date-time in range.
TEST(DateTime, ArithmeticStopsAtTheSupportedRangeWarningOncePerCause) {
    constexpr std::int64_t huge = std::numeric_limits<std::int64_t>::max();
    const DateTime max = DateTime::MaxValue();
    const DateTime min = DateTime::MinValue();
    const TimeSpan tick = TimeSpan::FromTicks(1);
    const DateTime epoch = *DateTime::Parse("1970-01-01T00:00:00Z");
    struct Step {
        const char* what;
        // Held as a function so that the step runs inside the loop, when its log is listening, and
        // not while the table is being built.
        std::function<DateTime()> compute;
        DateTime expected;
        bool warns;
    };
    // The order matters, since each step depends on the warnings left used up or armed by those
    // before it. Past the end warns, past it again is silent, past the start warns because it is
    // the other end. A result in range arms the sum again, so the next step past the end warns
    // anew. Sums and FromUnixTicks are separate causes, so the second group needs its own step in
    // range first.
    const Step steps[] = {
        {"in range: arms the sum's warning", [&] { return max - tick; }, max - tick, false},
        {"one tick past the end", [&] { return max + tick; }, max, true},
        {"the longest span past the end", [&] { return max + TimeSpan::MaxValue(); }, max, false},
        {"past the start: the other end", [&] { return min - TimeSpan::MaxValue(); }, min, true},
        {"past the start again", [&] { return min + TimeSpan::MinValue(); }, min, false},
        {"back in range", [&] { return min + tick; }, min + tick, false},
        {"past the end once more", [&] { return max + tick; }, max, true},
        {"in range: arms the ticks' warning", [] { return DateTime::FromUnixTicks(0); }, epoch,
         false},
        {"ticks past the end", [] { return DateTime::FromUnixTicks(huge); }, max, true},
        {"ticks past the start", [] { return DateTime::FromUnixTicks(-huge); }, min, true},
        {"ticks past the start again", [] { return DateTime::FromUnixTicks(-huge - 1); }, min,
         false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // A new log for each step, so the count below is that step's alone.
        const WarningLog log;
        EXPECT_EQ(step.compute(), step.expected);
        EXPECT_EQ(log.lines.size(), step.warns ? 1u : 0u);
    }
    EXPECT_EQ(max - min, TimeSpan::FromTicks(max.UnixTicks() - min.UnixTicks()));
}

// A game left running at the last supported instant writes the range warning once, not once a
// frame; a clock set back in range and then to the end again warns once more.
TEST(DateTime, ClockHeldAtTheEndWarnsOnceNotEveryFrame) {
    engine::Runtime runtime;
    const WarningLog log;
    const auto frames = [&](int count) {
        // Each frame also moves the manual clock on by a sixtieth of a second.
        for (int i = 0; i < count; ++i) runtime.RunFrame(1.0f / 60.0f);
    };
    runtime.Manual()->Set(Unix(1798043460));
    // Frames in range come first to arm the warning, which an earlier test may have used up.
    frames(10);
    runtime.Manual()->Set(DateTime::MaxValue());
    // Two seconds of frames, each trying to move past the end, add a single warning between them.
    frames(120);
    EXPECT_EQ(engine::Clock::Current().Now(), DateTime::MaxValue());
    EXPECT_EQ(log.lines.size(), 1u);
    runtime.Manual()->Set(Unix(1798043460));
    frames(10);
    // Starts just inside the range, so the clock reaches the end by itself after about 60 frames
    // and is held there for the rest.
    runtime.Manual()->Set(DateTime::MaxValue() - TimeSpan::FromSeconds(1));
    frames(120);
    EXPECT_EQ(engine::Clock::Current().Now(), DateTime::MaxValue());
    // The log spans the whole test, so this is the first warning plus one more.
    EXPECT_EQ(log.lines.size(), 2u);
}

TEST(DateTime, ArithmeticAndOrdering) {
    const DateTime start = Unix(1798043460);
    const DateTime later = start.AddMinutes(90.5);
    EXPECT_EQ(later - start, TimeSpan::FromSeconds(5430));
    EXPECT_EQ(start - later, -TimeSpan::FromSeconds(5430));
    EXPECT_EQ(later - TimeSpan::FromSeconds(5430), start);
    // 0.1 has no exact binary form, yet the result must be exactly 1000000 ticks.
    EXPECT_EQ(start.AddSeconds(0.1).UnixTicks(), start.UnixTicks() + 1000000);
    EXPECT_EQ(start.AddHours(-1.5), start - TimeSpan::FromMinutes(90));
    EXPECT_EQ(start.AddDays(2), start + TimeSpan::FromHours(48));
    EXPECT_LT(start, later);
    // Taking the 90.5 minutes off again gives exactly the start, so this checks the equal case of
    // <=, and the line with < below checks that equal is not less.
    EXPECT_LE(start, later.AddMinutes(-90.5));
    EXPECT_FALSE(later <= start);
    EXPECT_FALSE(start < later.AddMinutes(-90.5));
    EXPECT_GT(later, start);
    // 0.0001 ms is one tick, the smallest difference that must still count.
    EXPECT_NE(start, start.AddMilliseconds(0.0001));
    DateTime moving = start;
    moving += TimeSpan::FromDays(1);
    moving -= TimeSpan::FromHours(24);
    EXPECT_EQ(moving, start);
}

TEST(DateTime, FormatToAppendsTheSameText) {
    const ZoneGuard guard("Asia/Kolkata");
    const DateTime at = Unix(1798043460, 42);
    fmt::memory_buffer buffer;
    // Text already in the buffer shows that FormatTo adds to the end and does not overwrite.
    buffer.append(std::string_view("saved at "));
    at.FormatTo(buffer);
    EXPECT_EQ(fmt::to_string(buffer), "saved at " + at.ToString());
    // Formatting through fmt gives the same form: 42 ticks fill the seven places as 0000042, and
    // 16:31 UTC is 22:01 in Kolkata.
    EXPECT_EQ(fmt::format("[{}]", at), "[2026-12-23T22:01:00.0000042+05:30]");
}

}  // namespace
