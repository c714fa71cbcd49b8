// Driving a headless run: time moves with frames, presses go through the real hit test, and a
// restart keeps the store and the clock.
#include "engine/platform/GameDriver.h"

#include "engine/input/Input.h"
#include "engine/platform/Runtime.h"
#include "engine/prefs/Prefs.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEventSystem.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Runs a Runtime without a window through GameDriver and checks that time, presses and restarts
// behave as in a played game. BuildLobby fills the runtime's scene with a canvas and a button
// whose listener counts into `clicks`, and Press then has to find that button by name and get
// through whatever lies over it. The driver is built on the runtime, so the runtime is declared
// first and destroyed last.
class GameDriverTest : public ::testing::Test {
protected:
    GameDriverTest() : driver(runtime) {}

    // A canvas with a start button in the middle and, optionally, a curtain over it.
    void BuildLobby(bool curtain) {
        Scene& scene = runtime.GetScene();
        scene.CreateObject("EventSystem").AddComponent<UiEventSystem>();
        GameObject& canvas = scene.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        GameObject& button = scene.CreateObject("StartButton", &canvas.GetTransform());
        button.AddComponent<RectTransform>().sizeDelta = {300, 120};
        button.AddComponent<Image>();
        button.AddComponent<Button>().AddListener([this] { ++clicks; });
        // The curtain is a later child of the same canvas and stretches over all of it, so it lies
        // above the button and takes the press.
        if (curtain) {
            GameObject& cover = scene.CreateObject("Curtain", &canvas.GetTransform());
            cover.AddComponent<RectTransform>().Stretch();
            cover.AddComponent<Image>();
        }
        scene.Awaken();
    }

    Runtime runtime;
    GameDriver driver;
    int clicks = 0;
};

TEST_F(GameDriverTest, WallClockAndGameTimeMoveTogether) {
    const DateTime start = DateTime::Now();
    driver.Advance(2.0);
    EXPECT_NEAR((DateTime::Now() - start).TotalSeconds(), Time::UnscaledTime(), 1e-6);
    EXPECT_GE(Time::UnscaledTime(), 2.0 - 1e-6);
    // Advance may run past the time asked for, but by less than one frame.
    EXPECT_LT(Time::UnscaledTime(), 2.0 + driver.FrameDelta());
}

TEST_F(GameDriverTest, PressClicksAButtonThroughTheHitTest) {
    BuildLobby(false);
    driver.Frames(1);
    ASSERT_TRUE(driver.Press("StartButton")) << driver.LastError();
    EXPECT_EQ(clicks, 1);
}

TEST_F(GameDriverTest, PressReportsWhatStandsInTheWay) {
    BuildLobby(true);
    driver.Frames(1);
    EXPECT_FALSE(driver.Press("StartButton"));
    // A blocked press names the object in the way, while an unknown name gives a different
    // message, so a script can tell the two apart.
    EXPECT_NE(driver.LastError().find("Curtain"), std::string::npos) << driver.LastError();
    EXPECT_FALSE(driver.Press("NoSuchButton"));
    EXPECT_NE(driver.LastError().find("no object"), std::string::npos);
    // Neither failed press may reach the listener.
    EXPECT_EQ(clicks, 0);
}

TEST_F(GameDriverTest, TapPressesAndReleasesOnSeparateFrames) {
    bool sawDown = false;
    bool sawUp = false;
    struct Watcher : Component {
        bool* down;
        bool* up;
        Watcher(bool* d, bool* u) : down(d), up(u) {}
        // Both flags stay set once they are true, so the test can read them after the tap is over.
        // A release counts only if a press has been seen by then.
        void Update() override {
            *down = *down || Input::GetMouseButtonDown(0);
            *up = *up || (Input::GetMouseButtonUp(0) && *down);
        }
    };
    runtime.GetScene().CreateObject("watcher").AddComponent<Watcher>(&sawDown, &sawUp);
    runtime.GetScene().Awaken();
    driver.Frames(1);
    driver.Tap({100, 100});
    EXPECT_TRUE(sawDown);
    EXPECT_TRUE(sawUp);
}

TEST_F(GameDriverTest, RestartKeepsTheStoreAndTheClock) {
    runtime.Prefs().SetInt("Gold", 1234);
    driver.Advance(1.0);
    // Taken after the last Advance. No frame runs from here on, so the clock must be exactly equal
    // after the restart, not just close.
    const DateTime before = DateTime::Now();
    runtime.GetScene().CreateObject("old");
    runtime.RestartScene();
    EXPECT_EQ(runtime.GetScene().Find("old"), nullptr);
    // Read through Prefs::Current rather than the runtime, which shows that the current store is
    // still the one written to before the restart.
    EXPECT_EQ(Prefs::Current().GetInt("Gold"), 1234);
    EXPECT_EQ(DateTime::Now(), before);
    EXPECT_EQ(Scene::Current(), &runtime.GetScene());
}

}  // namespace
}  // namespace engine
