// How each kind of wait suspends a routine.
#include "engine/routine/Routine.h"

#include "engine/core/Log.h"
#include "engine/time/Time.h"

#include <exception>

namespace engine {
namespace {

// Turns each awaited wait into a WaitState stamped with the current frame, plus a ready flag that
// decides whether the coroutine suspends at all. On suspension the awaiter copies that state into
// the promise, where the scheduler reads it once resume returns. Timed waits store an absolute
// clock value, while condition waits store their predicate so that it can be tested again in later
// frames.
WaitState Suspension(WaitKind kind) {
    WaitState state;
    state.kind = kind;
    state.frame = Time::FrameCount();
    return state;
}

}  // namespace

// The exception ends here. Returning normally takes the coroutine to its final suspend point, so
// the scheduler sees done() and frees it.
void Routine::promise_type::unhandled_exception() noexcept {
    failed = true;
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& error) {
        Log::Error("a routine stopped on an exception: {}", error.what());
    } catch (...) {
        Log::Error("a routine stopped on an unknown exception");
    }
}

Routine::Awaiter Routine::promise_type::await_transform(const WaitForSeconds& wait) {
    WaitState state = Suspension(WaitKind::Seconds);
    // At time 10.0 a wait of 0.5 stores 10.5. A wait of 0 still suspends, since ready is false.
    state.resumeAt = Time::TimeSinceStart() + static_cast<double>(wait.seconds);
    return {this, state, false};
}

Routine::Awaiter Routine::promise_type::await_transform(const WaitForSecondsRealtime& wait) {
    WaitState state = Suspension(WaitKind::UnscaledSeconds);
    state.resumeAt = Time::UnscaledTime() + static_cast<double>(wait.seconds);
    return {this, state, false};
}

Routine::Awaiter Routine::promise_type::await_transform(const WaitForNextFrame&) {
    return {this, Suspension(WaitKind::NextFrame), false};
}

Routine::Awaiter Routine::promise_type::await_transform(const WaitForEndOfFrame&) {
    return {this, Suspension(WaitKind::EndOfFrame), false};
}

Routine::Awaiter Routine::promise_type::await_transform(const WaitUntil& wait) {
    WaitState state = Suspension(WaitKind::Until);
    state.predicate = wait.predicate;
    return {this, state, wait.predicate()};
}

Routine::Awaiter Routine::promise_type::await_transform(const WaitWhile& wait) {
    WaitState state = Suspension(WaitKind::While);
    state.predicate = wait.predicate;
    return {this, state, !wait.predicate()};
}

}  // namespace engine
