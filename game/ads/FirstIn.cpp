// The first scene's handlers and its delayed login request.
#include "game/ads/FirstIn.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/publisher/PublisherLogin.h"
#include "game/core/FirstScene.h"
#include "game/core/GameScene.h"

namespace game {

namespace {

using engine::Log;
using engine::LoginEvent;

// Ties the publisher SDK's account events to the sign-in state and to scene loading. Awake
// installs the free functions below as handlers, and Start launches the routine that asks for a
// login after a delay, so the handlers are in place before the request. Handlers and routine share
// no fields: they meet in the login object's state, which a success sets, an account switch or
// logout clears, and the routine reads before it asks.
void SetSignedIn(bool signedIn) {
    if (engine::PublisherLogin* login = engine::PublisherLogin::Current())
        login->SetLoginState(signedIn);
}

void OnLoginSuccess() {
    Log::Info("登录成功,进入游戏...");
    Log::Info("Login successful, enter the game...");
    // Set ahead of the scene checks, so a sign-in that comes with no scene, or while another scene
    // runs, is still recorded.
    SetSignedIn(true);
    engine::Scene* scene = engine::Scene::Current();
    if (!scene) return;
    if (scene->ActiveSceneIndex() != kFirstSceneIndex) {
        Log::Info("signed in again while scene {} runs; it is not loaded afresh",
                  scene->ActiveSceneIndex());
        return;
    }
    scene->LoadScene(kGameSceneIndex);
}

void OnLoginFailure() {
    Log::Error("登录失败！");
    Log::Error("Login failed!");
}

void OnInitSuccess() {
    Log::Info("初始化成功，登录游戏");
    Log::Info("SDK Initialization succeeded. Login to the game");
}

void OnInitFailure() {
    Log::Error("SDK初始化失败！");
    Log::Error("SDK initialization failed!");
}

void OnSwitchAccount() {
    Log::Error("切换账号成功！");
    Log::Error("Account switching succeeded");
    // Just the state changes here: the running scene stays loaded and no new login is requested.
    SetSignedIn(false);
}

void OnLogout() {
    Log::Error("登出账号成功！");
    Log::Error("Account logout succeeded");
    SetSignedIn(false);
}

}  // namespace

void FirstIn::SetLoginHandlers() {
    engine::PublisherLogin* login = engine::PublisherLogin::Current();
    if (!login) {
        Log::Warning("no publisher SDK sign-in in this run; the first scene cannot sign in");
        return;
    }
    login->SetHandler(LoginEvent::LoginSuccess, OnLoginSuccess);
    login->SetHandler(LoginEvent::LoginFailure, OnLoginFailure);
    login->SetHandler(LoginEvent::InitSuccess, OnInitSuccess);
    login->SetHandler(LoginEvent::InitFailure, OnInitFailure);
    login->SetHandler(LoginEvent::SwitchAccount, OnSwitchAccount);
    login->SetHandler(LoginEvent::Logout, OnLogout);
}

void FirstIn::Awake() {
    SetLoginHandlers();
}

void FirstIn::Start() {
    StartRoutine("LoginAfterDelay", LoginAfterDelay());
}

engine::Routine FirstIn::LoginAfterDelay() {
    co_await engine::WaitForSeconds{LoginDelaySeconds};
    // Looked up after the wait, not before it, because the state can change during the delay: a
    // login that succeeds in that half second makes the request needless.
    engine::PublisherLogin* login = engine::PublisherLogin::Current();
    if (!login || login->LoginState()) co_return;
    login->RequestLogin();
    // Reached only when a login was requested; the early exit above leaves this object to go with
    // its scene.
    engine::Scene::Current()->DontDestroyOnLoad(GetGameObject());
}

}  // namespace game
