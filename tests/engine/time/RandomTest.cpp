// Seeded randomness: reproducible sequences, half-open int ranges, closed float ranges and
// the process-wide source the game draws from.
#include "engine/time/Random.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <climits>
#include <cmath>
#include <vector>

namespace {

using engine::RandomSource;

// Whatever a test does to the process-wide source, the next one draws from the default.
class DefaultSourceAfterwards {
public:
    // Doing this in the destructor covers a test that returns early through a failed ASSERT, which
    // would otherwise leave its own source installed.
    ~DefaultSourceAfterwards() { engine::Random::SetSource(nullptr); }
};

// Mixes the two ranges and the unit value, so comparing two results checks all three kinds of draw
// and how they follow each other. A count of 500 gives 1500 values. The ints lie in -1000..999,
// which float holds exactly, so the conversion cannot hide a difference.
std::vector<float> Draws(RandomSource& source, int count) {
    std::vector<float> values;
    for (int i = 0; i < count; ++i) {
        values.push_back(static_cast<float>(source.Range(-1000, 1000)));
        values.push_back(source.Range(-40.0f, -25.0f));
        values.push_back(source.Value());
    }
    return values;
}

TEST(Random, SameSeedGivesTheSameSequence) {
    RandomSource first(42);
    RandomSource second(42);
    // The lists are compared with exact equality, because reproducible means bit for bit here and
    // not merely close.
    EXPECT_EQ(Draws(first, 500), Draws(second, 500));

    RandomSource reseeded(7);
    // The result is dropped on purpose; the call only moves the source on. The reseeding below
    // must discard that progress, and also the 500 rounds already taken from the other source.
    Draws(reseeded, 100);
    reseeded.SetSeed(42);
    first.SetSeed(42);
    EXPECT_EQ(Draws(reseeded, 500), Draws(first, 500));
}

TEST(Random, EveryBitOfTheSeedMatters) {
    // Three of these seeds have a low half of zero bits. A source that cut its seed to 32 bits
    // would treat them like seed 0, and two sequences would come out equal.
    const std::uint64_t seeds[] = {
        0, 1, 1ull << 32, 1ull << 63, 0xFFFFFFFFull, 0xFFFFFFFF00000000ull};
    std::vector<std::vector<float>> sequences;
    for (const std::uint64_t seed : seeds) {
        RandomSource source(seed);
        sequences.push_back(Draws(source, 20));
    }
    // Starting the inner loop one past the outer index compares each pair once, 15 pairs for six
    // seeds.
    for (std::size_t i = 0; i < sequences.size(); ++i) {
        for (std::size_t j = i + 1; j < sequences.size(); ++j) {
            EXPECT_NE(sequences[i], sequences[j]) << "seeds " << seeds[i] << " and " << seeds[j];
        }
    }
}

TEST(Random, IntRangeIsHalfOpenAndCoversEveryValue) {
    struct Case {
        int min, maxExclusive;
    };
    // The cases include a range across zero, one that is wholly negative, and {10, 11}, where the
    // excluded end leaves 10 as the only legal result.
    const Case cases[] = {{0, 2}, {-3, 4}, {10, 11}, {-7, -2}, {0, 37}};
    RandomSource source(2024);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "[" << c.min << ", " << c.maxExclusive << ")");
        // One slot per legal value: [-3, 4) has 7 slots and takes 14000 draws, with -3 counted in
        // slot 0 and 3 in slot 6.
        std::vector<int> counts(static_cast<std::size_t>(c.maxExclusive - c.min), 0);
        const int draws = 2000 * static_cast<int>(counts.size());
        for (int i = 0; i < draws; ++i) {
            const int value = source.Range(c.min, c.maxExclusive);
            // These must stay ASSERTs placed before the count. They leave the test on a bad value,
            // which would otherwise index outside the vector.
            ASSERT_GE(value, c.min);
            ASSERT_LT(value, c.maxExclusive);
            ++counts[static_cast<std::size_t>(value - c.min)];
        }
        // Each value is expected 2000 times; ±300 is over six standard deviations.
        for (const int count : counts) EXPECT_NEAR(count, 2000, 300);
    }
}

TEST(Random, IntRangeHandlesExtremeAndEmptyRanges) {
    RandomSource source(9);
    bool sawNegative = false;
    bool sawPositive = false;
    for (int i = 0; i < 1000; ++i) {
        // The width of this range, 2^32 - 1, does not fit in an int, so computing it in signed int
        // would overflow. Seeing both signs shows that the draws are not stuck in one half.
        const int value = source.Range(INT_MIN, INT_MAX);
        ASSERT_LT(value, INT_MAX);
        sawNegative = sawNegative || value < 0;
        sawPositive = sawPositive || value > 0;
        // A range of one value at the very top of int: the result is fixed whatever the source
        // draws.
        ASSERT_EQ(source.Range(INT_MAX - 1, INT_MAX), INT_MAX - 1);
    }
    EXPECT_TRUE(sawNegative && sawPositive);
    // An empty or reversed range has no legal value, so the lower argument comes back as it was
    // given: (5, 3) gives 5.
    EXPECT_EQ(source.Range(5, 5), 5);
    EXPECT_EQ(source.Range(5, 3), 5);
    EXPECT_EQ(source.Range(INT_MAX, INT_MIN), INT_MAX);
}

TEST(Random, FloatRangeIsClosedAndSpreadOut) {
    struct Case {
        float min, max;
    };
    // The next float after 1, so this interval holds just two values and rounding has no room to
    // stray outside it.
    const float justAboveOne = std::nextafter(1.0f, 2.0f);
    // The pair with -FLT_MAX and FLT_MAX is wider than a float can express. Working out the width
    // in float would give infinity, which the finiteness check below would catch.
    const Case cases[] = {{-40.0f, -25.0f}, {0.0f, 1.0f},        {1.0f, justAboveOne},
                          {1e-7f, 1e38f},   {-FLT_MAX, FLT_MAX}, {0.1f, 0.3f}};
    RandomSource source(77);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "[" << c.min << ", " << c.max << "]");
        int lowerHalf = 0;
        // The sum is made in double, so it is not rounded to float before it is halved. For [-40,
        // -25] the middle is -32.5.
        const float middle = static_cast<float>((static_cast<double>(c.min) + c.max) / 2);
        for (int i = 0; i < 10000; ++i) {
            const float value = source.Range(c.min, c.max);
            ASSERT_TRUE(std::isfinite(value));
            ASSERT_GE(value, c.min);
            ASSERT_LE(value, c.max);
            lowerHalf += value < middle ? 1 : 0;
        }
        // The two-value interval is left out, since its draws need not split evenly around a
        // middle. Elsewhere 10000 fair draws have a standard deviation of 50, so 300 is six of
        // them.
        if (c.max - c.min > 1e-3f) {
            EXPECT_NEAR(lowerHalf, 5000, 300);
        }
    }
}

TEST(Random, ValueCoversZeroToOne) {
    RandomSource source(5);
    std::array<int, 10> tenths{};
    for (int i = 0; i < 50000; ++i) {
        const float value = source.Value();
        ASSERT_GE(value, 0.0f);
        ASSERT_LE(value, 1.0f);
        // A value of 0.37 lands in slot 3. The end value 1.0 would give index 10, one past the
        // array, so it is held at 9.
        ++tenths[std::min<std::size_t>(static_cast<std::size_t>(value * 10), 9)];
    }
    for (const int count : tenths) EXPECT_NEAR(count, 5000, 350);
}

TEST(Random, FloatRangeFixesSwappedAndDegenerateEnds) {
    RandomSource source(3);
    for (int i = 0; i < 1000; ++i) {
        const float value = source.Range(5.0f, 1.0f);
        ASSERT_GE(value, 1.0f);
        ASSERT_LE(value, 5.0f);
    }
    EXPECT_EQ(source.Range(2.5f, 2.5f), 2.5f);
    // Twin sources with one seed show that swapped ends give the very number the ordered ends
    // give, not one mirrored inside the range.
    RandomSource swapped(11);
    RandomSource ordered(11);
    EXPECT_EQ(swapped.Range(9.0f, -3.0f), ordered.Range(-3.0f, 9.0f));
}

TEST(Random, NonFiniteFloatRangeFallsBackWithAWarning) {
    int warnings = 0;
    // The sink captures the local counter by reference, so it must be replaced before this test
    // returns. SetSink hands back the sink that was active before.
    auto previous = engine::Log::SetSink([&warnings](engine::LogLevel level, std::string_view) {
        warnings += level == engine::LogLevel::Warning ? 1 : 0;
    });
    RandomSource source(1);
    const float nan = std::nanf("");
    const float infinity = INFINITY;
    const float fromNanMin = source.Range(nan, 3.0f);
    const float fromInfiniteMax = source.Range(-2.0f, infinity);
    const float fromBoth = source.Range(nan, -infinity);
    // Restored before the checks, with no ASSERT in between that could leave the test while the
    // sink still refers to the counter.
    engine::Log::SetSink(std::move(previous));
    // The finite end wins when there is one, and zero is used when neither end is finite. Each of
    // the three calls warns once.
    EXPECT_EQ(fromNanMin, 3.0f);
    EXPECT_EQ(fromInfiniteMax, -2.0f);
    EXPECT_EQ(fromBoth, 0.0f);
    EXPECT_EQ(warnings, 3);
}

TEST(Random, ProcessWideSourceCanBeSeededAndReplaced) {
    const DefaultSourceAfterwards restore;
    engine::Random::SetSeed(42);
    RandomSource reference(42);
    // Both sides must make the same draws in the same order, because every call moves its source
    // on and a skipped one would put the pair out of step.
    EXPECT_EQ(engine::Random::Range(0, 2), reference.Range(0, 2));
    EXPECT_EQ(engine::Random::Range(-40.0f, -25.0f), reference.Range(-40.0f, -25.0f));
    EXPECT_EQ(engine::Random::Value(), reference.Value());

    RandomSource mine(1234);
    RandomSource twin(1234);
    engine::Random::SetSource(&mine);
    EXPECT_EQ(&engine::Random::Current(), &mine);
    EXPECT_EQ(engine::Random::Range(0, 1000), twin.Range(0, 1000));
    // Seeding goes to whichever source is installed, here the replacement, so its next value
    // matches a new source seeded with 99.
    engine::Random::SetSeed(99);
    EXPECT_EQ(engine::Random::Value(), RandomSource(99).Value());

    engine::Random::SetSource(nullptr);
    EXPECT_NE(&engine::Random::Current(), &mine);
    // The default source kept its place while it was replaced. Its fourth draw still matches the
    // fourth of the reference, so neither the draws nor the seed 99 reached it.
    EXPECT_EQ(engine::Random::Value(), reference.Value());
}

}  // namespace
