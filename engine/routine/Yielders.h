// The shared wait cache. Routines that wait every second or every frame take their wait objects
// from here, so waiting allocates nothing after the first wait of each kind. Entries are never
// removed; a cached wait holds only its duration or condition, so routines share it freely.
#pragma once

#include "engine/routine/Waits.h"

namespace engine {

class Yielders {
public:
    // The wait of exactly this many game-time seconds (1 and 1.0 are one entry; 1 and 0.5 two).
    static const engine::WaitForSeconds* WaitForSeconds(float seconds);
    // Keyed by the predicate: the same function bound to the same object is the same entry.
    static const engine::WaitUntil* WaitUntil(Predicate predicate);
    static const engine::WaitWhile* WaitWhile(Predicate predicate);
    static const engine::WaitForEndOfFrame* WaitForEndOfFrame();

    // How many distinct waits each cache holds (for checks that nothing grows per frame).
    static std::size_t SecondsCacheSize();
    static std::size_t UntilCacheSize();
    static std::size_t WhileCacheSize();
};

}  // namespace engine
