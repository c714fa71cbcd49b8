// The stage play's controls wired to their operations: the lobby's start button, the pick
// panel, the help videos, the in-game options with the give-up, and the result popups' buttons.
// The result popups lose their close crosses: a stage play ends only through its buttons. The
// target's portrait is given the target camera's picture.
#include "game/play/StagePlayControls.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "game/core/GameManager.h"
#include "game/ui/UIManager.h"

#include <string_view>

namespace game {
namespace {

engine::Button* ButtonNamed(const engine::Scene& scene, std::string_view name) {
    engine::GameObject* object = scene.FindByName(name);
    engine::Button* button = object ? object->GetComponent<engine::Button>() : nullptr;
    if (!button)
        engine::Log::Warning("the stage play has no '{}' button to bind; it does nothing", name);
    return button;
}

void Bind(const engine::Scene& scene, std::string_view name, engine::Button::Handler handler) {
    engine::Button* button = ButtonNamed(scene, name);
    if (!button) return;
    button->interactable = true;
    button->AddListener(std::move(handler));
}

// The portrait shows what the small target camera draws.
void ShowTargetCameraInPortrait(const engine::Scene& scene, const GameManager& gm) {
    engine::GameObject* portrait = scene.FindByName("_targetPortrait");
    engine::RawImage* image = portrait ? portrait->GetComponent<engine::RawImage>() : nullptr;
    const engine::Camera* camera =
        gm.targetCamTransform
            ? gm.targetCamTransform->GetGameObject().GetComponent<engine::Camera>()
            : nullptr;
    if (!image || !camera) {
        engine::Log::Warning(
            "the target portrait or its camera is missing; the portrait stays "
            "empty");
        return;
    }
    image->texture = camera->targetTexture;
}

}  // namespace

void BindStagePlayControls(engine::Scene& scene, UIManager& ui, GameManager& gm) {
    Bind(scene, "gamePlayButton", [&ui] { ui.GameStart(); });
    Bind(scene, "pickButton", [&gm] { gm.Pick(); });
    Bind(scene, "pickCancleButton", [&gm] { gm.PickCancle(); });
    Bind(scene, "hintADButton", [&gm] { gm.Hint(); });
    Bind(scene, "timeADButton", [&gm] { gm.TimePlus(); });
    Bind(scene, "gameOptionButton", [&ui] { ui.OpenGameOptionPopup(); });
    Bind(scene, "giveUpButton", [&gm] { gm.GiveUp(); });
    Bind(scene, "getClearRewardButton", [&gm] { gm.GetClearReward(); });
    Bind(scene, "viewADClearRewardButton", [&gm] { gm.ViewADClearReward(); });
    Bind(scene, "stageContinueButton", [&gm] { gm.StageContinue(); });
    Bind(scene, "retryButton", [&gm] { gm.Retry(); });
    Bind(scene, "goToLobbyButton", [&gm] { gm.GoToLobby(); });
    ShowTargetCameraInPortrait(scene, gm);
    for (std::string_view cross :
         {"gameClearCloseButton", "gameContinueCloseButton", "gameDefeatCloseButton"})
        if (engine::GameObject* object = scene.FindByName(cross)) object->SetActive(false);
}

}  // namespace game
