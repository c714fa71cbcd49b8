// A signed length of time in 100 ns ticks: what separates two date-times, how long a building
// takes, how long ago the player last looked. Arithmetic saturates instead of overflowing.
#pragma once

#include "engine/core/Log.h"

#include <cmath>
#include <compare>
#include <cstdint>
#include <limits>

namespace engine {

class TimeSpan {
public:
    static constexpr std::int64_t TicksPerMillisecond = 10'000;
    static constexpr std::int64_t TicksPerSecond = 1'000 * TicksPerMillisecond;
    static constexpr std::int64_t TicksPerMinute = 60 * TicksPerSecond;
    static constexpr std::int64_t TicksPerHour = 60 * TicksPerMinute;
    static constexpr std::int64_t TicksPerDay = 24 * TicksPerHour;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(std::int64_t ticks) : _ticks(ticks) {}

    static constexpr TimeSpan Zero() { return TimeSpan(0); }
    static constexpr TimeSpan MaxValue() {
        return TimeSpan(std::numeric_limits<std::int64_t>::max());
    }
    static constexpr TimeSpan MinValue() {
        return TimeSpan(std::numeric_limits<std::int64_t>::min());
    }
    static constexpr TimeSpan FromTicks(std::int64_t ticks) { return TimeSpan(ticks); }

    // Fractions are rounded to the nearest tick, so FromSeconds(0.1) is exactly one million
    // ticks; values beyond the representable range saturate, NaN gives Zero (with a warning).
    static TimeSpan FromMilliseconds(double value) { return FromUnits(value, TicksPerMillisecond); }
    static TimeSpan FromSeconds(double value) { return FromUnits(value, TicksPerSecond); }
    static TimeSpan FromMinutes(double value) { return FromUnits(value, TicksPerMinute); }
    static TimeSpan FromHours(double value) { return FromUnits(value, TicksPerHour); }
    static TimeSpan FromDays(double value) { return FromUnits(value, TicksPerDay); }

    constexpr std::int64_t Ticks() const { return _ticks; }

    double TotalMilliseconds() const { return Total(TicksPerMillisecond); }
    double TotalSeconds() const { return Total(TicksPerSecond); }
    double TotalMinutes() const { return Total(TicksPerMinute); }
    double TotalHours() const { return Total(TicksPerHour); }
    double TotalDays() const { return Total(TicksPerDay); }

    // The parts of the span as it reads in d.hh:mm:ss.fff; a negative span has all parts
    // zero or negative (-1:30 is Hours() == -1, Minutes() == -30).
    constexpr int Days() const { return static_cast<int>(_ticks / TicksPerDay); }
    constexpr int Hours() const { return static_cast<int>(_ticks / TicksPerHour % 24); }
    constexpr int Minutes() const { return static_cast<int>(_ticks / TicksPerMinute % 60); }
    constexpr int Seconds() const { return static_cast<int>(_ticks / TicksPerSecond % 60); }
    constexpr int Milliseconds() const {
        return static_cast<int>(_ticks / TicksPerMillisecond % 1000);
    }

    constexpr TimeSpan operator-() const {
        return _ticks == std::numeric_limits<std::int64_t>::min() ? MaxValue() : TimeSpan(-_ticks);
    }
    friend constexpr TimeSpan operator+(TimeSpan a, TimeSpan b) {
        std::int64_t sum = 0;
        if (__builtin_add_overflow(a._ticks, b._ticks, &sum))
            return b._ticks > 0 ? MaxValue() : MinValue();
        return TimeSpan(sum);
    }
    friend constexpr TimeSpan operator-(TimeSpan a, TimeSpan b) {
        std::int64_t difference = 0;
        if (__builtin_sub_overflow(a._ticks, b._ticks, &difference)) {
            return b._ticks < 0 ? MaxValue() : MinValue();
        }
        return TimeSpan(difference);
    }
    constexpr TimeSpan& operator+=(TimeSpan other) { return *this = *this + other; }
    constexpr TimeSpan& operator-=(TimeSpan other) { return *this = *this - other; }

    friend TimeSpan operator*(TimeSpan span, double factor) {
        return FromUnits(static_cast<double>(span._ticks) * factor, 1);
    }
    friend TimeSpan operator*(double factor, TimeSpan span) { return span * factor; }
    friend TimeSpan operator/(TimeSpan span, double divisor) {
        return FromUnits(static_cast<double>(span._ticks) / divisor, 1);
    }

    friend constexpr bool operator==(TimeSpan, TimeSpan) = default;
    friend constexpr auto operator<=>(TimeSpan, TimeSpan) = default;

private:
    static TimeSpan FromUnits(double value, std::int64_t ticksPerUnit) {
        const double ticks = value * static_cast<double>(ticksPerUnit);
        if (std::isnan(ticks)) {
            Log::Warning("TimeSpan: length is not a number; using zero");
            return Zero();
        }
        // 2^63 is exactly representable as a double; anything at or beyond it does not fit.
        constexpr double limit = 9223372036854775808.0;
        if (ticks >= limit) return MaxValue();
        if (ticks <= -limit) return MinValue();
        return TimeSpan(std::llround(ticks));
    }
    double Total(std::int64_t ticksPerUnit) const {
        return static_cast<double>(_ticks) / static_cast<double>(ticksPerUnit);
    }

    std::int64_t _ticks = 0;
};

}  // namespace engine
