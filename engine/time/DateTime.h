// A point in time as the player's phone shows it: local wall-clock parts on the outside, the
// absolute instant (100 ns ticks since 1970-01-01 UTC) inside, so elapsed time stays honest
// across daylight-saving changes and an hour of clock shift never gives or takes game progress.
#pragma once

#include "engine/time/TimeSpan.h"

#include <fmt/format.h>

#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class DayOfWeek { Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

// All local wall-clock parts of one instant, read from the time zone in a single look-up.
struct LocalParts {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int subSecondTicks = 0;  // 0..9'999'999
    DayOfWeek dayOfWeek = DayOfWeek::Thursday;
    int utcOffsetSeconds = 0;  // local minus UTC, e.g. +3600 for Berlin in winter

    int Millisecond() const {
        return subSecondTicks / static_cast<int>(TimeSpan::TicksPerMillisecond);
    }
};

class DateTime {
public:
    // Longest text ToString() can produce ("2026-12-23T17:31:00.1234567+01:00").
    static constexpr std::size_t MaxTextLength = 33;

    // The Unix epoch.
    constexpr DateTime() = default;

    // Every DateTime lies in this range, chosen so that the local date is a four-digit year in
    // any time zone; arithmetic that would leave it stops at the edge (with a warning).
    static constexpr DateTime MinValue() { return DateTime(MinUnixTicks); }
    static constexpr DateTime MaxValue() { return DateTime(MaxUnixTicks); }

    // The current time of the clock in use (Clock::Current()), so tests can set it.
    static DateTime Now();

    // Local wall-clock time in the process's time zone (TZ). Out-of-range parts are clamped
    // into range with a warning. At a daylight-saving change the result is deterministic:
    // - a time that happens twice (autumn, 02:30 in Berlin) is its first occurrence, the one
    //   still on summer time;
    // - a time that never happens (spring, 02:30 in Berlin) is read with the offset in force
    //   before the change, so it lands as far after the change as it was after its start
    //   (02:30 becomes 03:30 summer time).
    static DateTime FromLocal(int year, int month, int day, int hour, int minute, int second,
                              int millisecond = 0);
    // Ticks outside [MinValue, MaxValue] are clamped with a warning.
    static DateTime FromUnixTicks(std::int64_t unixTicks);

    constexpr std::int64_t UnixTicks() const { return _unixTicks; }

    LocalParts Local() const;
    int Year() const { return Local().year; }
    int Month() const { return Local().month; }
    int Day() const { return Local().day; }
    int Hour() const { return Local().hour; }
    int Minute() const { return Local().minute; }
    int Second() const { return Local().second; }
    int Millisecond() const { return Local().Millisecond(); }
    engine::DayOfWeek DayOfWeek() const { return Local().dayOfWeek; }
    TimeSpan UtcOffset() const { return TimeSpan::FromSeconds(Local().utcOffsetSeconds); }

    // Local midnight at the start of this day (01:00 where a change skips midnight).
    DateTime Date() const;

    // These add real elapsed time: AddHours(24) across a daylight-saving change ends an hour
    // off on the wall clock. Use AddLocalDays for "same wall-clock time, another day".
    DateTime AddMilliseconds(double value) const {
        return *this + TimeSpan::FromMilliseconds(value);
    }
    DateTime AddSeconds(double value) const { return *this + TimeSpan::FromSeconds(value); }
    DateTime AddMinutes(double value) const { return *this + TimeSpan::FromMinutes(value); }
    DateTime AddHours(double value) const { return *this + TimeSpan::FromHours(value); }
    DateTime AddDays(double value) const { return *this + TimeSpan::FromDays(value); }
    // The same local wall-clock time `days` calendar days later (earlier if negative),
    // resolved at daylight-saving changes as FromLocal does.
    DateTime AddLocalDays(int days) const;

    friend DateTime operator+(DateTime at, TimeSpan span);
    friend DateTime operator-(DateTime at, TimeSpan span);
    friend TimeSpan operator-(DateTime later, DateTime earlier) {
        return TimeSpan(later._unixTicks - earlier._unixTicks);
    }
    DateTime& operator+=(TimeSpan span) { return *this = *this + span; }
    DateTime& operator-=(TimeSpan span) { return *this = *this - span; }

    friend constexpr bool operator==(DateTime, DateTime) = default;
    friend constexpr auto operator<=>(DateTime, DateTime) = default;

    // ISO 8601 local time with its UTC offset and all seven tick digits, e.g.
    // "2026-12-23T17:31:00.1234567+01:00"; Parse(ToString()) gives back the same instant. Where
    // the zone's offset is not whole minutes within ±14:00 (local mean time before the 1900s)
    // the text is written in UTC with a "Z" instead.
    std::string ToString() const;
    // Appends the same text as ToString(); allocates only if the buffer must grow.
    void FormatTo(fmt::memory_buffer& out) const;
    // Writes the text into `out` (at least MaxTextLength chars) and returns its length.
    std::size_t FormatTo(char* out) const;

    // Reads "YYYY-MM-DDThh:mm:ss[.f{1,7}][Z|±hh:mm]"; a space may stand for the 'T'. Without
    // an offset the text is local wall-clock time, resolved as FromLocal does. Anything else,
    // an impossible date or time, an offset beyond ±14:00 or an instant outside
    // [MinValue, MaxValue] gives nullopt. Never throws.
    static std::optional<DateTime> Parse(std::string_view text);

private:
    static constexpr std::int64_t MinUnixTicks = -62'135'510'400 * TimeSpan::TicksPerSecond;
    static constexpr std::int64_t MaxUnixTicks =
        253'402'214'400 * TimeSpan::TicksPerSecond - 1;  // 9999-12-30T23:59:59.9999999Z

    constexpr explicit DateTime(std::int64_t unixTicks) : _unixTicks(unixTicks) {}

    std::int64_t _unixTicks = 0;
};

}  // namespace engine

template <>
struct fmt::formatter<engine::DateTime> : fmt::formatter<std::string_view> {
    template <class FormatContext>
    auto format(const engine::DateTime& at, FormatContext& context) const {
        char text[engine::DateTime::MaxTextLength];
        const std::size_t length = at.FormatTo(text);
        return fmt::formatter<std::string_view>::format(std::string_view(text, length), context);
    }
};
