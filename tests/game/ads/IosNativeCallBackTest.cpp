// The phone's native SDK bridge and its holder: only "200" is a login success (a table of near
// misses), "Logo" saved at once on login and logout, the video result passed on, the user id
// kept whole but logged masked, calls by method name, and one holder object that survives
// scene loads.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Runtime.h"
#include "engine/prefs/Prefs.h"
#include "game/ads/FirstIn.h"
#include "game/ads/IOSSDKManager.h"
#include "game/ads/IosNativeCallBack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game {
namespace {

class IosNativeCallBackTest : public ::testing::Test {
protected:
    IosNativeCallBackTest() {
        _previousSink = engine::Log::SetSink(
            [this](engine::LogLevel, std::string_view line) { log.emplace_back(line); });
        engine::Scene& scene = runtime.GetScene();
        scene.RegisterScene(0, [this](engine::Scene& s) {
            bridge = &s.CreateObject("IosNativeCallBack").AddComponent<IosNativeCallBack>();
        });
        scene.RegisterScene(1, [](engine::Scene&) {});
        scene.LoadSceneNow(0);
        FirstIn::SetLoginHandlers();
    }
    // The sink writes into this fixture's log, so it is put back before the members are destroyed;
    // log goes before runtime does, and a line logged during the runtime's teardown would
    // otherwise reach a dead vector.
    ~IosNativeCallBackTest() override { engine::Log::SetSink(std::move(_previousSink)); }

    engine::LoginStandIn& Login() { return runtime.Logins(); }
    engine::PreferenceStore& Store() { return engine::Prefs::Current(); }

    engine::Runtime runtime;
    IosNativeCallBack* bridge = nullptr;
    std::vector<std::string> log;

private:
    engine::Log::Sink _previousSink;
};

TEST_F(IosNativeCallBackTest, OnlyTheExactCode200IsALoginSuccess) {
    struct Case {
        std::string_view msg;
        bool success;
    };
    const Case cases[] = {
        {"200", true},   {"0", false},    {"", false},   {"200 ", false},
        {" 200", false}, {"2000", false}, {"20", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.msg << "'");
        const int successes = Login().Successes();
        const int failures = Login().Failures();
        // The first row saves the key; without the delete, the failing rows after it would still
        // find it.
        Store().DeleteKey(IosNativeCallBack::LogoKey);
        log.clear();
        bridge->LogoInCallBack(c.msg);
        EXPECT_EQ(Login().Successes() - successes, c.success ? 1 : 0);
        EXPECT_EQ(Login().Failures() - failures, c.success ? 0 : 1);
        EXPECT_EQ(Store().HasKey("Logo"), c.success);
        if (c.success) {
            EXPECT_EQ(Store().GetInt("Logo"), 100);
        }
        ASSERT_FALSE(log.empty());
        // The login handlers log too: the bridge's line is expected ahead of theirs on a success
        // and behind them on a failure.
        EXPECT_EQ(c.success ? log.front() : log.back(),
                  c.success ? "回调登录成功" : "回调登录失败");
    }
}

TEST_F(IosNativeCallBackTest, ALogoutSavesLogoZeroAndSignsOut) {
    // Signing in first makes the logout a real change, from a saved 100 to 0 and from signed in to
    // signed out.
    bridge->LogoInCallBack("200");
    ASSERT_TRUE(Login().LoginState());
    log.clear();
    bridge->LogoOutCallBack("whatever");
    // The default of -1 tells a saved 0 from a key that is missing.
    EXPECT_EQ(Store().GetInt("Logo", -1), 0);
    EXPECT_FALSE(Login().LoginState());
    EXPECT_EQ(Login().Logouts(), 1);
    EXPECT_EQ(log.front(), "回调登出");
}

TEST_F(IosNativeCallBackTest, TheVideoResultGoesToTheVideosHandler) {
    std::vector<std::string> codes;
    engine::RewardedVideo::Current()->SetResultHandler(
        [&codes](std::string_view code) { codes.emplace_back(code); });
    bridge->ShowVideoCallBack("1");
    bridge->ShowVideoCallBack("0");
    EXPECT_EQ(codes, (std::vector<std::string>{"1", "0"}));
    EXPECT_EQ(log.back(), "播放激励视频回调");
}

TEST_F(IosNativeCallBackTest, TheUserIdIsKeptWholeButLoggedMasked) {
    bridge->GetUID("guest-5501-8234");
    EXPECT_EQ(Login().UserId(), "guest-5501-8234");
    ASSERT_EQ(log.size(), 1u);
    // The id has 15 characters: 11 become asterisks and the last four stay readable.
    EXPECT_EQ(log[0], "uid为***********8234");
    EXPECT_EQ(log[0].find("5501"), std::string::npos);
}

TEST_F(IosNativeCallBackTest, MethodsAreCalledByNameAndUnknownOnesRefused) {
    std::string whyNot;
    EXPECT_TRUE(CallNativeBridge("GetUID", "abcdef", whyNot));
    EXPECT_EQ(Login().UserId(), "abcdef");
    // One letter short of LogoInCallBack: a near match must be refused by name and must not sign
    // anyone in, even with the success code.
    EXPECT_FALSE(CallNativeBridge("LogInCallBack", "200", whyNot));
    EXPECT_NE(whyNot.find("LogInCallBack"), std::string::npos) << whyNot;
    EXPECT_EQ(Login().Successes(), 0);
}

TEST_F(IosNativeCallBackTest, TheReceiverAndTheHolderSurviveSceneLoads) {
    IOSSDKManager* holder = IOSSDKManager::Instance();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->GetGameObject().Name(), "IOSSDKManager");
    EXPECT_EQ(IOSSDKManager::Instance(), holder) << "made once";
    runtime.GetScene().LoadSceneNow(1);
    EXPECT_EQ(IOSSDKManager::Instance(), holder);
    EXPECT_NE(runtime.GetScene().FindByName("IOSSDKManager"), nullptr);
    EXPECT_NE(runtime.GetScene().FindByName("IosNativeCallBack"), nullptr);
    // Clear removes even objects that outlive scene loads, so holder must not be used from here
    // on. The new one is checked by lookup, not by comparing pointers, since a new object may
    // reuse the old address.
    runtime.GetScene().Clear();
    IOSSDKManager* again = IOSSDKManager::Instance();
    ASSERT_NE(again, nullptr) << "a new one after the old went";
    EXPECT_NE(runtime.GetScene().FindByName("IOSSDKManager"), nullptr);
}

}  // namespace
}  // namespace game
