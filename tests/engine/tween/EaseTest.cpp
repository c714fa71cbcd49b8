// Easing curves: every tween lands on its ends, the plain curves never step back, and the
// overshooting ones overshoot by the usual amount.
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using engine::Ease;
using engine::Evaluate;

// Builds the list once by counting through the enum's numbers. This relies on the enumerators
// being consecutive with Unset first and InOutBounce last; a curve added after InOutBounce would
// be skipped by the tests that use this list.
const std::vector<Ease>& AllEases() {
    static const std::vector<Ease> all = [] {
        std::vector<Ease> eases;
        for (int i = static_cast<int>(Ease::Unset); i <= static_cast<int>(Ease::InOutBounce); ++i)
            eases.push_back(static_cast<Ease>(i));
        return eases;
    }();
    return all;
}

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (const Ease ease : AllEases()) {
        SCOPED_TRACE(static_cast<int>(ease));
        // Exact comparison on purpose: a curve that ended at 0.9999 would leave the tweened value
        // just short of its target.
        EXPECT_EQ(Evaluate(ease, 0.0f), 0.0f);
        EXPECT_EQ(Evaluate(ease, 1.0f), 1.0f);
        // Out of range progress is held at the ends; NaN counts as not started.
        EXPECT_EQ(Evaluate(ease, -0.5f), 0.0f);
        EXPECT_EQ(Evaluate(ease, 3.0f), 1.0f);
        EXPECT_EQ(Evaluate(ease, std::numeric_limits<float>::quiet_NaN()), 0.0f);
    }
}

TEST(Ease, PlainCurvesRiseSteadilyWithinRange) {
    // The back, elastic and bounce families are absent because they turn back on the way. Unset
    // belongs here since it evaluates as the default, OutQuad.
    const Ease monotonic[] = {
        Ease::Linear,    Ease::InSine,    Ease::OutSine,    Ease::InOutSine, Ease::InQuad,
        Ease::OutQuad,   Ease::InOutQuad, Ease::InCubic,    Ease::OutCubic,  Ease::InOutCubic,
        Ease::InQuart,   Ease::OutQuart,  Ease::InOutQuart, Ease::InExpo,    Ease::OutExpo,
        Ease::InOutExpo, Ease::Unset,
    };
    for (const Ease ease : monotonic) {
        SCOPED_TRACE(static_cast<int>(ease));
        float previous = 0.0f;
        for (int i = 1; i <= 1000; ++i) {
            const float value = Evaluate(ease, static_cast<float>(i) / 1000.0f);
            // Equal neighbours are allowed, because flat stretches can round to the same float.
            // The ASSERT stops at the first step back instead of reporting hundreds.
            ASSERT_GE(value, previous) << "at step " << i;
            ASSERT_LE(value, 1.0f);
            previous = value;
        }
    }
}

// The lowest and highest value a curve reaches over its whole run.
struct Extremes {
    float low = 0.0f;
    float high = 0.0f;
};

Extremes Sample(Ease ease) {
    // The limits start at the wrong ends, so the samples alone decide them. Both ends of the curve
    // are among the 10001 samples, so a curve that stays inside reports exactly 0 and 1.
    Extremes e{1.0f, 0.0f};
    for (int i = 0; i <= 10000; ++i) {
        const float value = Evaluate(ease, static_cast<float>(i) / 10000.0f);
        e.low = std::min(e.low, value);
        e.high = std::max(e.high, value);
    }
    return e;
}

TEST(Ease, BackOvershootsByAboutATenth) {
    // An overshoot constant of 1.70158 takes the curve about 10% past its end.
    const Extremes in = Sample(Ease::InBack);
    // With that constant the curve is 2.70158 t³ - 1.70158 t², whose lowest point lies near t =
    // 0.42 at about -0.1.
    EXPECT_NEAR(in.low, -0.1f, 0.002f);
    EXPECT_EQ(in.high, 1.0f);
    const Extremes out = Sample(Ease::OutBack);
    EXPECT_NEAR(out.high, 1.1f, 0.002f);
    EXPECT_EQ(out.low, 0.0f);
    // The in-out form uses a wider overshoot at half the size, so only passing both ends clearly
    // is required of it.
    const Extremes both = Sample(Ease::InOutBack);
    EXPECT_LT(both.low, -0.05f);
    EXPECT_GT(both.high, 1.05f);
}

TEST(Ease, ElasticSwingsPastTheEndsAndBounceStaysInside) {
    // Only a lower limit on the swing is checked here; exact points of the elastic curves are in
    // the table of known values.
    EXPECT_LT(Sample(Ease::InElastic).low, -0.05f);
    EXPECT_GT(Sample(Ease::OutElastic).high, 1.05f);
    for (const Ease ease : {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce}) {
        const Extremes e = Sample(ease);
        EXPECT_GE(e.low, 0.0f);
        EXPECT_LE(e.high, 1.0f);
    }
}

TEST(Ease, KnownValuesOfTheCurves) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // Most rows follow by hand. InOutQuad at 0.25 is 2 × 0.25² = 0.125, and at 0.75 it is 1 - 2 ×
    // 0.25² = 0.875. InExpo at 0.5 is 2^-5 = 0.03125. OutBounce at 0.5 is 7.5625 × (0.5 -
    // 1.5/2.75)² + 0.75 = 0.765625, InBounce is 1 minus that, and InOutBounce at 0.25 is half of
    // InBounce at 0.5.
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.25f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InOutQuart, 0.25f, 0.03125f},
        {Ease::InSine, 0.5f, 0.2928932f},
        {Ease::OutSine, 0.5f, 0.7071068f},
        {Ease::InOutSine, 0.25f, 0.1464466f},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InOutExpo, 0.25f, 0.015625f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::InOutBounce, 0.25f, 0.1171875f},
        {Ease::OutElastic, 0.5f, 1.015625f},
        {Ease::InElastic, 0.5f, -0.015625f},
        {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBack, 0.5f, 1.0876975f},
        // Each piece of the bounce: 7.5625 (t - middle)² plus the piece's height.
        {Ease::OutBounce, 0.2f, 0.3025f},
        {Ease::OutBounce, 0.8f, 0.94f},
        {Ease::OutBounce, 0.95f, 0.98453125f},
        // 2.7016 t³ - 1.7016 t², and the in-out pair with the overshoot widened 1.525 times.
        {Ease::InBack, 0.25f, -0.0641366f},
        {Ease::InOutBack, 0.25f, -0.0996818f},
        // -2^(10t-10) sin((10t - 10.75) 120°): at 0.9 half of sin(150°) below zero.
        {Ease::InElastic, 0.9f, -0.25f},
        // 2^(20t-10) sin((20t - 11.125) 80°) / -2: at 0.25 sin(-490°) = -sin 50°.
        {Ease::InOutElastic, 0.25f, 0.0119694f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ease " << static_cast<int>(c.ease) << " at " << c.t);
        // The tolerance covers the seven-digit expected values and float rounding in the powers
        // and sines.
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f);
    }
}

// Checks two identities in place of more tables: out(t) = 1 - in(1 - t), and inOut(t) + inOut(1 -
// t) = 1. For the quad family at 0.25, in(0.75) = 0.5625 and out(0.25) = 0.4375, while the in-out
// values 0.125 and 0.875 add up to 1.
TEST(Ease, OutIsInMirroredAndInOutIsSymmetric) {
    struct Family {
        Ease in, out, inOut;
    };
    const Family families[] = {
        {Ease::InSine, Ease::OutSine, Ease::InOutSine},
        {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad},
        {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic},
        {Ease::InQuart, Ease::OutQuart, Ease::InOutQuart},
        {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo},
        {Ease::InBack, Ease::OutBack, Ease::InOutBack},
        {Ease::InElastic, Ease::OutElastic, Ease::InOutElastic},
        {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce},
    };
    for (const Family& f : families) {
        SCOPED_TRACE(static_cast<int>(f.in));
        // The ends are left out because they are already checked exactly for every curve.
        for (int i = 1; i < 100; ++i) {
            const float t = static_cast<float>(i) / 100.0f;
            EXPECT_NEAR(Evaluate(f.out, t), 1.0f - Evaluate(f.in, 1.0f - t), 1e-5f) << t;
            // The tolerance is wider than above, since this sum carries the rounding of two
            // evaluations of the in-out curve.
            EXPECT_NEAR(Evaluate(f.inOut, t) + Evaluate(f.inOut, 1.0f - t), 1.0f, 1e-4f) << t;
        }
    }
}

TEST(Ease, UnsetAndUnknownValuesTakeTheDefault) {
    EXPECT_EQ(engine::DefaultEase, Ease::OutQuad);
    // A number with no curve behind it, as a bad cast or damaged data could produce. It must give
    // a usable curve and not fail.
    const Ease unknown = static_cast<Ease>(200);
    for (int i = 1; i < 20; ++i) {
        const float t = static_cast<float>(i) / 20.0f;
        // Exact equality is right here, as both calls should end up in the same formula.
        EXPECT_EQ(Evaluate(Ease::Unset, t), Evaluate(engine::DefaultEase, t));
        EXPECT_EQ(Evaluate(unknown, t), Evaluate(engine::DefaultEase, t));
    }
}

}  // namespace
