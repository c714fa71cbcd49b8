// Routines: waits, named start and stop, ownership, and where in the frame each wait resumes.
#include "engine/core/Scene.h"
#include "engine/routine/Yielders.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

using Journal = std::vector<std::string>;

// Coroutines here append to a shared journal as they run, so a test proves order and number of
// resumes by comparing that list with the expected one. The usual path is to start a routine on a
// worker, which runs it at once to its first wait, then to move frames and read the journal. Tests
// that care only about later frames clear the journal after starting. The journal is borrowed from
// the fixture, so a routine must not run once the fixture is gone.
class Worker : public Component {
public:
    explicit Worker(Journal* journal) : journal(journal) {}
    Journal* journal;
    bool flag = false;
    int ticks = 0;

    bool Flag() const { return flag; }

    // Writes before it waits, so the start itself already leaves an entry. The loop has no exit:
    // only a stop from outside ends it. The tag is taken by value because the coroutine keeps its
    // own copy across waits, where a reference to a caller's temporary would dangle.
    Routine Ticker(std::string tag) {
        for (;;) {
            journal->push_back(tag);
            ++ticks;
            co_await WaitForNextFrame{};
        }
    }
    // Waits before it writes, the reverse of Ticker, so starting it leaves the journal empty.
    Routine EverySecond(std::string tag) {
        for (;;) {
            co_await Yielders::WaitForSeconds(1.0f);
            journal->push_back(tag);
        }
    }
    // Runs once and ends, so it leaves a single entry however long the test goes on.
    Routine Realtime(std::string tag) {
        co_await WaitForSecondsRealtime{0.5f};
        journal->push_back(tag);
    }
    Routine UntilFlag() {
        journal->push_back("waiting");
        // The predicate is bound to this worker, so the wait sees later changes of the flag made
        // by the test.
        co_await Yielders::WaitUntil(Predicate::Bind<&Worker::Flag>(this));
        journal->push_back("flag set");
    }
    Routine WhileFlag() {
        co_await Yielders::WaitWhile(Predicate::Bind<&Worker::Flag>(this));
        journal->push_back("flag clear");
    }
    Routine EndOfFrame() {
        for (;;) {
            co_await Yielders::WaitForEndOfFrame();
            journal->push_back("end of frame");
        }
    }
    Routine StopsItself() {
        journal->push_back("before stop");
        // The stop comes from inside the running body and does not cut it short: the next entry is
        // still written, and the routine ends at the wait below. The name must match the one the
        // test starts it under.
        StopRoutine("self");
        journal->push_back("runs on to its wait");
        co_await WaitForNextFrame{};
        journal->push_back("never");
    }
    Routine Spawner() {
        journal->push_back("spawner");
        // The child runs to its own first wait inside this call, so its entry lands before the
        // spawner ends.
        StartRoutine("child", Ticker("child"));
        // Without a co_ keyword in the body this would be a plain function with a missing return
        // value, not a coroutine.
        co_return;
    }
};

// Draws nothing and only marks when in the frame rendering happens. The loop is given a pointer to
// a local of the test, so the tests set the renderer back to null before that local goes.
class Sketcher : public IFrameRenderer {
public:
    explicit Sketcher(Journal* journal) : journal(journal) {}
    void Render(Scene&) override { journal->push_back("render"); }
    Journal* journal;
};

class RoutineTest : public test::SceneFixture {
protected:
    // Puts the worker on an object of its own, so names, activation and destruction can be tested
    // per object.
    Worker& MakeWorker(const char* name = "worker") {
        Worker& worker = scene.CreateObject(name).AddComponent<Worker>(&journal);
        return worker;
    }
    void SetUp() override { scene.Awaken(); }
    Journal journal;
};

TEST_F(RoutineTest, RunsAtOnceToItsFirstWaitThenOncePerFrame) {
    Worker& worker = MakeWorker();
    worker.StartRoutine("tick", worker.Ticker("tick"));
    EXPECT_EQ(worker.ticks, 1) << "starting runs the routine up to its first wait";
    Frames(3);
    EXPECT_EQ(worker.ticks, 4);
}

TEST_F(RoutineTest, StopByNameStopsEveryRoutineOfThatNameOnThatObjectOnly) {
    Worker& a = MakeWorker("a");
    Worker& b = MakeWorker("b");
    a.StartRoutine("tick", a.Ticker("a1"));
    a.StartRoutine("tick", a.Ticker("a2"));
    a.StartRoutine("other", a.Ticker("a3"));
    b.StartRoutine("tick", b.Ticker("b1"));
    // Drops the four entries written by the starts, leaving only what runs after the stop.
    journal.clear();

    a.StopRoutine("tick");
    EXPECT_FALSE(a.IsRoutineRunning("tick"));
    EXPECT_TRUE(a.IsRoutineRunning("other"));
    EXPECT_TRUE(b.IsRoutineRunning("tick"));
    Frames(1);
    // One stop removed both a1 and a2. The two left resume in the order they were started.
    EXPECT_EQ(journal, (Journal{"a3", "b1"}));
}

TEST_F(RoutineTest, RoutineStartedAsAnObjectStopsByItsHandle) {
    Worker& worker = MakeWorker();
    // Started without a name, so the handle is what tells this routine from the other one on the
    // same worker.
    const RoutineHandle coins = worker.StartRoutine(worker.Ticker("coins"));
    worker.StartRoutine(worker.Ticker("other"));
    ASSERT_TRUE(coins);
    worker.StopRoutine("");  // an unnamed routine is not stopped by any name
    EXPECT_TRUE(scene.Routines().IsRunning(coins));
    worker.StopRoutine(coins);
    journal.clear();
    Frames(1);
    EXPECT_EQ(journal, (Journal{"other"}));
}

TEST_F(RoutineTest, GameSecondsFollowTheTimeScaleAndRealtimeDoesNot) {
    Worker& worker = MakeWorker();
    worker.StartRoutine("second", worker.EverySecond("second"));
    worker.StartRoutine("real", worker.Realtime("real"));
    // Set after both routines are already waiting: the pause has to hold a wait in progress, not
    // just new ones.
    Time::SetTimeScale(0.0f);
    Seconds(3.0);
    EXPECT_EQ(journal, (Journal{"real"})) << "paused game time holds game waits only";
    Time::SetTimeScale(1.0f);
    // The extra 0.05 s leaves room for frame steps that do not add up to whole seconds, and stays
    // far from a third resume at 3 s.
    Seconds(2.05);
    EXPECT_EQ(journal, (Journal{"real", "second", "second"}));
}

TEST_F(RoutineTest, OneSecondWaitResumesOnTheFrameThatReachesIt) {
    Worker& worker = MakeWorker();
    worker.StartRoutine("second", worker.EverySecond("second"));
    Frames(3, 0.25f);  // 0.75 s, every step exact in binary
    EXPECT_TRUE(journal.empty());
    Frames(1, 0.25f);  // exactly 1 s: the wait is over on this very frame
    EXPECT_EQ(journal.size(), 1u);
    Frames(3, 0.25f);
    EXPECT_EQ(journal.size(), 1u) << "the next second is counted from the resume";
    Frames(1, 0.25f);
    EXPECT_EQ(journal.size(), 2u);
}

// At half speed a game second takes two real ones; realtime waits keep to the wall.
TEST_F(RoutineTest, HalfTimeScaleStretchesGameSecondsTwofold) {
    Worker& worker = MakeWorker();
    Time::SetTimeScale(0.5f);
    worker.StartRoutine("second", worker.EverySecond("second"));
    worker.StartRoutine("real", worker.Realtime("real"));
    // 0.5 s real ends the realtime wait, while only 0.25 s of game time has passed.
    Frames(2, 0.25f);
    EXPECT_EQ(journal, (Journal{"real"}));
    Frames(5, 0.25f);  // 1.75 s real, 0.875 s of game time
    EXPECT_EQ(journal, (Journal{"real"}));
    // The eighth frame makes 2 s real, which is exactly 1 s of game time.
    Frames(1, 0.25f);
    EXPECT_EQ(journal, (Journal{"real", "second"}));
    // The scale is set through a static call, not on this fixture, so it is put back to normal
    // here.
    Time::SetTimeScale(1.0f);
}

// The shared wait objects hold only their length: routines that wait on the same one keep
// their own deadlines.
TEST_F(RoutineTest, RoutinesSharingOneWaitKeepTheirOwnDeadlines) {
    Worker& early = MakeWorker("early");
    Worker& late = MakeWorker("late");
    early.StartRoutine("second", early.EverySecond("early"));
    // Gives the early routine a head start of 0.5 s on the same shared wait.
    Frames(2, 0.25f);
    late.StartRoutine("second", late.EverySecond("late"));
    Frames(2, 0.25f);  // 1 s for the early one
    EXPECT_EQ(journal, (Journal{"early"}));
    Frames(2, 0.25f);  // 1 s for the late one too
    EXPECT_EQ(journal, (Journal{"early", "late"}));
    Sketcher sketcher(&journal);
    loop.SetRenderer(&sketcher);
    early.StartRoutine("eof", early.EndOfFrame());
    late.StartRoutine("eof", late.EndOfFrame());
    journal.clear();
    // This frame brings the early routine to 0.75 s of its second wait and the late one to 0.25 s,
    // so neither adds an entry among those expected below.
    Frames(1, 0.25f);
    loop.SetRenderer(nullptr);
    EXPECT_EQ(journal, (Journal{"render", "end of frame", "end of frame"}))
        << "one end-of-frame wait serves both";
}

TEST_F(RoutineTest, PredicateWaits) {
    Worker& worker = MakeWorker();
    worker.StartRoutine("until", worker.UntilFlag());
    Frames(3);
    EXPECT_EQ(journal, (Journal{"waiting"}));
    worker.flag = true;
    Frames(1);
    EXPECT_EQ(journal, (Journal{"waiting", "flag set"}));

    journal.clear();
    worker.StartRoutine("until", worker.UntilFlag());  // already true: no wait at all
    EXPECT_EQ(journal, (Journal{"waiting", "flag set"}));

    journal.clear();
    // The flag is still true from the steps above, which is what makes this routine wait.
    worker.StartRoutine("while", worker.WhileFlag());
    Frames(2);
    EXPECT_TRUE(journal.empty());
    worker.flag = false;
    Frames(1);
    EXPECT_EQ(journal, (Journal{"flag clear"}));
}

TEST_F(RoutineTest, EndOfFrameResumesAfterDrawingEveryFrame) {
    Sketcher sketcher(&journal);
    loop.SetRenderer(&sketcher);
    Worker& worker = MakeWorker();
    worker.StartRoutine("tick", worker.Ticker("update pass"));
    worker.StartRoutine("eof", worker.EndOfFrame());
    // Only the ticker wrote at its start, as EndOfFrame waits first. Clearing lets the list begin
    // with a whole frame.
    journal.clear();
    Frames(2);
    loop.SetRenderer(nullptr);
    EXPECT_EQ(journal, (Journal{"update pass", "render", "end of frame", "update pass", "render",
                                "end of frame"}));
}

TEST_F(RoutineTest, DeactivationAndDestructionStopRoutinesButDisablingDoesNot) {
    Worker& stays = MakeWorker("stays");
    Worker& hidden = MakeWorker("hidden");
    Worker& gone = MakeWorker("gone");
    stays.StartRoutine("tick", stays.Ticker("stays"));
    hidden.StartRoutine("tick", hidden.Ticker("hidden"));
    gone.StartRoutine("tick", gone.Ticker("gone"));
    journal.clear();

    // Three different ways out of play, one per worker: a disabled component, an inactive object
    // and a destroyed object.
    stays.SetEnabled(false);
    hidden.GetGameObject().SetActive(false);
    scene.Destroy(gone.GetGameObject());
    Frames(2);
    EXPECT_EQ(journal, (Journal{"stays", "stays"}));
    EXPECT_EQ(scene.Routines().RunningCount(), 1u);

    hidden.GetGameObject().SetActive(true);
    Frames(1);
    // Two entries from before plus one from the worker that stayed.
    EXPECT_EQ(journal.size(), 3u) << "reactivation does not bring stopped routines back";
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefused) {
    Worker& worker = MakeWorker();
    worker.GetGameObject().SetActive(false);
    EXPECT_FALSE(worker.StartRoutine("tick", worker.Ticker("tick")));
    // Ticker writes before its first wait, so an empty journal proves that the refused body never
    // ran at all.
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(scene.Routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, StoppingItselfByNameEndsAtItsNextWait) {
    Worker& worker = MakeWorker();
    worker.StartRoutine("self", worker.StopsItself());
    Frames(2);
    EXPECT_EQ(journal, (Journal{"before stop", "runs on to its wait"}));
    EXPECT_EQ(scene.Routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, RoutineStartedByARoutineWaitsForTheNextPass) {
    Worker& worker = MakeWorker();
    worker.StartRoutine("spawner", worker.Spawner());
    EXPECT_EQ(journal, (Journal{"spawner", "child"}));
    // The child already had its first run inside the start call. One frame adds one entry, not
    // two.
    Frames(1);
    EXPECT_EQ(journal, (Journal{"spawner", "child", "child"}));
}

}  // namespace
}  // namespace engine
