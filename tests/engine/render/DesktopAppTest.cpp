// The desktop loop on SDL's offscreen driver: scripted runs with a capture, focus and quit
// reporting, and the command line.
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/platform/sdl/DesktopApp.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"
#include "tests/support/SceneFixture.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace engine {
namespace {

// Opens a real app for each test and records what its handlers report. Tests queue SDL events or
// resize the window, then call Step, and look at the results afterwards.
class DesktopWindow : public test::SceneFixture {
protected:
    // SDL picks its video driver when video starts, so the variable is set only if that has not
    // happened yet.
    void SetUp() override {
        // Nothing may appear on the developer's screen: the window lives on the offscreen driver.
        if (!SDL_WasInit(SDL_INIT_VIDEO)) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // The options must be complete by now, which is why a derived fixture changes them before
        // calling this SetUp.
        app = std::make_unique<DesktopApp>(options);
        std::string whyNot;
        // The skip returns from SetUp and the test body does not run, but TearDown still does.
        if (!app->Open(whyNot)) GTEST_SKIP() << "no window: " << whyNot;
        app->SetFocusHandler([this](bool focus) { focusReports.push_back(focus); });
        app->SetQuitHandler([this] { ++quits; });
    }
    // The app goes first, while the members its handlers write to still exist. The resizing test
    // leaves the screen at 450 by 800, so the usual size is put back.
    void TearDown() override {
        app.reset();
        Screen::SetSize(540, 960);
    }
    // Only queues the event, addressed to the app's own window; nothing reacts until the next
    // Step.
    void Push(Uint8 windowEvent) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = windowEvent;
        e.window.windowID = SDL_GetWindowID(app->Surface().Window());
        SDL_PushEvent(&e);
    }

    DesktopAppOptions options = [] {
        DesktopAppOptions o;
        o.hidden = true;
        o.vsync = false;
        return o;
    }();
    std::unique_ptr<DesktopApp> app;
    std::vector<bool> focusReports;
    int quits = 0;
};

TEST_F(DesktopWindow, OpensAPortraitPictureTheSizeOfTheWindow) {
    EXPECT_EQ(Screen::Width(), 540);
    EXPECT_EQ(Screen::Height(), 960);
    EXPECT_EQ(app->GetLetterbox().picture, (PixelRect{0, 0, 540, 960}));
}

TEST_F(DesktopWindow, ResizingKeepsTheNineBySixteenPictureInTheMiddle) {
    // The height is the limit: 960 * 9 / 16 gives a width of 540, and the spare 540 is split into
    // 270 on each side.
    SDL_SetWindowSize(app->Surface().Window(), 1080, 960);
    ASSERT_TRUE(app->Step(loop));
    EXPECT_EQ(app->GetLetterbox().picture, (PixelRect{270, 0, 540, 960}));
    // Now the width is the limit: 450 * 16 / 9 gives a height of 800, leaving 100 above and below.
    SDL_SetWindowSize(app->Surface().Window(), 450, 1000);
    ASSERT_TRUE(app->Step(loop));
    EXPECT_EQ(app->GetLetterbox().picture, (PixelRect{0, 100, 450, 800}));
    EXPECT_EQ(Screen::Width(), 450);
    EXPECT_EQ(Screen::Height(), 800);
    EXPECT_EQ(app->Renderer().Capture().width, 450);
}

TEST_F(DesktopWindow, FocusChangesAreReportedOnceEach) {
    Push(SDL_WINDOWEVENT_FOCUS_LOST);
    // Losing focus twice in a row gives a single report.
    Push(SDL_WINDOWEVENT_FOCUS_LOST);
    ASSERT_TRUE(app->Step(loop));
    Push(SDL_WINDOWEVENT_FOCUS_GAINED);
    // Minimizing counts as losing focus. Both changes fall in one Step yet give two reports, so it
    // is not only the final state that is passed on.
    Push(SDL_WINDOWEVENT_MINIMIZED);
    ASSERT_TRUE(app->Step(loop));
    Push(SDL_WINDOWEVENT_RESTORED);
    ASSERT_TRUE(app->Step(loop));
    EXPECT_EQ(focusReports, (std::vector<bool>{false, true, false, true}));
    EXPECT_TRUE(app->HasFocus());
    EXPECT_EQ(quits, 0);
}

TEST_F(DesktopWindow, ClosingTheWindowQuitsOnce) {
    ASSERT_TRUE(app->Step(loop));
    Push(SDL_WINDOWEVENT_CLOSE);
    // SDL sends its own quit event when the last window closes, so both can arrive together and
    // must still count as one quit.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(app->Step(loop));
    EXPECT_FALSE(app->Step(loop));
    EXPECT_EQ(quits, 1);
    // The Steps that return false run no frame.
    EXPECT_EQ(app->FramesRun(), 1);
}

TEST_F(DesktopWindow, FrameStepReplacesTheLoopsOwnFrame) {
    std::vector<float> deltas;
    // The handler has to run the loop itself. It refers to a local vector, so no Step may follow
    // the end of this test body.
    app->SetFrameStep([&](float delta) {
        deltas.push_back(delta);
        loop.RunFrame(delta);
    });
    app->Step(loop);
    app->Step(loop);
    ASSERT_EQ(deltas.size(), 2u);
    EXPECT_FLOAT_EQ(deltas[0], 1.0f / 60.0f);  // the first frame has no previous one to measure
    // This one is measured time, which may be tiny, so only its sign is checked.
    EXPECT_GE(deltas[1], 0.0f);
}

class ScriptedDesktopRun : public DesktopWindow {
protected:
    void SetUp() override {
        path = std::filesystem::temp_directory_path() /
               ("lookabout-desktop-" +
                std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".png");
        // These must be set before the base SetUp, which builds the app from them.
        options.frames = 3;
        options.capturePath = path;
        DesktopWindow::SetUp();
    }
    void TearDown() override {
        // Removing a file that was never written is not an error, so this also works after a
        // skipped run.
        std::filesystem::remove(path);
        DesktopWindow::TearDown();
    }
    std::filesystem::path path;
};

TEST_F(ScriptedDesktopRun, RunsTheFramesWritesTheLastOneAndQuits) {
    GameObject& camera = scene.CreateObject("camera");
    camera.GetTransform().SetPosition({0, 0, -10});
    camera.AddComponent<Camera>().clearSky = false;
    scene.CreateObject("box").AddComponent<MeshRenderer>(
        std::make_shared<Mesh>(Shapes::Box(glm::vec3(2.0f), {1, 0, 0, 1})));
    scene.Awaken();
    // Run ends by itself after the three frames set in the options, and the quit handler is still
    // called.
    EXPECT_EQ(app->Run(loop), 0);
    EXPECT_EQ(app->FramesRun(), 3);
    EXPECT_EQ(Time::FrameCount(), 3);
    EXPECT_EQ(quits, 1);
    std::ifstream file(path, std::ios::binary);
    const std::vector<unsigned char> png((std::istreambuf_iterator<char>(file)), {});
    // Reading the height touches bytes 20 to 23. A missing file reads as empty and stops here.
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png[1], 'P');
    // The header's width and height, big-endian, at bytes 16 and 20.
    auto word = [&](std::size_t at) {
        // For 540 the bytes are 0, 0, 2, 28, as 2 * 256 + 28 = 540.
        return (png[at] << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3];
    };
    EXPECT_EQ(word(16), 540);
    EXPECT_EQ(word(20), 960);
}

TEST(DesktopAppCommandLine, ReadsTheScriptingOptions) {
    const char* argv[] = {"lookabout", "--frames", "120", "--capture",  "out.png", "--size",
                          "360x640",   "--gl",     "es",  "--no-vsync", "--hidden"};
    const DesktopAppOptions o = DesktopAppOptions::FromCommandLine(11, argv);
    EXPECT_EQ(o.frames, 120);
    EXPECT_EQ(o.capturePath, "out.png");
    EXPECT_EQ(o.width, 360);
    EXPECT_EQ(o.height, 640);
    EXPECT_EQ(o.flavour, GlFlavour::Es);
    EXPECT_FALSE(o.vsync);
    EXPECT_TRUE(o.hidden);
}

TEST(DesktopAppCommandLine, MalformedArgumentsAreSkippedWithAWarning) {
    std::vector<std::string> warnings;
    const Log::Sink previous = Log::SetSink([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Warning) warnings.emplace_back(line);
    });
    const char* argv[] = {"lookabout", "--frames", "many", "--size", "big", "--fullscreen"};
    const DesktopAppOptions o = DesktopAppOptions::FromCommandLine(6, argv);
    // Restored before the assertions: a failed ASSERT returns at once, and the sink refers to a
    // local vector.
    Log::SetSink(previous);
    EXPECT_EQ(o.frames, 0);
    EXPECT_EQ(o.width, 540);
    EXPECT_EQ(o.height, 960);
    // One warning each for the bad frame count, the bad size and the unknown option; bad values
    // leave the defaults standing.
    ASSERT_EQ(warnings.size(), 3u);
    EXPECT_NE(warnings[2].find("--fullscreen"), std::string::npos);
}

}  // namespace
}  // namespace engine
