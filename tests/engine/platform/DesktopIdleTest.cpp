// The desktop window while nobody can see it: minimised or hidden by the desktop it runs no
// frames at all (the game's clock stops with them), and the first frame back is an ordinary
// frame, not the whole time away. A window opened hidden (scripted captures) still draws.
#include "engine/core/Screen.h"
#include "engine/platform/sdl/DesktopApp.h"
#include "tests/support/SceneFixture.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace engine {
namespace {

class DesktopIdle : public test::SceneFixture {
protected:
    void SetUp() override {
        // Nothing may appear on the developer's screen: the window lives on the offscreen driver.
        if (!SDL_WasInit(SDL_INIT_VIDEO)) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        DesktopAppOptions options;
        options.hidden = true;
        app = std::make_unique<DesktopApp>(options);
        std::string whyNot;
        if (!app->Open(whyNot)) GTEST_SKIP() << "no window: " << whyNot;
        app->SetFrameStep([this](float delta) {
            deltas.push_back(delta);
            loop.RunFrame(delta);
        });
    }
    void TearDown() override {
        app.reset();
        Screen::SetSize(540, 960);
    }
    void Push(Uint8 windowEvent) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = windowEvent;
        e.window.windowID = SDL_GetWindowID(app->Surface().Window());
        SDL_PushEvent(&e);
    }

    std::unique_ptr<DesktopApp> app;
    std::vector<float> deltas;
};

TEST_F(DesktopIdle, AWindowOpenedHiddenStillDraws) {
    ASSERT_TRUE(app->Step(loop));
    ASSERT_TRUE(app->Step(loop));
    EXPECT_EQ(app->FramesRun(), 2);
}

TEST_F(DesktopIdle, MinimisedOrHiddenItRunsNoFramesAndComesBackWithAnOrdinaryOne) {
    struct Case {
        const char* what;
        Uint8 away;
        Uint8 back;
    };
    const Case cases[] = {
        {"minimised", SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},
        {"hidden", SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(app->Step(loop));
        const int before = app->FramesRun();
        deltas.clear();
        Push(c.away);
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(app->Step(loop)) << "it keeps going, idle";
        EXPECT_EQ(app->FramesRun(), before);
        EXPECT_TRUE(deltas.empty());
        Push(c.back);
        ASSERT_TRUE(app->Step(loop));
        EXPECT_EQ(app->FramesRun(), before + 1);
        ASSERT_EQ(deltas.size(), 1u);
        // Three idle sleeps went by; the game sees one frame of the display's period.
        EXPECT_FLOAT_EQ(deltas[0], 1.0f / 60.0f);
    }
}

TEST_F(DesktopIdle, ClosingAMinimisedWindowStillQuits) {
    Push(SDL_WINDOWEVENT_MINIMIZED);
    ASSERT_TRUE(app->Step(loop));
    Push(SDL_WINDOWEVENT_CLOSE);
    EXPECT_FALSE(app->Step(loop));
}

}  // namespace
}  // namespace engine
