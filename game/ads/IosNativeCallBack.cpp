// Forwarding the native side's reports to the publisher SDK's handlers.
#include "game/ads/IosNativeCallBack.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/publisher/PublisherLogin.h"
#include "engine/prefs/Prefs.h"

namespace game {

namespace {

using engine::Log;

// Turns a method name and a text into calls on the publisher login object. CallNativeBridge finds
// or makes the receiver in the current scene, Call picks the method by exact name, and that method
// forwards the report. Login successes and logouts also write a preference, which happens even
// when no SDK is in use.
void SaveLogo(int value) {
    engine::PreferenceStore& prefs = engine::Prefs::Current();
    prefs.SetInt(IosNativeCallBack::LogoKey, value);
    prefs.MakeDurable();
}

// May return null, after a warning that names the lost report, so callers test the result before
// forwarding.
engine::PublisherLogin* Login(std::string_view what) {
    engine::PublisherLogin* login = engine::PublisherLogin::Current();
    if (!login) Log::Warning("the native side reported {} with no publisher SDK in use", what);
    return login;
}

}  // namespace

void IosNativeCallBack::Awake() {
    engine::Scene::Current()->DontDestroyOnLoad(GetGameObject());
}

void IosNativeCallBack::LogoInCallBack(std::string_view msg) {
    engine::PublisherLogin* login = Login("a login");
    // The whole text must match: an empty message or "200 " with a trailing space counts as a
    // failure. A failure leaves the saved value alone, so an earlier 100 stays.
    if (msg == LoginOk) {
        Log::Info("回调登录成功");
        // Saved before the success is forwarded, since the handler for it may load another scene.
        SaveLogo(LogoSignedIn);
        if (login) login->DeliverLoginSuccess();
        return;
    }
    if (login) login->DeliverLoginFailure();
    Log::Info("回调登录失败");
}

void IosNativeCallBack::LogoOutCallBack(std::string_view) {
    SaveLogo(LogoSignedOut);
    Log::Info("回调登出");
    if (engine::PublisherLogin* login = Login("a logout")) login->DeliverLogout();
}

void IosNativeCallBack::ShowVideoCallBack(std::string_view msg) {
    // A static call that needs no login object, hence no null test; the code is passed on as
    // received.
    engine::PublisherLogin::DeliverVideoResult(msg);
    Log::Info("播放激励视频回调");
}

void IosNativeCallBack::GetUID(std::string_view msg) {
    if (engine::PublisherLogin* login = Login("a user id")) login->SetUserId(msg);
    // The log gets the masked id, while SetUserId above receives the full one.
    Log::Info("uid为{}", engine::MaskUserId(msg));
}

bool IosNativeCallBack::Call(std::string_view method, std::string_view msg) {
    if (method == "LogoInCallBack")
        LogoInCallBack(msg);
    else if (method == "LogoOutCallBack")
        LogoOutCallBack(msg);
    else if (method == "ShowVideoCallBack")
        ShowVideoCallBack(msg);
    else if (method == "GetUID")
        GetUID(msg);
    else
        return false;
    // True says that the name was known, not that the report was good: "LogoInCallBack" with "500"
    // delivers a login failure and still returns true.
    return true;
}

bool CallNativeBridge(std::string_view method, std::string_view msg, std::string& whyNot) {
    engine::Scene* scene = engine::Scene::Current();
    if (!scene) {
        whyNot = "no scene is loaded";
        return false;
    }
    // An existing receiver is looked for first, so repeated calls reuse it instead of adding
    // another.
    IosNativeCallBack* receiver = scene->FindObjectOfType<IosNativeCallBack>();
    // A run that started in the game scene skipped the first scene, which makes the receiver.
    if (!receiver)
        receiver = &scene->CreateObject("IosNativeCallBack").AddComponent<IosNativeCallBack>();
    // On success whyNot is left untouched, so it has meaning only after a false return.
    if (receiver->Call(method, msg)) return true;
    whyNot = fmt::format(
        "'{}' is no method of IosNativeCallBack (LogoInCallBack, "
        "LogoOutCallBack, ShowVideoCallBack, GetUID)",
        method);
    return false;
}

}  // namespace game
