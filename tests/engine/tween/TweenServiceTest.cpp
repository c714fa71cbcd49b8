// The tween pool: handles that go stale safely, killing with and without completing, steps that
// start and kill tweens in the middle of a frame, destroyed objects, and no allocation once warm.
#include "engine/tween/TweenService.h"

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/time/Random.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Ease;
using engine::LoopType;
using engine::Transform;
using engine::TweenHandle;
using engine::test::AllocationCounter;
namespace Tweens = engine::Tweens;

// Gives each test its own scene, pool and seeded random source, and installs the last two as the
// process-wide ones that the Tweens functions and the game code use. Inside these tests the plain
// name TweenService means this fixture, so the engine's pool has to be written with its namespace.
class TweenService : public ::testing::Test {
protected:
    TweenService() {
        engine::TweenService::SetCurrent(&service);
        engine::Random::SetSource(&random);
        // The pool learns of destroyed objects only through this registration. Without it, tweens
        // would go on writing to transforms that no longer exist.
        scene.AddDestroyListener(&service);
    }
    ~TweenService() override {
        // Everything that points at a member is taken back here, because the members die right
        // after this body. The scene goes last and must not call a pool that is already gone.
        scene.RemoveDestroyListener(&service);
        // Kills without completing, so no end value is written to a local of the test body, which
        // is out of scope by now.
        service.KillAll();
        engine::Random::SetSource(nullptr);
        engine::TweenService::SetCurrent(nullptr);
    }

    // The scene owns the object. The reference is good until the object or the scene is destroyed.
    Transform& Make(const std::string& name, Transform* parent = nullptr) {
        return scene.CreateObject(name, parent).GetTransform();
    }
    // Both clocks get the same step, so scaled and unscaled tweens advance alike here.
    void Update(float dt) { service.Update(dt, dt); }
    // The default step is 1/16 s, which float holds exactly. Adding it up therefore has no error,
    // and Run(0.25f) makes exactly 4 updates, never 5.
    void Run(float seconds, float dt = 0.0625f) {
        for (float t = 0.0f; t < seconds; t += dt) Update(dt);
    }

    // Members are destroyed from the bottom up: the random source, then the pool, then the scene.
    engine::Scene scene;
    engine::TweenService service;
    engine::RandomSource random{99};
};

// ---- handles ---------------------------------------------------------------------------------

TEST_F(TweenService, HandleOfAFinishedTweenCannotTouchTheTweenThatReusedItsRecord) {
    float first = 0.0f, second = 0.0f;
    TweenHandle old = Tweens::Value(&first, 1.0f, 0.25f);
    // Brings the first tween exactly to its end, which makes its handle stale and its record free.
    Run(0.25f);
    ASSERT_FALSE(old.IsActive());
    ASSERT_EQ(service.ActiveCount(), 0u);

    // The only free record is the one the old tween had: the new tween gets it.
    int completions = 0, staleCalls = 0;
    TweenHandle fresh =
        Tweens::Value(&second, 2.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    // Each setter is called on the stale handle, and the chain must still hold together. If one of
    // them reached the reused record, the new tween would be delayed, endless, relative or
    // finished early.
    old.SetEase(Ease::InBack)
        .SetLoops(-1, LoopType::Yoyo)
        .SetDelay(5.0f)
        .SetUnscaled()
        .SetRelative()
        .OnStart([&] { ++staleCalls; })
        .OnComplete([&] { ++staleCalls; })
        .Kill(true);
    EXPECT_FALSE(old);
    // A stale handle reports zero times, not those of the tween now in the record.
    EXPECT_EQ(old.Elapsed(), 0.0f);
    EXPECT_EQ(old.Duration(), 0.0f);
    ASSERT_TRUE(fresh.IsActive());

    Run(0.5f);
    EXPECT_FLOAT_EQ(second, 1.0f);  // linear, no delay, not relative: untouched by the old handle
    Run(0.5f);
    EXPECT_EQ(second, 2.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(staleCalls, 0);

    // A handle that never had a tween takes the same calls without effect, just like a stale one.
    TweenHandle none;
    none.SetEase(Ease::Linear).SetLoops(3).Kill(true);
    EXPECT_FALSE(none.IsActive());
}

TEST_F(TweenService, IsTweeningWhileDelayedOrRunningButNotOnceFinished) {
    Transform& box = Make("box");
    const Transform& other = Make("other");
    // The object counts as tweening from this line on, before any update has run and while the
    // delay is still being used up.
    const TweenHandle handle = Tweens::LocalMove(box, {1, 0, 0}, 1.0f).SetDelay(0.5f);
    EXPECT_TRUE(service.IsTweening(&box));
    EXPECT_TRUE(handle.IsActive());
    EXPECT_EQ(service.ActiveCount(), 1u);
    Update(0.25f);
    EXPECT_TRUE(service.IsTweening(&box)) << "delayed";
    // The clock reaches 0.75 s in total. The delay takes 0.5 of it and the other 0.25 goes into
    // the tween in the same update, so no time is lost at the boundary. Elapsed and Duration both
    // leave the delay out.
    Update(0.5f);
    EXPECT_TRUE(service.IsTweening(&box)) << "running";
    EXPECT_FLOAT_EQ(handle.Elapsed(), 0.25f);
    EXPECT_EQ(handle.Duration(), 1.0f);
    EXPECT_FALSE(service.IsTweening(&other));
    EXPECT_FALSE(service.IsTweening(nullptr));
    Run(1.0f);
    EXPECT_FALSE(service.IsTweening(&box));
    EXPECT_FALSE(handle.IsActive());
    EXPECT_EQ(service.ActiveCount(), 0u);
}

TEST_F(TweenService, CurrentIsTheDefaultUnlessReplaced) {
    // With no service installed, Current returns a default one. It lives on between calls, so its
    // address is the same again further down.
    engine::TweenService::SetCurrent(nullptr);
    engine::TweenService& fallback = engine::TweenService::Current();
    EXPECT_NE(&fallback, &service);
    engine::TweenService::SetCurrent(&service);
    EXPECT_EQ(&engine::TweenService::Current(), &service);
    float value = 0.0f;
    Tweens::Value(&value, 1.0f, 1.0f);
    EXPECT_TRUE(service.IsTweening(&value));
    // A tween belongs to the service that was current when it was created. The other one knows
    // nothing of it.
    EXPECT_FALSE(fallback.IsTweening(&value));
    engine::TweenService::SetCurrent(nullptr);
    EXPECT_EQ(&engine::TweenService::Current(), &fallback);
    // The fixture's own service goes back in, as the other tests find it.
    engine::TweenService::SetCurrent(&service);
}

// ---- killing ---------------------------------------------------------------------------------

TEST_F(TweenService, KillCompletingSetsEachEndThenRunsTheStepsInCreationOrder) {
    Transform& box = Make("box");
    float other = 0.0f;
    std::vector<std::string> order;
    // The step notes whether the position is already at its end when it runs, so the text in the
    // list records the order of writing and calling.
    Tweens::LocalMove(box, {4, 0, 0}, 1.0f).OnComplete([&] {
        order.push_back(box.LocalPosition() == glm::vec3(4, 0, 0) ? "move at end" : "move early");
    });
    Tweens::Scale(box, 3.0f, 1.0f).OnComplete([&] {
        order.push_back(box.LocalScale() == glm::vec3(3) ? "scale at end" : "scale early");
    });
    Tweens::Value(&other, 1.0f, 1.0f).OnComplete([&] { order.push_back("other"); });
    Run(0.5f);

    // Kill goes by the target's address and returns how many tweens it ended. The tween on the
    // float has another target and keeps running.
    EXPECT_EQ(service.Kill(&box, true), 2);
    EXPECT_EQ(order, (std::vector<std::string>{"move at end", "scale at end"}));
    EXPECT_FALSE(service.IsTweening(&box));
    EXPECT_TRUE(service.IsTweening(&other));
    // A second call finds nothing left, so no step can run twice.
    EXPECT_EQ(service.Kill(&box, true), 0);
}

TEST_F(TweenService, KillWithoutCompletingLeavesTheValueWhereItIs) {
    float value = 0.0f;
    int completions = 0;
    TweenHandle handle =
        Tweens::Value(&value, 1.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    // A second tween on the same value. It is stepped after the first, being created later, so it
    // writes last in each update.
    Tweens::Value(&value, 1.0f, 2.0f).OnComplete([&] { ++completions; });
    Run(0.5f);
    // Read before the kills, since the point is that neither of them moves the value again.
    const float halfway = value;
    // The handle ends just its own tween, which is why the kill by target below still finds one.
    handle.Kill();
    EXPECT_FALSE(handle.IsActive());
    EXPECT_EQ(Tweens::Kill(&value), 1);
    Run(2.0f);
    EXPECT_EQ(value, halfway);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(service.ActiveCount(), 0u);
}

TEST_F(TweenService, KillDuringTheDelayKillsTheTween) {
    for (const bool complete : {false, true}) {
        SCOPED_TRACE(complete ? "completing" : "not completing");
        Transform& box = Make("box");
        box.SetLocalPosition({1, 0, 0});
        std::vector<std::string> steps;
        Tweens::LocalMove(box, {2, 0, 0}, 1.0f)
            .SetRelative()
            .SetDelay(1.0f)
            .OnStart([&] { steps.push_back("start"); })
            .OnComplete([&] { steps.push_back("complete"); });
        Update(0.5f);
        // Moved during the delay on purpose. The start value is read when the tween starts, not
        // when it is created, so the relative end is 5 + 2 = 7 and not 1 + 2 = 3.
        box.SetLocalPosition({5, 0, 0});
        EXPECT_EQ(service.Kill(&box, complete), 1);
        EXPECT_FALSE(service.IsTweening(&box));
        if (complete) {
            // Completing reads the start values it would have started from, then ends.
            EXPECT_EQ(steps, (std::vector<std::string>{"start", "complete"}));
            EXPECT_EQ(box.LocalPosition(), glm::vec3(7, 0, 0));
        } else {
            EXPECT_TRUE(steps.empty());
            EXPECT_EQ(box.LocalPosition(), glm::vec3(5, 0, 0));
        }
        // Runs well past the old delay and duration, to show that no step arrives late.
        Run(2.0f);
        EXPECT_EQ(steps.size(), complete ? 2u : 0u);
    }
}

TEST_F(TweenService, CompletingAnEndlessLoopEndsItAtTheEndOfItsCurrentLoop) {
    struct Case {
        const char* name;
        LoopType type;
        float killAt;
        float expected;
    };
    // An endless tween has no last loop, so completing picks the end of the loop under way. At 2.5
    // s the third loop is running outward and ends at 10. At 1.5 s a yoyo is in its second loop,
    // on the way back, and ends at its start, 0.
    const Case cases[] = {
        {"restart", LoopType::Restart, 2.5f, 10.0f},
        {"yoyo going back", LoopType::Yoyo, 1.5f, 0.0f},
        {"yoyo going out", LoopType::Yoyo, 2.5f, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float value = 0.0f;
        int completions = 0;
        TweenHandle handle =
            Tweens::Value(&value, 10.0f, 1.0f).SetLoops(-1, c.type).OnComplete([&] {
                ++completions;
            });
        Run(c.killAt);
        handle.Kill(true);
        EXPECT_EQ(value, c.expected);
        EXPECT_EQ(completions, 1);
        EXPECT_FALSE(handle.IsActive());
    }
}

TEST_F(TweenService, KillAllEndsWhatExistsAndKeepsWhatItsStepsStart) {
    float a = 0.0f, b = 0.0f, next = 0.0f;
    std::vector<std::string> order;
    Tweens::Value(&a, 1.0f, 1.0f).OnComplete([&] {
        order.push_back("a");
        Tweens::Value(&next, 1.0f, 1.0f);
    });
    // Its delay is far from over, but completing everything includes tweens that have not begun,
    // so this one is set to its end as well.
    Tweens::Value(&b, 2.0f, 1.0f).SetDelay(3.0f).OnComplete([&] { order.push_back("b"); });
    // The first completion step starts another tween while the pool is being emptied. Only tweens
    // that existed at the call are ended, otherwise a step that starts a successor could keep this
    // going forever.
    service.KillAll(true);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 2.0f);
    EXPECT_EQ(service.ActiveCount(), 1u);
    EXPECT_TRUE(service.IsTweening(&next));
    service.KillAll();
    EXPECT_EQ(service.ActiveCount(), 0u);
    // Still at its start: it was created during the first kill and then killed without completing,
    // with no update between.
    EXPECT_EQ(next, 0.0f);
}

// ---- steps that start and kill tweens mid-update ---------------------------------------------

TEST_F(TweenService, CompletionStepChainsANewTweenThatStartsNextUpdate) {
    float value = 0.0f;
    bool chainedStarted = false;
    // The finished tween is over before its step runs, so the step can start a new one on the same
    // value without meeting the old one.
    Tweens::Value(&value, 1.0f, 0.5f).OnComplete([&] {
        EXPECT_FALSE(service.IsTweening(&value)) << "the finished tween no longer counts";
        Tweens::Value(&value, 5.0f, 1.0f).SetEase(Ease::Linear).OnStart([&] {
            chainedStarted = true;
        });
    });
    // Eight updates of 1/16 s, with the first tween finishing in the last of them. The new one
    // waits for the next update, so it cannot use up time from before it existed.
    Run(0.5f);
    EXPECT_EQ(value, 1.0f);
    EXPECT_FALSE(chainedStarted) << "started during the pass, so not stepped in it";
    EXPECT_TRUE(service.IsTweening(&value));
    // The new tween starts from the 1 that the first one left. Half of its second takes it to 1 +
    // (5 - 1) × 0.5 = 3.
    Update(0.5f);
    EXPECT_TRUE(chainedStarted);
    EXPECT_FLOAT_EQ(value, 3.0f);
}

TEST_F(TweenService, StartStepMayKillItsOwnTween) {
    struct Case {
        const char* name;
        bool byTarget;
        bool complete;
        float expected;
        int completions;
    };
    // Without completing, the value stays at 3: once the start step has killed the tween, the rest
    // of that update must write nothing. With completing, it goes straight to 9 and the completion
    // step runs once.
    const Case cases[] = {
        {"handle", false, false, 3.0f, 0},
        {"handle, completing", false, true, 9.0f, 1},
        {"target", true, false, 3.0f, 0},
        {"target, completing", true, true, 9.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float value = 3.0f;
        int completions = 0;
        // Declared before the tween so that the start step can capture it by reference. It has its
        // value by the time the step runs, because steps run from updates.
        TweenHandle handle;
        handle = Tweens::Value(&value, 9.0f, 1.0f)
                     .SetDelay(0.25f)
                     .OnStart([&] {
                         // The tween still counts as active while its start step runs, so killing
                         // by target finds it and returns 1.
                         if (c.byTarget)
                             EXPECT_EQ(Tweens::Kill(&value, c.complete), 1);
                         else
                             handle.Kill(c.complete);
                     })
                     .OnComplete([&] { ++completions; });
        Run(0.5f);
        EXPECT_EQ(value, c.expected);
        EXPECT_EQ(completions, c.completions);
        EXPECT_FALSE(handle.IsActive());
        // Goes past the full duration, since a record ended in the middle of its own step might
        // otherwise complete a second time.
        Run(1.0f);
        EXPECT_EQ(completions, c.completions);
    }
}

TEST_F(TweenService, StepsMayKillTweensLaterAndEarlierInTheSamePass) {
    float earlier = 0.0f, killer = 0.0f, later = 0.0f, laterStill = 0.0f;
    int laterCompletions = 0;
    // Tweens are stepped in the order they were created, so this one has had its step when the
    // next one's completion step kills it.
    Tweens::Value(&earlier, 1.0f, 1.0f).SetEase(Ease::Linear);
    Tweens::Value(&killer, 1.0f, 0.25f).OnComplete([&] {
        // The four kills cover each position in the pass: one already stepped, one still waiting
        // that is completed at once, the tween whose step is running, and one still waiting that
        // is dropped.
        EXPECT_EQ(Tweens::Kill(&earlier), 1);
        EXPECT_EQ(Tweens::Kill(&later, true), 1);  // completes now, before its turn in the pass
        EXPECT_EQ(Tweens::Kill(&killer, true), 0) << "its own tween is already over";
        Tweens::Kill(&laterStill);
    });
    Tweens::Value(&later, 1.0f, 1.0f).OnComplete([&] { ++laterCompletions; });
    Tweens::Value(&laterStill, 1.0f, 1.0f);
    // A single update settles it all, and it leaves the pool empty.
    Update(0.25f);
    EXPECT_FLOAT_EQ(earlier, 0.25f);  // stepped before it was killed
    EXPECT_EQ(killer, 1.0f);
    EXPECT_EQ(later, 1.0f);
    EXPECT_EQ(laterCompletions, 1);
    EXPECT_EQ(laterStill, 0.0f) << "killed before its turn: not stepped again";
    EXPECT_EQ(service.ActiveCount(), 0u);
}

TEST_F(TweenService, SetterThatKillsEverythingStopsThePassSafely) {
    // The setter is a lambda without captures that receives only an untyped target pointer.
    // Whatever it needs, here the pool as well as the value, must be reachable from that target.
    struct Panel {
        engine::TweenService* service;
        float alpha = 1.0f;
    } fader{&service};
    float after = 0.0f;
    Tweens::Float(
        &fader, [](void* f) { return static_cast<Panel*>(f)->alpha; },
        [](void* f, float v) {
            auto* self = static_cast<Panel*>(f);
            self->alpha = v;
            // Empties the pool from inside the write of a value, while the pass is still in the
            // middle of this very tween.
            if (v < 0.5f) self->service->KillAll();
        },
        0.0f, 1.0f)
        .SetEase(Ease::Linear);
    Tweens::Value(&after, 1.0f, 1.0f).SetEase(Ease::Linear);
    // Alpha runs from 1 to 0 in a second, so 0.25 s leaves 0.75 and the threshold is not reached.
    // Both tweens step normally.
    Update(0.25f);
    EXPECT_FLOAT_EQ(after, 0.25f);
    // At 0.75 s alpha is 0.25, below the threshold. The setter kills all, and the tween behind it
    // keeps the 0.25 from the update before.
    Update(0.5f);
    EXPECT_FLOAT_EQ(fader.alpha, 0.25f);
    EXPECT_FLOAT_EQ(after, 0.25f) << "killed by an earlier setter in the same pass";
    EXPECT_EQ(service.ActiveCount(), 0u);
}

TEST_F(TweenService, StepsMayGrowThePoolInTheMiddleOfAPass) {
    // Sized once and never resized, because the tweens hold the addresses of its elements.
    std::vector<float> values(300, 0.0f);
    float trigger = 0.0f;
    // Starts 300 tweens from inside the pass. If growing moves the records, a reference to one
    // that was taken before the step is no longer good after it.
    Tweens::Value(&trigger, 1.0f, 0.25f).OnComplete([&] {
        for (float& v : values) Tweens::Value(&v, 1.0f, 1.0f).SetEase(Ease::Linear);
    });
    float alongside = 0.0f;
    // Created after the trigger, so it is stepped once the pool has grown, and must still get its
    // full 0.25.
    Tweens::Value(&alongside, 1.0f, 1.0f).SetEase(Ease::Linear);
    const std::size_t capacity = service.Capacity();
    Update(0.25f);
    EXPECT_GT(service.Capacity(), capacity);
    EXPECT_FLOAT_EQ(alongside, 0.25f);
    // The 300 new tweens and the one alongside; the trigger has finished.
    EXPECT_EQ(service.ActiveCount(), values.size() + 1);
    // The new tweens are not stepped in the pass that created them. The next update gives each its
    // first 0.5.
    for (const float v : values) ASSERT_EQ(v, 0.0f);
    Update(0.5f);
    for (const float v : values) ASSERT_FLOAT_EQ(v, 0.5f);
}

// ---- destroyed objects -----------------------------------------------------------------------

class Fader : public engine::Component {
public:
    // The value the two functions below read and write for Tweens::Float.
    float alpha = 1.0f;
};

// The pointer must be the same Fader address that was given to Tweens::Float, since the cast from
// void* checks nothing.
float GetAlpha(void* fader) {
    return static_cast<Fader*>(fader)->alpha;
}
void SetAlpha(void* fader, float value) {
    static_cast<Fader*>(fader)->alpha = value;
}

TEST_F(TweenService, DestroyingAnObjectKillsItsTweensButDeactivatingDoesNot) {
    engine::GameObject& box = scene.CreateObject("box");
    Fader& fader = box.AddComponent<Fader>();
    // A child of the box, to show that destroying the parent ends the tweens of its children too.
    Transform& lid = Make("lid", &box.GetTransform());
    Transform& bystander = Make("bystander");
    int completions = 0;
    const auto count = [&completions] { ++completions; };
    Tweens::LocalMove(box.GetTransform(), {3, 0, 0}, 1.0f).OnComplete(count);
    Tweens::Float(&fader, GetAlpha, SetAlpha, 0.0f, 1.0f).OnComplete(count);
    Tweens::Scale(lid, 2.0f, 1.0f).OnComplete(count);
    Tweens::LocalMove(bystander, {1, 1, 1}, 1.0f).OnComplete(count);

    // Inactive is not destroyed: all four tweens go on, and their values keep changing while the
    // object is switched off.
    box.SetActive(false);
    Update(0.25f);
    EXPECT_GT(box.GetTransform().LocalPosition().x, 0.0f) << "inactive objects keep tweening";
    EXPECT_LT(fader.alpha, 1.0f);
    EXPECT_EQ(service.ActiveCount(), 4u);

    // The addresses are taken while the objects exist. Afterwards they serve only as keys to ask
    // with, as the references can no longer be used.
    const void* boxTransform = &box.GetTransform();
    const void* faderAddress = &fader;
    const void* lidAddress = &lid;
    scene.DestroyImmediate(box);
    EXPECT_FALSE(service.IsTweening(boxTransform));
    EXPECT_FALSE(service.IsTweening(faderAddress));
    EXPECT_FALSE(service.IsTweening(lidAddress)) << "children go with their parent";
    EXPECT_TRUE(service.IsTweening(&bystander));
    Run(1.0f);
    // Only the bystander's tween completes. Those that went with the objects were killed without
    // running their completion steps.
    EXPECT_EQ(completions, 1);
}

// ---- allocation ------------------------------------------------------------------------------

struct ChainCounts {
    // Running totals that all chains share. The tests look at how much they grow and not at single
    // chains.
    int starts = 0;
    int completions = 0;
};

// A tween that starts the next one from its completion step, cycling through the kinds of tween
// the game uses for props: each completes in well under a second.
void Chain(Transform* box, ChainCounts* counts, int step) {
    // Between 0.05 and 0.23 s. Seven durations against six kinds of tween means a pairing repeats
    // only after 42 steps.
    const float duration = 0.05f + static_cast<float>(step % 7) * 0.03f;
    TweenHandle handle;
    switch (step % 6) {
        case 0:
            // Relative, so the box climbs from wherever the previous steps left it.
            handle = Tweens::LocalMove(*box, {0, 1, 0}, duration).SetRelative();
            break;
        case 1:
            handle = Tweens::Scale(*box, 1.2f, duration).SetEase(Ease::OutBack);
            break;
        case 2:
            handle = Tweens::Rotate(*box, {0, 90, 0}, duration, engine::RotateMode::WorldAxisAdd);
            break;
        case 3:
            handle = Tweens::PunchScale(*box, {0.2f, 0.2f, 0.2f}, duration);
            break;
        case 4:
            handle = Tweens::ShakePosition(*box, duration, {0.3f, 0, 0.3f});
            break;
        default:
            handle = Tweens::LocalMoveY(*box, 2.0f, duration).SetDelay(0.02f);
            break;
    }
    // The completion step holds two pointers and an int, little enough to be stored without the
    // heap. The call to Chain does not nest: it starts a tween and returns, and the next link runs
    // from a later update. A chain has no end of its own and keeps one tween active at a time.
    handle.OnStart([counts] { ++counts->starts; }).OnComplete([box, counts, step] {
        ++counts->completions;
        Chain(box, counts, step + 1);
    });
}

class TweenAllocation : public TweenService {
protected:
    static constexpr int Count = 1000;
    static constexpr float Frame = 1.0f / 60.0f;

    TweenAllocation() {
        // The boxes and their names are allocated here, before a test starts counting.
        for (int i = 0; i < Count; ++i) boxes.push_back(&Make("box" + std::to_string(i)));
    }
    // Half the boxes bob forever; the other half run chains of short tweens.
    void StartAll() {
        // Durations from 1.0 to 1.4 s keep the endless tweens from all turning in the same frame.
        for (int i = 0; i < Count / 2; ++i)
            Tweens::LocalMove(*boxes[i], {0, 1, 0}, 1.0f + static_cast<float>(i % 5) * 0.1f)
                .SetLoops(-1, LoopType::Yoyo);
        // The index is also the first step, so the chains begin spread over all six kinds and
        // seven durations.
        for (int i = Count / 2; i < Count; ++i) Chain(boxes[i], &counts, i);
    }
    // 100 frames; every tenth restarts fifty of the endless tweens.
    void RunFrames() {
        for (int frame = 0; frame < 100; ++frame) {
            Update(Frame);
            // Lets frames 9, 19 and so on up to 99 through, which makes 10 rounds of 50 restarts.
            if (frame % 10 != 9) continue;
            for (int i = 0; i < 50; ++i) {
                // Picks a moving window inside the first half: frame 9 takes boxes 63 to 112 and
                // frame 19 takes 133 to 182. The remainder keeps it away from the chain boxes.
                // Each kill is followed by a new tween, so the number of active ones does not
                // change.
                Transform& box = *boxes[(frame * 7 + i) % (Count / 2)];
                service.Kill(&box);
                Tweens::LocalMove(box, {0, 1, 0}, 1.0f).SetLoops(-1, LoopType::Yoyo);
            }
        }
    }

    std::vector<Transform*> boxes;
    ChainCounts counts;
};

TEST_F(TweenAllocation, WarmedUpTweensAllocateNothingWhileTheyComeAndGo) {
    StartAll();
    RunFrames();  // the pool grows to what this scene needs
    // A copy of the totals after warming up, so that only completions from the counted run are
    // judged.
    const ChainCounts before = counts;

    AllocationCounter::Start();
    RunFrames();
    AllocationCounter::Stop();

    EXPECT_EQ(AllocationCounter::Count(), 0) << AllocationCounter::Bytes() << " bytes";
    // Shows that the counted run did real work. 100 frames are about 1.67 s and a link lasts at
    // most 0.25 s or so, so each of the 500 chains passes through several tweens.
    EXPECT_GT(counts.completions - before.completions, Count / 2) << "records must be recycled";
    EXPECT_GT(counts.starts - before.starts, Count / 2);
    // One tween per box: the endless ones are replaced as they are killed, and each chain has
    // exactly one link running.
    EXPECT_EQ(service.ActiveCount(), static_cast<std::size_t>(Count));
}

TEST_F(TweenAllocation, ReservedPoolAllocatesNothingFromTheFirstTween) {
    // Reserved before counting starts, so the pool's own memory is left out. Room for one tween
    // per box is enough, although every chain starts its next tween from the step of the last.
    service.Reserve(Count);
    AllocationCounter::Start();
    StartAll();
    RunFrames();
    AllocationCounter::Stop();

    EXPECT_EQ(AllocationCounter::Count(), 0) << AllocationCounter::Bytes() << " bytes";
    EXPECT_GT(counts.completions, Count / 2);
    EXPECT_EQ(service.ActiveCount(), static_cast<std::size_t>(Count));
}

// ---- in the frame loop -----------------------------------------------------------------------

class TweenFrameLoop : public engine::test::SceneFixture {};

TEST_F(TweenFrameLoop, PausedGameHoldsScaledTweensAndRunsUnscaledOnes) {
    Transform& menu = scene.CreateObject("menu").GetTransform();
    engine::GameObject& prop = scene.CreateObject("prop");
    Tweens::LocalMoveY(menu, 10.0f, 0.5f).SetUnscaled().SetEase(Ease::Linear);
    Tweens::LocalMoveY(prop.GetTransform(), 10.0f, 0.5f).SetEase(Ease::Linear);
    // Stops game time before the first frame. The menu tween was set to follow real time and must
    // not notice.
    engine::Time::SetTimeScale(0.0f);
    // 15 frames bring the menu to 5 of 10, half of its 0.5 s, while the prop has not moved at all.
    Frames(15);
    EXPECT_NEAR(menu.LocalPosition().y, 5.0f, 1e-3f);
    EXPECT_EQ(prop.GetTransform().LocalPosition().y, 0.0f);

    // Saved before the object goes, to ask about it afterwards.
    const void* propTransform = &prop.GetTransform();
    // Destroy only marks the object, and it is removed as the frame ends. One frame has to run
    // before its tween is gone, even though that tween is on hold.
    scene.Destroy(prop);
    Frames(1);
    EXPECT_FALSE(tweens.IsTweening(propTransform)) << "removed at the end of the frame";
    // With the frame above this makes 31 in all, just over the 0.5 s the menu needs, so it stands
    // exactly on its end value and the pool is empty.
    Frames(15);
    EXPECT_EQ(menu.LocalPosition().y, 10.0f);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

}  // namespace
