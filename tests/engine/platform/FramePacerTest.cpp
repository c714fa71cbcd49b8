// The window loop's frame pacing, fed with made-up frame times: a swap that returns at once gets
// the rest of the refresh period as a sleep, a swap that waits for the display gets none, a
// late wake-up is taken out of the next wait, a long frame is not made up for with a burst, and
// a refresh rate nobody could believe falls back to 60 Hz with a log line.
#include "engine/platform/sdl/FramePacer.h"

#include "tests/support/WarningLog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace engine {
namespace {

constexpr double Period = 1.0 / 60.0;  // 16.667 ms

TEST(FramePacer, ASwapThatReturnsAtOnceSleepsOutTheRestOfThePeriod) {
    FramePacer pacer(60.0);
    EXPECT_EQ(pacer.WaitAfterFrame(0.0), 0.0) << "the first frame has nothing to keep pace with";
    // Each frame takes 4 ms to run and show; the loop then sleeps 12.667 ms.
    double start = 0.0;
    for (int frame = 1; frame <= 5; ++frame) {
        const double shown = start + 0.004;
        const double wait = pacer.WaitAfterFrame(shown);
        EXPECT_NEAR(wait, Period - 0.004, 1e-9) << "frame " << frame;
        start = shown + wait;
        EXPECT_NEAR(start, frame * Period, 1e-9) << "frames begin on the refresh";
    }
    EXPECT_EQ(pacer.FramesPacedBySwap(), 0);
    EXPECT_EQ(pacer.FramesShown(), 5);
}

TEST(FramePacer, ASwapThatWaitsForTheDisplayIsLeftToPaceTheFrames) {
    FramePacer pacer(60.0);
    pacer.WaitAfterFrame(0.0);
    // The swap returns at each refresh, a little early or late.
    const double jitter[] = {0.0002, -0.0001, 0.0003, 0.0, -0.0002, 0.0001};
    for (int frame = 1; frame <= 6; ++frame)
        EXPECT_EQ(pacer.WaitAfterFrame(frame * Period + jitter[frame - 1]), 0.0) << frame;
    EXPECT_EQ(pacer.FramesPacedBySwap(), 6);
}

TEST(FramePacer, AWakeUpThatCameLateShortensTheNextWait) {
    FramePacer pacer(60.0);
    pacer.WaitAfterFrame(0.0);
    const double wait = pacer.WaitAfterFrame(0.004);  // sleep until 16.667 ms
    const double wokeAt = 0.004 + wait + 0.0005;      // the sleep overran by half a millisecond
    // Shown 4 ms after waking, at 21.167 ms; the next frame still begins at 33.333 ms.
    EXPECT_NEAR(pacer.WaitAfterFrame(wokeAt + 0.004), 2 * Period - (wokeAt + 0.004), 1e-9);
}

TEST(FramePacer, ALongFrameIsNotMadeUpForWithABurst) {
    FramePacer pacer(60.0);
    pacer.WaitAfterFrame(0.0);
    EXPECT_EQ(pacer.WaitAfterFrame(0.040), 0.0) << "a 40 ms frame: no sleep after it";
    EXPECT_NEAR(pacer.WaitAfterFrame(0.044), Period - 0.004, 1e-9)
        << "the next one is paced from its own start, not squeezed in to catch up";
}

TEST(FramePacer, AfterARestartTheFirstFrameNeedsNoWait) {
    FramePacer pacer(60.0);
    pacer.WaitAfterFrame(0.0);
    pacer.WaitAfterFrame(0.004);
    pacer.Restart();
    EXPECT_EQ(pacer.WaitAfterFrame(5.0), 0.0);
    EXPECT_EQ(pacer.FramesShown(), 0);
    EXPECT_NEAR(pacer.WaitAfterFrame(5.004), Period - 0.004, 1e-9);
}

TEST(FramePacer, RefreshRatesOutsideReasonFallBackToSixty) {
    struct Case {
        double given;
        double used;
        bool warned;
    };
    const Case cases[] = {
        {0.0, 60.0, false},  // the display does not say
        {144.0, 144.0, false},
        {59.94, 59.94, false},
        {10000.0, 60.0, true},
        {-5.0, 60.0, true},
        {std::numeric_limits<double>::quiet_NaN(), 60.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        const test::WarningLog warnings;
        const FramePacer pacer(c.given);
        EXPECT_NEAR(pacer.RefreshHz(), c.used, 1e-9);
        EXPECT_EQ(!warnings.lines.empty(), c.warned);
    }
}

}  // namespace
}  // namespace engine
