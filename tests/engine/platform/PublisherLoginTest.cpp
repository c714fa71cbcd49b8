// The publisher SDK's sign-in on the desktop and in scripted runs: one handler per slot, a new
// one replacing the old; a request while signed in opening nothing; every result reported on a
// later frame than the request; ok, fail (then a retry) and manual answers, through the
// sign-in screen's buttons; the screen over everything and gone with a scene load; the bridge's
// deliveries; and the user id masked for the log.
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/platform/GameDriver.h"
#include "engine/platform/Runtime.h"
#include "engine/platform/publisher/DesktopLogin.h"
#include "engine/platform/script/ScriptCommand.h"
#include "engine/platform/script/ScriptOptions.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiEventSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

// Drives a sign-in through a real Runtime and its frames, and compares what the handlers heard
// with an expected list. The fixture loads a scene that holds just an event system and registers
// handlers that append a word to one shared list, so order and repeats both show. A test chooses
// an answer, makes the request, runs frames through the driver and reads the list again.
// Restarting the scene drops the handlers, so a test that goes on afterwards has to call
// StartScene again. The last tests need no scene: they check id masking, command-line options and
// script lines.
class PublisherLoginTest : public ::testing::Test {
protected:
    // The runtime is declared before the driver, so it is already built when the driver is given
    // it.
    PublisherLoginTest() : driver(runtime) {
        Screen::SetSize(540, 960);
        StartScene();
    }

    // A scene with only the event system, so the sign-in screen's buttons take presses.
    void StartScene() {
        Scene& scene = runtime.GetScene();
        scene.RegisterScene(
            0, [](Scene& s) { s.CreateObject("EventSystem").AddComponent<UiEventSystem>(); });
        scene.LoadSceneNow(0);
        Listen(runtime.Logins());
    }

    // Every result the game's handlers hear, in order.
    void Listen(PublisherLogin& login) {
        login.SetHandler(LoginEvent::LoginSuccess, [this] { heard.push_back("success"); });
        login.SetHandler(LoginEvent::LoginFailure, [this] { heard.push_back("failure"); });
        login.SetHandler(LoginEvent::Logout, [this] { heard.push_back("logout"); });
    }

    using Heard = std::vector<std::string>;

    DesktopLogin desktop;  // outlives the runtime, as the window's does
    Runtime runtime;
    GameDriver driver;
    Heard heard;
};

TEST_F(PublisherLoginTest, ASlotHoldsOneHandlerAndANewOneReplacesIt) {
    struct Case {
        LoginEvent event;
        // A pointer to a member function lets the table pair each slot with its delivery;
        // (login.*c.deliver)() calls it on the login under test.
        void (PublisherLogin::*deliver)();
    };
    const Case cases[] = {
        {LoginEvent::LoginSuccess, &PublisherLogin::DeliverLoginSuccess},
        {LoginEvent::LoginFailure, &PublisherLogin::DeliverLoginFailure},
        {LoginEvent::Logout, &PublisherLogin::DeliverLogout},
    };
    // These handlers replace the ones the fixture registered, so the results land in the local
    // list and not in heard.
    PublisherLogin& login = runtime.Logins();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.event));
        Heard calls;
        login.SetHandler(c.event, [&calls] { calls.push_back("first"); });
        login.SetHandler(c.event, [&calls] { calls.push_back("second"); });
        (login.*c.deliver)();
        (login.*c.deliver)();
        EXPECT_EQ(calls, (Heard{"second", "second"})) << "replaced, and kept after a result";
        login.SetHandler(c.event, nullptr);
        (login.*c.deliver)();
        EXPECT_EQ(calls.size(), 2u) << "an empty handler clears the slot";
    }
}

TEST_F(PublisherLoginTest, ARequestWhileSignedInOpensNothing) {
    LoginStandIn& login = runtime.Logins();
    login.SetLoginState(true);
    login.RequestLogin();
    driver.Frames(5);
    // The request is still counted although it opened no screen and brought no result.
    EXPECT_EQ(login.Requests(), 1);
    EXPECT_FALSE(login.IsOpen());
    EXPECT_EQ(runtime.GetScene().FindByName("LoginScreen"), nullptr);
    EXPECT_TRUE(heard.empty());
}

TEST_F(PublisherLoginTest, ScriptedAnswersComeOnALaterFrameThanTheRequest) {
    struct Case {
        LoginAnswer answer;
        // What has been heard after one frame; the same list must still hold 30 frames later, so
        // for Manual it stays empty throughout.
        Heard afterOneFrame;
    };
    const Case cases[] = {
        {LoginAnswer::Ok, {"success"}},
        {LoginAnswer::Fail, {"failure"}},
        {LoginAnswer::Manual, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(LoginAnswerName(c.answer));
        // Each case starts afresh: the restart forgets the handlers, StartScene registers them
        // again, and the list is cleared last so that nothing from the case before is counted.
        runtime.RestartScene();
        StartScene();
        heard.clear();
        runtime.Logins().SetAnswer(c.answer);
        runtime.Logins().RequestLogin();
        EXPECT_TRUE(heard.empty()) << "never from inside the request";
        driver.Frames(1);
        EXPECT_EQ(heard, c.afterOneFrame);
        driver.Frames(30);
        EXPECT_EQ(heard, c.afterOneFrame) << "one answer per attempt";
    }
}

TEST_F(PublisherLoginTest, AFailedSignInOffersARetryThatSucceeds) {
    ScriptedLogin& login = runtime.ScriptedLogins();
    login.SetAnswer(LoginAnswer::Fail);
    login.RequestLogin();
    driver.Frames(1);
    ASSERT_EQ(heard, Heard{"failure"});
    EXPECT_TRUE(login.IsShowingFailure());
    // While the failure shows, the guest button is hidden and the message is visible, so the retry
    // button is the way on.
    EXPECT_FALSE(login.GuestButton()->GetGameObject().ActiveInHierarchy());
    EXPECT_TRUE(runtime.GetScene().FindByName("LoginMessage")->ActiveInHierarchy());
    ASSERT_TRUE(driver.Press("LoginRetryButton")) << driver.LastError();
    EXPECT_EQ(heard, Heard{"failure"}) << "the retry answers on a later frame";
    // The answer was set to Fail once, yet the retry succeeds without the test changing it: the
    // failure applies to the first attempt.
    driver.Frames(1);
    EXPECT_EQ(heard, (Heard{"failure", "success"}));
    EXPECT_FALSE(login.IsOpen());
    driver.Frames(1);  // the screen goes at the end of the frame it was taken down in
    EXPECT_EQ(runtime.GetScene().FindByName("LoginScreen"), nullptr);
}

TEST_F(PublisherLoginTest, AManualSignInWaitsForTheGuestButton) {
    runtime.Logins().SetAnswer(LoginAnswer::Manual);
    runtime.Logins().RequestLogin();
    // Ten seconds of frames show that a manual sign-in has no timeout of its own within that span.
    driver.Advance(10.0);
    EXPECT_TRUE(heard.empty());
    ASSERT_TRUE(driver.Press("LoginGuestButton")) << driver.LastError();
    driver.Frames(1);
    EXPECT_EQ(heard, Heard{"success"});
}

TEST_F(PublisherLoginTest, TheDesktopSignInGoesByItselfAfterAMomentOrAtOnceOnTheButton) {
    runtime.UseLogin(desktop);
    Listen(desktop);
    desktop.RequestLogin();
    // The two advances add up to 1.2 times AutoSeconds: at 0.8 the sign-in must still wait, and by
    // 1.2 it must have answered.
    driver.Advance(DesktopLogin::AutoSeconds * 0.8);
    EXPECT_TRUE(heard.empty());
    driver.Advance(DesktopLogin::AutoSeconds * 0.4);
    EXPECT_EQ(heard, Heard{"success"});

    // The first success left the player signed in, and a request while signed in opens nothing, so
    // the state is reset before the second request.
    desktop.SetLoginState(false);
    desktop.RequestLogin();
    driver.Frames(2);
    ASSERT_TRUE(driver.Press("LoginGuestButton")) << driver.LastError();
    driver.Frames(1);
    EXPECT_EQ(heard, (Heard{"success", "success"}));
}

TEST_F(PublisherLoginTest, TheSignInScreenIsOnTopAndTakesEveryPress) {
    runtime.Logins().SetAnswer(LoginAnswer::Manual);
    Scene& scene = runtime.GetScene();
    GameObject& canvas = scene.CreateObject("GameCanvas");
    // An order of 500 stands for a game canvas placed high; the sign-in screen has to go above it,
    // not just above a default canvas.
    canvas.AddComponent<Canvas>().sortingOrder = 500;
    runtime.Logins().RequestLogin();
    const GameObject* screen = scene.FindByName("LoginScreen");
    ASSERT_NE(screen, nullptr);
    EXPECT_GT(screen->GetComponent<Canvas>()->sortingOrder, 500);
    driver.Tap({30, 30});  // a corner, away from the buttons
    driver.Frames(2);
    EXPECT_TRUE(heard.empty());
}

TEST_F(PublisherLoginTest, ASceneLoadTakesTheScreenAwayWithoutLeavingItBehind) {
    runtime.Logins().SetAnswer(LoginAnswer::Manual);
    runtime.Logins().RequestLogin();
    ASSERT_NE(runtime.ScriptedLogins().Screen(), nullptr);
    // Loading the scene destroys the screen's objects, so the sign-in must drop its pointers to
    // the screen and the button and report null for both. The attempt itself stays open until a
    // result is delivered.
    StartScene();
    EXPECT_EQ(runtime.ScriptedLogins().Screen(), nullptr);
    EXPECT_EQ(runtime.ScriptedLogins().GuestButton(), nullptr);
    runtime.Logins().DeliverLoginSuccess();  // the bridge ends the open sign-in
    EXPECT_EQ(heard, Heard{"success"});
    EXPECT_FALSE(runtime.Logins().IsOpen());
}

TEST_F(PublisherLoginTest, ANewStartSignsOutAndForgetsTheHandlers) {
    LoginStandIn& login = runtime.Logins();
    login.SetLoginState(true);
    login.SetUserId("player-77");
    // StartScene is deliberately not called after this restart, so a handler that still heard the
    // delivery below would be one left over from the earlier start.
    runtime.RestartScene();
    EXPECT_FALSE(login.LoginState());
    EXPECT_EQ(login.UserId(), "");
    login.DeliverLoginSuccess();
    EXPECT_TRUE(heard.empty());
}

TEST_F(PublisherLoginTest, TheBridgesVideoResultReachesTheVideosHandler) {
    std::vector<std::string> codes;
    RewardedVideo::Current()->SetResultHandler(
        [&codes](std::string_view code) { codes.emplace_back(code); });
    // The delivery is called on the class, without an instance, so it has to find the current
    // video's handler by itself.
    PublisherLogin::DeliverVideoResult("1");
    PublisherLogin::DeliverVideoResult("0");
    EXPECT_EQ(codes, (std::vector<std::string>{"1", "0"}));
}

TEST(MaskUserIdTest, ShowsAtMostFourCharactersAndNeverMoreThanAThird) {
    struct Case {
        std::string_view id;
        std::string_view masked;
    };
    // The tail shown is the smaller of four and a third of the length, rounded down: 2 characters
    // show none, 3 show one, 6 show two, 14 show four. The Chinese id has six characters but 18
    // UTF-8 bytes; four stars and two characters show that characters are counted, not bytes.
    const Case cases[] = {
        {"", ""},
        {"ab", "**"},
        {"abc", "**c"},
        {"123456", "****56"},
        {"u-2026-0001-77", "**********1-77"},
        {"玩家一号二三", "****二三"},
    };
    for (const Case& c : cases) EXPECT_EQ(MaskUserId(c.id), c.masked) << c.id;
}

TEST(LoginOptionsTest, LoginAndFirstSceneAreReadFromTheCommandLine) {
    // The login option comes twice: fail is taken, then maybe is no known answer and leaves fail
    // standing. The flag between them takes no value, so it must not swallow the option after it.
    const char* argv[] = {"lookabout", "--login", "fail", "--first-scene", "--login", "maybe"};
    const ScriptOptions options = ScriptOptions::FromCommandLine(6, argv);
    EXPECT_EQ(options.login, LoginAnswer::Fail) << "a wrong value keeps the one before";
    EXPECT_TRUE(options.firstScene);
    EXPECT_EQ(options.Settings().loginAnswer, LoginAnswer::Fail);
}

TEST(LoginScriptLinesTest, LoginNativeAndRestartFirstAreRead) {
    struct Case {
        std::string_view line;
        bool valid;
        ScriptOp op;
        std::string_view name;
        std::string_view text;
    };
    // A native line keeps everything after the name as it stands, so "200 " keeps its trailing
    // space. A refused line leaves the command at Nothing with empty fields.
    const Case cases[] = {
        {"login manual", true, ScriptOp::Login, "", "manual"},
        {"login maybe", false, ScriptOp::Nothing, "", ""},
        {"restart first", true, ScriptOp::Restart, "", "first"},
        {"restart", true, ScriptOp::Restart, "", ""},
        {"restart last", false, ScriptOp::Nothing, "", ""},
        {"native LogoInCallBack 200 ", true, ScriptOp::Native, "LogoInCallBack", "200 "},
        {"native LogoInCallBack", true, ScriptOp::Native, "LogoInCallBack", ""},
        {"native", false, ScriptOp::Nothing, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ScriptCommand command;
        std::string error;
        EXPECT_EQ(ParseScriptLine(c.line, command, error), c.valid) << error;
        EXPECT_EQ(command.op, c.op);
        EXPECT_EQ(command.name, c.name);
        EXPECT_EQ(command.text, c.text);
    }
}

}  // namespace
}  // namespace engine
