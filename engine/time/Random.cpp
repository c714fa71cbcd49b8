// Our own seeding and range mapping over std::mt19937, kept to operations whose results the
// C++ and IEEE 754 standards pin down exactly.
#include "engine/time/Random.h"

#include "engine/core/Log.h"
#include "engine/time/Clock.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

namespace engine {
namespace {

// Feeds the engine's state from SplitMix64, a seed sequence that uses every bit of a 64-bit
// seed, allocates nothing and does not depend on the standard library's std::seed_seq.
class SplitMixSeed {
public:
    using result_type = std::uint32_t;

    explicit SplitMixSeed(std::uint64_t seed) : _state(seed) {}

    template <class Iterator>
    void generate(Iterator first, Iterator last) {
        for (; first != last; ++first) *first = static_cast<result_type>(Next() >> 32);
    }

private:
    std::uint64_t Next() {
        _state += 0x9E3779B97F4A7C15ull;
        std::uint64_t z = _state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    std::uint64_t _state;
};

constexpr std::uint32_t ValueSteps = (1u << 24) - 1;

std::uint64_t EntropySeed() {
    try {
        std::random_device device;
        return (static_cast<std::uint64_t>(device()) << 32) ^ device();
    } catch (const std::exception& error) {
        const auto now = static_cast<std::uint64_t>(Clock::Current().Now().UnixTicks());
        Log::Warning("Random: no entropy source ({}); seeding from the clock", error.what());
        return now;
    }
}

}  // namespace

void RandomSource::SetSeed(std::uint64_t seed) {
    SplitMixSeed sequence(seed);
    _engine.seed(sequence);
}

int RandomSource::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) -
                                                 static_cast<std::int64_t>(minInclusive));
    // Lemire's multiply-and-reject: unbiased, and usually a single draw.
    std::uint64_t product = static_cast<std::uint64_t>(NextUInt32()) * span;
    if (static_cast<std::uint32_t>(product) < span) {
        const std::uint32_t threshold = (0u - span) % span;
        while (static_cast<std::uint32_t>(product) < threshold) {
            product = static_cast<std::uint64_t>(NextUInt32()) * span;
        }
    }
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) +
                            static_cast<std::int64_t>(product >> 32));
}

float RandomSource::Value() {
    return static_cast<float>(NextUInt32() >> 8) / static_cast<float>(ValueSteps);
}

float RandomSource::Range(float minInclusive, float maxInclusive) {
    if (!std::isfinite(minInclusive) || !std::isfinite(maxInclusive)) {
        const float fallback = std::isfinite(minInclusive)   ? minInclusive
                               : std::isfinite(maxInclusive) ? maxInclusive
                                                             : 0.0f;
        Log::Warning("Random: range [{}, {}] is not finite; using {}", minInclusive, maxInclusive,
                     fallback);
        return fallback;
    }
    if (minInclusive > maxInclusive) std::swap(minInclusive, maxInclusive);
    // In double, so that even [-FLT_MAX, FLT_MAX] cannot overflow. Separate statements keep
    // compilers from fusing the multiply and add, which would change results per platform.
    const double width = static_cast<double>(maxInclusive) - static_cast<double>(minInclusive);
    const double offset = width * static_cast<double>(Value());
    const double value = static_cast<double>(minInclusive) + offset;
    return std::clamp(static_cast<float>(value), minInclusive, maxInclusive);
}

RandomSource& Random::Default() {
    static RandomSource source(EntropySeed());
    return source;
}

}  // namespace engine
