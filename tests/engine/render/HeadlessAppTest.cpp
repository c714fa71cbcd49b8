// The windowless loop: fixed frame steps, the renderer it draws through, focus and quitting.
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/platform/HeadlessApp.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"
#include "tests/engine/render/GlTestSupport.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Each test builds its own HeadlessApp on the fixture's loop, and building one changes the screen
// size that Screen keeps for the whole process.
class Headless : public test::SceneFixture {
protected:
    // Puts the size back to 540x960, so a test that ran at 320x480 or 60x100 doesn't leave that
    // size to the next one.
    ~Headless() override { Screen::SetSize(540, 960); }
};

TEST_F(Headless, RunsFixedStepsThroughTheNullRenderer) {
    HeadlessApp app(loop, {0.05f, 320, 480});
    EXPECT_EQ(Screen::Width(), 320);
    EXPECT_EQ(Screen::Height(), 480);
    // Time moves by the fixed step and not by the clock: 4 frames of 0.05 s give exactly the 0.2 s
    // checked below.
    app.RunFrames(4);
    EXPECT_EQ(app.FramesRun(), 4);
    EXPECT_EQ(Time::FrameCount(), 4);
    EXPECT_NEAR(Time::UnscaledTime(), 0.2, 1e-6);
    auto& null = dynamic_cast<NullRenderer&>(app.Renderer());
    EXPECT_EQ(null.FramesRendered(), 4);
    const Picture picture = app.Renderer().Capture();
    EXPECT_EQ(picture.width, 320);
    EXPECT_EQ(picture.height, 480);
    EXPECT_EQ(picture.At(100, 100), glm::u8vec3(0));
    // One second at 0.05 s a frame is 20 more frames, on top of the 4 already run.
    app.RunSeconds(1.0);
    EXPECT_EQ(app.FramesRun(), 24);
}

TEST_F(Headless, BadFrameDeltaFallsBackToSixtyPerSecond) {
    int warnings = 0;
    // The sink is swapped before the app is built because the warning comes from its constructor.
    // It is put back straight after, since the lambda refers to a local of this test.
    const Log::Sink previous = Log::SetSink(
        [&](LogLevel level, std::string_view) { warnings += level == LogLevel::Warning; });
    HeadlessApp app(loop, {-1.0f, 540, 960});
    Log::SetSink(previous);
    EXPECT_EQ(warnings, 1);
    EXPECT_FLOAT_EQ(app.FrameDelta(), 1.0f / 60.0f);
}

TEST_F(Headless, FocusIsReportedOnChangeAndQuitStopsTheFrames) {
    HeadlessApp app(loop);
    std::vector<bool> focus;
    int quits = 0;
    app.SetFocusHandler([&](bool f) { focus.push_back(f); });
    app.SetQuitHandler([&] { ++quits; });
    // The app starts out focused, so this call changes nothing and isn't reported; nor is the
    // second false. Four calls leave two reports.
    app.ChangeFocus(true);
    app.ChangeFocus(false);
    app.ChangeFocus(false);
    app.ChangeFocus(true);
    EXPECT_EQ(focus, (std::vector<bool>{false, true}));
    // Stops as soon as the condition holds, at frame 3 of at most 10. The next call never meets
    // its condition, so it uses up its limit of 2 and returns false, at frame 5.
    EXPECT_TRUE(app.RunUntil([&] { return app.FramesRun() == 3; }, 10));
    EXPECT_FALSE(app.RunUntil([] { return false; }, 2));
    EXPECT_EQ(app.FramesRun(), 5);
    app.RequestQuit();
    app.RequestQuit();
    app.RunFrames(10);
    EXPECT_EQ(app.FramesRun(), 5);
    EXPECT_EQ(quits, 1);
}

TEST_F(Headless, FrameStepRunsInsteadOfTheLoopsOwnFrame) {
    HeadlessApp app(loop, {0.1f, 540, 960});
    std::vector<float> deltas;
    app.SetFrameStep([&](float delta) { deltas.push_back(delta); });
    app.RunFrames(2);
    EXPECT_EQ(deltas, (std::vector<float>{0.1f, 0.1f}));
    // The frame count stays at 0 because it is the loop's own frame that advances Time, and the
    // step has replaced it.
    EXPECT_EQ(Time::FrameCount(), 0);
}

TEST_F(Headless, OffscreenOpenGlCapturesWhatTheCameraSees) {
    std::string whyNot;
    OffscreenGl* gl = test::SharedGl(GlFlavour::Any, whyNot);
    if (!gl) GTEST_SKIP() << whyNot;
    HeadlessApp app(loop, {1.0f / 30.0f, 60, 100});
    GameObject& camera = scene.CreateObject("camera");
    camera.GetTransform().SetPosition({0, 0, -10});
    camera.AddComponent<Camera>().clearSky = false;
    scene.CreateObject("box").AddComponent<MeshRenderer>(
        std::make_shared<Mesh>(Shapes::Box(glm::vec3(3.0f), {0, 0, 1, 1})));
    scene.Awaken();
    app.SetRenderer(gl);
    app.RunFrame();
    const Picture picture = app.Renderer().Capture();
    ASSERT_EQ(picture.width, 60);
    // The camera at z = -10 faces the blue box at the origin, so the middle of the 60x100 picture
    // must be mostly channel 2, blue.
    EXPECT_TRUE(test::Dominant(picture.AtScreenPoint(30, 50), 2))
        << test::Describe(picture.AtScreenPoint(30, 50));
    // The shared contexts own the GL renderer, and the app only borrows it. Null brings back the
    // app's NullRenderer.
    app.SetRenderer(nullptr);
    EXPECT_NE(dynamic_cast<NullRenderer*>(&app.Renderer()), nullptr);
}

}  // namespace
}  // namespace engine
