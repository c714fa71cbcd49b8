// What each kind of tween does to its target: moves, turns, scales, punches and shakes, with
// delays, loops, eases and time scales, as the game's props and interface use them.
#include "engine/tween/Tween.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/time/Random.h"
#include "engine/tween/TweenService.h"

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <string>
#include <vector>

namespace {

using engine::Ease;
using engine::LoopType;
using engine::RotateMode;
using engine::Transform;
using engine::TweenHandle;
namespace Tweens = engine::Tweens;

// Each component is checked on its own, so a failure names the axis that is off. The checks don't
// stop the test, and they report lines in this helper, so callers with a table of cases rely on
// SCOPED_TRACE to say which case failed.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float eps = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

// The same orientation, whichever sign the quaternion has.
bool SameRotation(const glm::quat& a, const glm::quat& b, float eps = 1e-4f) {
    // q and -q are the same rotation, hence the absolute value. The dot product of unit
    // quaternions is the cosine of half the angle between them, so an eps of 1e-4 accepts
    // rotations up to about 1.6 degrees apart. Normalizing first keeps accumulated length drift
    // from counting as a difference.
    return std::abs(glm::dot(glm::normalize(a), glm::normalize(b))) > 1.0f - eps;
}

// Degrees between two yaw angles, the short way round.
float YawGap(float a, float b) {
    // The result lies between 0 and 180. For 350 and 10 the raw difference is 340, and the smaller
    // of 340 and 20 gives 20, so tests can compare yaws across the 0/360 seam.
    const float d = std::fmod(std::abs(a - b), 360.0f);
    return std::min(d, 360.0f - d);
}

// Fixture for every test here. It makes its own service and random source the current ones, so the
// free functions in Tweens need no service passed to them, and nothing advances until a test calls
// Update or Run.
class Tween : public ::testing::Test {
protected:
    Tween() {
        engine::TweenService::SetCurrent(&tweens);
        engine::Random::SetSource(&random);
    }
    ~Tween() override {
        // The tweens go first, while the objects they point at and the current random source still
        // exist. Both current pointers are then cleared because the members they refer to are
        // destroyed as soon as this body ends.
        tweens.KillAll();
        engine::Random::SetSource(nullptr);
        engine::TweenService::SetCurrent(nullptr);
    }

    Transform& Make(const char* name, Transform* parent = nullptr) {
        // The object belongs to the scene, so the reference is meant for use within one test.
        // Tests with several cases make a new object per case, so no pose carries over from the
        // case before.
        return scene.CreateObject(name, parent).GetTransform();
    }
    // Steps of `dt` until `seconds` have passed (both exact binary fractions in these tests).
    void Run(float seconds, float dt = 0.0625f) {
        // The same dt is passed as scaled and unscaled time. Run(0.5f) makes 8 updates of 1/16 s.
        // Because t and dt are exact in binary, the loop neither drops nor adds a step; a length
        // that isn't a multiple of dt would be rounded up to the next whole step.
        for (float t = 0.0f; t < seconds; t += dt) tweens.Update(dt, dt);
    }

    engine::Scene scene;
    engine::TweenService tweens;
    // A fixed seed makes each run repeatable. The shake test sets its own seed before each shake,
    // so it doesn't depend on this one.
    engine::RandomSource random{2024};
};

// ---- moves -----------------------------------------------------------------------------------

TEST_F(Tween, MovesAndScalesLandExactlyOnTheirEnds) {
    // Selects which property a case compares, since local moves, world moves and scales show up in
    // different places.
    enum class Reads { Local, World, Scale };
    struct Case {
        const char* name;
        Reads reads;
        // Worked from the common start: LocalMove takes x from 1 to 3.3, so half is 1 + 2.3 / 2 =
        // 2.15. Move starts at world (11, 2, 3) and ends at the origin, so half is (5.5, 1, 1.5).
        glm::vec3 half;  // halfway with a linear ease
        glm::vec3 end;
        // A plain function pointer is enough because the lambdas in the table capture nothing. A
        // case that needed a capture would not compile here.
        TweenHandle (*start)(Transform&);
    };
    // Every object starts at local (1, 2, 3) under a parent at (10, 0, 0), scale 1.
    // clang-format off
    const Case cases[] = {
        {"LocalMove", Reads::Local, {2.15f, -0.05f, 5.35f}, {3.3f, -2.1f, 7.7f},
         [](Transform& t) { return Tweens::LocalMove(t, {3.3f, -2.1f, 7.7f}, 1); }},
        {"LocalMoveX", Reads::Local, {3.05f, 2, 3}, {5.1f, 2, 3},
         [](Transform& t) { return Tweens::LocalMoveX(t, 5.1f, 1); }},
        {"LocalMoveY", Reads::Local, {1, 0.65f, 3}, {1, -0.7f, 3},
         [](Transform& t) { return Tweens::LocalMoveY(t, -0.7f, 1); }},
        {"LocalMoveZ", Reads::Local, {1, 2, 1.65f}, {1, 2, 0.3f},
         [](Transform& t) { return Tweens::LocalMoveZ(t, 0.3f, 1); }},
        {"Move", Reads::World, {5.5f, 1, 1.5f}, {0, 0, 0},
         [](Transform& t) { return Tweens::Move(t, {0, 0, 0}, 1); }},
        {"MoveX", Reads::World, {12, 2, 3}, {13, 2, 3},
         [](Transform& t) { return Tweens::MoveX(t, 13, 1); }},
        {"MoveY", Reads::World, {11, 3, 3}, {11, 4, 3},
         [](Transform& t) { return Tweens::MoveY(t, 4, 1); }},
        {"MoveZ", Reads::World, {11, 2, 1}, {11, 2, -1},
         [](Transform& t) { return Tweens::MoveZ(t, -1, 1); }},
        {"Scale", Reads::Scale, {1.5f, 0.75f, 1.15f}, {2, 0.5f, 1.3f},
         [](Transform& t) { return Tweens::Scale(t, {2, 0.5f, 1.3f}, 1); }},
        {"ScaleUniform", Reads::Scale, {0.55f, 0.55f, 0.55f}, {0.1f, 0.1f, 0.1f},
         [](Transform& t) { return Tweens::Scale(t, 0.1f, 1); }},
    };
    // clang-format on
    Transform& parent = Make("parent");
    // The offset makes world x 11 where local x is 1, so a world move that wrote local values, or
    // the reverse, would miss its expected numbers.
    parent.SetLocalPosition({10, 0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transform& t = Make(c.name, &parent);
        t.SetLocalPosition({1, 2, 3});
        // Scale leaves the switch and reaches the return below it, which also gives every path
        // through the lambda a return value.
        const auto read = [&t, &c] {
            switch (c.reads) {
                case Reads::Local:
                    return t.LocalPosition();
                case Reads::World:
                    return t.Position();
                case Reads::Scale:
                    break;
            }
            return t.LocalScale();
        };
        const glm::vec3 before = read();
        bool completed = false;
        // The callback refers to a flag local to this iteration, which is sound because the tween
        // finishes within the two runs below.
        c.start(t).SetEase(Ease::Linear).OnComplete([&completed] { completed = true; });
        EXPECT_EQ(read(), before) << "nothing moves before the first update";
        Run(0.5f);
        ExpectNear(read(), c.half);
        EXPECT_FALSE(completed);
        Run(0.5f);
        EXPECT_TRUE(completed);
        // Local values and scales must equal their ends exactly, not merely come close. World
        // positions pass through the parent's transform, so they get a small tolerance.
        if (c.reads == Reads::World)
            ExpectNear(read(), c.end, 1e-6f);  // through the parent's inverse: near enough
        else
            EXPECT_EQ(read(), c.end);
    }
}

TEST_F(Tween, DefaultEaseIsOutQuadAndSnappingRoundsPositions) {
    float value = 0.0f;
    // No ease is set on purpose. Out-quad at half time is 1 - (1 - 0.5)^2 = 0.75, where a linear
    // ease would give 0.5.
    Tweens::Value(&value, 1.0f, 1.0f);
    Transform& t = Make("snapped");
    Tweens::LocalMove(t, {10, -10, 3}, 1.0f, /*snapping=*/true).SetEase(Ease::Linear);
    Run(0.5f);
    EXPECT_FLOAT_EQ(value, 0.75f);
    const glm::vec3 p = t.LocalPosition();
    // Without snapping the halfway point would be (5, -5, 1.5), so z is the component that shows
    // rounding takes place.
    EXPECT_EQ(p, glm::round(p));
    EXPECT_EQ(p, glm::vec3(5, -5, 2));  // 1.5 rounds away from zero
}

TEST_F(Tween, RelativeEndsAreOffsetsFromWhereTheTweenStarts) {
    Transform& t = Make("box");
    t.SetLocalPosition({10, 0, 0});
    float value = 4.0f;
    // The offset is added to the position read once the delay is over: 20 + 1 = 21. Reading it at
    // creation would end at x = 11.
    Tweens::LocalMove(t, {1, 2, 3}, 1).SetRelative().SetDelay(0.5f);
    Tweens::Value(&value, -1.0f, 1).SetRelative();
    t.SetLocalPosition({20, 0, 0});  // moved during the delay: the offset is from here
    // Covers the 0.5 s delay and the 1 s move with time to spare, so it also shows that finished
    // tweens leave their targets alone.
    Run(2.0f);
    EXPECT_EQ(t.LocalPosition(), glm::vec3(21, 2, 3));
    EXPECT_EQ(value, 3.0f);
}

TEST_F(Tween, GenericTweensDriveTheirValuesThroughGetterAndSetter) {
    struct Panel {
        float alpha = 1.0f;
        glm::vec2 size{100, 50};
        glm::vec4 colour{1, 1, 1, 1};
    } panel;
    // The panel's address is both what the getter and setter receive and the key IsTweening looks
    // up. All three tweens share it, so the panel counts as tweening while they run, and no longer
    // does once they have all finished.
    Tweens::Float(
        &panel, [](void* p) { return static_cast<Panel*>(p)->alpha; },
        [](void* p, float v) { static_cast<Panel*>(p)->alpha = v; }, 0.0f, 1.0f)
        .SetEase(Ease::Linear);
    Tweens::Vector2(
        &panel, [](void* p) { return static_cast<Panel*>(p)->size; },
        [](void* p, glm::vec2 v) { static_cast<Panel*>(p)->size = v; }, {200, 150}, 1.0f)
        .SetEase(Ease::Linear);
    Tweens::Vector4(
        &panel, [](void* p) { return static_cast<Panel*>(p)->colour; },
        [](void* p, glm::vec4 v) { static_cast<Panel*>(p)->colour = v; }, {0, 0.5f, 1, 0}, 1.0f)
        .SetEase(Ease::Linear);
    Run(0.25f);
    // A quarter of the way: alpha is 1 - 0.25, the width 100 + 25, the height 50 + 25, and green
    // falls half as far as red, to 0.875.
    EXPECT_FLOAT_EQ(panel.alpha, 0.75f);
    EXPECT_EQ(panel.size, glm::vec2(125, 75));
    EXPECT_EQ(panel.colour, glm::vec4(0.75f, 0.875f, 1, 0.75f));
    EXPECT_TRUE(Tweens::IsTweening(&panel));
    Run(0.75f);
    EXPECT_EQ(panel.alpha, 0.0f);
    EXPECT_EQ(panel.size, glm::vec2(200, 150));
    EXPECT_EQ(panel.colour, glm::vec4(0, 0.5f, 1, 0));
    EXPECT_FALSE(Tweens::IsTweening(&panel));
}

TEST_F(Tween, BadInputIsRefusedOrReplacedWithAWarning) {
    std::vector<std::string> warnings;
    // The sink holds a reference to a local vector, so the previous sink must be put back before
    // the test returns. That is why only EXPECT checks are used in between: a failing ASSERT would
    // return early and leave the sink pointing at a dead vector.
    auto previous =
        engine::Log::SetSink([&warnings](engine::LogLevel level, std::string_view line) {
            if (level == engine::LogLevel::Warning) warnings.emplace_back(line);
        });
    float value = 0.0f;
    // With nothing to write to, no tween is made. The caller still gets a handle, and it reports
    // itself inactive.
    const TweenHandle noSetter = Tweens::Float(
        &value, [](void*) { return 0.0f; }, nullptr, 1.0f, 1.0f);
    const TweenHandle noFloat = Tweens::Value(nullptr, 1.0f, 1.0f);
    EXPECT_FALSE(noSetter.IsActive());
    EXPECT_FALSE(noFloat.IsActive());
    EXPECT_EQ(warnings.size(), 2u);

    // A negative duration is played as 0 (done on the first update); zero loops play once, and
    // an endless loop of nothing plays once instead of spinning forever.
    float a = 0.0f, b = 0.0f, c = 0.0f;
    int completions = 0;
    const auto count = [&completions] { ++completions; };
    Tweens::Value(&a, 1.0f, -3.0f).OnComplete(count);
    Tweens::Value(&b, 1.0f, 0.25f).SetLoops(0).OnComplete(count);
    Tweens::Value(&c, 1.0f, 0.0f).SetLoops(-1).SetDelay(-1.0f).OnComplete(count);
    // Four more warnings on top of the first two: the negative duration, the zero loop count, the
    // endless loop with no duration, and the negative delay. They are raised while the tweens are
    // being set up, before any update.
    EXPECT_EQ(warnings.size(), 6u);
    tweens.Update(0.0625f, 0.0625f);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(c, 1.0f);
    // Only a and c are done, as both ended up with no duration. b has played 0.0625 of its 0.25 s
    // and completes during the run below.
    EXPECT_EQ(completions, 2);
    Run(0.25f);
    EXPECT_EQ(b, 1.0f);
    EXPECT_EQ(completions, 3);
    engine::Log::SetSink(std::move(previous));
}

// ---- delay, start and time -------------------------------------------------------------------

TEST_F(Tween, StartStepRunsOnceWhenTheDelayIsOverBeforeAnyValueIsSet) {
    Transform& t = Make("box");
    std::vector<std::string> steps;
    std::vector<glm::vec3> positionAtStart;
    const TweenHandle handle = Tweens::LocalMove(t, {4, 0, 0}, 1.0f)
                                   .SetEase(Ease::Linear)
                                   .SetDelay(1.0f)
                                   .OnStart([&] {
                                       steps.push_back("start");
                                       // Recording the position inside the step shows that no
                                       // value has been written yet, although the same update goes
                                       // on to move the box.
                                       positionAtStart.push_back(t.LocalPosition());
                                   })
                                   .OnComplete([&] { steps.push_back("complete"); });
    // The delay is 1 s and the three updates add up to 0.75, 0.875 and 1.5 s, so the last one
    // crosses the end of the delay in mid-step. Elapsed stays at 0 until then and doesn't count
    // the delay.
    tweens.Update(0.75f, 0.75f);
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(handle.Elapsed(), 0.0f);
    // Someone else moves it during the delay: the tween starts from here, not from creation.
    t.SetLocalPosition({2, 0, 0});
    tweens.Update(0.125f, 0.125f);
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(t.LocalPosition(), glm::vec3(2, 0, 0));

    tweens.Update(0.625f, 0.625f);  // 0.5 s past the delay
    // An ASSERT because the next line indexes the recorded positions, which would be empty if the
    // step had not run.
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(positionAtStart[0], glm::vec3(2, 0, 0));
    EXPECT_FLOAT_EQ(handle.Elapsed(), 0.5f);
    // Halfway from 2 to 4 is 3. A start taken at creation, from 0, would give 2.
    ExpectNear(t.LocalPosition(), {3, 0, 0});

    // Runs 0.5 s longer than needed, so a start or complete step that ran twice would show up in
    // the list.
    Run(1.0f);
    EXPECT_EQ(steps, (std::vector<std::string>{"start", "complete"}));
    EXPECT_EQ(t.LocalPosition(), glm::vec3(4, 0, 0));
}

TEST_F(Tween, StartStepMayPlaceTheTargetTheTweenThenStartsFrom) {
    // A popup grows from nothing: its start step shrinks it just before the tween reads it.
    Transform& popup = Make("popup");
    // The order matters: start step first, then the read of the start value. The other way round
    // the tween would go from 1 to 1. After 0.75 s in total it is 0.5 s past the delay, so the
    // scale is 0 + 0.5.
    Tweens::Scale(popup, 1.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.25f).OnStart([&popup] {
        popup.SetLocalScale(glm::vec3(0.0f));
    });
    Run(0.125f);
    EXPECT_EQ(popup.LocalScale(), glm::vec3(1.0f)) << "untouched during the delay";
    Run(0.625f);
    EXPECT_EQ(popup.LocalScale(), glm::vec3(0.5f));
}

TEST_F(Tween, ZeroDurationCompletesOnItsFirstUpdateAfterTheDelay) {
    float now = 0.0f, later = 0.0f;
    std::vector<std::string> order;
    Tweens::Value(&now, 5.0f, 0.0f).OnStart([&] { order.push_back("now start"); }).OnComplete([&] {
        // Putting the value in the text proves that it was written before the complete step ran.
        order.push_back("now complete " + std::to_string(static_cast<int>(now)));
    });
    Tweens::Value(&later, 7.0f, 0.0f).SetDelay(0.5f).OnComplete([&] {
        order.push_back("later complete");
    });
    EXPECT_EQ(now, 0.0f);
    tweens.Update(0.25f, 0.25f);
    EXPECT_EQ(now, 5.0f);
    EXPECT_EQ(later, 0.0f);
    // The delay is used up exactly here, at 0.25 + 0.25 s, and the tween starts, sets its end
    // value and completes within this one update.
    tweens.Update(0.25f, 0.25f);
    EXPECT_EQ(later, 7.0f);
    EXPECT_EQ(order, (std::vector<std::string>{"now start", "now complete 5", "later complete"}));
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(Tween, UnscaledTweensMoveWhileTheGameIsPaused) {
    float scaled = 0.0f, unscaled = 0.0f;
    Tweens::Value(&scaled, 1.0f, 1.0f).SetEase(Ease::Linear);
    Tweens::Value(&unscaled, 1.0f, 1.0f).SetEase(Ease::Linear).SetUnscaled();
    // The first argument is scaled time and the second unscaled, so only the tween marked as
    // unscaled advances.
    for (int i = 0; i < 5; ++i) tweens.Update(0.0f, 0.1f);  // time scale 0
    EXPECT_EQ(scaled, 0.0f);
    // 0.1 isn't exact in binary, so the midway value needs a tolerance. The finished value further
    // down is compared exactly because a tween lands on its end.
    EXPECT_NEAR(unscaled, 0.5f, 1e-5f);
    for (int i = 0; i < 5; ++i) tweens.Update(0.0f, 0.1f);
    EXPECT_EQ(unscaled, 1.0f);
    EXPECT_FALSE(Tweens::IsTweening(&unscaled));
    EXPECT_TRUE(Tweens::IsTweening(&scaled));
}

// ---- loops -----------------------------------------------------------------------------------

TEST_F(Tween, LoopsRestartOrYoyoAndEndWhereTheirLastLoopEnds) {
    struct Sample {
        float step;  // seconds to advance
        float value;
    };
    struct Case {
        const char* name;
        LoopType type;
        int count;
        std::vector<Sample> samples;
        // Restart always ends on 10. Yoyo ends on 10 after an odd number of loops and on 0 after
        // an even one, as every second loop runs backwards.
        float final;
    };
    // A linear tween from 0 to 10 over 1 s.
    const Case cases[] = {
        {"restart x3", LoopType::Restart, 3, {{0.5f, 5}, {1.0f, 5}, {0.75f, 2.5f}}, 10},
        {"yoyo x2", LoopType::Yoyo, 2, {{0.5f, 5}, {0.75f, 7.5f}, {0.5f, 2.5f}}, 0},
        {"yoyo x3", LoopType::Yoyo, 3, {{1.25f, 7.5f}, {1.0f, 2.5f}}, 10},
        // Excess time carries over: 1.5 s into a 1 s loop is half-way through the second.
        {"carry", LoopType::Restart, 2, {{1.5f, 5}}, 10},
        {"carry yoyo", LoopType::Yoyo, 4, {{2.25f, 2.5f}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float value = 0.0f;
        int completions = 0;
        // Outside the 0 to 10 range of the tween, so it can't be mistaken for a real value if the
        // step never runs.
        float valueAtCompletion = -1.0f;
        Tweens::Value(&value, 10.0f, 1.0f)
            .SetEase(Ease::Linear)
            .SetLoops(c.count, c.type)
            .OnComplete([&] {
                ++completions;
                valueAtCompletion = value;
            });
        float time = 0.0f;
        for (const Sample& s : c.samples) {
            // Samples are steps, not times. For "yoyo x2" the times are 0.5, 1.25 and 1.75 s: at
            // 1.25 the value has come back 2.5 from 10, giving 7.5, and at 1.75 it is down to 2.5.
            tweens.Update(s.step, s.step);
            time += s.step;
            EXPECT_NEAR(value, s.value, 1e-4f) << "at " << time << " s";
        }
        EXPECT_EQ(completions, 0);
        // Plays just what remains, for example 3 - 2.25 = 0.75 s for "restart x3", so completion
        // has to come at count times duration and not later.
        Run(static_cast<float>(c.count) - time);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(valueAtCompletion, c.final) << "the final value is set before the step runs";
        EXPECT_EQ(value, c.final);
        // A whole second more shows that a finished tween doesn't complete again.
        tweens.Update(1.0f, 1.0f);
        EXPECT_EQ(completions, 1);
    }
}

TEST_F(Tween, EndlessLoopsNeverComplete) {
    for (const LoopType type : {LoopType::Restart, LoopType::Yoyo}) {
        float value = 0.0f;
        int completions = 0;
        TweenHandle handle =
            Tweens::Value(&value, 1.0f, 0.5f).SetLoops(-1, type).OnComplete([&completions] {
                ++completions;
            });
        // Each starts at the opposite end of the range, so the samples alone decide both.
        float low = 1.0f, high = 0.0f;
        for (int i = 0; i < 2000; ++i) {
            // Steps vary from 0.0625 to 0.8125 s. The larger ones exceed the 0.5 s loop, so single
            // updates cross loop ends at changing phases. Unscaled time can be 0 because this
            // tween runs on scaled time.
            tweens.Update(0.0625f + static_cast<float>(i % 7) * 0.125f, 0.0f);
            low = std::min(low, value);
            high = std::max(high, value);
        }
        EXPECT_TRUE(handle.IsActive());
        EXPECT_EQ(completions, 0);
        EXPECT_GE(low, 0.0f);
        EXPECT_LE(high, 1.0f);
        EXPECT_LT(low, 0.3f);  // it keeps going round, not stuck at an end
        EXPECT_GT(high, 0.7f);
        // An endless tween would otherwise outlive this iteration and keep writing to its locals
        // in the next one.
        handle.Kill();
    }
}

// ---- rotations -------------------------------------------------------------------------------

TEST_F(Tween, RotateFastTurnsTheShortWay) {
    Transform& t = Make("weathervane");
    // From 350 to 10 is 20 degrees through north but 340 the other way. Each of the 16 steps turns
    // 1.25 degrees, so step 4 is at 355 and step 8 at 0.
    t.SetEulerAngles({0, 350, 0});
    Tweens::Rotate(t, {0, 10, 0}, 1.0f).SetEase(Ease::Linear);
    for (int i = 1; i <= 16; ++i) {
        tweens.Update(0.0625f, 0.0625f);
        const float yaw = t.EulerAngles().y;
        // Through 0, never near 180: at most 10 degrees either side of north on the way.
        EXPECT_LE(YawGap(yaw, 0.0f), 10.0f + 1e-3f) << "step " << i;
        if (i == 8) {
            EXPECT_LT(YawGap(yaw, 0.0f), 1e-3f);
        }
        if (i == 4) {
            EXPECT_NEAR(YawGap(yaw, 355.0f), 0.0f, 1e-3f);
        }
    }
    EXPECT_TRUE(SameRotation(t.Rotation(), engine::QuatFromEuler({0, 10, 0})));
}

TEST_F(Tween, WorldAxisAddTurnsWholeCirclesAboutWorldUp) {
    // A cloud tilted 20 degrees turns one full circle a minute, forever, about the world's up:
    // its nose keeps its height all the way round.
    Transform& cloud = Make("cloud");
    cloud.SetEulerAngles({20, 0, 0});
    const glm::quat start = cloud.Rotation();
    // Turning about the world's up leaves this height unchanged. Turning about the cloud's own
    // tilted up would make it rise and fall.
    const float noseHeight = cloud.Forward().y;
    const TweenHandle handle = Tweens::Rotate(cloud, {0, 360, 0}, 60.0f, RotateMode::WorldAxisAdd)
                                   .SetEase(Ease::Linear)
                                   .SetLoops(-1, LoopType::Restart);
    const float dt = 1.0f / 64.0f;
    float previousYaw = cloud.EulerAngles().y;
    // Two full turns, 7680 frames, so the restart at 60 s lies inside the checked range. A whole
    // circle ends on the orientation it started from, so the frame after the restart must turn by
    // the usual 0.09375 degrees. The checks on every frame are ASSERTs, so the first bad frame
    // ends the test instead of flooding the log.
    for (int frame = 1; frame <= 2 * 60 * 64; ++frame) {
        tweens.Update(dt, dt);
        const float yaw = cloud.EulerAngles().y;
        // Each frame turns 6 degrees a second's worth: never stands still, never jumps.
        ASSERT_NEAR(YawGap(yaw, previousYaw), 6.0f * dt, 1e-2f) << "frame " << frame;
        ASSERT_NEAR(cloud.Forward().y, noseHeight, 1e-4f) << "frame " << frame;
        previousYaw = yaw;
        const int second = frame / 64;
        if (frame % (15 * 64) == 0) {
            // Six degrees a second: 90 at 15 s, 270 at 45 s, and back to 0 at 60 s through the
            // modulo.
            EXPECT_NEAR(YawGap(yaw, static_cast<float>((second % 60) * 6)), 0.0f, 2e-2f)
                << "at " << second << " s";
        }
    }
    EXPECT_TRUE(SameRotation(cloud.Rotation(), start));
    EXPECT_TRUE(handle.IsActive());
}

TEST_F(Tween, LocalAxisAddTurnsAboutTheObjectsOwnAxes) {
    Transform& wheel = Make("wheel");
    wheel.SetEulerAngles({0, 0, 90});  // lying on its side: its own up points along world -x
    const glm::vec3 up = wheel.Up();
    const glm::quat start = wheel.Rotation();
    Tweens::Rotate(wheel, {0, 360, 0}, 4.0f, RotateMode::LocalAxisAdd).SetEase(Ease::Linear);
    // The wheel ends where it began, so the final check would also pass if it never moved. This
    // flag records that it was half-way round in between.
    bool turned = false;
    for (int i = 0; i < 64; ++i) {
        tweens.Update(0.0625f, 0.0625f);
        ExpectNear(wheel.Up(), up);
        if (i == 31) {
            // After 32 of the 64 updates, 2 s of 4, the turn is 180 degrees. Multiplying on the
            // right applies it about the wheel's own axes; on the left it would be about the
            // parent's.
            turned = SameRotation(wheel.Rotation(), start * engine::QuatFromEuler({0, 180, 0}));
        }
    }
    EXPECT_TRUE(turned);
    EXPECT_TRUE(SameRotation(wheel.Rotation(), start));
}

TEST_F(Tween, LocalRotateTurnsRelativeToTheParent) {
    Transform& parent = Make("parent");
    parent.SetEulerAngles({0, 90, 0});
    Transform& child = Make("child", &parent);
    Tweens::LocalRotate(child, {0, 45, 0}, 1.0f);
    Run(1.0f);
    EXPECT_TRUE(SameRotation(child.LocalRotation(), engine::QuatFromEuler({0, 45, 0})));
    // The parent's 90 degrees plus the local 45. A tween that treated the angle as a world one
    // would end at 45 here.
    EXPECT_NEAR(YawGap(child.EulerAngles().y, 135.0f), 0.0f, 1e-3f);
}

// ---- punch and shake -------------------------------------------------------------------------

TEST_F(Tween, PunchSwingsOutAndBackAndEndsOnTheStart) {
    struct Case {
        const char* name;
        bool scale;
        float elasticity;
    };
    const Case cases[] = {
        {"scale, springy", true, 1.0f},
        {"scale, stiff", true, 0.0f},
        {"position, springy", false, 1.0f},
        {"position, half", false, 0.5f},
    };
    // x is half of y and z is 0, which gives the checks below a fixed ratio for telling whether an
    // offset stays on the punch's line.
    const glm::vec3 punch(0.5f, 1.0f, 0.0f);
    const int vibrato = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transform& t = Make(c.name);
        t.SetLocalPosition({1, 2, 3});
        t.SetLocalScale({2, 2, 2});
        const glm::vec3 rest = c.scale ? t.LocalScale() : t.LocalPosition();
        auto read = [&] { return c.scale ? t.LocalScale() : t.LocalPosition(); };
        if (c.scale)
            Tweens::PunchScale(t, punch, 1.0f, vibrato, c.elasticity).SetEase(Ease::Linear);
        else
            Tweens::PunchPosition(t, punch, 1.0f, vibrato, c.elasticity).SetEase(Ease::Linear);

        float deepest = 0.0f, highest = 0.0f;
        int swingsOut = 0;
        bool wasOut = false;
        // Stops one update short of the full second, so all the samples are in flight. The 512th
        // update, after the loop, completes the tween and must restore the start exactly.
        for (int i = 0; i < 511; ++i) {
            tweens.Update(1.0f / 512.0f, 0.0f);
            const glm::vec3 offset = read() - rest;
            // Along the punch only, and never further than it.
            ASSERT_NEAR(offset.x, offset.y * 0.5f, 1e-5f);
            ASSERT_EQ(offset.z, 0.0f);
            ASSERT_LE(std::abs(offset.y), 1.0f);
            deepest = std::min(deepest, offset.y);
            highest = std::max(highest, offset.y);
            const bool out = offset.y > 1e-4f;
            // Counts only the change from not out to out, so a swing lasting many samples counts
            // once. The small threshold keeps rounding noise around the rest pose from adding
            // swings.
            if (out && !wasOut) ++swingsOut;
            wasOut = out;
        }
        EXPECT_EQ(swingsOut, vibrato);
        // The swings shrink steadily to nothing: the first peaks out at 0.05 s (0.95 of the
        // punch left), the first swing back at 0.15 s, as far as the elasticity lets it.
        EXPECT_NEAR(highest, 0.95f, 0.01f);
        // Five swings in 1 s make each cycle 0.2 s, with the backward peak at 0.15 s, where 0.85
        // of the strength is left. An elasticity of 0.5 allows 0.425 back, and 0 allows no
        // backward swing at all.
        EXPECT_NEAR(-deepest, 0.85f * c.elasticity, 0.01f);
        tweens.Update(1.0f / 512.0f, 0.0f);
        EXPECT_EQ(read(), rest);
        EXPECT_FALSE(Tweens::IsTweening(&t));
    }
}

TEST_F(Tween, ShakeStaysWithinItsStrengthFadesAndEndsOnTheStart) {
    const glm::vec3 strength(1.0f, 0.0f, 2.0f);  // shakes sideways only, never up or down
    auto shake = [&](std::uint64_t seed, bool fadeOut, bool snapping) {
        // Seeding before the tween is created makes the path depend on the seed alone, not on what
        // earlier shakes drew.
        random.SetSeed(seed);
        Transform& t = Make("camera");
        t.SetLocalPosition({5, 1, -3});
        Tweens::ShakePosition(t, 1.0f, strength, 10, 90.0f, snapping, fadeOut)
            .SetEase(Ease::Linear);
        std::vector<glm::vec3> path;
        for (int i = 0; i < 64; ++i) {
            tweens.Update(1.0f / 64.0f, 0.0f);
            path.push_back(t.LocalPosition());
        }
        // Only EXPECT checks are possible in this lambda, because an ASSERT returns no value and
        // the lambda has to return the path.
        EXPECT_EQ(t.LocalPosition(), glm::vec3(5, 1, -3));
        EXPECT_FALSE(Tweens::IsTweening(&t));
        return path;
    };

    const std::vector<glm::vec3> path = shake(7, true, false);
    float widest = 0.0f;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const glm::vec3 offset = path[i] - glm::vec3(5, 1, -3);
        ASSERT_LE(std::abs(offset.x), strength.x + 1e-5f) << i;
        ASSERT_EQ(offset.y, 0.0f) << i;
        ASSERT_LE(std::abs(offset.z), strength.z + 1e-5f) << i;
        widest = std::max(widest, glm::length(offset));
        // Fading: in the last tenth it is within what is left of the strength a shake earlier.
        if (i >= 58) {
            EXPECT_LE(glm::length(offset), 0.2f * glm::length(strength) + 1e-4f) << i;
        }
    }
    EXPECT_GT(widest, 0.5f) << "it must actually shake";

    // Exact comparison of every sample. Each call makes a new object at the same position, so the
    // seed is the only thing that can change the path.
    EXPECT_EQ(shake(7, true, false), path) << "the same seed shakes the same way";
    EXPECT_NE(shake(8, true, false), path);

    float lateWidest = 0.0f;
    for (const glm::vec3& p : shake(9, false, true)) {
        EXPECT_EQ(p, glm::round(p));
        // The start has whole coordinates and so has every snapped sample, so any movement at all
        // is at least one unit.
        lateWidest = std::max(lateWidest, glm::length(p - glm::vec3(5, 1, -3)));
    }
    EXPECT_GT(lateWidest, 0.0f);
}

}  // namespace
