// Where "now" comes from. Nothing in the game reads the system clock itself: it asks
// Clock::Current(), which tests and debug tools can point at a ManualClock.
#pragma once

#include "engine/time/DateTime.h"
#include "engine/time/TimeSpan.h"

namespace engine {

class IClock {
public:
    virtual ~IClock() = default;
    virtual DateTime Now() const = 0;
};

// The phone's real time (std::chrono::system_clock), to the tick where the platform has it.
class SystemClock final : public IClock {
public:
    DateTime Now() const override;
};

// A clock that only moves when told to.
class ManualClock final : public IClock {
public:
    // 2026-01-01T12:00:00Z: noon UTC, so the local date is New Year's Day in almost every zone
    // and the instant itself does not depend on TZ.
    static DateTime DefaultStart() {
        return DateTime::FromUnixTicks(StartUnixSeconds * TimeSpan::TicksPerSecond);
    }

    ManualClock() : _now(DefaultStart()) {}
    explicit ManualClock(DateTime start) : _now(start) {}

    DateTime Now() const override { return _now; }
    void Set(DateTime now) { _now = now; }
    void Advance(TimeSpan span) { _now += span; }

private:
    static constexpr std::int64_t StartUnixSeconds = 1'767'268'800;

    DateTime _now;
};

// The process-wide clock in use. The clock passed to SetCurrent must outlive its use; pass
// nullptr to go back to the system clock. Safe to read from any thread.
class Clock {
public:
    Clock() = delete;

    static const IClock& Current();
    static void SetCurrent(const IClock* clock);
    static const SystemClock& System();
};

}  // namespace engine
