// The first scene and its sign-in, on the headless platform: the six handlers and their log
// lines; the half-second wait before the request; a success during the wait loading the game
// with no request made; no request and no load when already signed in; a failure keeping the
// first scene until the retry; a late success leaving a running game alone; and handlers that
// fire after the first scene is gone touching nothing of it.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/GameDriver.h"
#include "engine/platform/Runtime.h"
#include "game/ads/FirstIn.h"
#include "game/core/FirstScene.h"
#include "game/core/GameManager.h"
#include "game/core/GameScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game {
namespace {

struct LogLine {
    engine::LogLevel level;
    std::string text;
    bool operator==(const LogLine&) const = default;
};

// A login whose six slots a test can fire one by one.
class SlotLogin : public engine::PublisherLogin {
public:
    using PublisherLogin::Report;
    int begun = 0;

protected:
    void Begin() override { ++begun; }
};

class FirstInTest : public ::testing::Test {
protected:
    FirstInTest() : driver(runtime) {
        _previousSink = engine::Log::SetSink([this](engine::LogLevel level, std::string_view line) {
            log.push_back({level, std::string(line)});
        });
    }
    ~FirstInTest() override { engine::Log::SetSink(std::move(_previousSink)); }

    void StartFirstScene() {
        RegisterScenes(runtime.GetScene());
        runtime.GetScene().LoadSceneNow(kFirstSceneIndex);
    }
    int SceneIndex() { return runtime.GetScene().ActiveSceneIndex(); }
    engine::LoginStandIn& Login() { return runtime.Logins(); }
    bool Logged(std::string_view text) const {
        for (const LogLine& line : log)
            if (line.text == text) return true;
        return false;
    }
    // Runs until the game scene has loaded through an ok sign-in.
    void SignInToTheGame() {
        StartFirstScene();
        driver.Advance(1.0);
        ASSERT_EQ(SceneIndex(), kGameSceneIndex);
    }

    engine::Runtime runtime;
    engine::GameDriver driver;
    std::vector<LogLine> log;

private:
    engine::Log::Sink _previousSink;
};

TEST_F(FirstInTest, EachHandlerLogsItsTwoLinesAndSetsTheLoginState) {
    using engine::LoginEvent;
    using engine::LogLevel;
    struct Case {
        LoginEvent event;
        LogLevel level;
        const char* chinese;
        const char* english;
        bool stateBefore;
        bool stateAfter;
    };
    const Case cases[] = {
        {LoginEvent::LoginFailure, LogLevel::Error, "登录失败！", "Login failed!", false, false},
        {LoginEvent::InitSuccess, LogLevel::Info, "初始化成功，登录游戏",
         "SDK Initialization succeeded. Login to the game", false, false},
        {LoginEvent::InitFailure, LogLevel::Error, "SDK初始化失败！", "SDK initialization failed!",
         true, true},
        {LoginEvent::SwitchAccount, LogLevel::Error, "切换账号成功！",
         "Account switching succeeded", true, false},
        {LoginEvent::Logout, LogLevel::Error, "登出账号成功！", "Account logout succeeded", true,
         false},
        // Last: on the first scene it loads the game.
        {LoginEvent::LoginSuccess, LogLevel::Info, "登录成功,进入游戏...",
         "Login successful, enter the game...", false, true},
    };
    StartFirstScene();
    SlotLogin login;
    engine::PublisherLogin* previous = engine::PublisherLogin::Current();
    engine::PublisherLogin::SetCurrent(&login);
    FirstIn::SetLoginHandlers();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.english);
        log.clear();
        login.SetLoginState(c.stateBefore);
        login.Report(c.event);
        // The handler's own two lines come first; a success's load of the game logs after them.
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ(std::vector<LogLine>(log.begin(), log.begin() + 2),
                  (std::vector<LogLine>{{c.level, c.chinese}, {c.level, c.english}}));
        EXPECT_EQ(login.LoginState(), c.stateAfter);
    }
    EXPECT_EQ(login.begun, 0) << "no handler asks for a login again";
    EXPECT_EQ(SceneIndex(), kGameSceneIndex);
    engine::PublisherLogin::SetCurrent(previous);
}

TEST_F(FirstInTest, TheLoginIsAskedForHalfASecondInAndLoadsTheGameOnSuccess) {
    StartFirstScene();
    driver.Advance(0.4);
    EXPECT_EQ(Login().Requests(), 0);
    driver.Advance(0.2);
    EXPECT_EQ(Login().Requests(), 1);
    driver.Frames(2);
    EXPECT_EQ(SceneIndex(), kGameSceneIndex);
    EXPECT_NE(GameManager::Instance(), nullptr);
    EXPECT_TRUE(Login().LoginState());
    EXPECT_NE(runtime.GetScene().FindByName("FirstIn"), nullptr) << "it survives the load";
    EXPECT_EQ(runtime.GetScene().FindByName("FirstTitle"), nullptr) << "the splash does not";
}

TEST_F(FirstInTest, ASuccessDuringTheWaitLoadsTheGameAndNoLoginIsAskedFor) {
    StartFirstScene();
    driver.Advance(0.2);
    Login().DeliverLoginSuccess();
    driver.Frames(1);
    EXPECT_EQ(SceneIndex(), kGameSceneIndex);
    driver.Advance(2.0);
    EXPECT_EQ(Login().Requests(), 0);
    EXPECT_EQ(runtime.GetScene().FindByName("FirstIn"), nullptr) << "it went with its scene";
}

TEST_F(FirstInTest, AlreadySignedInTheFirstSceneAsksNothingAndLoadsNothing) {
    Login().SetLoginState(true);
    StartFirstScene();
    driver.Advance(3.0);
    EXPECT_EQ(Login().Requests(), 0);
    EXPECT_EQ(SceneIndex(), kFirstSceneIndex);
}

TEST_F(FirstInTest, AFailureStaysOnTheFirstSceneUntilTheRetrySucceeds) {
    Login().SetAnswer(engine::LoginAnswer::Fail);
    StartFirstScene();
    driver.Advance(2.0);
    EXPECT_EQ(SceneIndex(), kFirstSceneIndex);
    EXPECT_EQ(Login().Failures(), 1);
    EXPECT_EQ(Login().Requests(), 1) << "the game does not retry by itself";
    EXPECT_TRUE(Logged("Login failed!"));
    ASSERT_TRUE(driver.Press("LoginRetryButton")) << driver.LastError();
    driver.Frames(2);
    EXPECT_EQ(SceneIndex(), kGameSceneIndex);
}

TEST_F(FirstInTest, ALateSuccessLeavesTheRunningGameAlone) {
    SignInToTheGame();
    runtime.GetScene().CreateObject("LoadMarker");
    Login().DeliverLoginSuccess();
    driver.Frames(2);
    EXPECT_EQ(SceneIndex(), kGameSceneIndex);
    EXPECT_NE(runtime.GetScene().FindByName("LoadMarker"), nullptr) << "the game was reloaded";
}

TEST_F(FirstInTest, HandlersFiredAfterTheFirstSceneIsGoneTouchNothingOfIt) {
    Login().SetLoginState(true);  // so FirstIn stays behind with its scene
    StartFirstScene();
    driver.Frames(2);
    runtime.GetScene().LoadSceneNow(kGameSceneIndex);
    ASSERT_EQ(runtime.GetScene().FindByName("FirstIn"), nullptr);
    runtime.GetScene().CreateObject("LoadMarker");
    Login().DeliverLoginFailure();
    Login().DeliverLogout();
    EXPECT_FALSE(Login().LoginState());
    Login().DeliverLoginSuccess();
    driver.Frames(2);
    EXPECT_TRUE(Login().LoginState());
    EXPECT_EQ(SceneIndex(), kGameSceneIndex);
    EXPECT_NE(runtime.GetScene().FindByName("LoadMarker"), nullptr);
}

}  // namespace
}  // namespace game
