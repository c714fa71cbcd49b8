// The system clock and the process-wide choice of clock.
#include "engine/time/Clock.h"

#include <atomic>
#include <chrono>

namespace engine {
namespace {

// Supplies the current time either from the installed clock or, when the pointer is null, from the
// system clock. Both objects are initialised at compile time, so Current can be called from other
// static initialisers.
constinit const SystemClock systemClock;
constinit std::atomic<const IClock*> currentClock{nullptr};

}  // namespace

DateTime SystemClock::Now() const {
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
    // Floor rounds toward the past, so instants before 1970 do not jump up a tick.
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return DateTime::FromUnixTicks(std::chrono::floor<Ticks>(sinceEpoch).count());
}

const IClock& Clock::Current() {
    const IClock* clock = currentClock.load(std::memory_order_acquire);
    return clock != nullptr ? *clock : systemClock;
}

void Clock::SetCurrent(const IClock* clock) {
    currentClock.store(clock, std::memory_order_release);
}

const SystemClock& Clock::System() {
    return systemClock;
}

}  // namespace engine
