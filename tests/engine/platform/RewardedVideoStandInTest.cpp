// The publisher SDK's rewarded video on the desktop and in scripted runs, and the application's
// focus and quit reaching the scene: answers set in advance (standing and for one request), a
// request with no video doing nothing, one answer per video on a later frame, the focus lost
// and regained around a video with the time scale put back, and the desktop video screen over
// everything, taking the presses, closed early or watched to the end.
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/platform/GameDriver.h"
#include "engine/platform/Runtime.h"
#include "engine/platform/publisher/DesktopRewardedVideo.h"
#include "engine/platform/script/ScriptCommand.h"
#include "engine/platform/script/ScriptOptions.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEventSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

// Writes down what the application told the scene, in order.
class ApplicationProbe : public Component {
public:
    // The list is held by reference and belongs to the fixture, so events written before a restart
    // can still be read after the probe has gone.
    explicit ApplicationProbe(std::vector<std::string>& events) : _events(events) {}

protected:
    void OnApplicationFocus(bool hasFocus) override {
        _events.push_back(hasFocus ? "focus in" : "focus out");
    }
    void OnApplicationQuit() override { _events.push_back("quit"); }

private:
    std::vector<std::string>& _events;
};

// Joins a runtime to a small game scene: one button that counts its presses and one probe that
// notes focus and quit. Tests look at the three records together, since a video has to bring its
// code, move the focus and keep presses from the game.
class RewardedVideoStandInTest : public ::testing::Test {
protected:
    RewardedVideoStandInTest() : driver(runtime) {
        Screen::SetSize(540, 960);
        BuildScene();
    }

    // Called again after RestartScene by tests that go on, because the restart leaves a scene
    // without these objects.
    void BuildScene() {
        Scene& scene = runtime.GetScene();
        scene.CreateObject("EventSystem").AddComponent<UiEventSystem>();
        GameObject& canvas = scene.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        GameObject& button = scene.CreateObject("PlayButton", &canvas.GetTransform());
        // The button has the default place in the middle of the canvas, so it lies under the
        // screen point (270, 480), half of 540 by 960.
        button.AddComponent<RectTransform>().sizeDelta = {400, 200};
        button.AddComponent<Image>();
        button.AddComponent<Button>().AddListener([this] { ++playPresses; });
        scene.CreateObject("Probe").AddComponent<ApplicationProbe>(events);
        scene.Awaken();
    }

    // Asks for a video; its result codes are collected.
    void Ask() {
        // Asks whichever video is current, not a fixed one, so the same helper serves the scripted
        // videos, a desktop video put in by a test and a second runtime's videos.
        RewardedVideo* video = RewardedVideo::Current();
        ASSERT_NE(video, nullptr);
        video->SetResultHandler([this](std::string_view code) { codes.emplace_back(code); });
        video->Show();
    }

    Runtime runtime;
    GameDriver driver;
    std::vector<std::string> events;
    std::vector<std::string> codes;
    int playPresses = 0;
};

TEST_F(RewardedVideoStandInTest, FocusAndQuitReachTheSceneInOrderOncePerChange) {
    runtime.ChangeFocus(false);
    // A repeat of the state already held must tell the scene nothing, so three calls give two
    // focus events.
    runtime.ChangeFocus(false);
    runtime.ChangeFocus(true);
    runtime.Quit();
    EXPECT_EQ(events, (std::vector<std::string>{"focus out", "focus in", "quit"}));
    runtime.ChangeFocus(false);
    runtime.RestartScene();  // a quit before the new start
    EXPECT_EQ(events.back(), "quit");
    EXPECT_TRUE(runtime.HasFocus()) << "the new start is in front";
}

TEST_F(RewardedVideoStandInTest, ScriptedVideosEndAsTheyWereToldTo) {
    struct Case {
        VideoAnswer standing;
        std::optional<VideoAnswer> next;
        // The codes of both requests together; a request answered by None adds no code, so the
        // list can be shorter than two.
        std::vector<std::string> codes;  // of two requests, one after the other
        int shown;
    };
    // A next answer is used up by the first request and the standing one serves the second: Earn
    // with next Close gives 0, then 1. With next None, the first request shows nothing and the
    // second gives 1, so two requests make one video shown.
    const Case cases[] = {
        {VideoAnswer::Earn, {}, {"1", "1"}, 2},
        {VideoAnswer::Close, {}, {"0", "0"}, 2},
        {VideoAnswer::Earn, VideoAnswer::Close, {"0", "1"}, 2},
        {VideoAnswer::Close, VideoAnswer::Earn, {"1", "0"}, 2},
        {VideoAnswer::Earn, VideoAnswer::None, {"1"}, 1},
        {VideoAnswer::None, {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << VideoAnswerName(c.standing) << " then "
                                        << (c.next ? VideoAnswerName(*c.next) : "-"));
        // A new runtime for each case, so that counts start at zero. Ask goes through the current
        // video, and the request count below confirms that it reached this runtime's.
        Runtime run;
        ScriptedRewardedVideo& video = run.ScriptedVideos();
        video.SetStandingAnswer(c.standing);
        if (c.next) video.SetNextAnswer(*c.next);
        codes.clear();
        for (int i = 0; i < 2; ++i) {
            Ask();
            run.RunFrame(1.0f / 60.0f);
        }
        EXPECT_EQ(codes, c.codes);
        EXPECT_EQ(video.Requests(), 2);
        EXPECT_EQ(video.Shown(), c.shown);
    }
}

TEST_F(RewardedVideoStandInTest, AVideoTakesTheFocusAndGivesBackTheTimeScaleAfterOneFrame) {
    ScriptedRewardedVideo& video = runtime.ScriptedVideos();
    // The handler stops time as the video opens, as a game would; the video has to put back the
    // scale from before that, 0.75, and not the 0 set here.
    video.SetOpeningHandler([] { Time::SetTimeScale(0.0f); });
    Time::SetTimeScale(0.75f);
    driver.Frames(1);
    // The focus goes inside the call itself, while the code waits for the next frame.
    Ask();
    EXPECT_EQ(events, std::vector<std::string>{"focus out"});
    EXPECT_FALSE(runtime.HasFocus());
    EXPECT_FALSE(video.IsReady()) << "one video at a time";
    EXPECT_TRUE(codes.empty());
    driver.Frames(1);
    EXPECT_EQ(codes, std::vector<std::string>{"1"});
    EXPECT_EQ(events, (std::vector<std::string>{"focus out", "focus in"}));
    EXPECT_EQ(Time::TimeScale(), 0.75f);
    // Thirty more frames would bring out a second answer to the same video.
    driver.Frames(30);
    EXPECT_EQ(codes.size(), 1u);
    ASSERT_TRUE(video.LastAnswer().has_value());
    EXPECT_EQ(*video.LastAnswer(), VideoAnswer::Earn);
}

TEST_F(RewardedVideoStandInTest, TheDesktopScreenCoversEverythingAndClosingItEarlyAnswersZero) {
    DesktopRewardedVideo video;
    runtime.UseRewardedVideo(video);
    driver.Frames(1);
    Ask();
    ASSERT_NE(video.Screen(), nullptr);
    driver.Frames(1);
    const Canvas* canvas = video.Screen()->GetComponent<Canvas>();
    ASSERT_NE(canvas, nullptr);
    // At least as high, not strictly higher, because the video's own canvas can be in this list
    // too.
    for (const Canvas* other : Canvas::EnabledCanvases())
        EXPECT_GE(canvas->sortingOrder, other->sortingOrder);
    // The tap lands on the video: the game's button must not count it, and it must not end the
    // video either.
    driver.Tap({270, 480});  // where the game's button lies under the video
    EXPECT_EQ(playPresses, 0);
    EXPECT_TRUE(codes.empty());

    ASSERT_TRUE(driver.Press("VideoClose")) << driver.LastError();
    EXPECT_EQ(codes, std::vector<std::string>{"0"});
    EXPECT_EQ(video.Screen(), nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"focus out", "focus in"}));
    // The pointer to the screen is cleared at once, but the object can still be found by name
    // until a frame has run.
    driver.Frames(1);
    EXPECT_EQ(runtime.GetScene().FindByName("RewardedVideo"), nullptr);
    driver.Tap({270, 480});
    EXPECT_EQ(playPresses, 1) << "the game takes presses again";
    // The video is a local of this test, so the runtime is given its own scripted videos again
    // before the local goes out of scope.
    runtime.UseRewardedVideo(runtime.ScriptedVideos());
}

TEST_F(RewardedVideoStandInTest, TheDesktopVideoWatchedToTheEndAnswersOneAndReloads) {
    DesktopRewardedVideo video;
    runtime.UseRewardedVideo(video);
    Ask();
    // The film lasts five seconds: at 4.5 nothing has been answered, and at 5.5 it has ended by
    // itself with code 1.
    driver.Advance(4.5);
    EXPECT_TRUE(codes.empty()) << "five seconds of film";
    driver.Advance(1.0);
    EXPECT_EQ(codes, std::vector<std::string>{"1"});
    EXPECT_FALSE(video.IsReady());
    // About half a second after the end the next video is not loaded yet, so this request neither
    // shows nor answers. One more second makes 1.5, still short of the two needed; the last
    // advance brings it to about 3.
    Ask();  // too soon: nothing at all
    driver.Advance(1.0);
    EXPECT_EQ(video.Shown(), 1);
    EXPECT_EQ(codes.size(), 1u);
    driver.Advance(1.5);
    EXPECT_TRUE(video.IsReady()) << "two seconds after the last one";
    runtime.UseRewardedVideo(runtime.ScriptedVideos());
}

TEST_F(RewardedVideoStandInTest, ARestartWhileAVideoShowsLeavesItUnanswered) {
    DesktopRewardedVideo video;
    runtime.UseRewardedVideo(video);
    Ask();
    runtime.RestartScene();
    BuildScene();
    // Longer than the whole film, so a video that had lived through the restart would have
    // answered by now.
    driver.Advance(6.0);
    EXPECT_TRUE(codes.empty());
    EXPECT_TRUE(video.IsReady());
    runtime.UseRewardedVideo(runtime.ScriptedVideos());
}

TEST(RewardedVideoScriptLines, VideoAndFocusTakeOneOfTheirWords) {
    struct Case {
        const char* line;
        bool valid;
        ScriptOp op;
        const char* text;
    };
    const Case cases[] = {
        {"video earn", true, ScriptOp::Video, "earn"},
        {"video close", true, ScriptOp::Video, "close"},
        {"video none", true, ScriptOp::Video, "none"},
        {"focus out", true, ScriptOp::Focus, "out"},
        {"focus in", true, ScriptOp::Focus, "in"},
        {"video", false, ScriptOp::Nothing, ""},
        {"video maybe", false, ScriptOp::Nothing, ""},
        {"video earn twice", false, ScriptOp::Nothing, ""},
        {"focus", false, ScriptOp::Nothing, ""},
        {"focus away", false, ScriptOp::Nothing, ""},
    };
    // The error text must be empty exactly when the line is valid, so a refusal cannot pass
    // without a reason.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ScriptCommand command;
        std::string error;
        EXPECT_EQ(ParseScriptLine(c.line, command, error), c.valid);
        EXPECT_EQ(command.op, c.op);
        EXPECT_EQ(command.text, c.text);
        EXPECT_EQ(error.empty(), c.valid);
    }
}

TEST(RewardedVideoScriptOptions, RewardedSaysHowEveryVideoEnds) {
    struct Case {
        std::vector<const char*> argv;
        VideoAnswer answer;
    };
    // An unknown word such as sometimes leaves the default, Earn, and is still taken off the line
    // together with its option.
    const Case cases[] = {
        {{"lookabout"}, VideoAnswer::Earn},
        {{"lookabout", "--rewarded", "close"}, VideoAnswer::Close},
        {{"lookabout", "--rewarded", "none"}, VideoAnswer::None},
        {{"lookabout", "--rewarded", "sometimes"}, VideoAnswer::Earn},
    };
    for (const Case& c : cases) {
        const ScriptOptions options =
            ScriptOptions::FromCommandLine(static_cast<int>(c.argv.size()), c.argv.data());
        EXPECT_EQ(options.rewarded, c.answer);
        // Follows the option through to its effect: the settings built from it must set the answer
        // that the runtime's next video will give.
        Runtime run(options.Settings());
        EXPECT_EQ(run.ScriptedVideos().NextAnswer(), c.answer);
        EXPECT_EQ(options.others.size(), 1u) << "its value is not passed on";
    }
}

}  // namespace
}  // namespace engine
