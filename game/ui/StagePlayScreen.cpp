// The stage play display (the clock, the target's portrait, the row of targets, the hint and
// extra-time videos, the pick panel) and its popups: the options and the three results. All of
// it waits hidden until a stage play starts; BindStagePlayControls wires its buttons to their
// operations once it is laid out.
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ui/InterfaceLayout.h"
#include "game/ui/UIManager.h"

namespace game {

using namespace Style;
using namespace Layout;
namespace Sprites = engine::Sprites;

namespace {

// Both rows of slots take this size, and their marks are fractions of it: the check is 0.6 of it,
// 96 units, and the clear popup's stamp 0.8, 128 units.
constexpr glm::vec2 kSlotSize{160.0f, 160.0f};

// The result is used below just to place the button. No pointer to these buttons goes into
// UIManager and no listener is added here, so a button made this way does nothing until it is
// wired.
StyledButton PlayButton(engine::Scene& scene, engine::Transform& parent, std::string name,
                        std::string_view id, const ButtonStyle& look) {
    return MakeStringButton(scene, parent, std::move(name), id, look);
}

// A video button of the stage play: an icon and the countdown until the next video.
void MakeVideoButton(engine::Scene& scene, engine::Transform& parent, const std::string& base,
                     std::string_view icon, float x, engine::Button*& button,
                     engine::GameObject*& iconObject, engine::Text*& timeText) {
    // With an empty label MakeButton centres the icon and sizes it at 0.58 of the height, so the
    // 150 unit face carries an 87 unit icon. The icon name must not be empty, because made.icon is
    // used below without a check.
    ButtonStyle look = IconButton(icon, Palette::ButtonSecondary, Palette::TextLight);
    look.size = glm::vec2(150);
    const StyledButton made = MakeButton(scene, parent, base + "Button", "", look);
    // The callers pass -400 and 400 for x, so the two buttons mirror each other about the anchor.
    Place(*made.object, kBottom, {x, 380}, look.size);
    // MakeButton calls every icon "Icon". Renaming it from the base, as in "hintADIcon", tells the
    // two video buttons' icons apart by name.
    made.icon->GetGameObject().SetName(base + "Icon");
    LabelStyle timeLook{FontBody, Palette::TextDark, engine::TextAnchor::MiddleCenter, true};
    engine::Text& time =
        MakeLabel(scene, made.object->GetTransform(), base + "TimeText", "", {220, 60}, timeLook);
    Place(time.GetGameObject(), kBottom, {0, -40}, {220, 60});
    time.Reserve(16);
    ShowDisabled(*made.button);
    // These references are UIManager's own pointer members, so the assignments hand over the
    // button, its icon and its countdown. The scene created the objects; UIManager just points at
    // them.
    button = made.button;
    iconObject = &made.icon->GetGameObject();
    timeText = &time;
}

// The option button and the time change text are siblings of the bar, not its children, so hiding
// or moving the bar leaves them as they are.
void BuildClock(engine::Scene& scene, engine::Transform& game, UIManager& ui) {
    engine::GameObject& bar = MakeRect(scene, game, "stageTimer");
    Place(bar, kTop, {0, -110}, {760, 120});
    engine::Image& chip = bar.AddComponent<engine::Image>();
    chip.sprite = Sprites::Pill;
    chip.color = Palette::Chip;
    const StyledGauge gauge =
        MakeGauge(scene, bar.GetTransform(), "stageTimerGauge", {480, GaugeHeight}, Palette::Berry);
    // Place measures to the middle of a control, so the gauge runs from 50 to 530 along the 760
    // unit bar. The number, centred 110 from the right end, runs from 550 to 750, which leaves a
    // gap of 20. Widen one and the other has to give way.
    Place(*gauge.object, {0.0f, 0.5f}, {290, 0}, {480, GaugeHeight});
    // MakeGauge sets the slider's range to 0 to 1, so it takes the share of the time, not seconds.
    ui.stageTimerGauge = gauge.slider;
    engine::Image& clock = MakeImage(scene, bar.GetTransform(), "stageTimerIcon", Sprites::Clock,
                                     Palette::TextDark, glm::vec2(70));
    // Centred 20 units in and 70 wide, the icon sticks out 15 units past the bar's left end and
    // covers the first 5 units of the gauge.
    Place(clock.GetGameObject(), {0.0f, 0.5f}, {20, 0}, glm::vec2(70));
    engine::Text& text =
        MakeLabel(scene, bar.GetTransform(), "stageTimerText", "", {200, 100}, NumberLabel());
    // MakeLabel has already copied the style into the text, so the smaller size is set on the text
    // itself.
    text.fontSize = FontHeading;
    Place(text.GetGameObject(), {1.0f, 0.5f}, {-110, 0}, {200, 100});
    text.Reserve(16);
    ui.stageTimerText = &text;

    ButtonStyle optionLook = IconButton(Sprites::Gear);
    const StyledButton option = MakeButton(scene, game, "gameOptionButton", "", optionLook);
    Place(*option.object, {1.0f, 1.0f}, {-90, -110}, optionLook.size);

    // The seconds a pick adds or takes float up from the clock.
    LabelStyle changeLook = NumberLabel();
    changeLook.fontSize = FontHeading;
    engine::Text& change = MakeLabel(scene, game, "stageTimeChangeText", "", {200, 90}, changeLook);
    // The number's middle lies 270 right of the bar's middle (380 - 110), so 250 starts this text
    // almost straight below it. The 90 unit box begins 155 under the anchor and overlaps the bar's
    // lower edge, at 170, by 15.
    Place(change.GetGameObject(), kTop, {250, -200}, {200, 90});
    change.Reserve(8);
    change.raycastTarget = false;
    // Hidden, it is still reachable through the pointer stored next, so showing it needs no
    // search.
    change.GetGameObject().SetActive(false);
    ui.stageTimeChangeText = &change;
}

// The portrait of the neighbour sought, and the row of targets with one slot to copy from.
void BuildTargets(engine::Scene& scene, engine::Transform& game, UIManager& ui) {
    engine::GameObject& target = MakeRect(scene, game, "_targetImage");
    // This is the starting place, in the top left corner. The row of targets below is laid out for
    // where the portrait ends up, not for here.
    Place(target, {0.0f, 1.0f}, {170, -330}, {260, 260});
    engine::Image& frame = target.AddComponent<engine::Image>();
    frame.sprite = Sprites::Rounded;
    frame.color = Palette::Panel;
    engine::GameObject& picture = MakeRect(scene, target.GetTransform(), "_targetPortrait");
    // The inset leaves a 14 unit edge of the frame on each side, so the picture is 232 units
    // square. Being stretched, it follows the frame if that is resized.
    Fill(picture, 14.0f);
    picture.AddComponent<engine::RawImage>();
    // Just the frame's transform is kept: the picture is its child and moves and scales with it.
    ui._targetImageTransform = &target.GetTransform();

    engine::GameObject& row = MakeRect(scene, game, "correctRow");
    // Left of the portrait, which settles in the top-right corner.
    Place(row, kTop, {-150, -330}, {700, 180});
    engine::Image& slotFace = MakeImage(scene, row.GetTransform(), "correctSlot", Sprites::Circle,
                                        Palette::Chip, kSlotSize);
    engine::Image& icon = MakeImage(scene, slotFace.GetTransform(), "correctIcon", Sprites::Check,
                                    Palette::Mint, kSlotSize * 0.6f);
    icon.GetGameObject().SetActive(false);  // stamped when that target is found
    // These four lists run in parallel: one index means the same slot, its icon's transform, its
    // icon's object and its icon's image. Code that adds a slot must add to all four in the same
    // order, or a find would stamp the wrong target.
    ui.correctTransforms = {&slotFace.GetTransform()};
    ui.correctIconTransforms = {&icon.GetTransform()};
    ui.correctIconObjects = {&icon.GetGameObject()};
    ui.correctIconImages = {&icon};
    // The burst hangs on the row, not on the slot, so copies of the slot do not bring one each and
    // all the targets share it.
    engine::GameObject& burst = MakeRect(scene, row.GetTransform(), "correctParticle");
    ui.correctParticle = &burst.AddComponent<engine::ParticleSystem>();

    engine::GameObject& intro = MakeRect(scene, game, "_startImage");
    Place(intro, {0.5f, 0.5f}, {0, 0}, {900, 260});
    engine::Image& ribbon = intro.AddComponent<engine::Image>();
    ribbon.sprite = Sprites::Pill;
    ribbon.color = Palette::PanelTab;
    // The ribbon lies across the middle of the screen, so it lets presses through to what is below
    // it.
    ribbon.raycastTarget = false;
    LabelStyle look = TitleLabel();
    look.color = Palette::TextLight;
    look.fontSize = FontBig;
    // The text box is 20 units short of the ribbon on each side, which keeps the words off its
    // rounded ends.
    MakeStringLabel(scene, intro.GetTransform(), "_startText", "FindThisNeighbour", {860, 220},
                    look);
    intro.SetActive(false);
    ui._startImageTransform = &intro.GetTransform();
}

void BuildPickPanel(engine::Scene& scene, engine::Transform& game, UIManager& ui) {
    engine::GameObject& panel = MakeRect(scene, game, "pickPanel");
    Place(panel, kBottom, {0, 170}, {1000, 200});
    engine::Image& face = panel.AddComponent<engine::Image>();
    face.sprite = Sprites::Rounded;
    face.color = Palette::Chip;
    const StyledButton pick =
        PlayButton(scene, panel.GetTransform(), "pickButton", "Pick", PositiveButton());
    // Pick and cancel sit 230 units either side of the panel's middle; keep the two offsets equal
    // and opposite.
    Place(*pick.object, {0.5f, 0.5f}, {230, 0}, ButtonRegular);
    const StyledButton cancel =
        PlayButton(scene, panel.GetTransform(), "pickCancleButton", "PickCancle", NeutralButton());
    Place(*cancel.object, {0.5f, 0.5f}, {-230, 0}, ButtonRegular);
    // It fades in when the camera reaches a neighbour and takes presses only once fully shown.
    engine::CanvasGroup& fade = panel.AddComponent<engine::CanvasGroup>();
    // Activating the panel is not enough to show it: it starts fully transparent and deaf to
    // presses, so the code that shows it must also raise the alpha and then turn blocksRaycasts
    // on.
    fade.SetAlpha(0.0f);
    fade.blocksRaycasts = false;
    panel.SetActive(false);
    ui.pickPanel = &panel;
}

// ---- result popups ---------------------------------------------------------------------------

void BuildClearPopup(engine::Scene& scene, engine::Transform& canvas, UIManager& ui) {
    // Tall enough that the big native ad shown over its middle (750 units high) leaves the time,
    // the reward, the stamps and both buttons in sight.
    const glm::vec2 size(PopupWidth, 1640);
    // The title is given as a string id. The texts, rows and buttons below go into the popup's
    // body, which lies inside the panel's padding.
    const StyledPopup popup = MakeFieldPopup(scene, canvas, "gameClear", size, "StageClear");
    engine::Transform& body = *popup.panel.body;
    LabelStyle look = NumberLabel();
    look.fontSize = FontTitle;
    engine::Text& time = MakeLabel(scene, body, "clearTimeText", "", {size.x - 160, 100}, look);
    // The time fills 60 to 160 below the anchor and the reward 180 to 300, so 20 units part them.
    // Both must stay above the middle, where the ad or the star goes.
    Place(time.GetGameObject(), kTop, {0, -110}, {size.x - 160, 100});
    engine::Text& reward =
        MakeLabel(scene, body, "clearRewardText", "", {size.x - 160, 120}, NumberLabel());
    Place(reward.GetGameObject(), kTop, {0, -240}, {size.x - 160, 120});
    // The middle holds the native ad when the network has one, and a gold star when not.
    engine::Image& star =
        MakeImage(scene, body, "clearStar", Sprites::Star, Palette::Gold, glm::vec2(360));
    // MakeImage centres what it makes, so the star needs no Place call to take the middle of the
    // body.
    star.raycastTarget = false;
    ui.clearTimeText = &time;
    ui.clearRewardText = &reward;

    engine::GameObject& row = MakeRect(scene, body, "clearCorrectRow");
    Place(row, kBottom, {0, 300}, {700, 180});
    engine::Image& slot = MakeImage(scene, row.GetTransform(), "clearCorrectSlot", Sprites::Circle,
                                    Palette::PanelInner, kSlotSize);
    engine::Image& stamp = MakeImage(scene, slot.GetTransform(), "clearCorrectIcon", Sprites::Stamp,
                                     Palette::Berry, kSlotSize * 0.8f);
    stamp.GetGameObject().SetActive(false);
    // Unlike the play screen's single burst, the sparkle is a child of the slot, so a copy of the
    // slot carries its own.
    engine::GameObject& sparkle = MakeRect(scene, slot.GetTransform(), "clearCorrectParticle");
    sparkle.AddComponent<engine::ParticleSystem>();
    sparkle.SetActive(false);
    // Again one index means one slot in all four lists. clearCorrectParticle holds the objects,
    // not their particle systems, since each starts inactive and has to be switched on.
    ui.clearCorrectTransforms = {&slot.GetTransform()};
    ui.clearCorrectIconTransforms = {&stamp.GetTransform()};
    ui.clearCorrectIconObjects = {&stamp.GetGameObject()};
    ui.clearCorrectParticle = {&sparkle};

    const StyledButton claim =
        PlayButton(scene, body, "getClearRewardButton", "GetReward", PositiveButton());
    Place(*claim.object, kBottom, {-230, 90}, ButtonRegular);
    ButtonStyle triple = SecondaryButton();
    triple.icon = Sprites::Play;
    // The icon leaves the label less room: "Watch Video" fits one line only a size down.
    triple.fontSize = FontBody;
    const StyledButton video =
        PlayButton(scene, body, "viewADClearRewardButton", "WatchVideo", triple);
    Place(*video.object, kBottom, {230, 90}, ButtonRegular);
    // The popup object is the whole popup, to show or hide. The panel's transform is the part that
    // scales, so the two are kept separately.
    ui._gameClearPopupObject = popup.object;
    ui._gameClearPopupPanel = &popup.panel.object->GetTransform();
}

void BuildContinuePopup(engine::Scene& scene, engine::Transform& canvas, UIManager& ui) {
    const glm::vec2 size(PopupWidth, 900);
    const StyledPopup popup = MakeFieldPopup(scene, canvas, "gameContinue", size, "Continue");
    engine::Transform& body = *popup.panel.body;
    const StyledRing ring = MakeCountdownRing(scene, body, "continueTimer", 300);
    // The ring reaches from 70 to 370 below the anchor, so its lower edge is 50 above the middle
    // of the gauge.
    Place(*ring.object, kTop, {0, -220}, glm::vec2(300));
    // MakeCountdownRing names its number "Label", as other controls do, so it gets a name of its
    // own here.
    ring.label->GetGameObject().SetName("continueTimerText");
    ring.label->Reserve(8);
    ui.continueTimerText = ring.label;
    // The number, the ring and the gauge show one countdown in three ways, but nothing here ties
    // them together: whatever counts down has to update all three.
    ui.continueTimerRing = ring.fill;
    const StyledGauge gauge =
        MakeGauge(scene, body, "continueTimerGauge", {600, GaugeHeight}, Palette::Berry);
    Place(*gauge.object, kTop, {0, -420}, {600, GaugeHeight});
    ui.continueTimerGauge = gauge.slider;
    engine::Text& line = MakeStringLabel(
        scene, body, "continueText", "ContinueDesc", {size.x - 160, 120},
        {FontBody, Palette::TextDark, engine::TextAnchor::MiddleCenter, false, 1.1f});
    Place(line.GetGameObject(), kBottom, {0, 250}, {size.x - 160, 120});
    ButtonStyle look = SecondaryButton();
    look.size = ButtonWide;
    look.icon = Sprites::Play;
    const StyledButton video = PlayButton(scene, body, "stageContinueButton", "Continue", look);
    // The face was built at look.size and does not follow the root, so Place must be given that
    // same size. Any other would make the button's rectangle differ from what is drawn.
    Place(*video.object, kBottom, {0, 90}, look.size);
    ui._gameContinuePopupObject = popup.object;
    ui._gameContinuePopupPanel = &popup.panel.object->GetTransform();
}

void BuildDefeatPopup(engine::Scene& scene, engine::Transform& canvas, UIManager& ui) {
    const glm::vec2 size(PopupWidth, 640);
    const StyledPopup popup = MakeFieldPopup(scene, canvas, "gameDefeat", size, "StageOver");
    engine::Transform& body = *popup.panel.body;
    const StyledButton retry = PlayButton(scene, body, "retryButton", "Retry", PrimaryButton());
    Place(*retry.object, kBottom, {-230, 90}, ButtonRegular);
    const StyledButton lobby =
        PlayButton(scene, body, "goToLobbyButton", "GoLobby", NeutralButton());
    Place(*lobby.object, kBottom, {230, 90}, ButtonRegular);
    ui._gameDefeatPopupObject = popup.object;
    // The defeat grows to one and a half times its size: the panel sits in a holder that grows,
    // at two thirds of that, so it ends the size of the other popups.
    engine::GameObject& growth =
        MakeRect(scene, popup.object->GetTransform(), "_gameDefeatPopupGrowth");
    // The holder covers the same area as the popup, so it grows about the popup's middle.
    Fill(growth);
    engine::Transform& panel = popup.panel.object->GetTransform();
    // The holder fills the panel's former parent exactly, so the panel's anchors still put it in
    // the same place.
    panel.SetParent(&growth.GetTransform(), false);
    // With the holder at scale 1 the 640 unit high panel shows about 427 high; at 1.5 it is back
    // to 640.
    panel.SetLocalScale(glm::vec3(1.0f / 1.5f));
    // The holder is stored where the other popups store their panel. Scaling the panel itself
    // would overwrite its two thirds.
    ui._gameDefeatPopupPanel = &growth.GetTransform();
}

}  // namespace

// The screen is made first because every part is parented to its transform. The part builders fill
// in UIManager's pointers as they go, so play code can use those only after this returns.
void BuildStagePlayScreen(engine::Scene& scene, engine::Transform& canvas, UIManager& ui) {
    engine::CanvasGroup& game = MakeScreen(scene, canvas, "_gameCanvas", false);
    ui._gameCanvas = &game;
    engine::Transform& t = game.GetTransform();
    BuildClock(scene, t, ui);
    BuildTargets(scene, t, ui);
    MakeVideoButton(scene, t, "hintAD", Sprites::Hint, -400, ui.hintADButton, ui.hintADIcon,
                    ui.hintADTimeText);
    MakeVideoButton(scene, t, "timeAD", Sprites::Clock, 400, ui.timeADButton, ui.timeADIcon,
                    ui.timeADTimeText);
    BuildPickPanel(scene, t, ui);
}

// The popups hang on the canvas passed in, not on _gameCanvas, so the fade of the play display
// does not reach them.
void BuildStagePlayPopups(engine::Scene& scene, engine::Transform& canvas, UIManager& ui) {
    const OptionControls option = MakeOptionPopup(scene, canvas, "gameOption");
    ui._gameOptionPopupObject = option.popup.object;
    ui._gameOptionPopupPanel = &option.popup.panel.object->GetTransform();
    // Just pointers are copied out. OptionControls is a local that goes when this returns, while
    // the controls live on in the scene.
    ui.gameOptionSoundSlider = option.soundSlider;
    ui.gameOptionSoundHandle = option.soundHandle;
    ui.gameOptionBGMSlider = option.bgmSlider;
    ui.gameOptionBGMHandle = option.bgmHandle;
    ui.gameOptionLanguageMarks = option.languageMarks;
    // The shared option popup has no such button, so it is added to the finished popup's body.
    const StyledButton giveUp =
        PlayButton(scene, *option.popup.panel.body, "giveUpButton", "GiveUp", NeutralButton());
    Place(*giveUp.object, kBottom, {0, 70}, ButtonRegular);
    BuildClearPopup(scene, canvas, ui);
    BuildContinuePopup(scene, canvas, ui);
    BuildDefeatPopup(scene, canvas, ui);
}

}  // namespace game
