// Frame time: scaling, pausing, capping of long frames, smoothing and the frame count.
#include "engine/time/Time.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using engine::Time;

// Each test starts and ends with a fresh frame clock.
class FreshTime {
public:
    // The clock is static state shared by the whole test program, so a test cannot rely on what
    // ran before it.
    FreshTime() { Time::Reset(); }
    // Also puts the time scale back to 1, which a test may have left at 0 or 3.
    ~FreshTime() { Time::Reset(); }
};

TEST(Time, StartsAtRest) {
    const FreshTime fresh;
    EXPECT_EQ(Time::FrameCount(), 0);
    EXPECT_EQ(Time::DeltaTime(), 0.0f);
    EXPECT_EQ(Time::SmoothDeltaTime(), 0.0f);
    EXPECT_EQ(Time::TimeSinceStart(), 0.0);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
}

TEST(Time, FramesAccumulateAndCount) {
    const FreshTime fresh;
    // 100 frames of 0.02 make 2 seconds. 0.02f is not exact, so the sums are compared with a small
    // tolerance while the count is exact.
    for (int i = 0; i < 100; ++i) Time::BeginFrame(0.02f);
    EXPECT_EQ(Time::FrameCount(), 100);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.02f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.02f);
    EXPECT_NEAR(Time::TimeSinceStart(), 2.0, 1e-6);
    EXPECT_NEAR(Time::UnscaledTime(), 2.0, 1e-6);
}

TEST(Time, ZeroScalePausesGameTimeButNotRealTime) {
    const FreshTime fresh;
    // One frame at normal speed comes first, so the paused total has something to hold: 0.1 s of
    // game time stays put while real time goes on to 0.1 + 10 × 0.05 = 0.6 s.
    Time::BeginFrame(0.1f);
    Time::SetTimeScale(0.0f);
    for (int i = 0; i < 10; ++i) Time::BeginFrame(0.05f);
    EXPECT_EQ(Time::DeltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.05f);
    EXPECT_NEAR(Time::TimeSinceStart(), 0.1, 1e-6);
    EXPECT_NEAR(Time::UnscaledTime(), 0.6, 1e-6);

    Time::SetTimeScale(2.0f);
    // At double speed a real 0.05 s counts as 0.1 s, which takes the held 0.1 to 0.2. Nothing from
    // the pause is caught up.
    Time::BeginFrame(0.05f);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.1f);
    EXPECT_NEAR(Time::TimeSinceStart(), 0.2, 1e-6);
}

TEST(Time, BadDeltasCountAsZeroAndLongFramesAreCapped) {
    struct Case {
        float delta;
        float expectedUnscaled;
        float expectedScaled;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    // NaN, negative and infinite deltas count as zero on both clocks, with a warning each. The 5 s
    // frame is capped for game time only, while real time keeps all of it. 0.25 passes through
    // unchanged.
    const Case cases[] = {
        {nan, 0.0f, 0.0f},
        {-1.0f, 0.0f, 0.0f},
        {infinity, 0.0f, 0.0f},
        {-infinity, 0.0f, 0.0f},
        {5.0f, 5.0f, Time::MaxDeltaTime},
        {0.25f, 0.25f, 0.25f},
        {0.0f, 0.0f, 0.0f},
    };
    int warnings = 0;
    auto previous = engine::Log::SetSink([&warnings](engine::LogLevel level, std::string_view) {
        warnings += level == engine::LogLevel::Warning ? 1 : 0;
    });
    const FreshTime fresh;
    double unscaledTotal = 0.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delta);
        Time::BeginFrame(c.delta);
        // Summed in double next to the clock, ending at 5 + 0.25 = 5.25.
        unscaledTotal += c.expectedUnscaled;
        EXPECT_EQ(Time::UnscaledDeltaTime(), c.expectedUnscaled);
        EXPECT_EQ(Time::DeltaTime(), c.expectedScaled);
        EXPECT_DOUBLE_EQ(Time::UnscaledTime(), unscaledTotal);
    }
    engine::Log::SetSink(std::move(previous));
    // Four warnings for the first four cases: capping a long frame or passing a zero delta is not
    // reported.
    EXPECT_EQ(warnings, 4);
    // Game time is the capped frame plus the 0.25 frame. A total of 0.5 therefore also pins the
    // cap at 0.25.
    EXPECT_DOUBLE_EQ(Time::TimeSinceStart(), 0.5);
}

TEST(Time, SmoothDeltaStartsAtTheFirstDeltaAndConverges) {
    const FreshTime fresh;
    Time::BeginFrame(0.1f);
    // The first delta is taken whole. Blending it from zero would make the smoothed value far too
    // small in the first frames.
    EXPECT_FLOAT_EQ(Time::SmoothDeltaTime(), 0.1f);
    Time::BeginFrame(0.2f);
    // Each frame moves the average by a fixed share of its distance to the new delta, here 0.2 -
    // 0.1 = 0.1.
    EXPECT_FLOAT_EQ(Time::SmoothDeltaTime(), 0.1f + Time::SmoothingFactor * 0.1f);

    // The distance shrinks by the same factor every frame, so after 100 frames the earlier values
    // have faded to below the tolerance.
    for (int i = 0; i < 100; ++i) Time::BeginFrame(0.02f);
    EXPECT_NEAR(Time::SmoothDeltaTime(), 0.02f, 1e-6f);

    // A single hitch moves it only part of the way.
    Time::BeginFrame(0.22f);
    EXPECT_NEAR(Time::SmoothDeltaTime(), 0.02f + Time::SmoothingFactor * 0.2f, 1e-6f);

    // Smoothing follows the scaled delta, so a pause lets it sink to zero although real frames
    // keep coming.
    Time::SetTimeScale(0.0f);
    for (int i = 0; i < 100; ++i) Time::BeginFrame(0.02f);
    EXPECT_NEAR(Time::SmoothDeltaTime(), 0.0f, 1e-6f);
}

TEST(Time, TimeScaleRejectsNegativeAndNonFiniteValues) {
    const FreshTime fresh;
    int warnings = 0;
    auto previous = engine::Log::SetSink([&warnings](engine::LogLevel level, std::string_view) {
        warnings += level == engine::LogLevel::Warning ? 1 : 0;
    });
    // A negative scale is held at zero without a warning, whereas NaN and infinity are refused
    // with one each and leave the 0.5 in place. That makes two warnings in all.
    Time::SetTimeScale(-2.0f);
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    Time::SetTimeScale(0.5f);
    Time::SetTimeScale(std::numeric_limits<float>::quiet_NaN());
    Time::SetTimeScale(std::numeric_limits<float>::infinity());
    engine::Log::SetSink(std::move(previous));
    EXPECT_EQ(Time::TimeScale(), 0.5f);
    EXPECT_EQ(warnings, 2);
}

TEST(Time, ResetRestoresTheStartState) {
    const FreshTime fresh;
    Time::SetTimeScale(3.0f);
    for (int i = 0; i < 5; ++i) Time::BeginFrame(0.1f);
    Time::Reset();
    EXPECT_EQ(Time::FrameCount(), 0);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_EQ(Time::TimeSinceStart(), 0.0);
    EXPECT_EQ(Time::UnscaledTime(), 0.0);
    EXPECT_EQ(Time::DeltaTime(), 0.0f);
    EXPECT_EQ(Time::UnscaledDeltaTime(), 0.0f);
    // A reset must also forget the smoothing history. Otherwise this frame would be blended with
    // the old 0.3 (0.1 s at triple speed) instead of being taken whole.
    Time::BeginFrame(0.04f);
    EXPECT_FLOAT_EQ(Time::SmoothDeltaTime(), 0.04f);
}

}  // namespace
