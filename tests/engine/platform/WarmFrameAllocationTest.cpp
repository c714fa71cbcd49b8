// A warmed-up frame of many waiting routines and running tweens makes no heap allocation.
#include "engine/routine/Yielders.h"
#include "engine/tween/Tween.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

class Busy : public Component {
public:
    bool ready = false;
    bool Ready() const { return ready; }

    Routine EverySecond() {
        for (;;) co_await Yielders::WaitForSeconds(1.0f);
    }
    Routine EveryFrame() {
        for (;;) co_await WaitForNextFrame{};
    }
    Routine UntilReady() {
        for (;;) {
            co_await Yielders::WaitUntil(Predicate::Bind<&Busy::Ready>(this));
            co_await Yielders::WaitForEndOfFrame();
        }
    }
};

using WarmFrame = test::SceneFixture;

TEST_F(WarmFrame, ThousandRoutinesAndThousandTweensAllocateNothing) {
    constexpr int kObjects = 100;
    std::vector<Busy*> workers;
    for (int i = 0; i < kObjects; ++i) {
        GameObject& object = scene.CreateObject("busy");
        workers.push_back(&object.AddComponent<Busy>());
    }
    scene.Awaken();
    for (Busy* worker : workers) {
        for (int r = 0; r < 4; ++r) worker->StartRoutine("second", worker->EverySecond());
        for (int r = 0; r < 3; ++r) worker->StartRoutine("frame", worker->EveryFrame());
        for (int r = 0; r < 3; ++r) worker->StartRoutine("until", worker->UntilReady());
        Transform& t = worker->GetTransform();
        for (int k = 0; k < 10; ++k) {
            // Short endless loops, so the warm frames below wrap them many times.
            Tweens::LocalMoveX(t, 1.0f + k, 0.25f + 0.05f * k).SetLoops(-1, LoopType::Yoyo);
        }
        worker->ready = true;  // predicate waits resume every frame
    }
    ASSERT_EQ(scene.Routines().RunningCount(), 1000u);
    ASSERT_EQ(tweens.ActiveCount(), 1000u);

    Seconds(2.0);  // every kind of wait has ended and begun again at least once
    test::AllocationCounter::Start();
    Seconds(3.0);
    test::AllocationCounter::Stop();
    EXPECT_EQ(test::AllocationCounter::Count(), 0u);
    EXPECT_EQ(scene.Routines().RunningCount(), 1000u);
    EXPECT_EQ(tweens.ActiveCount(), 1000u);
}

}  // namespace
}  // namespace engine
