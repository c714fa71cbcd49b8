// Local date-times: the calendar arithmetic is our own (std::chrono civil days); only the UTC
// offset at an instant comes from the time-zone database, through localtime_r.
#include "engine/time/DateTime.h"

#include "engine/time/Clock.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <limits>

namespace engine {
namespace {

// Converts between UTC tick counts, local calendar readings and text. Going to local, the
// instant's offset is looked up and added before the days are split into a date; going back, a
// reading is resolved by trying the offsets in force around it. Results computed from parts or
// spans pass through a range check that clamps and warns, whereas Parse refuses bad input with
// nullopt. Text is written so that Parse accepts its offset again. Seconds and days are divided
// with FloorDiv, so instants before 1970 take the same path as later ones.
constexpr std::int64_t SecondsPerDay = 86'400;
constexpr std::int64_t TicksPerSecond = TimeSpan::TicksPerSecond;
constexpr int MaxOffsetSeconds = 14 * 3600;

// A wall-clock reading without a zone: what a calendar and a clock on the wall show.
struct Civil {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// Plain division truncates toward zero, which would put instants before 1970 in the wrong second
// or day. For -1 / 86400 the quotient is 0 with a remainder and differing signs, so the result is
// -1, the day before the epoch.
constexpr std::int64_t FloorDiv(std::int64_t value, std::int64_t divisor) {
    const std::int64_t quotient = value / divisor;
    return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}

std::chrono::year_month_day ToYmd(int year, int month, int day) {
    return std::chrono::year(year) / std::chrono::month(static_cast<unsigned>(month)) /
           std::chrono::day(static_cast<unsigned>(day));
}

// The month and day must already be valid; callers clamp or check them first, or take them from an
// existing date.
std::int64_t DaysFromCivil(int year, int month, int day) {
    return std::chrono::sys_days(ToYmd(year, month, day)).time_since_epoch().count();
}

int DaysInMonth(int year, int month) {
    const auto last = std::chrono::year(year) / std::chrono::month(static_cast<unsigned>(month)) /
                      std::chrono::last;
    return static_cast<int>(static_cast<unsigned>(last.day()));
}

// Seconds since the epoch as if the wall-clock reading were UTC.
std::int64_t CivilSeconds(const Civil& civil) {
    return DaysFromCivil(civil.year, civil.month, civil.day) * SecondsPerDay + civil.hour * 3600 +
           civil.minute * 60 + civil.second;
}

// Local minus UTC at the instant, in seconds; 0 if the zone cannot say.
int OffsetAt(std::int64_t unixSeconds) {
    using Limits = std::numeric_limits<std::time_t>;
    const std::int64_t lowest = static_cast<std::int64_t>(Limits::min());
    const std::int64_t highest = static_cast<std::int64_t>(Limits::max());
    // Where time_t is narrower than 64 bits, a distant instant is held at its limit instead of
    // wrapping to an unrelated date.
    const std::time_t instant = static_cast<std::time_t>(std::clamp(unixSeconds, lowest, highest));
    std::tm parts{};
    if (localtime_r(&instant, &parts) == nullptr) return 0;
    const Civil wall{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                     parts.tm_hour,        parts.tm_min,     parts.tm_sec};
    // Subtracts the clamped instant, not the argument, so both sides describe the same moment. A
    // wall reading of 14:00 at 12:00 UTC gives 7200.
    return static_cast<int>(CivilSeconds(wall) - static_cast<std::int64_t>(instant));
}

// The instant a local wall-clock reading stands for; see DateTime::FromLocal for how
// readings that happen twice or never at a daylight-saving change are resolved.
std::int64_t ResolveLocalSeconds(std::int64_t wallSeconds) {
    // The offsets in force a day either side cover every candidate for this reading.
    const std::int64_t probes[] = {wallSeconds - SecondsPerDay, wallSeconds,
                                   wallSeconds + SecondsPerDay};
    bool found = false;
    std::int64_t earliestMatch = 0;
    std::int64_t latestCandidate = std::numeric_limits<std::int64_t>::min();
    for (const std::int64_t probe : probes) {
        const int offset = OffsetAt(probe);
        const std::int64_t candidate = wallSeconds - offset;
        // A candidate counts only if the offset used to build it is really in force at that
        // instant. When clocks go back from +2 to +1 at 01:00 UTC, the reading 02:30 matches at
        // both 00:30 and 01:30 UTC, and the earlier one is returned.
        if (OffsetAt(candidate) == offset) {
            earliestMatch = found ? std::min(earliestMatch, candidate) : candidate;
            found = true;
        }
        // When clocks go forward from +1 to +2 at 01:00 UTC, the reading 02:30 gives 00:30 and
        // 01:30 UTC and neither matches. The later one is returned, which shows as 03:30 on the
        // wall.
        latestCandidate = std::max(latestCandidate, candidate);
    }
    // In a gap the latest candidate is the one read with the offset before the change.
    return found ? earliestMatch : latestCandidate;
}

LocalParts PartsAt(std::int64_t unixTicks, int offsetSeconds) {
    // Flooring keeps the sub-second part between 0 and 9,999,999. One tick before the epoch is
    // second -1 with 9,999,999 ticks, which reads 23:59:59.9999999 on 1969-12-31 in UTC.
    const std::int64_t unixSeconds = FloorDiv(unixTicks, TicksPerSecond);
    const std::int64_t localSeconds = unixSeconds + offsetSeconds;
    const std::int64_t days = FloorDiv(localSeconds, SecondsPerDay);
    const auto secondOfDay = static_cast<int>(localSeconds - days * SecondsPerDay);
    const std::chrono::sys_days date{std::chrono::days(days)};
    const std::chrono::year_month_day ymd(date);

    LocalParts parts;
    parts.year = static_cast<int>(ymd.year());
    parts.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    parts.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    parts.hour = secondOfDay / 3600;
    parts.minute = secondOfDay / 60 % 60;
    parts.second = secondOfDay % 60;
    parts.subSecondTicks = static_cast<int>(unixTicks - unixSeconds * TicksPerSecond);
    // c_encoding counts from 0 for Sunday to 6 for Saturday, and the cast relies on DayOfWeek
    // using the same numbering.
    parts.dayOfWeek = static_cast<DayOfWeek>(std::chrono::weekday(date).c_encoding());
    parts.utcOffsetSeconds = offsetSeconds;
    return parts;
}

bool InRange(std::int64_t unixTicks) {
    return unixTicks >= DateTime::MinValue().UnixTicks() &&
           unixTicks <= DateTime::MaxValue().UnixTicks();
}

// Fills the field from its last digit backwards, so short values get leading zeros: 7 in two
// places becomes 07. The value must be non-negative and fit the width, since higher digits are
// dropped. Returns the position after the field and writes no terminator.
char* WriteDigits(char* out, int value, int count) {
    for (int i = count - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return out + count;
}

// Reads the text left to right; every step fails rather than reading past the end.
class TextCursor {
public:
    explicit TextCursor(std::string_view text) : _text(text) {}

    bool AtEnd() const { return _position == _text.size(); }
    bool Peek(char c) const { return !AtEnd() && _text[_position] == c; }
    bool PeekDigit() const { return !AtEnd() && IsDigit(_text[_position]); }

    bool Skip(char c) {
        if (!Peek(c)) return false;
        ++_position;
        return true;
    }
    bool SkipAny(std::string_view choices, char& which) {
        if (AtEnd() || choices.find(_text[_position]) == std::string_view::npos) return false;
        which = _text[_position++];
        return true;
    }
    // Takes exactly this many digits, with no sign or spaces. On failure the position does not
    // move, but value may already have been overwritten.
    bool Number(int digits, int& value) {
        if (_text.size() - _position < static_cast<std::size_t>(digits)) return false;
        value = 0;
        for (int i = 0; i < digits; ++i) {
            const char c = _text[_position + static_cast<std::size_t>(i)];
            if (!IsDigit(c)) return false;
            value = value * 10 + (c - '0');
        }
        _position += static_cast<std::size_t>(digits);
        return true;
    }

private:
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    std::string_view _text;
    std::size_t _position = 0;
};

bool ReadDate(TextCursor& cursor, Civil& civil) {
    if (!cursor.Number(4, civil.year) || !cursor.Skip('-') || !cursor.Number(2, civil.month) ||
        !cursor.Skip('-') || !cursor.Number(2, civil.day)) {
        return false;
    }
    // The month is checked before DaysInMonth uses it, so the order of these conditions matters.
    // 2023-02-29 fails here because that month has 28 days.
    return civil.year >= 1 && civil.month >= 1 && civil.month <= 12 && civil.day >= 1 &&
           civil.day <= DaysInMonth(civil.year, civil.month);
}

bool ReadTime(TextCursor& cursor, Civil& civil) {
    if (!cursor.Number(2, civil.hour) || !cursor.Skip(':') || !cursor.Number(2, civil.minute) ||
        !cursor.Skip(':') || !cursor.Number(2, civil.second)) {
        return false;
    }
    // A leap second written as :60 is refused.
    return civil.hour <= 23 && civil.minute <= 59 && civil.second <= 59;
}

// An optional ".f" with one to seven digits, as ticks.
bool ReadFraction(TextCursor& cursor, std::int64_t& ticks) {
    ticks = 0;
    if (!cursor.Skip('.')) return true;
    int digits = 0;
    for (; digits < 7 && cursor.PeekDigit(); ++digits) {
        int digit = 0;
        cursor.Number(1, digit);
        ticks = ticks * 10 + digit;
    }
    // Fails on a bare dot and on an eighth digit, so precision finer than a tick is refused
    // instead of being silently cut.
    if (digits == 0 || cursor.PeekDigit()) return false;
    // Scales up to seven places: .5 reads as 5 and is multiplied by ten six times, giving
    // 5,000,000 ticks, or half a second.
    for (int i = digits; i < 7; ++i) ticks *= 10;
    return true;
}

// An optional "Z" or "±hh:mm"; `hasOffset` tells which.
bool ReadOffset(TextCursor& cursor, bool& hasOffset, int& offsetSeconds) {
    hasOffset = false;
    offsetSeconds = 0;
    // Text that ends here carries no offset, and Parse then reads it as local time.
    if (cursor.AtEnd()) return true;
    hasOffset = true;
    if (cursor.Skip('Z') || cursor.Skip('z')) return true;
    char sign = 0;
    int hours = 0;
    int minutes = 0;
    if (!cursor.SkipAny("+-", sign) || !cursor.Number(2, hours) || !cursor.Skip(':') ||
        !cursor.Number(2, minutes) || minutes > 59) {
        return false;
    }
    // +05:30 becomes 330 minutes, or 19,800 seconds. The limit is tested before the sign is
    // applied, so it holds for both directions: 14:00 passes and 14:01 fails.
    offsetSeconds = (hours * 60 + minutes) * 60;
    if (offsetSeconds > MaxOffsetSeconds) return false;
    if (sign == '-') offsetSeconds = -offsetSeconds;
    return true;
}

// What pushed a date-time past the supported range. A clock held at the last supported instant
// keeps pushing every frame; the log says so once per cause and edge, and again only after that
// cause has given a date-time in range.
enum class RangeCause { UnixTicks, LocalTime, LocalMidnight, LocalDaysLater, SpanSum, Count };

std::string_view Describe(RangeCause cause) {
    switch (cause) {
        case RangeCause::UnixTicks:
            return "Unix ticks";
        case RangeCause::LocalTime:
            return "local time";
        case RangeCause::LocalMidnight:
            return "local midnight";
        case RangeCause::LocalDaysLater:
            return "local time days later";
        case RangeCause::SpanSum:
            return "date-time plus span";
        case RangeCause::Count:
            break;
    }
    return "date-time";
}

// One latch for each edge, so a warning about the lower limit does not silence one about the upper
// limit.
struct RangeWarned {
    bool below = false;
    bool above = false;
};
// Indexed by the enum's value, so Count must stay the last enumerator to size the array.
RangeWarned gRangeWarned[static_cast<std::size_t>(RangeCause::Count)];

RangeWarned& WarnedFor(RangeCause cause) {
    return gRangeWarned[static_cast<std::size_t>(cause)];
}

// In range: true, and the cause's warnings are armed again. Out of range: false, and the first
// time for this cause and edge a warning names the cause, the value and the edge used instead.
bool CheckRange(std::int64_t unixTicks, RangeCause cause) {
    RangeWarned& warned = WarnedFor(cause);
    if (InRange(unixTicks)) {
        warned = {};
        return true;
    }
    // The sign alone tells which edge was crossed, which works as long as the supported range
    // includes tick 0.
    const bool below = unixTicks < 0;
    bool& latch = below ? warned.below : warned.above;
    if (!latch) {
        Log::Warning("DateTime: {} gives {} ticks, outside the supported range; using {}",
                     Describe(cause), unixTicks,
                     below ? DateTime::MinValue() : DateTime::MaxValue());
    }
    latch = true;
    return false;
}

// Clamps under the caller's own cause, so that the warning names the operation that left the range
// and not the plain tick conversion.
DateTime ClampedFromUnixTicks(std::int64_t unixTicks, RangeCause cause) {
    if (!CheckRange(unixTicks, cause))
        return unixTicks < 0 ? DateTime::MinValue() : DateTime::MaxValue();
    return DateTime::FromUnixTicks(unixTicks);
}

// The flag is only ever set, never cleared, so one variable can gather the outcome of a whole
// series of parts.
int ClampPart(int value, int lowest, int highest, bool& clamped) {
    const int result = std::clamp(value, lowest, highest);
    clamped = clamped || result != value;
    return result;
}

// Offsets are whole seconds, so the sub-second ticks can be added after the zone has been
// resolved.
std::int64_t LocalToUnixTicks(const Civil& civil, std::int64_t subSecondTicks) {
    return ResolveLocalSeconds(CivilSeconds(civil)) * TicksPerSecond + subSecondTicks;
}

}  // namespace

DateTime DateTime::Now() {
    return Clock::Current().Now();
}

DateTime DateTime::FromUnixTicks(std::int64_t unixTicks) {
    if (!CheckRange(unixTicks, RangeCause::UnixTicks))
        return unixTicks < 0 ? MinValue() : MaxValue();
    return DateTime(unixTicks);
}

DateTime DateTime::FromLocal(int year, int month, int day, int hour, int minute, int second,
                             int millisecond) {
    bool clamped = false;
    Civil civil;
    civil.year = ClampPart(year, 1, 9999, clamped);
    civil.month = ClampPart(month, 1, 12, clamped);
    // The year and month must be clamped first, because they decide the last valid day: 31
    // February 2023 becomes the 28th.
    civil.day = ClampPart(day, 1, DaysInMonth(civil.year, civil.month), clamped);
    civil.hour = ClampPart(hour, 0, 23, clamped);
    civil.minute = ClampPart(minute, 0, 59, clamped);
    civil.second = ClampPart(second, 0, 59, clamped);
    const int ms = ClampPart(millisecond, 0, 999, clamped);
    if (clamped) {
        Log::Warning(
            "DateTime: local time {}-{}-{} {}:{}:{}.{} is not a valid date and time; using "
            "{:04}-{:02}-{:02} {:02}:{:02}:{:02}.{:03}",
            year, month, day, hour, minute, second, millisecond, civil.year, civil.month, civil.day,
            civil.hour, civil.minute, civil.second, ms);
    }
    return ClampedFromUnixTicks(LocalToUnixTicks(civil, ms * TimeSpan::TicksPerMillisecond),
                                RangeCause::LocalTime);
}

LocalParts DateTime::Local() const {
    return PartsAt(_unixTicks, OffsetAt(FloorDiv(_unixTicks, TicksPerSecond)));
}

// Local midnight is resolved like any other reading. Where a daylight-saving change skips
// midnight, the result is the moment of the change, which may read 01:00.
DateTime DateTime::Date() const {
    const LocalParts parts = Local();
    return ClampedFromUnixTicks(LocalToUnixTicks({parts.year, parts.month, parts.day}, 0),
                                RangeCause::LocalMidnight);
}

// Moves the calendar date and keeps the wall-clock time, then looks up the offset again. Noon plus
// one day across a change from +1 to +2 is therefore 23 hours later, not 24. If the reading is
// skipped or repeated on the target day, ResolveLocalSeconds settles it.
DateTime DateTime::AddLocalDays(int days) const {
    const LocalParts parts = Local();
    const std::int64_t targetDays = DaysFromCivil(parts.year, parts.month, parts.day) + days;
    const std::chrono::year_month_day ymd{std::chrono::sys_days(std::chrono::days(targetDays))};
    const Civil civil{static_cast<int>(ymd.year()),
                      static_cast<int>(static_cast<unsigned>(ymd.month())),
                      static_cast<int>(static_cast<unsigned>(ymd.day())),
                      parts.hour,
                      parts.minute,
                      parts.second};
    return ClampedFromUnixTicks(LocalToUnixTicks(civil, parts.subSecondTicks),
                                RangeCause::LocalDaysLater);
}

DateTime operator+(DateTime at, TimeSpan span) {
    std::int64_t sum = 0;
    // Signed overflow would be undefined behaviour, so a sum that does not fit is set to the
    // integer limit in the span's direction. The range check then brings it to the matching edge.
    if (__builtin_add_overflow(at._unixTicks, span.Ticks(), &sum)) {
        sum = span.Ticks() > 0 ? std::numeric_limits<std::int64_t>::max()
                               : std::numeric_limits<std::int64_t>::min();
    }
    return ClampedFromUnixTicks(sum, RangeCause::SpanSum);
}

DateTime operator-(DateTime at, TimeSpan span) {
    return at + (-span);
}

std::size_t DateTime::FormatTo(char* out) const {
    LocalParts parts = Local();
    const int offset = parts.utcOffsetSeconds;
    // The text offset has only hours and minutes, and Parse accepts at most 14 hours. An offset
    // such as 1172 seconds, with 32 seconds left over, cannot be written exactly, so the same
    // instant is written in UTC with Z.
    const bool writeUtc =
        offset % 60 != 0 || offset > MaxOffsetSeconds || offset < -MaxOffsetSeconds;
    if (writeUtc) parts = PartsAt(_unixTicks, 0);

    // The buffer needs room for 33 characters with a numeric offset, or 28 with Z.
    char* p = WriteDigits(out, parts.year, 4);
    *p++ = '-';
    p = WriteDigits(p, parts.month, 2);
    *p++ = '-';
    p = WriteDigits(p, parts.day, 2);
    *p++ = 'T';
    p = WriteDigits(p, parts.hour, 2);
    *p++ = ':';
    p = WriteDigits(p, parts.minute, 2);
    *p++ = ':';
    p = WriteDigits(p, parts.second, 2);
    *p++ = '.';
    p = WriteDigits(p, parts.subSecondTicks, 7);
    if (writeUtc) {
        *p++ = 'Z';
    } else {
        // The sign is written separately and the digits use the magnitude: -12,600 seconds gives
        // 210 minutes, written as -03:30.
        const int minutes = (offset < 0 ? -offset : offset) / 60;
        *p++ = offset < 0 ? '-' : '+';
        p = WriteDigits(p, minutes / 60, 2);
        *p++ = ':';
        p = WriteDigits(p, minutes % 60, 2);
    }
    return static_cast<std::size_t>(p - out);
}

void DateTime::FormatTo(fmt::memory_buffer& out) const {
    char text[MaxTextLength];
    const std::size_t length = FormatTo(text);
    out.append(text, text + length);
}

std::string DateTime::ToString() const {
    char text[MaxTextLength];
    // The length is passed explicitly because the buffer has no terminator.
    return std::string(text, FormatTo(text));
}

std::optional<DateTime> DateTime::Parse(std::string_view text) {
    TextCursor cursor(text);
    Civil civil;
    char separator = 0;
    std::int64_t fraction = 0;
    bool hasOffset = false;
    int offsetSeconds = 0;
    // The steps share one cursor and must run in this order; the first failure ends the chain. The
    // final AtEnd check refuses trailing characters.
    if (!ReadDate(cursor, civil) || !cursor.SkipAny("Tt ", separator) || !ReadTime(cursor, civil) ||
        !ReadFraction(cursor, fraction) || !ReadOffset(cursor, hasOffset, offsetSeconds) ||
        !cursor.AtEnd()) {
        return std::nullopt;
    }
    // With an offset the instant follows by subtraction and the device's zone plays no part:
    // 12:00:00+02:00 is 10:00 UTC. Without one, the local rules for skipped and repeated readings
    // apply.
    const std::int64_t unixTicks =
        hasOffset ? (CivilSeconds(civil) - offsetSeconds) * TicksPerSecond + fraction
                  : LocalToUnixTicks(civil, fraction);
    // Out-of-range text is refused without clamping or a warning, so the caller can tell it from a
    // real date at the edge.
    if (!InRange(unixTicks)) return std::nullopt;
    return DateTime(unixTicks);
}

}  // namespace engine
