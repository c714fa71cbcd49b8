// For audio tests that wait on real time (a device draining, a worker making a clip): poll the
// condition every few milliseconds up to a generous bound, so a loaded machine makes a test
// slower, never wrong; and a gate to hold a worker where the test wants it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace engine::test {

inline constexpr std::chrono::milliseconds PatientBound{5000};

// True as soon as `done()` holds; false if it still does not after `bound`.
template <class Condition>
bool WaitUntil(Condition done, std::chrono::milliseconds bound = PatientBound) {
    const auto giveUp = std::chrono::steady_clock::now() + bound;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= giveUp) return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Holds a clip's recipe (or any other thread) until the test opens it.
class Gate {
public:
    void Open() {
        {
            const std::lock_guard lock(_mutex);
            _open = true;
        }
        _opened.notify_all();
    }
    void Pass() {
        std::unique_lock lock(_mutex);
        _opened.wait(lock, [this] { return _open; });
    }

private:
    std::mutex _mutex;
    std::condition_variable _opened;
    bool _open = false;
};

// Real time measured from construction.
class Stopwatch {
public:
    double Seconds() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - _start).count();
    }

private:
    std::chrono::steady_clock::time_point _start = std::chrono::steady_clock::now();
};

}  // namespace engine::test
