// Process-wide caches behind Yielders, created on first use.
#include "engine/routine/Yielders.h"

#include "engine/core/Log.h"

#include <cmath>
#include <unordered_map>

namespace engine {
namespace {

// Keeps one wait object per distinct key and hands out pointers to it, creating the entry on the
// first request. The pointers stay good as the maps grow, because std::unordered_map does not move
// its elements on a rehash; another container would need the same guarantee. The maps live in a
// function-local static, so they are built at the first call.
struct Caches {
    std::unordered_map<float, engine::WaitForSeconds> seconds;
    std::unordered_map<Predicate, engine::WaitUntil, PredicateHash> until;
    std::unordered_map<Predicate, engine::WaitWhile, PredicateHash> whileCache;
    engine::WaitForEndOfFrame endOfFrame;
};

Caches& Shared() {
    static Caches caches;
    return caches;
}

}  // namespace

const WaitForSeconds* Yielders::WaitForSeconds(float seconds) {
    // NaN is never equal to itself and would add an entry per call; 0 and -0 are one key.
    if (std::isnan(seconds)) {
        Log::Warning("a routine asked to wait NaN seconds; waiting 0 instead");
        seconds = 0.0f;
    }
    // Storing the key as plain 0 gives the cached wait the same value whichever zero came first.
    if (seconds == 0.0f) seconds = 0.0f;
    auto& cache = Shared().seconds;
    auto it = cache.find(seconds);
    // Keys are compared exactly, so durations computed afresh, such as 0.25 and then 0.26, each
    // add a lasting entry.
    if (it == cache.end()) it = cache.emplace(seconds, engine::WaitForSeconds{seconds}).first;
    return &it->second;
}

// The key holds the target's address without owning the object, so the target must outlive any
// routine still waiting on it.
const WaitUntil* Yielders::WaitUntil(Predicate predicate) {
    auto& cache = Shared().until;
    auto it = cache.find(predicate);
    if (it == cache.end()) it = cache.emplace(predicate, engine::WaitUntil{predicate}).first;
    return &it->second;
}

const WaitWhile* Yielders::WaitWhile(Predicate predicate) {
    auto& cache = Shared().whileCache;
    auto it = cache.find(predicate);
    if (it == cache.end()) it = cache.emplace(predicate, engine::WaitWhile{predicate}).first;
    return &it->second;
}

const WaitForEndOfFrame* Yielders::WaitForEndOfFrame() {
    return &Shared().endOfFrame;
}

std::size_t Yielders::SecondsCacheSize() {
    return Shared().seconds.size();
}
std::size_t Yielders::UntilCacheSize() {
    return Shared().until.size();
}
std::size_t Yielders::WhileCacheSize() {
    return Shared().whileCache.size();
}

}  // namespace engine
