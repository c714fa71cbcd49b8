// Taking a screenshot and sharing it, and sharing the store page's link. The picture is read at
// the end of the frame the shutter hid the screen-shot screen in, so it holds the town and none
// of the interface; it waits, shown, until the player shares or cancels it. A share whose file
// could not be written keeps the picture waiting, so the player can try again.
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/share/FrameCapture.h"
#include "engine/platform/share/ShareSheet.h"
#include "engine/routine/Yielders.h"
#include "game/core/GameManager.h"
#include "game/sound/SoundManager.h"
#include "game/ui/StoreAddress.h"
#include "game/ui/UIManager.h"

#include <cstdint>

namespace game {
namespace {

void PlayFX(const engine::AudioClip* SoundManager::*clip) {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayOneShotFX(sound->*clip);
}

// Counts across scenes, so a renderer never takes a new picture for the one it uploaded before
// a restart, whatever address the new one has.
std::uint32_t NextPictureGeneration() {
    static std::uint32_t generation = 0;
    return ++generation;
}

void ShowWaiting(bool waiting, engine::RenderTexture* picture) {
    if (UIManager* ui = UIManager::Instance()) ui->ShowScreenShotWaiting(waiting, picture);
}

}  // namespace

void GameManager::ScreenShot() {
    if (_screenShotWaiting || IsRoutineRunning("TakeSSAndShare")) {
        engine::Log::Info("a screenshot is asked for while one waits; nothing is taken");
        return;
    }
    PlayFX(&SoundManager::cameraFX);
    StartRoutine("TakeSSAndShare", TakeSSAndShare());
}

void GameManager::ShareScreenShot() {
    PlayFX(&SoundManager::buttonFX);
    screenShotShare = true;
}

void GameManager::ScreenCancle() {
    PlayFX(&SoundManager::buttonFX);
    StopRoutine("TakeSSAndShare");
    screenShotShare = false;
    ShowWaiting(false, nullptr);
    ReleaseScreenShot();
}

void GameManager::ShareURL() {
    PlayFX(&SoundManager::buttonFX);
    StartRoutine("URLShare", URLShare());
}

engine::Routine GameManager::TakeSSAndShare() {
    co_await *engine::Yielders::WaitForEndOfFrame();
    CaptureScreenShot();
    for (;;) {
        co_await *engine::Yielders::WaitUntil(
            engine::Predicate::Bind<&GameManager::ScreenShotShareAsked>(this));
        screenShotShare = false;
        ShowWaiting(false, nullptr);
        if (SendScreenShot()) break;
        engine::Log::Warning("the screenshot is kept; share it again or cancel it");
        ShowWaiting(true, &_screenShotTexture);
    }
    ReleaseScreenShot();
}

void GameManager::CaptureScreenShot() {
    std::string whyNot;
    _screenShotPicture = engine::FrameCapture::Read(GetGameObject().GetScene(), whyNot);
    if (_screenShotPicture.Empty())
        engine::Log::Warning(
            "no picture of the screen could be taken ({}); the share will go "
            "without one",
            whyNot);
    _screenShotWaiting = true;
    _screenShotTexture = engine::RenderTexture(_screenShotPicture.width, _screenShotPicture.height);
    _screenShotTexture.picture = ScreenShotPicture();
    _screenShotTexture.pictureGeneration = NextPictureGeneration();
    ShowWaiting(true, _screenShotTexture.picture ? &_screenShotTexture : nullptr);
    ScreenShotEnd.Invoke();
}

bool GameManager::SendScreenShot() {
    engine::ShareSheet* sheet = engine::ShareSheet::Current();
    if (!sheet) {
        engine::Log::Error("the screenshot was not shared: this platform has no share sheet");
        return false;
    }
    return sheet->SharePicture(ScreenShotPicture(), ShareSubject, ShareText);
}

void GameManager::ReleaseScreenShot() {
    _screenShotWaiting = false;
    _screenShotTexture.picture = nullptr;
    _screenShotTexture.pictureGeneration = NextPictureGeneration();
    _screenShotPicture = engine::Picture();
}

engine::Routine GameManager::URLShare() {
    co_await *engine::Yielders::WaitForEndOfFrame();
    if (const auto refusal = StoreAddressRefusal(storePageAddress)) {
        engine::Log::Warning("the store page was not shared: its address '{}' is refused, {}",
                             storePageAddress, *refusal);
        co_return;
    }
    engine::ShareSheet* sheet = engine::ShareSheet::Current();
    if (!sheet) {
        engine::Log::Error("the store page was not shared: this platform has no share sheet");
        co_return;
    }
    sheet->ShareLink(ShareSubject, storePageAddress);
}

}  // namespace game
