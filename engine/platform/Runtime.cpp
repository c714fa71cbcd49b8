// Wiring the run's services together and making them the current ones.
#include "engine/platform/Runtime.h"

#include "engine/audio/AudioBackend.h"
#include "engine/input/Input.h"
#include "engine/prefs/MemoryPreferenceStore.h"
#include "engine/prefs/PreferenceFile.h"
#include "engine/prefs/Prefs.h"
#include "engine/time/Time.h"

namespace engine {

Runtime::Runtime(const RuntimeSettings& settings) : _random(settings.seed) {
    if (settings.manualClock) _manualClock = std::make_unique<ManualClock>(settings.clockStart);
    if (settings.prefsFile)
        _prefs = OpenPreferenceFile(*settings.prefsFile);
    else
        _prefs = std::make_unique<MemoryPreferenceStore>();
    _scriptedVideo.SetStandingAnswer(settings.rewardedAnswer);
    _scriptedLogin.SetAnswer(settings.loginAnswer);
    _scriptedVideo.SetFocusReporter([this](bool hasFocus) { ChangeFocus(hasFocus); });
    _scriptedAds.SetFill(settings.adFill);
    _scriptedAds.SetFocusReporter([this](bool hasFocus) { ChangeFocus(hasFocus); });
    // Reads _ads when a video is shown, not now, so ads put in later by UseAds hear it too.
    _scriptedVideo.SetShownReporter([this] { _ads->TellVideoShown(); });
    BuildLoop();
    Time::Reset();
    Input::Reset();
    MakeCurrent();
}

void Runtime::BuildLoop() {
    _scene = std::make_unique<Scene>();
    _loop = std::make_unique<FrameLoop>(*_scene, _tweens);
    _loop->AddService(&_navigation);
    _loop->AddService(&_silentAudio);
    _loop->AddService(_video);
    _loop->AddService(_login);
    _loop->AddService(_ads);
    _loop->AddService(_notifications);
}

Runtime::~Runtime() {
    _video->SceneEnding();
    _login->SceneEnding();
    _ads->SceneEnding();
    _scene->Clear();
    _tweens.KillAll();
    _scene->RemoveDestroyListener(&_tweens);
    _loop.reset();
    _scene.reset();
    Scene::SetCurrent(nullptr);
    TweenService::SetCurrent(nullptr);
    Clock::SetCurrent(nullptr);
    Prefs::SetCurrent(nullptr);
    Random::SetSource(nullptr);
    AudioBackend::SetCurrent(nullptr);
    NavigationService::SetCurrent(nullptr);
    // Cleared only if it is still this runtime's, so a service that someone else made current
    // stays.
    if (RewardedVideo::Current() == _video) RewardedVideo::SetCurrent(nullptr);
    if (PublisherLogin::Current() == _login) PublisherLogin::SetCurrent(nullptr);
    if (PublisherAds::Current() == _ads) PublisherAds::SetCurrent(nullptr);
    if (LocalNotifications::Current() == _notifications) LocalNotifications::SetCurrent(nullptr);
    if (ShareSheet::Current() == _shareSheet) ShareSheet::SetCurrent(nullptr);
    Time::Reset();
    Input::Reset();
}

void Runtime::MakeCurrent() {
    Scene::SetCurrent(_scene.get());
    // The listener belongs to one scene, so each new scene needs it added and teardown removes it.
    _scene->AddDestroyListener(&_tweens);
    TweenService::SetCurrent(&_tweens);
    Clock::SetCurrent(_manualClock.get());
    Prefs::SetCurrent(_prefs.get());
    Random::SetSource(&_random);
    AudioBackend::SetCurrent(&_silentAudio);
    NavigationService::SetCurrent(&_navigation);
    RewardedVideo::SetCurrent(_video);
    PublisherLogin::SetCurrent(_login);
    PublisherAds::SetCurrent(_ads);
    LocalNotifications::SetCurrent(_notifications);
    ShareSheet::SetCurrent(_shareSheet);
}

void Runtime::UseShareSheet(ShareSheet& sheet) {
    _shareSheet = &sheet;
    ShareSheet::SetCurrent(_shareSheet);
}

void Runtime::RunFrame(float delta) {
    if (_manualClock) AdvanceManualClock(delta);
    _loop->RunFrame(delta);
}

void Runtime::AdvanceManualClock(float delta) {
    // Summing whole ticks per frame would drift from game time by a fraction of a tick each
    // frame; the clock is set from the summed seconds instead, like game time itself.
    if (_manualClock->Now() != _clockLastSet) {  // someone set the clock: count from there
        _clockBase = _manualClock->Now();
        _clockElapsed = 0.0;
    }
    _clockElapsed += static_cast<double>(delta);
    _clockLastSet = _clockBase + TimeSpan::FromSeconds(_clockElapsed);
    _manualClock->Set(_clockLastSet);
}

// Quit comes first, while the components still exist to save their state. Scene and loop
// references taken before this call are dead after it.
void Runtime::RestartScene() {
    Quit();
    _video->SceneEnding();
    _login->NewStart();  // the SDK starts over with the app: signed out
    _ads->SceneEnding();
    _scene->Clear();
    _tweens.KillAll();
    _scene->RemoveDestroyListener(&_tweens);
    _loop.reset();
    _scene.reset();
    BuildLoop();
    Time::Reset();
    Input::Reset();
    // Set directly, so the new scene gets no focus message.
    _hasFocus = true;  // a new start is in front
    MakeCurrent();
}

void Runtime::ChangeFocus(bool hasFocus) {
    if (hasFocus == _hasFocus) return;
    // Stored before the components are told, so a repeated report from inside their handlers is
    // ignored.
    _hasFocus = hasFocus;
    _scene->SendApplicationFocus(hasFocus);
    // After the components, so whatever they saved on the way out is on disk too.
    if (!hasFocus) _prefs->MakeDurable();
}

void Runtime::Quit() {
    _scene->SendApplicationQuit();
    _prefs->MakeDurable();
}

// The old video ends its business before it leaves the loop, and the early return spares the
// current one from that. The new one steps last among the services. As this changes the loop's
// list, it must not be called from a service's Step.
void Runtime::UseRewardedVideo(RewardedVideoStandIn& video) {
    if (&video == _video) return;
    _video->SceneEnding();
    _loop->RemoveService(_video);
    _video = &video;
    _video->SetFocusReporter([this](bool hasFocus) { ChangeFocus(hasFocus); });
    _video->SetShownReporter([this] { _ads->TellVideoShown(); });
    _loop->AddService(_video);
    RewardedVideo::SetCurrent(_video);
}

void Runtime::UseLogin(LoginStandIn& login) {
    if (&login == _login) return;
    _login->SceneEnding();
    _loop->RemoveService(_login);
    _login = &login;
    _loop->AddService(_login);
    PublisherLogin::SetCurrent(_login);
}

void Runtime::UseAds(HouseAds& ads) {
    if (&ads == _ads) return;
    _ads->SceneEnding();
    _loop->RemoveService(_ads);
    _ads = &ads;
    // No shown reporter is needed here, as the video's own looks up the current ads.
    _ads->SetFocusReporter([this](bool hasFocus) { ChangeFocus(hasFocus); });
    _loop->AddService(_ads);
    PublisherAds::SetCurrent(_ads);
}

// Unlike the videos, login and ads, the outgoing service is not told that the scene is ending.
void Runtime::UseLocalNotifications(LocalNotifications& notifications) {
    if (&notifications == _notifications) return;
    _loop->RemoveService(_notifications);
    _notifications = &notifications;
    _loop->AddService(_notifications);
    LocalNotifications::SetCurrent(_notifications);
}

}  // namespace engine
