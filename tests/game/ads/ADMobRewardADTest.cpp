// The rewarded-video convention in the real game scene, against the scripted publisher SDK:
// one stored handler (a second request before the result takes it over), an answer on a later
// frame and exactly once, "1" the only result that counts, paced rewards starting the twenty
// second rest and their reward routine, early neighbour coins and the refill left unpaced,
// time standing still behind a video, and a restart that leaves nothing of the last session.
#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "game/ads/ADMobRewardAD.h"
#include "tests/game/support/GameFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace game {
namespace {

using engine::DateTime;
using engine::TimeSpan;
using engine::VideoAnswer;

// Asks for a video from inside a frame (as a button handler would) when told to, and notes in
// which frame each earned result arrived.
class VideoAsker : public engine::Component {
public:
    // A request for one video, taken back by the Update that serves it.
    bool askNextFrame = false;
    // -1 until the first request, which lets a test tell "not asked yet" from a real frame number.
    std::int64_t askedInFrame = -1;
    std::vector<std::int64_t> earnedInFrames;

protected:
    void Update() override {
        if (!askNextFrame) return;
        // Cleared before asking; left set, it would ask again on the next frame.
        askNextFrame = false;
        askedInFrame = engine::Time::FrameCount();
        // The handler holds on to this component, which therefore has to stay alive until the
        // answer comes.
        ADMobRewardAD::RequestRewardedVideo(
            [this] { earnedInFrames.push_back(engine::Time::FrameCount()); });
    }
};

// A reward routine as the features write them: waits for its flag, clears it, applies.
engine::Routine ApplyWhenEarned(RewardKind kind, int& applied) {
    while (!ADMobRewardAD::EarnedFlag(kind)) co_await engine::WaitForNextFrame{};
    // EarnedFlag gives a reference, so this clears the stored flag itself. Left set, the next
    // routine of this kind would apply its reward without a video. The loop tests the flag before
    // its first wait, so a routine started after the result is through without losing a frame.
    ADMobRewardAD::EarnedFlag(kind) = false;
    ++applied;
}

class RewardedVideoConvention : public test::GameFixture {
protected:
    // The game manager is kept because the paced requests run their reward routines on it.
    void SetUp() override { gm = &StartGame(); }

    engine::ScriptedRewardedVideo& Video() { return runtime.ScriptedVideos(); }

    // Returns a maker of routines and not a running one, so nothing starts until it is called. The
    // counter is held by reference and must outlive the routine.
    std::function<engine::Routine()> RewardRoutine(RewardKind kind, int& applied) {
        return [kind, &applied] { return ApplyWhenEarned(kind, applied); };
    }

    GameManager* gm = nullptr;
};

TEST_F(RewardedVideoConvention, TheAnswerComesOnALaterFrameAndExactlyOnce) {
    VideoAsker& asker = runtime.GetScene().CreateObject("Asker").AddComponent<VideoAsker>();
    // Gives the new component a frame to come alive before it is told to ask.
    driver.Frames(1);
    asker.askNextFrame = true;
    driver.Frames(1);
    ASSERT_GE(asker.askedInFrame, 0);
    EXPECT_TRUE(asker.earnedInFrames.empty()) << "not in the frame it was asked in";
    driver.Frames(1);
    ASSERT_EQ(asker.earnedInFrames.size(), 1u);
    // Not just later, but on the very next frame.
    EXPECT_EQ(asker.earnedInFrames[0], asker.askedInFrame + 1);
    // Three more seconds give a repeated answer time to show up.
    driver.Advance(3.0);
    EXPECT_EQ(asker.earnedInFrames.size(), 1u) << "and never again";
}

TEST_F(RewardedVideoConvention, ASecondRequestBeforeTheResultTakesTheResultOver) {
    int first = 0, second = 0;
    ADMobRewardAD::RequestRewardedVideo([&first] { ++first; });
    ADMobRewardAD::RequestRewardedVideo([&second] { ++second; });
    driver.Advance(1.0);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // Both requests reach the SDK, yet a single video is shown and its result goes to the handler
    // stored last.
    EXPECT_EQ(Video().Requests(), 2);
    EXPECT_EQ(Video().Shown(), 1) << "the second request came while the first video showed";
}

TEST_F(RewardedVideoConvention, APacedRewardRestsTheButtonsAndStartsItsRewardRoutine) {
    struct Case {
        RewardKind kind;
        const char* routine;
    };
    const Case cases[] = {
        {RewardKind::Hint, "ShowHintADCoroutine"},
        {RewardKind::TimePlus, "ShowTimePlusADCoroutine"},
        {RewardKind::ClearReward, "ShowClearRewardADCoroutine"},
        {RewardKind::Continue, "ShowContinueADCoroutine"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.routine);
        // The previous row has left a rest running. Clearing it makes the check below prove that
        // this row started its own.
        ADMobRewardAD::nextADTime = DateTime::MinValue();
        int applied = 0;
        ADMobRewardAD::RequestPacedRewardedVideo(c.kind, *gm, c.routine,
                                                 RewardRoutine(c.kind, applied));
        EXPECT_FALSE(gm->IsRoutineRunning(c.routine)) << "nothing before the answer";
        driver.Frames(1);  // the answer; the routine starts and finds its flag at once
        // The twenty seconds run from the frame of the answer and not from the request a frame
        // earlier.
        EXPECT_EQ(ADMobRewardAD::nextADTime, DateTime::Now() + TimeSpan::FromSeconds(20));
        EXPECT_EQ(applied, 1);
        EXPECT_FALSE(ADMobRewardAD::EarnedFlag(c.kind));
    }
}

TEST_F(RewardedVideoConvention, AnEarnedRewardStopsTheRewardRoutineThatWaitedBefore) {
    int applied = 0;
    // The extra call makes the routine at once, so it is already waiting under the same name when
    // the video is asked for.
    gm->StartRoutine("ShowHintADCoroutine", RewardRoutine(RewardKind::Hint, applied)());
    ADMobRewardAD::RequestPacedRewardedVideo(RewardKind::Hint, *gm, "ShowHintADCoroutine",
                                             RewardRoutine(RewardKind::Hint, applied));
    driver.Advance(0.5);
    EXPECT_EQ(applied, 1);
    // This check matters more than the count. With both routines alive, the first to see the flag
    // would clear it and apply once, while the other kept waiting under this name.
    EXPECT_FALSE(gm->IsRoutineRunning("ShowHintADCoroutine")) << "the earlier one was stopped";
}

TEST_F(RewardedVideoConvention, AResultOtherThanOneChangesNothing) {
    const VideoAnswer answers[] = {VideoAnswer::Close, VideoAnswer::None};
    for (const VideoAnswer answer : answers) {
        SCOPED_TRACE(engine::VideoAnswerName(answer));
        // Scripts the next request alone, so each pass sets its own.
        Video().SetNextAnswer(answer);
        int applied = 0;
        ADMobRewardAD::RequestPacedRewardedVideo(RewardKind::Hint, *gm, "ShowHintADCoroutine",
                                                 RewardRoutine(RewardKind::Hint, applied));
        driver.Advance(1.0);
        // With no rest, no flag and no routine, the player could ask again straight away.
        EXPECT_EQ(ADMobRewardAD::nextADTime, DateTime::MinValue());
        EXPECT_FALSE(ADMobRewardAD::EarnedHintADReward);
        EXPECT_FALSE(gm->IsRoutineRunning("ShowHintADCoroutine"));
        EXPECT_EQ(applied, 0);
    }
    EXPECT_EQ(Video().Shown(), 1) << "closed early is shown; none is not";
}

TEST_F(RewardedVideoConvention, EarlyNeighbourCoinsAreNotPaced) {
    int applied = 0;
    // A plain request with the reward's handler called inside it, the path that leaves out the
    // pacing. The handler is given a null sender and empty arguments and still has to set its
    // flag.
    ADMobRewardAD::RequestRewardedVideo([&applied] {
        ADMobRewardAD::PeopleTimeADHandleOnUserEarnedReward(nullptr, ADEventArgs{});
        ++applied;
    });
    driver.Advance(1.0);
    EXPECT_EQ(applied, 1);
    EXPECT_TRUE(ADMobRewardAD::EarnedPeopleTimeADReward);
    EXPECT_EQ(ADMobRewardAD::nextADTime, DateTime::MinValue());
}

TEST_F(RewardedVideoConvention, TimeStandsStillBehindAVideoAndMovesAgainAtItsPace) {
    // Half speed and not 1, so that a resume which simply set normal speed would be caught.
    engine::Time::SetTimeScale(0.5f);
    ADMobRewardAD::RequestRewardedVideo([] {});
    // Time stops inside the request itself, before any frame has run.
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    // The answer has to arrive although the time scale is zero; otherwise the game would never
    // move again.
    driver.Frames(1);
    EXPECT_EQ(engine::Time::TimeScale(), 0.5f);
}

TEST_F(RewardedVideoConvention, TheRefillIsServedWhileAVideoIsReadyAndIsNotPaced) {
    // The loaded flag is brought up to date by running frames, so one has to pass before it can be
    // read.
    driver.Frames(1);
    EXPECT_TRUE(ADMobRewardAD::LoadedChargeEnergyAD);
    // The refill is asked for through a flag that the next frame picks up and clears, not by
    // calling a request function.
    ADMobRewardAD::ShowChargeEnergyAD = true;
    driver.Frames(1);  // asked for
    EXPECT_FALSE(ADMobRewardAD::ShowChargeEnergyAD);
    EXPECT_FALSE(ADMobRewardAD::EarnedChargeEnergyADReward);
    driver.Frames(1);  // answered
    EXPECT_TRUE(ADMobRewardAD::EarnedChargeEnergyADReward);
    EXPECT_EQ(ADMobRewardAD::nextADTime, DateTime::MinValue());

    // Unlike the next answer, this one stays in force. With no video to be had, the following
    // frame takes the loaded flag down.
    Video().SetStandingAnswer(VideoAnswer::None);
    driver.Frames(1);
    EXPECT_FALSE(ADMobRewardAD::LoadedChargeEnergyAD);
}

TEST_F(RewardedVideoConvention, ARestartLeavesNoFlagAndNoHandlerOfTheLastSession) {
    // Leaves something of each sort behind: a handler still waiting for its answer, an earned
    // flag, a show flag, a loaded flag and a rest of twelve seconds.
    int answered = 0;
    ADMobRewardAD::RequestRewardedVideo([&answered] { ++answered; });
    ADMobRewardAD::EarnedHintADReward = true;
    ADMobRewardAD::ShowChargeEnergyAD = true;
    ADMobRewardAD::LoadedContinueAD = true;
    ADMobRewardAD::nextADTime = DateTime::Now() + TimeSpan::FromSeconds(12);

    runtime.RestartScene();
    // The manager stored in SetUp belongs to the old session and is not refreshed here, so the
    // rest of the test keeps to the static state.
    StartGame();
    EXPECT_FALSE(ADMobRewardAD::EarnedHintADReward);
    EXPECT_FALSE(ADMobRewardAD::ShowChargeEnergyAD);
    EXPECT_FALSE(ADMobRewardAD::LoadedContinueAD);
    EXPECT_EQ(ADMobRewardAD::nextADTime, DateTime::MinValue());
    // Long enough for the old video's answer to arrive if the restart had let it live.
    driver.Advance(1.0);
    EXPECT_EQ(answered, 0);
    // A late result might still find the old handler once a new request is under way, so one is
    // made and answered too.
    ADMobRewardAD::RequestRewardedVideo([] {});  // with a handler of the new session
    driver.Frames(1);
    EXPECT_EQ(answered, 0) << "the old handler is gone for good";
}

}  // namespace
}  // namespace game
