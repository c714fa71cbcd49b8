// The interface side of a screenshot: going into the framing screen and back to the lobby, the
// shutter hiding the screen so the frame is drawn without it, and the screen coming back with a
// flash once the picture is taken.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/ScreenSwitch.h"
#include "engine/ui/UiTweens.h"
#include "game/core/GameManager.h"
#include "game/sound/SoundManager.h"
#include "game/ui/UIManager.h"

namespace game {
namespace {

// Moves the player between the lobby and the framing screen by cross-fading two canvas groups, and
// takes the framing screen away around a capture. A screen being faded in takes touches only once
// its fade completes, and one being faded out stops taking them at once. ScreenShot leaves the
// framing screen inactive, so ScreenShotEnd has to run afterwards to bring it back.
constexpr float kFlashSeconds = 0.4f;

void PlayButtonFX() {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayOneShotFX(sound->buttonFX);
}

void SetShown(engine::GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

}  // namespace

void UIManager::OpenScreenShot() {
    GameManager* gm = GameManager::Instance();
    if (!gm || !_screenShotCanvas || !_lobbyCanvas) return;
    // A press during the framing screen's fade is dropped. That screen stays active until its fade
    // out completes, so without this check ActiveSelf below could send a half-finished leave into
    // a second one.
    if (engine::Tweens::IsTweening(_screenShotCanvas) || gm->_isUpgrade) return;
    PlayButtonFX();
    if (_screenShotCanvas->GetGameObject().ActiveSelf())
        LeaveScreenShot(*gm);
    else
        EnterScreenShot(*gm);
}

void UIManager::EnterScreenShot(GameManager& gm) {
    engine::CanvasGroup* lobby = _lobbyCanvas;
    engine::CanvasGroup* shot = _screenShotCanvas;
    engine::Tweens::Kill(lobby);
    lobby->blocksRaycasts = false;
    engine::Tweens::Fade(*lobby, 0.0f, engine::ScreenLeaveSeconds).OnComplete([lobby] {
        lobby->GetGameObject().SetActive(false);
    });
    shot->blocksRaycasts = false;
    shot->SetAlpha(0.0f);
    shot->GetGameObject().SetActive(true);
    GameManager* manager = &gm;
    // The mode is set only when the fade completes, whereas LeaveScreenShot clears it before its
    // fade starts, so it is never true during either fade.
    engine::Tweens::Fade(*shot, 1.0f, engine::ScreenComeSeconds).OnComplete([shot, manager] {
        shot->blocksRaycasts = true;
        manager->isScreenShotMode = true;
    });
}

void UIManager::LeaveScreenShot(GameManager& gm) {
    gm.isScreenShotMode = false;
    engine::CanvasGroup* lobby = _lobbyCanvas;
    engine::CanvasGroup* shot = _screenShotCanvas;
    shot->blocksRaycasts = false;
    engine::Tweens::Fade(*shot, 0.0f, engine::ScreenLeaveSeconds).OnComplete([shot] {
        shot->GetGameObject().SetActive(false);
    });
    // OpenScreenShot checks only the framing screen for a running fade, so the lobby's may still
    // be going; its completion would deactivate the lobby being brought back here.
    engine::Tweens::Kill(lobby);
    lobby->blocksRaycasts = false;
    lobby->GetGameObject().SetActive(true);
    engine::Tweens::Fade(*lobby, 1.0f, engine::ScreenComeSeconds).OnComplete([lobby] {
        lobby->blocksRaycasts = true;
    });
}

void UIManager::ScreenShot() {
    GameManager* gm = GameManager::Instance();
    if (!gm || !_screenShotCanvas) return;
    // A second press would drop the waiting picture without the player asking for it.
    if (gm->ScreenShotWaiting() || gm->IsRoutineRunning("TakeSSAndShare")) {
        engine::Log::Info("the shutter was pressed while a picture waits; nothing is taken");
        return;
    }
    // The screen must be inactive by the end of this frame, when TakeSSAndShare reads it.
    // GameManager::ScreenShot refuses under the same two conditions checked above, so it cannot
    // turn back after the screen is hidden.
    _screenShotCanvas->GetGameObject().SetActive(false);
    gm->ScreenShot();
}

void UIManager::ScreenShotEnd() {
    if (!_screenShotCanvas) return;
    _screenShotCanvas->GetGameObject().SetActive(true);
    if (!screenShotFlash) return;
    engine::CanvasGroup* flash = screenShotFlash;
    engine::Tweens::Kill(flash);
    flash->SetAlpha(1.0f);
    flash->GetGameObject().SetActive(true);
    engine::Tweens::Fade(*flash, 0.0f, kFlashSeconds).OnComplete([flash] {
        flash->GetGameObject().SetActive(false);
    });
}

void UIManager::ShowScreenShotWaiting(bool waiting, engine::RenderTexture* picture) {
    if (screenShotImage) {
        // The image lets go of the picture before anyone may release it.
        screenShotImage->texture = waiting ? picture : nullptr;
        // After a failed capture waiting is true but picture is null: the image stays hidden while
        // the cancel button still appears.
        screenShotImage->GetGameObject().SetActive(waiting && picture);
    }
    if (screenShotButtonIcons.size() >= 2) {
        SetShown(screenShotButtonIcons[0], !waiting);
        SetShown(screenShotButtonIcons[1], waiting);
    }
    SetShown(closeButton, !waiting);
    SetShown(cancleButton, waiting);
}

}  // namespace game
