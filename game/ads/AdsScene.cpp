// Building the ad objects of the game scene and putting the placements on the interface.
#include "game/ads/AdsScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/ads/ADManager.h"
#include "game/ads/AdPlacements.h"
#include "game/ads/AdsManager.h"
#include "game/ui/Style.h"
#include "game/ui/UIManager.h"

namespace game {
namespace {

// Over the game's interface, under the ads themselves.
constexpr int kAgeTipSortOrder = 100;

// The age notice: a chip under the gold counter, at the top left of the lobby.
engine::GameObject& BuildAgeTip(engine::Scene& scene, engine::Transform& canvas) {
    const glm::vec2 size(200, 100);
    engine::Image& chip = Style::MakeImage(scene, canvas, "ageTip", engine::Sprites::Rounded,
                                           Style::Palette::Chip, size);
    chip.raycastTarget = false;  // the town stays tappable under it
    Style::Place(chip.GetGameObject(), {0.0f, 1.0f}, {140, -240}, size);
    Style::LabelStyle look{Style::FontTitle, Style::Palette::Berry,
                           engine::TextAnchor::MiddleCenter, true};
    engine::Text& label =
        Style::MakeLabel(scene, chip.GetTransform(), "ageTipText", "12+", size, look);
    label.raycastTarget = false;
    return chip.GetGameObject();
}

void BuildADManager(engine::Scene& scene) {
    engine::GameObject& object = scene.CreateObject("ADManager");
    ADManager& manager = object.AddComponent<ADManager>();
    // Placeholders draw nothing; they stand where the SDK's own views would be.
    const auto placeholder = [&](const char* name) {
        engine::GameObject& made = scene.CreateObject(name, &object.GetTransform());
        made.SetActive(false);
        return &made;
    };
    manager.banner = placeholder("adBannerPlaceholder");
    manager.inter = placeholder("adInterPlaceholder");
    manager.video = placeholder("adVideoPlaceholder");
    manager.bigNative = placeholder("adBigNativePlaceholder");
}

}  // namespace

void BuildAds(engine::Scene& scene) {
    // The listener first, so it has registered when the manager shows the banner.
    BuildADManager(scene);
    engine::GameObject& object = scene.CreateObject("AdsManager");
    object.AddComponent<engine::Canvas>().sortingOrder = kAgeTipSortOrder;
    AdsManager& manager = object.AddComponent<AdsManager>();
    manager.ageTip = &BuildAgeTip(scene, object.GetTransform());
}

void PlaceAds(UIManager& ui) {
    if (ui._lobbyCanvas) ui._lobbyCanvas->GetGameObject().AddComponent<ShowBannerWhileShown>();
    if (ui._gameClearPopupObject) ui._gameClearPopupObject->AddComponent<ShowBigNativeAds>();
}

}  // namespace game
