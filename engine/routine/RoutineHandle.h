// Identifies one started routine, so that a routine started as an object can be stopped later.
#pragma once

#include <cstdint>

namespace engine {

struct RoutineHandle {
    std::uint64_t id = 0;  // 0: no routine
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

}  // namespace engine
