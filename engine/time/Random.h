// Seedable randomness for gameplay. The engine is std::mt19937, whose output the C++ standard
// fixes; seeding and the mapping to ranges are our own, so a seed gives the same game on every
// standard library and platform.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class RandomSource {
public:
    static constexpr std::uint64_t DefaultSeed = 0x4C6F6F6B61626F75ull;

    explicit RandomSource(std::uint64_t seed = DefaultSeed) { SetSeed(seed); }

    // All 64 bits of the seed matter.
    void SetSeed(std::uint64_t seed);

    // The next raw 32-bit output of the engine.
    std::uint32_t NextUInt32() { return static_cast<std::uint32_t>(_engine()); }

    // Uniform in [minInclusive, maxExclusive); min itself when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // Uniform in [minInclusive, maxInclusive], both ends included; the ends are swapped when
    // given the wrong way round. Non-finite ends give a warning and the finite end (or 0).
    float Range(float minInclusive, float maxInclusive);
    // Uniform in [0, 1], both ends included, in steps of 1 / (2^24 - 1).
    float Value();

private:
    std::mt19937 _engine;
};

// The process-wide source the game draws from. Main thread only. The default source is seeded
// from the platform's entropy once, so runs differ unless a seed is set.
class Random {
public:
    Random() = delete;

    static int Range(int minInclusive, int maxExclusive) {
        return Current().Range(minInclusive, maxExclusive);
    }
    static float Range(float minInclusive, float maxInclusive) {
        return Current().Range(minInclusive, maxInclusive);
    }
    static float Value() { return Current().Value(); }

    // Reseeds the source in use (the default one, or the one given to SetSource).
    static void SetSeed(std::uint64_t seed) { Current().SetSeed(seed); }
    // Draws from `source` from now on (it must outlive its use); nullptr goes back to the
    // default source, which continues where it left off.
    static void SetSource(RandomSource* source) { _current = source; }
    static RandomSource& Current() { return _current != nullptr ? *_current : Default(); }

private:
    static RandomSource& Default();

    static inline RandomSource* _current = nullptr;
};

}  // namespace engine
