// The option popups, the rating popup and their controls: the lobby's options, the stage play's
// options that pause the game while they show, the effects and music switches shared by both,
// the language buttons' sound, and the rating button that opens the game's store page.
//
// The pause: opening the stage play's options stops scaled time and notes when; closing gives
// time back and moves the stage clock's end later by the seconds spent there, so a pause never
// costs the player time. Both popup tweens run on real time, or they could never finish.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/OpenAddress.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Popup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/core/GameManager.h"
#include "game/sound/SoundManager.h"
#include "game/text/AppInfomation.h"
#include "game/ui/InterfaceLayout.h"
#include "game/ui/StoreAddress.h"
#include "game/ui/UIManager.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace game {
namespace {

void PlayButtonSound() {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayOneShotFX(sound->buttonFX);
}

// The knob carrying the handle sits at the switch's right end when on and at its left end when
// off: the same distance in from either end.
void SlideKnob(engine::Image& handle, int on) {
    engine::Transform* knob = handle.GetTransform().Parent();
    engine::RectTransform* rect = knob ? knob->Rect() : nullptr;
    const float end = on ? 1.0f : 0.0f;
    if (!rect || rect->anchorMin.x == end) return;
    const glm::vec2 at = rect->AnchoredPosition();
    rect->SetAnchors({end, rect->anchorMin.y}, {end, rect->anchorMax.y});
    rect->SetAnchoredPosition({-at.x, at.y});
}

// Both popups show one setting: the other switch takes the moved one's value without firing its
// own handler, which would play the button sound a second time.
void KeepSwitchesInStep(const engine::Slider& moved, const std::array<engine::Slider*, 2>& pair) {
    for (engine::Slider* slider : pair)
        if (slider && slider != &moved) slider->SetValueWithoutNotify(moved.Value());
}

engine::Button* ButtonOf(const engine::Scene& scene, std::string_view name) {
    engine::GameObject* object = scene.FindByName(name);
    engine::Button* button = object ? object->GetComponent<engine::Button>() : nullptr;
    if (!button) engine::Log::Warning("the options have no '{}' button; it does nothing", name);
    return button;
}

// The corner cross goes through the popup's own operation, with its guards and its resume.
void RouteClose(const engine::Scene& scene, std::string_view name, engine::Button::Handler close) {
    engine::Button* button = ButtonOf(scene, name);
    if (!button) return;
    button->RemoveAllListeners();
    button->AddListener(std::move(close));
}

// A tap on a switch flips it between off (0) and on (1).
void MakeSwitchPressable(engine::Slider* slider) {
    if (!slider) return;
    engine::GameObject& object = slider->GetGameObject();
    engine::Button* button = object.GetComponent<engine::Button>();
    if (!button) button = &object.AddComponent<engine::Button>();
    button->AddListener([slider] { slider->SetValue(slider->Value() >= 0.5f ? 0.0f : 1.0f); });
}

void BindSound(UIManager& ui, engine::Slider* slider) {
    if (!slider) return;
    MakeSwitchPressable(slider);
    slider->onValueChanged.Add([&ui, slider](float) { ui.ChangeSound(*slider); });
}

void BindBGM(UIManager& ui, engine::Slider* slider) {
    if (!slider) return;
    MakeSwitchPressable(slider);
    slider->onValueChanged.Add([&ui, slider](float) { ui.ChangeBGM(*slider); });
}

}  // namespace

// ---- the lobby's options -----------------------------------------------------------------------

void UIManager::OpenOptionPopup() {
    if (!_optionPopupObject || !_optionPopupPanel) return;
    const GameManager* gm = GameManager::Instance();
    if (engine::Tweens::IsTweening(_optionPopupPanel) || (gm && gm->_isUpgrade)) return;
    PlayButtonSound();
    engine::TogglePopup(*_optionPopupObject, *_optionPopupPanel);
}

// ---- the stage play's options and the pause ----------------------------------------------------

void UIManager::OpenGameOptionPopup() {
    if (!_gameOptionPopupObject || !_gameOptionPopupPanel) return;
    if (engine::Tweens::IsTweening(_gameOptionPopupPanel)) return;
    const bool shown = _gameOptionPopupObject->ActiveSelf();
    // Only opening waits for a running clock: a popup left open must always be closable, or the
    // game would stay paused.
    const GameManager* gm = GameManager::Instance();
    if (!shown && !(gm && gm->_isPlay && gm->StageClockRunning())) return;
    PlayButtonSound();
    if (shown) {
        engine::Tweens::Scale(*_gameOptionPopupPanel, 0.0f, engine::PopupSeconds)
            .SetUnscaled()
            .OnComplete([this] {
                _gameOptionPopupObject->SetActive(false);
                ResumeFromGameOption();
            });
        return;
    }
    optionTime = engine::DateTime::Now();
    _gamePaused = true;
    engine::Time::SetTimeScale(0.0f);
    _gameOptionPopupPanel->SetLocalScale(glm::vec3(0.0f));
    _gameOptionPopupObject->SetActive(true);
    engine::Tweens::Scale(*_gameOptionPopupPanel, 1.0f, engine::PopupSeconds).SetUnscaled();
}

void UIManager::CloseGameOptionPopupNow() {
    if (!_gameOptionPopupObject || !_gameOptionPopupObject->ActiveSelf()) return;
    if (_gameOptionPopupPanel) engine::Tweens::Kill(_gameOptionPopupPanel);
    _gameOptionPopupObject->SetActive(false);
    ResumeFromGameOption();
}

void UIManager::ResumeFromGameOption() {
    if (!_gamePaused) return;
    _gamePaused = false;
    engine::Time::SetTimeScale(1.0f);
    if (GameManager* gm = GameManager::Instance())
        gm->CreditStageClock(optionTime, engine::DateTime::Now());
}

// ---- effects and music switches ----------------------------------------------------------------

// A value outside the two (a scene that gave the switch a wider range) takes the nearer end rather
// than reading past the sprite list.
void UIManager::ShowSwitchHandle(engine::Image* handle, const std::vector<std::string>& sprites,
                                 float value) {
    if (!handle) return;
    const int index = std::clamp(static_cast<int>(std::trunc(value)), 0, 1);
    SlideKnob(*handle, index);
    if (static_cast<std::size_t>(index) < sprites.size()) {
        handle->sprite = sprites[index];
        return;
    }
    engine::Log::Warning("the option handles have {} sprites, sprite {} was asked for; kept '{}'",
                         sprites.size(), index, handle->sprite);
}

void UIManager::ChangeSound(engine::Slider& slider) {
    PlayButtonSound();
    KeepSwitchesInStep(slider, {optionSoundSlider, gameOptionSoundSlider});
    ShowSwitchHandle(optionSoundHandle, optionHandleSprites, slider.Value());
    ShowSwitchHandle(gameOptionSoundHandle, optionHandleSprites, slider.Value());
    if (SoundManager* sound = SoundManager::Instance()) sound->SetFXMute(slider.Value() == 0.0f);
}

void UIManager::ChangeBGM(engine::Slider& slider) {
    PlayButtonSound();
    KeepSwitchesInStep(slider, {optionBGMSlider, gameOptionBGMSlider});
    ShowSwitchHandle(optionBGMHandle, optionHandleSprites, slider.Value());
    ShowSwitchHandle(gameOptionBGMHandle, optionHandleSprites, slider.Value());
    if (SoundManager* sound = SoundManager::Instance()) sound->SetBGMMute(slider.Value() == 0.0f);
}

// ---- the rating popup --------------------------------------------------------------------------

bool UIManager::IsStoreAddress(std::string_view address) {
    return !StoreAddressRefusal(address);
}

void UIManager::GoToMarket() {
    if (storeAddress.empty()) return;
    if (const auto refusal = StoreAddressRefusal(storeAddress)) {
        engine::Log::Warning("the store address is refused ({}); nothing is opened", *refusal);
        return;
    }
    engine::OpenAddress(storeAddress);
    if (_ratePopupObject && _ratePopupPanel)
        engine::ClosePopup(*_ratePopupObject, *_ratePopupPanel);
}

// ---- bindings ----------------------------------------------------------------------------------

void BindOptionControls(const engine::Scene& scene, UIManager& ui) {
    ui.storeAddress = std::string(StoreAddress);
    AppInfomation::onButtonSound = engine::Delegate::Of(&PlayButtonSound);
    RouteClose(scene, "optionCloseButton", [&ui] { ui.OpenOptionPopup(); });
    RouteClose(scene, "gameOptionCloseButton", [&ui] { ui.OpenGameOptionPopup(); });
    RouteClose(scene, "stageListCloseButton", [&ui] { ui.OpenStageListPopup(); });
    BindSound(ui, ui.optionSoundSlider);
    BindSound(ui, ui.gameOptionSoundSlider);
    BindBGM(ui, ui.optionBGMSlider);
    BindBGM(ui, ui.gameOptionBGMSlider);
}

}  // namespace game
