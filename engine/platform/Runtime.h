// The services one run of the game stands on, made current for as long as this object lives:
// the scene, tweens, frame loop, clock, preference store, random source, sound backend and the
// publisher SDK's rewarded video and sign-in (scripted unless the window hands in its own). The
// desktop window and the headless runs (tests, scripted play) both build one.
#pragma once

#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavigationService.h"
#include "engine/platform/FrameLoop.h"
#include "engine/platform/notify/ScriptedLocalNotifications.h"
#include "engine/platform/publisher/ScriptedAds.h"
#include "engine/platform/publisher/ScriptedLogin.h"
#include "engine/platform/publisher/ScriptedRewardedVideo.h"
#include "engine/platform/share/ScriptedShareSheet.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/time/Clock.h"
#include "engine/time/Random.h"
#include "engine/tween/TweenService.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

namespace engine {

struct RuntimeSettings {
    // A manual clock moves only with the frames the runtime runs (headless); otherwise the
    // system clock is used.
    bool manualClock = true;
    DateTime clockStart = ManualClock::DefaultStart();
    // The preference file; none keeps everything in memory (tests, scripted play by default).
    std::optional<std::filesystem::path> prefsFile;
    std::uint64_t seed = RandomSource::DefaultSeed;
    // How every scripted rewarded video ends unless a script says otherwise for one request.
    VideoAnswer rewardedAnswer = VideoAnswer::Earn;
    // How the scripted sign-in answers a login request.
    LoginAnswer loginAnswer = LoginAnswer::Ok;
    // Whether the scripted ads have interstitials and big native ads to give.
    AdFill adFill = AdFill::Fill;
};

class Runtime {
public:
    explicit Runtime(const RuntimeSettings& settings = {});
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;
    ~Runtime();

    Scene& GetScene() { return *_scene; }
    TweenService& Tweens() { return _tweens; }
    FrameLoop& Loop() { return *_loop; }
    PreferenceStore& Prefs() { return *_prefs; }
    RandomSource& RandomNumbers() { return _random; }
    SilentAudioBackend& SilentAudio() { return _silentAudio; }
    NavigationService& Navigation() { return _navigation; }
    // Null when the runtime runs on the system clock.
    ManualClock* Manual() { return _manualClock.get(); }

    // One frame that took `delta` seconds; a manual clock moves by the same amount, so game
    // time and the wall clock go together.
    void RunFrame(float delta);

    // Ends the scene and builds a fresh one with the same store and clock, as a quit followed
    // by a new start does: the scene hears the quit first. Scene builders are registered again
    // by the caller.
    void RestartScene();

    // The application lost or regained focus (window, minimise, a full-screen video, a phone put
    // away): the one place every platform reports it. The scene's components hear it once per
    // change; losing focus then makes the saved progress durable on disk.
    void ChangeFocus(bool hasFocus);
    bool HasFocus() const { return _hasFocus; }
    // The application is about to end: the scene's components hear it, then the saved progress
    // is made durable. Safe to call more than once.
    void Quit();

    // The rewarded video the game's requests go to; the scripted one unless another is used.
    RewardedVideoStandIn& RewardedVideos() { return *_video; }
    ScriptedRewardedVideo& ScriptedVideos() { return _scriptedVideo; }
    // Puts another stand-in (the desktop video screen) in the scripted one's place; it must
    // outlive the runtime or be replaced before it goes. Its focus changes come here.
    void UseRewardedVideo(RewardedVideoStandIn& video);

    // The publisher SDK's sign-in the game's login requests go to; the scripted one unless
    // another is used (the desktop sign-in screen, which must outlive the runtime).
    LoginStandIn& Logins() { return *_login; }
    ScriptedLogin& ScriptedLogins() { return _scriptedLogin; }
    void UseLogin(LoginStandIn& login);
    // The banner, interstitial and native ads the game's placements go to; the scripted ones
    // unless another is used (the desktop's house ads, which must outlive the runtime). Its
    // focus changes come here.
    HouseAds& Ads() { return *_ads; }
    ScriptedAds& ScriptedAdvertising() { return _scriptedAds; }
    void UseAds(HouseAds& ads);

    // The local notifications the game schedules; the scripted ones unless another is used.
    LocalNotifications& Notifications() { return *_notifications; }
    ScriptedLocalNotifications& ScriptedNotifications() { return _scriptedNotifications; }
    // Puts another service (the desktop one) in the scripted one's place; it must outlive the
    // runtime or be replaced before it goes.
    void UseLocalNotifications(LocalNotifications& notifications);
    // The share sheet the game's shares go to; the scripted one unless another is used (the
    // desktop's, which must outlive the runtime).
    ShareSheet& Shares() { return *_shareSheet; }
    ScriptedShareSheet& ScriptedShares() { return _scriptedShares; }
    void UseShareSheet(ShareSheet& sheet);

private:
    void MakeCurrent();
    void BuildLoop();
    void AdvanceManualClock(float delta);

    TweenService _tweens;
    std::unique_ptr<Scene> _scene;
    std::unique_ptr<FrameLoop> _loop;
    std::unique_ptr<ManualClock> _manualClock;
    DateTime _clockBase;     // the manual clock's reading when frames began to move it
    DateTime _clockLastSet;  // what the runtime last set it to
    double _clockElapsed = 0.0;
    std::unique_ptr<PreferenceStore> _prefs;
    RandomSource _random;
    SilentAudioBackend _silentAudio;
    NavigationService _navigation;
    ScriptedRewardedVideo _scriptedVideo;
    RewardedVideoStandIn* _video = &_scriptedVideo;
    ScriptedLogin _scriptedLogin;
    LoginStandIn* _login = &_scriptedLogin;
    ScriptedAds _scriptedAds;
    HouseAds* _ads = &_scriptedAds;
    ScriptedLocalNotifications _scriptedNotifications;
    LocalNotifications* _notifications = &_scriptedNotifications;
    ScriptedShareSheet _scriptedShares;
    ShareSheet* _shareSheet = &_scriptedShares;
    bool _hasFocus = true;
};

}  // namespace engine
