// Laying out the location card at the top of the lobby.
#include "game/ui/LobbyLocationCard.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprites.h"
#include "engine/ui/Text.h"
#include "game/ui/Style.h"
#include "game/ui/UIManager.h"

namespace game {

using namespace Style;

void BuildLobbyLocationCard(engine::Scene& scene, engine::Transform& canvas, UIManager& ui) {
    engine::GameObject& card = MakeRect(scene, canvas, "LobbyLocationCard");
    // With the pivot on its top edge the card hangs 60 below the canvas's top and reaches down to
    // 390.
    Place(card, {0.5f, 1.0f}, {0, -60}, {980, 330}).pivot = {0.5f, 1.0f};
    engine::Image& face = card.AddComponent<engine::Image>();
    face.sprite = engine::Sprites::Rounded;
    face.color = Palette::Chip;

    engine::Text& title =
        MakeLabel(scene, card.GetTransform(), "StageTitle", "", {900, 90}, TitleLabel());
    Place(title.GetGameObject(), {0.5f, 1.0f}, {0, -70}, {900, 90});
    ui.lobbyStageTitleText = &title;

    engine::Text& level =
        MakeLabel(scene, card.GetTransform(), "StageLevel", "", {260, 70}, HeadingLabel());
    Place(level.GetGameObject(), {0.0f, 0.5f}, {170, -10}, {260, 70});
    ui.lobbyStageLevelText = &level;

    const StyledGauge gauge = MakeGauge(scene, card.GetTransform(), "StageLevelGauge", {600, 48});
    // Offsets count to a piece's middle: the level text spans 40 to 300 from the card's left edge,
    // the gauge 320 to 920, so a wider text would run into the gauge.
    Place(*gauge.object, {0.5f, 0.5f}, {130, -10}, {600, 48});
    ui.lobbyStageLevelGauge = gauge.slider;
    ui.lobbyStageLevelGaugeImage = gauge.fill;
    // The plain gauge comes first here and the full one second, the reverse of
    // _locationLevelGaugeSprites in the location list, so one list cannot stand in for the other.
    ui.lobbyStageLevelGaugeSprites = {std::string(engine::Sprites::Gauge),
                                      std::string(engine::Sprites::GaugeFull)};

    const StyledCounter people =
        MakeCounter(scene, card.GetTransform(), "PeopleCount", engine::Sprites::Heart, 300.0f);
    Place(*people.object, {0.0f, 0.0f}, {180, 70}, {300, CounterHeight});
    people.icon->color = Palette::Berry;  // the heart is painted white to take a colour
    ui.lobbyStagePeopleCountText = people.value;

    const StyledCounter price =
        MakeCounter(scene, card.GetTransform(), "UpgradePrice", engine::Sprites::Coin, 340.0f);
    // Mirrors the people counter: both end 30 short of their side of the card (200 - 170 here, 180
    // - 150 there).
    Place(*price.object, {1.0f, 0.0f}, {-200, 70}, {340, CounterHeight});
    ui.lobbyStageUpgradePriceText = price.value;
}

}  // namespace game
