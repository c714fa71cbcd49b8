// Counts heap allocations made while switched on, to prove that per-frame paths allocate nothing.
// The test program replaces the global operator new and delete (every form) to feed it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine::test {

class AllocationCounter {
public:
    AllocationCounter() = delete;

    // Resets the count and starts counting every operator new on any thread.
    static void Start();
    // Stops counting; Count keeps the figure until the next Start.
    static void Stop();
    // Allocations counted since the last Start.
    static std::int64_t Count();
    // Bytes asked for by those allocations.
    static std::int64_t Bytes();

    // Called by the replaced operator new.
    static void Record(std::size_t bytes);

    // Counts for as long as it lives.
    class Scope {
    public:
        Scope() { Start(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        ~Scope() { Stop(); }
    };
};

}  // namespace engine::test
