// The lobby: the gold and energy counters at the top with the energy video, the card of the
// selected location under them, the upgrade strip and the big start button above the bottom bar
// (location list, neighbours, options, screenshot), and the welcome banner of the start.
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/ui/ButtonEffect.h"
#include "game/ui/InterfaceLayout.h"
#include "game/ui/PeopleInfoCard.h"
#include "game/ui/UIManager.h"

namespace game {

using namespace Style;
using namespace Layout;
namespace Sprites = engine::Sprites;

namespace {

// Builds the lobby's widgets under one canvas group and hands the UIManager pointers to the parts
// that are rewritten, moved or shown later. BuildLobbyScreen makes the screen first, then runs one
// builder per area, each placing its parts by an anchor and an offset from it. The pointers lead
// to scene objects, not to the builders' local Styled structs, so they hold for as long as those
// objects live. Several texts start empty, and the welcome banner, the upgrade's end button and
// the new-neighbour mark start inactive. Click handlers go through the UIManager or the
// GameManager.
constexpr float kBarHeight = 230.0f;
// Lobby labels are never under 44 units: 22 pixels on a 540-pixel-wide phone.
constexpr float kSmallestFont = 44.0f;

// A counter chip that is also a button: the chip is its face and darkens while held.
engine::Button& MakeCounterButton(const StyledCounter& counter) {
    // The counter is const but the object it points to is not, so components can still be added to
    // it.
    engine::GameObject& root = *counter.object;
    engine::Button& button = root.AddComponent<engine::Button>();
    // The tint goes to the chip's image alone, not to the icon or the number. The child is found
    // by its name: if "Chip" were renamed, targetGraphic would stay as the new button came.
    if (engine::Transform* chip = root.GetTransform().Find("Chip"))
        button.targetGraphic = chip->GetGameObject().GetComponent<engine::Image>();
    button.colorTransition = true;
    button.pressedColor = {0.86f, 0.86f, 0.9f, 1.0f};
    button.disabledColor = {0.9f, 0.9f, 0.93f, 1.0f};
    root.AddComponent<ButtonEffect>();
    return button;
}

// A soft shade of the interface's navy behind the counters, darkest at the screen's top edge:
// the hazy sky there is nearly white in some tints, and the white chips would melt into it.
void BuildHeaderBacking(engine::Scene& scene, engine::Transform& lobby) {
    // The image is centred on the screen's top edge, so half of its 760 units, 380, reaches down
    // behind the counters. That puts the middle of the shadow sprite right at the edge.
    const glm::vec2 size(1600.0f, 760.0f);
    glm::vec4 shade = Palette::Shadow;
    // Changed on a copy, so the palette's own shadow colour stays as it is for other users.
    shade.a = 0.2f;
    engine::Image& backing =
        MakeImage(scene, lobby, "lobbyHeaderBacking", Sprites::Shadow, shade, size);
    // The shade reaches well below the counters; as a raycast target it could take touches meant
    // for what lies under it.
    backing.raycastTarget = false;
    Place(backing.GetGameObject(), kTop, {0.0f, 0.0f}, size);
}

// The backing is made before the counters so that it comes ahead of them among the lobby's
// children and they draw over it. Gold is a plain counter; energy is also made a button, with the
// video button under it.
void BuildHeader(engine::Scene& scene, engine::Transform& lobby, UIManager& ui) {
    BuildHeaderBacking(scene, lobby);
    const StyledCounter gold = MakeCounter(scene, lobby, "lobbyGoldCounter", Sprites::Coin, 360);
    // Offsets run to the centre of the counter: 220 less half of 360 leaves a 40-unit margin on
    // the left. The energy counter mirrors it on the right, 230 less half of 380.
    Place(*gold.object, {0.0f, 1.0f}, {220, -100}, {360, CounterHeight});
    gold.icon->GetGameObject().SetName("lobbyGoldIcon");
    gold.value->GetGameObject().SetName("lobbyGoldText");
    ui.lobbyGoldIconTransform = &gold.icon->GetTransform();
    ui.lobbyGoldText = gold.value;

    const StyledCounter energy =
        MakeCounter(scene, lobby, "lobbyEnergyButton", Sprites::Energy, 380);
    Place(*energy.object, {1.0f, 1.0f}, {-230, -100}, {380, CounterHeight});
    energy.value->GetGameObject().SetName("lobbyEnergyText");
    // What shows before the energy clock first writes: a full store of energy.
    if (const GameManager* gm = GameManager::Instance())
        energy.value->SetTextFormat("{} / {}", gm->maxEnergy, gm->maxEnergy);
    // Room is asked for up front because the energy clock keeps rewriting this text.
    energy.value->Reserve(48);
    ui.lobbyEnergyText = energy.value;
    MakeCounterButton(energy);

    ButtonStyle video = SecondaryButton();
    video.size = {300, 96};
    video.fontSize = kSmallestFont;
    video.icon = Sprites::Play;
    video.labelShadow.a = 0.0f;  // a countdown rewritten every second has no shadow to follow
    // "AD" is what the video pacing writes whenever the button becomes usable again.
    const StyledButton charge = MakeButton(scene, lobby, "lobbyChargeEnergyButton", "AD", video);
    // Shares the energy counter's x of -230, so the narrower button sits centred beneath it. At 96
    // high it spans 174 to 270 units below the top edge.
    Place(*charge.object, {1.0f, 1.0f}, {-230, -222}, video.size);
    charge.label->GetGameObject().SetName("lobbyChargeEnergyText");
    charge.label->Reserve(32);
    ui.lobbyChargeEnergyButton = charge.button;
    ui.lobbyChargeEnergyText = charge.label;
}

// Builds the card from three rows: the title, the level with its gauge, and the neighbour count
// with its words. The title and level are created empty and reach the player through the pointers
// kept in ui.
void BuildLocationCard(engine::Scene& scene, engine::Transform& lobby, UIManager& ui) {
    engine::GameObject& card = MakeRect(scene, lobby, "lobbyLocationCard");
    Place(card, kTop, {0, -480}, {1000, 330});
    engine::Image& face = card.AddComponent<engine::Image>();
    face.sprite = Sprites::Rounded;
    face.color = Palette::Chip;
    engine::Transform& t = card.GetTransform();

    engine::Text& title = MakeLabel(scene, t, "lobbyStageTitleText", "", {920, 90}, TitleLabel());
    Place(title.GetGameObject(), kTop, {0, -62}, {920, 90});
    ui.lobbyStageTitleText = &title;

    LabelStyle levelLook = HeadingLabel();
    levelLook.alignment = engine::TextAnchor::MiddleLeft;
    engine::Text& level = MakeLabel(scene, t, "lobbyStageLevelText", "", {300, 70}, levelLook);
    Place(level.GetGameObject(), {0.0f, 0.5f}, {190, 12}, {300, 70});
    ui.lobbyStageLevelText = &level;

    const StyledGauge gauge = MakeGauge(scene, t, "lobbyStageLevelGauge", {580, GaugeHeight});
    // Anchored to the card's right edge: on a width of 1000 the gauge runs from 380 to 960. The
    // level label ends at 340, which leaves 40 units between them; widening either one means
    // moving the other.
    Place(*gauge.object, {1.0f, 0.5f}, {-330, 12}, {580, GaugeHeight});
    gauge.fill->GetGameObject().SetName("lobbyStageLevelGaugeImage");
    ui.lobbyStageLevelGauge = gauge.slider;
    ui.lobbyStageLevelGaugeImage = gauge.fill;
    // Both names are copied into strings, the ordinary gauge first and the full one second, so
    // code that picks by position depends on this order.
    ui.lobbyStageLevelGaugeSprites = {std::string(Sprites::Gauge), std::string(Sprites::GaugeFull)};

    const StyledCounter people =
        MakeCounter(scene, t, "lobbyStagePeopleCount", Sprites::Heart, 320.0f);
    Place(*people.object, {0.0f, 0.0f}, {200, 66}, {320, CounterHeight});
    people.icon->color = Palette::Berry;  // the heart is painted white to take a colour
    people.value->GetGameObject().SetName("lobbyStagePeopleCountText");
    ui.lobbyStagePeopleCountText = people.value;

    engine::Text& inTown =
        MakeStringLabel(scene, t, "lobbyStagePeopleCountLabel", "PeopleCount", {560, 70},
                        {kSmallestFont, Palette::TextSoft, engine::TextAnchor::MiddleLeft});
    // The counter beside it runs from 40 to 360, and this label starts at 380 (660 less half of
    // 560).
    Place(inTown.GetGameObject(), {0.0f, 0.0f}, {660, 66}, {560, 70});
}

// The location's level in small, its price, and the upgrade button; during an upgrade's show the
// end button takes the upgrade button's place.
void BuildUpgradeStrip(engine::Scene& scene, engine::Transform& lobby, UIManager& ui) {
    engine::GameObject& strip = MakeRect(scene, lobby, "lobbyStageInfo");
    Place(strip, kBottom, {0, 560}, {1000, 170});
    engine::Image& face = strip.AddComponent<engine::Image>();
    face.sprite = Sprites::Rounded;
    face.color = Palette::Chip;
    engine::Transform& t = strip.GetTransform();

    engine::Image& frame = MakeImage(scene, t, "lobbyStageInfoFrame", Sprites::Circle,
                                     Palette::PanelInner, glm::vec2(130));
    Place(frame.GetGameObject(), {0.0f, 0.5f}, {95, 0}, glm::vec2(130));
    // Parented to the frame rather than the strip, so the picture moves with its circle; at 84 in
    // 130 it leaves a rim of 23 units.
    engine::Image& thumbnail = MakeImage(scene, frame.GetTransform(), "lobbyStageInfoThumbnail",
                                         Sprites::Star, Palette::Mint, glm::vec2(84));
    ui.lobbyStageInfoThumbnail = &thumbnail;

    LabelStyle titleLook = HeadingLabel();
    titleLook.alignment = engine::TextAnchor::MiddleLeft;
    titleLook.fontSize = 50.0f;
    engine::Text& title = MakeLabel(scene, t, "lobbyStageInfoTitleText", "", {480, 64}, titleLook);
    Place(title.GetGameObject(), {0.0f, 0.5f}, {420, 36}, {480, 64});
    ui.lobbyStageInfoTitleText = &title;

    LabelStyle levelLook{kSmallestFont, Palette::TextSoft, engine::TextAnchor::MiddleLeft, true};
    engine::Text& level = MakeLabel(scene, t, "lobbyStageInfoLevelText", "", {200, 56}, levelLook);
    Place(level.GetGameObject(), {0.0f, 0.5f}, {280, -36}, {200, 56});
    ui.lobbyStageInfoLevelText = &level;

    const StyledGauge gauge = MakeGauge(scene, t, "lobbyStageInfoLevelGauge", {280, 36});
    // This row is tight: the level label ends at 380, the gauge runs from 390 to 670, and the
    // button starts at 680 on the 1000-unit strip.
    Place(*gauge.object, {0.0f, 0.5f}, {530, -36}, {280, 36});
    gauge.fill->GetGameObject().SetName("lobbyStageInfoLevelGaugeImage");
    ui.lobbyStageInfoLevelGauge = gauge.slider;
    ui.lobbyStageInfoLevelGaugeImage = gauge.fill;

    ButtonStyle upgrade = PositiveButton();
    upgrade.size = {300, 124};
    upgrade.icon = Sprites::Coin;
    // A white tint leaves the coin in its own colours.
    upgrade.iconColor = glm::vec4(1.0f);
    upgrade.labelShadow.a = 0.0f;  // the price is rewritten on every level
    const StyledButton levelUp = MakeButton(scene, t, "stageLevelUpButton", "0", upgrade);
    Place(*levelUp.object, {1.0f, 0.5f}, {-170, 0}, upgrade.size);
    levelUp.label->GetGameObject().SetName("lobbyStageUpgradePriceText");
    ui.lobbyStageUpgradePriceText = levelUp.label;
    // The manager is looked up at the moment of the click, not captured while building, so the
    // button does nothing when there is none.
    levelUp.button->AddListener([] {
        if (GameManager* gm = GameManager::Instance()) gm->StageLevelUp();
    });

    ButtonStyle complete = PrimaryButton();
    complete.size = upgrade.size;
    complete.fontSize = kSmallestFont;
    const StyledButton done =
        MakeStringButton(scene, t, "lobbyStageLevelUpCompleteButton", "UpgradeDone", complete);
    // Same anchor, offset and size as the upgrade button. The two overlap exactly, so a change to
    // one place must be made to both.
    Place(*done.object, {1.0f, 0.5f}, {-170, 0}, complete.size);
    done.button->AddListener([] {
        if (GameManager* gm = GameManager::Instance()) gm->StageLevelUpComplete();
    });
    // Hidden from the start; ui keeps the whole object rather than the Button, so it can be
    // switched on and off together with its label.
    done.object->SetActive(false);
    ui.lobbyStageLevelUpCompleteButton = done.object;
}

// One button of the bottom bar: a round icon with its name under it. It is a direct child of the
// lobby screen, so a tutorial may lift it onto its overlay and put it back.
StyledButton MakeBarButton(engine::Scene& scene, engine::Transform& lobby, std::string name,
                           std::string_view icon, std::string_view labelId, float x) {
    ButtonStyle look = IconButton(icon, Palette::ButtonNeutral, Palette::TextDark);
    look.size = glm::vec2(136);
    // The name is copied in here because the label below still builds its own name from it; moving
    // it would leave that one with just "Label".
    StyledButton made = MakeButton(scene, lobby, name, "", look);
    // Centred at 162 with a height of 136, the button spans 94 to 230, so its top meets
    // kBarHeight.
    Place(*made.object, kBottom, {x, 162}, look.size);
    LabelStyle labelLook{kSmallestFont, Palette::TextDark, engine::TextAnchor::MiddleCenter, true};
    engine::Text& label = MakeStringLabel(scene, made.object->GetTransform(), name + "Label",
                                          labelId, {250, 60}, labelLook);
    // Measured from the button's bottom edge: 94 less 42 puts the centre at 52, so the 60-unit
    // label spans 22 to 82 and stays on the screen.
    Place(label.GetGameObject(), kBottom, {0, -42}, {250, 60});
    return made;
}

// The bar's face is made before the buttons so that they draw over it. The buttons stand 260 units
// apart, which leaves 10 between neighbouring 250-unit labels.
void BuildBottomBar(engine::Scene& scene, engine::Transform& lobby, UIManager& ui) {
    engine::Image& bar = MakeImage(scene, lobby, "lobbyBottomBar", Sprites::Rounded, Palette::Chip,
                                   {1120, kBarHeight + 60});
    // The face is 290 high with its centre at 85, so it spans -60 to 230. The lowest 60 units hang
    // off the screen and take the rounded bottom corners with them.
    Place(bar.GetGameObject(), kBottom, {0, (kBarHeight - 60) * 0.5f}, {1120, kBarHeight + 60});

    const StyledButton list =
        MakeBarButton(scene, lobby, "stageListButton", Sprites::Star, "LocationList", -390);
    // The handlers of this bar capture ui by reference, so the UIManager must outlive these
    // buttons.
    list.button->AddListener([&ui] { ui.OpenStageListPopup(); });
    ui.locationListButtonTransform = &list.object->GetTransform();

    const StyledButton people =
        MakeBarButton(scene, lobby, "peopleListButton", Sprites::Heart, "PeopleListButton", -130);
    people.icon->color = Palette::Berry;
    // Unlike the other three buttons of the bar, this one is given no listener here and is shown
    // as disabled.
    ShowDisabled(*people.button);
    ui.peopleListButtonTransform = &people.object->GetTransform();
    engine::Image& mark = MakeImage(scene, people.object->GetTransform(), "lobbyNewPeopleMark",
                                    Sprites::Circle, Palette::ButtonPrimary, glm::vec2(40));
    // The centre lies 12 units inside the button's upper right corner; with a radius of 20 the dot
    // sticks out 8 units past both edges.
    Place(mark.GetGameObject(), {1.0f, 1.0f}, {-12, -12}, glm::vec2(40));
    mark.GetGameObject().SetActive(false);
    ui.lobbyNewPeopleMark = &mark.GetGameObject();

    const StyledButton option =
        MakeBarButton(scene, lobby, "optionButton", Sprites::Gear, "Option", 130);
    option.button->AddListener([&ui] { ui.OpenOptionPopup(); });

    const StyledButton shot =
        MakeBarButton(scene, lobby, "screenShotButton", Sprites::Camera, "ScreenShot", 390);
    shot.button->AddListener([&ui] { ui.OpenScreenShot(); });
}

void BuildStartButton(engine::Scene& scene, engine::Transform& lobby, UIManager& ui) {
    ButtonStyle look = PrimaryButton();
    look.size = {660, 176};
    look.fontSize = FontTitle;
    look.icon = Sprites::Play;
    const StyledButton start = MakeStringButton(scene, lobby, "gamePlayButton", "GameStart", look);
    // Spans 272 to 448 above the bottom edge, between the bar's top at 230 and the upgrade strip's
    // lower edge at 475.
    Place(*start.object, kBottom, {0, 360}, look.size);
    ui.gamePlayButton = start.object;
}

// Two levels: the root fills the lobby and is what gets switched on and off, while the banner
// inside it has its own transform in ui and can be moved without touching the root.
void BuildWelcome(engine::Scene& scene, engine::Transform& lobby, UIManager& ui) {
    engine::GameObject& welcome = MakeRect(scene, lobby, "_welcome");
    Fill(welcome);
    engine::GameObject& banner = MakeRect(scene, welcome.GetTransform(), "_welcomeImage");
    Place(banner, {0.5f, 0.5f}, {0, 120}, {1080, 240});
    engine::Image& ribbon = banner.AddComponent<engine::Image>();
    ribbon.sprite = Sprites::Pill;
    ribbon.color = Palette::ButtonPrimary;
    ribbon.raycastTarget = false;  // the town stays tappable under the banner
    LabelStyle look = TitleLabel();
    look.color = Palette::TextLight;
    look.fontSize = FontBig;
    MakeStringLabel(scene, banner.GetTransform(), "_welcomeText", "Welcome", {1000, 200}, look);
    // Switched off after its children are built, so activating the root brings up ribbon and text
    // together.
    welcome.SetActive(false);
    ui._welcome = &welcome;
    ui._welcomeImageTransform = &banner.GetTransform();
}

}  // namespace

// The canvas group must exist first, since its transform is the parent of all that follows. The
// order of the calls sets the order of the children: the welcome banner comes last so that it lies
// over the rest.
void BuildLobbyScreen(engine::Scene& scene, engine::Transform& canvas, UIManager& ui) {
    engine::CanvasGroup& lobby = MakeScreen(scene, canvas, "_lobbyCanvas", true);
    ui._lobbyCanvas = &lobby;
    engine::Transform& t = lobby.GetTransform();
    BuildLocationCard(scene, t, ui);
    BuildUpgradeStrip(scene, t, ui);
    BuildBottomBar(scene, t, ui);
    BuildStartButton(scene, t, ui);
    BuildHeader(scene, t, ui);
    BuildPeopleInfoCard(scene, t, ui);
    BuildWelcome(scene, t, ui);
}

}  // namespace game
