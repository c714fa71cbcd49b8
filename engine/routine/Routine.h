// A routine: game behaviour that unfolds over frames, written as a C++ coroutine returning Routine
// and driven by the frame loop. Inside one, `co_await` any wait of Waits.h (or a cached one from
// Yielders); `co_return` or falling off the end finishes it. A Routine does nothing until it is
// handed to Component::StartRoutine, which runs it at once up to its first wait.
#pragma once

#include "engine/routine/Coroutine.h"
#include "engine/routine/Waits.h"

#include <cstdint>
#include <utility>

namespace engine {

enum class WaitKind : std::uint8_t {
    NextFrame,
    Seconds,
    UnscaledSeconds,
    EndOfFrame,
    Until,
    While,
};

// The suspension a routine is in: what it waits for and since which frame.
struct WaitState {
    WaitKind kind = WaitKind::NextFrame;
    double resumeAt = 0.0;   // Seconds / UnscaledSeconds: the clock value to reach
    std::int64_t frame = 0;  // frame in which the wait began; no wait ends in that same pass
    Predicate predicate;     // Until / While
};

class Routine {
public:
    struct promise_type;
    using Handle = coro::coroutine_handle<promise_type>;

    // Suspends the routine with the given wait, unless the wait is already over.
    struct Awaiter {
        promise_type* promise;
        WaitState wait;
        bool ready;
        bool await_ready() const noexcept { return ready; }
        void await_suspend(Handle) noexcept { promise->wait = wait; }
        void await_resume() const noexcept {}
    };

    struct promise_type {
        WaitState wait;
        bool failed = false;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;

        Awaiter await_transform(const WaitForSeconds& wait);
        Awaiter await_transform(const WaitForSecondsRealtime& wait);
        Awaiter await_transform(const WaitForNextFrame& wait);
        Awaiter await_transform(const WaitForEndOfFrame& wait);
        Awaiter await_transform(const WaitUntil& wait);
        Awaiter await_transform(const WaitWhile& wait);
        // Cached waits are handed out as pointers.
        template <class W>
        Awaiter await_transform(const W* wait) {
            return await_transform(*wait);
        }
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, nullptr)) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            _handle = std::exchange(other._handle, nullptr);
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    explicit operator bool() const { return static_cast<bool>(_handle); }
    // Hands the coroutine to its new owner (the scheduler).
    Handle Release() { return std::exchange(_handle, nullptr); }

private:
    explicit Routine(Handle handle) : _handle(handle) {}
    void Reset() {
        if (_handle) _handle.destroy();
        _handle = nullptr;
    }

    Handle _handle;
};

}  // namespace engine
