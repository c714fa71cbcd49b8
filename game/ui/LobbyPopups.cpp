// The lobby's popups: the location list with its slot template, the energy video, the notice
// that no video is ready, the options (shared with the stage play), the rating and the
// neighbours' popups. Popups whose operations come with later work show their controls disabled.
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/text/AppInfomation.h"
#include "game/ui/InterfaceLayout.h"
#include "game/ui/LocationSlot.h"
#include "game/ui/UIManager.h"

#include <array>

namespace game {

using namespace Style;
using namespace Layout;
namespace Sprites = engine::Sprites;

namespace {

constexpr float kLabelFont = 44.0f;  // 22 pixels on a 540-pixel-wide phone
constexpr float kListPopupWidth = 1000.0f;

LabelStyle LineLook() {
    return {FontBody, Palette::TextDark, engine::TextAnchor::MiddleCenter, false, 1.1f};
}

// ---- location list -----------------------------------------------------------------------------

void BuildLocationSlotTemplate(engine::Scene& scene, engine::Transform& content, UIManager& ui,
                               float width) {
    const glm::vec2 size(width - 12.0f, 240.0f);
    engine::Image& face = MakeListRowFace(scene, content, "_locationSlot", size);
    engine::GameObject& root = face.GetGameObject();
    // Each part the slot points at is built below root, so a copy of root carries the whole row
    // with it. A part added elsewhere would stay outside the copies.
    LocationSlot& slot = root.AddComponent<LocationSlot>();
    slot.locationSlotImage = &face;
    engine::Transform& t = root.GetTransform();

    engine::Image& frame = MakeImage(scene, t, "locationThumbnailSlotImage", Sprites::Circle,
                                     Palette::PanelInner, glm::vec2(150));
    Place(frame.GetGameObject(), {0.0f, 0.5f}, {95, 0}, glm::vec2(150));
    slot.locationThumbnailSlotImage = &frame;
    engine::Image& thumbnail = MakeImage(scene, frame.GetTransform(), "locationThumbnail",
                                         Sprites::Star, Palette::Mint, glm::vec2(96));
    slot.locationThumbnail = &thumbnail;

    LabelStyle titleLook = HeadingLabel();
    titleLook.alignment = engine::TextAnchor::MiddleLeft;
    titleLook.fontSize = 52.0f;
    engine::Text& title = MakeLabel(scene, t, "locationTitleText", "", {500, 64}, titleLook);
    // Offsets count to a piece's middle, so 190 + 250 puts the left edge of the 500-wide title at
    // 190. The frame ends at 95 + 75 = 170, which leaves a gap of 20.
    Place(title.GetGameObject(), {0.0f, 0.5f}, {190 + 250, 76}, {500, 64});
    slot.locationTitleText = &title;

    const float textWidth = size.x - 200.0f;
    LabelStyle levelLook{kLabelFont, Palette::TextSoft, engine::TextAnchor::MiddleLeft};
    engine::Text& level = MakeLabel(scene, t, "locationLevelText", "", {textWidth, 52}, levelLook);
    Place(level.GetGameObject(), {0.0f, 0.5f}, {190 + textWidth * 0.5f, 20}, {textWidth, 52});
    slot.locationLevelText = &level;

    const StyledGauge gauge = MakeGauge(scene, t, "locationLevelGauge", {380, 40});
    Place(*gauge.object, {0.0f, 0.5f}, {190 + 190, -58}, {380, 40});
    // The gauge's parts are renamed after the slot's fields, so that a lookup by field name finds
    // them.
    gauge.fill->GetGameObject().SetName("locationLevelGaugeImage");
    gauge.back->GetGameObject().SetName("locationLevelGaugeBackgroundImage");
    slot.locationLevelGauge = gauge.slider;
    slot.locationLevelGaugeImage = gauge.fill;
    slot.locationLevelGaugeBackgroundImage = gauge.back;

    ButtonStyle visit = SecondaryButton();
    visit.size = {210, 100};
    visit.fontSize = kLabelFont;
    visit.sprite = Sprites::Pill;
    const StyledButton button =
        MakeStringButton(scene, t, "locationVisitButton", "LocationVisit", visit);
    // The button's right edge lies 20 inside the row's (125 - 105) and its top on the row's middle
    // line, so it stays clear of the mark, which ends 74 below the row's top.
    Place(*button.object, {1.0f, 0.5f}, {-125, -50}, visit.size);
    slot.locationVisitButton = button.button;

    engine::Image& mark =
        MakeImage(scene, t, "locationSelectedMarkObject", Sprites::Pill, Palette::Mint, {170, 60});
    Place(mark.GetGameObject(), {1.0f, 1.0f}, {-105, -44}, {170, 60});
    LabelStyle markLook{kLabelFont, Palette::TextLight, engine::TextAnchor::MiddleCenter, true};
    MakeStringLabel(scene, mark.GetTransform(), "locationSelectedMarkText", "LocationHere",
                    {170, 60}, markLook);
    // The slot gets the whole object and not the image: the label hangs below it, so one switch
    // shows or hides both.
    slot.locationSelectedMarkObject = &mark.GetGameObject();

    root.SetActive(false);  // a pattern only; the manager makes one copy per location
    ui._locationSlot = &slot;
}

// Builds the popup, its list and the row template, then hands their parts to ui. The cross is
// rerouted in BindOptionControls under the name stageListCloseButton, which comes from the base
// passed here; another base would leave it with the close action MakeFieldPopup gave it.
void BuildStageListPopup(engine::Scene& scene, engine::Transform& canvas, UIManager& ui) {
    const glm::vec2 size(kListPopupWidth, 1480);
    const StyledPopup popup = MakeFieldPopup(scene, canvas, "stageList", size, "LocationList");
    // Besides the padding the height gives up 70, as the title tab's lower half reaches 56 into
    // the panel. Moving the list down by 35, half of that, puts the whole 70 above it and leaves
    // only the padding below.
    const glm::vec2 listSize(size.x - 2 * PanelPadding, size.y - 2 * PanelPadding - 70);
    const StyledList list =
        MakeScrollList(scene, *popup.panel.body, "_locationListScrollRect", listSize);
    Place(*list.object, {0.5f, 0.5f}, {0, -35}, listSize);
    list.content->GetGameObject().SetName("_locationListContent");
    BuildLocationSlotTemplate(scene, list.content->GetTransform(), ui, listSize.x - 32.0f);
    ui._stageListPopupObject = popup.object;
    ui._stageListPopupPanel = &popup.panel.object->GetTransform();
    ui._locationListScrollRect = list.scroll;
    ui._locationListContent = list.content;
    ui._locationSlotSprites = {std::string(Sprites::Rounded), std::string(Sprites::Rounded),
                               std::string(Sprites::RoundedSmall)};
    // The full gauge comes first, the other way round from lobbyStageLevelGaugeSprites.
    ui._locationLevelGaugeSprites = {std::string(Sprites::GaugeFull), std::string(Sprites::Gauge)};
    ui._locationLevelGaugeBackgroundSprites = {std::string(Sprites::Pill),
                                               std::string(Sprites::Pill)};
    // A location not open yet shows a lock where its picture would be.
    ui._locationThumbnailSlotSprites = {std::string(Sprites::Circle), std::string(Sprites::Circle),
                                        std::string(Sprites::Lock)};
    ui._locationSlotButtonSprites = {std::string(Sprites::Pill), std::string(Sprites::Rounded)};
    // Each town's sign in the list and on the lobby's strip.
    ui.locationThumbnailSprites = {std::string(Sprites::Heart),  std::string(Sprites::Balloon),
                                   std::string(Sprites::Coin),   std::string(Sprites::Star),
                                   std::string(Sprites::Circle), std::string(Sprites::Energy)};
}

// ---- energy and video notice -------------------------------------------------------------------

void BuildChargeEnergyPopup(engine::Scene& scene, engine::Transform& canvas, UIManager& ui) {
    // The video button gets no listener here: BuildInterfaceLayout later looks it up by its name
    // chargeEnergyVideoButton and hands it to BindEnergyControls. Keep that name in step with the
    // lookup, or the refill cannot be asked for from this button or the lobby's.
    const glm::vec2 size(PopupWidth, 700);
    const StyledPopup popup = MakeFieldPopup(scene, canvas, "chargeEnergyAD", size, "EnergyCharge");
    engine::Transform& body = *popup.panel.body;
    engine::Image& bolt =
        MakeImage(scene, body, "chargeEnergyIcon", Sprites::Energy, glm::vec4(1.0f), {170, 170});
    Place(bolt.GetGameObject(), {0.5f, 1.0f}, {0, -150}, {170, 170});
    engine::Text& line = MakeStringLabel(scene, body, "chargeEnergyText", "EnergyChargeDesc",
                                         {size.x - 160, 150}, LineLook());
    Place(line.GetGameObject(), {0.5f, 0.5f}, {0, -40}, {size.x - 160, 150});
    ButtonStyle look = SecondaryButton();
    look.size = ButtonWide;
    look.icon = Sprites::Play;
    const StyledButton video =
        MakeStringButton(scene, body, "chargeEnergyVideoButton", "WatchVideo", look);
    Place(*video.object, {0.5f, 0.0f}, {0, 90}, look.size);
    ui._chargeEnergyADPopupObject = popup.object;
    ui._chargeEnergyADPopupPanel = &popup.panel.object->GetTransform();
}

void BuildADNotReadyPopup(engine::Scene& scene, engine::Transform& canvas, UIManager& ui) {
    const glm::vec2 size(PopupWidth, 560);
    const StyledPopup popup = MakeFieldPopup(scene, canvas, "adNotReady", size, "Notice");
    engine::Transform& body = *popup.panel.body;
    engine::Text& line = MakeStringLabel(scene, body, "adNotReadyText", "VideoNotReady",
                                         {size.x - 160, 180}, LineLook());
    Place(line.GetGameObject(), {0.5f, 0.5f}, {0, 40}, {size.x - 160, 180});
    const StyledButton ok =
        MakeStringButton(scene, body, "adNotReadyOkButton", "Ok", PositiveButton());
    Place(*ok.object, {0.5f, 0.0f}, {0, 80}, ButtonRegular);
    ok.button->AddListener([&ui] { ui.OpenADNotReadyPopup(); });
    // The corner button toggles the notice too, so a press while it moves is ignored alike.
    popup.close.button->RemoveAllListeners();
    // The handler that came with the popup is dropped first; left in, one press would run both
    // closings.
    popup.close.button->AddListener([&ui] { ui.OpenADNotReadyPopup(); });
    ui._adNotReadyPopupObject = popup.object;
    ui._adNotReadyPopupPanel = &popup.panel.object->GetTransform();
}

// ---- rating and neighbours ---------------------------------------------------------------------

void BuildRatePopup(engine::Scene& scene, engine::Transform& canvas, UIManager& ui) {
    const glm::vec2 size(PopupWidth, 640);
    const StyledPopup popup = MakeFieldPopup(scene, canvas, "rate", size, "Rating");
    engine::Transform& body = *popup.panel.body;
    engine::Text& line =
        MakeStringLabel(scene, body, "rateText", "RatingDesc", {size.x - 160, 220}, LineLook());
    Place(line.GetGameObject(), {0.5f, 0.5f}, {0, 50}, {size.x - 160, 220});
    const StyledButton rate =
        MakeStringButton(scene, body, "rateButton", "RatingYes", PrimaryButton());
    Place(*rate.object, {0.5f, 0.0f}, {0, 80}, ButtonRegular);
    // GoToMarket reads storeAddress only when pressed, so it does not matter that
    // BindOptionControls sets it after this popup is built. The popup closes only once the address
    // has been passed on for opening; an empty or refused one leaves it showing.
    rate.button->AddListener([&ui] { ui.GoToMarket(); });
    ui._ratePopupObject = popup.object;
    ui._ratePopupPanel = &popup.panel.object->GetTransform();
}

// Builds three popups: the neighbour list, the offer of a video and the arrival of a new
// neighbour. Here they only get their parts and their pointers in ui; no listener is added, and
// BuildPeopleListLayout is called later for the slot template and the bindings.
void BuildPeoplePopups(engine::Scene& scene, engine::Transform& canvas, UIManager& ui) {
    const glm::vec2 listPopup(kListPopupWidth, 1480);
    const StyledPopup list = MakeFieldPopup(scene, canvas, "peopleList", listPopup, "PeopleList");
    engine::Transform& body = *list.panel.body;
    engine::Text& count =
        MakeLabel(scene, body, "_peopleSlotCountText", "", {400, 70},
                  {kLabelFont, Palette::TextSoft, engine::TextAnchor::MiddleLeft, true});
    Place(count.GetGameObject(), {0.0f, 1.0f}, {200, -80}, {400, 70});
    ButtonStyle collectLook = PositiveButton();
    collectLook.size = {360, 110};
    collectLook.fontSize = kLabelFont;
    collectLook.icon = Sprites::Coin;
    collectLook.iconColor = glm::vec4(1.0f);
    const StyledButton collect =
        MakeStringButton(scene, body, "peopleCollectAllButton", "CollectAll", collectLook);
    Place(*collect.object, {1.0f, 1.0f}, {-180, -80}, collectLook.size);
    ShowDisabled(*collect.button);
    // 220 of the height is kept for the count and the collect button, whose lower edge lies 135
    // below the top.
    const glm::vec2 listSize(listPopup.x - 2 * PanelPadding, listPopup.y - 2 * PanelPadding - 220);
    const StyledList rows = MakeScrollList(scene, body, "_peopleListScrollRect", listSize);
    // Anchored to the bottom with half its own height as the offset, the list rests on the body's
    // lower edge, so all the height it gives up is above it.
    Place(*rows.object, {0.5f, 0.0f}, {0, listSize.y * 0.5f}, listSize);
    rows.content->GetGameObject().SetName("_peopleListContent");
    ui._peopleListPopupObject = list.object;
    ui._peopleListPopupPanel = &list.panel.object->GetTransform();
    ui.peopleCollectAllButton = collect.button;
    ui._peopleSlotCountText = &count;
    ui._peopleListScrollRect = rows.scroll;
    ui._peopleListContent = rows.content;

    const glm::vec2 adSize(PopupWidth, 640);
    const StyledPopup ad = MakeFieldPopup(scene, canvas, "peopleRewardAD", adSize, "WatchVideo");
    engine::Text& adLine = MakeStringLabel(scene, *ad.panel.body, "peopleRewardADText",
                                           "PeopleTimeAD", {adSize.x - 160, 200}, LineLook());
    Place(adLine.GetGameObject(), {0.5f, 0.5f}, {0, 50}, {adSize.x - 160, 200});
    ButtonStyle adLook = SecondaryButton();
    adLook.size = ButtonWide;
    adLook.icon = Sprites::Play;
    adLook.labelShadow.a = 0.0f;  // the countdown is rewritten every second
    // MakeButton and not MakeStringButton: a StringChange on this label would compete with the
    // countdown for the text. Here "WatchVideo" is passed as plain text, so it is what the label
    // says until the first rewrite.
    const StyledButton adButton =
        MakeButton(scene, *ad.panel.body, "peopleRewardADButton", "WatchVideo", adLook);
    Place(*adButton.object, {0.5f, 0.0f}, {0, 80}, adLook.size);
    // The label can be used without a null check because the text passed above is not empty, which
    // makes the builder lay one out.
    adButton.label->GetGameObject().SetName("peopleADButtonText");
    adButton.label->Reserve(32);
    ui._peopleRewardADPopupObject = ad.object;
    ui._peopleRewardADPopupPanel = &ad.panel.object->GetTransform();
    ui.peopleRewardADButton = adButton.button;
    ui.peopleADButtonText = adButton.label;

    // The portrait hangs from the top (60 to 460 below it) while the name and speech stand on the
    // bottom (285 to 375 and 60 to 260 above it). A change of the popup's height therefore alters
    // only the gap between portrait and name.
    const glm::vec2 newSize(PopupWidth, 1000);
    const StyledPopup arrival = MakeFieldPopup(scene, canvas, "newPeople", newSize, "NewPeople");
    engine::Transform& card = *arrival.panel.body;
    engine::GameObject& portrait = MakeRect(scene, card, "_newPeopleThumbnailImage");
    Place(portrait, {0.5f, 1.0f}, {0, -260}, {400, 400});
    ui._newPeopleThumbnailImage = &portrait.AddComponent<engine::RawImage>();
    engine::Text& name =
        MakeLabel(scene, card, "_newPeopleNameText", "", {newSize.x - 160, 90}, TitleLabel());
    Place(name.GetGameObject(), {0.5f, 0.0f}, {0, 330}, {newSize.x - 160, 90});
    engine::Text& speech =
        MakeLabel(scene, card, "_newPeopleSpeechText", "", {newSize.x - 160, 200}, LineLook());
    Place(speech.GetGameObject(), {0.5f, 0.0f}, {0, 160}, {newSize.x - 160, 200});
    ui._newPeoplePopupObject = arrival.object;
    ui._newPeoplePopupPanel = &arrival.panel.object->GetTransform();
    ui._newPeopleNameText = &name;
    ui._newPeopleSpeechText = &speech;
}

}  // namespace

// ---- options, shared by the lobby and the stage play
// ---------------------------------------------

namespace Layout {

// One builder serves both option popups, so their switches match and KeepSwitchesInStep can pair
// them. base goes into the names of the parts: "option" gives optionSoundSlider and
// optionCloseButton. Nothing is written to ui; the caller copies the returned pointers into the
// fields of its own popup.
OptionControls MakeOptionPopup(engine::Scene& scene, engine::Transform& canvas,
                               const std::string& base) {
    const glm::vec2 size(PopupWidth, 1160);
    OptionControls made;
    made.popup = MakeFieldPopup(scene, canvas, base, size, "Option");
    engine::Transform& body = *made.popup.panel.body;
    LabelStyle rowLook{FontHeading, Palette::TextDark, engine::TextAnchor::MiddleLeft, true};

    // slider and handle are references to the pointers in made, so the row fills the result
    // itself. y is the offset of the row's middle from the body's top; -90 and -220 with rows 90
    // high leave 40 between them.
    const auto row = [&](const std::string& name, std::string_view id, float y,
                         engine::Slider*& slider, engine::Image*& handle) {
        engine::Text& label =
            MakeStringLabel(scene, body, base + name + "Label", id, {360, 90}, rowLook);
        Place(label.GetGameObject(), {0.0f, 1.0f}, {200, y}, {360, 90});
        const StyledGauge gauge = MakeGauge(scene, body, base + name + "Slider", {260, 90});
        Place(*gauge.object, {1.0f, 1.0f}, {-170, y}, {260, 90});
        // Whole numbers turn the gauge into a two-position switch, off at 0 and on at 1. It starts
        // on, and the knob and handle below have to be drawn to match, since setting the value
        // without notice moves neither.
        gauge.slider->SetWholeNumbers(true);
        gauge.slider->SetValueWithoutNotify(1.0f);
        engine::Image& knob = MakeImage(scene, gauge.object->GetTransform(), base + name + "Knob",
                                        Sprites::Circle, Palette::ButtonNeutral, glm::vec2(80));
        // 45 in from the right end is the on position: on a 260-wide switch the knob's middle is
        // at 215. SlideKnob moves the anchor to the left end and turns the offset to +45, so off
        // is at 45.
        Place(knob.GetGameObject(), {1.0f, 0.5f}, {-45, 0}, glm::vec2(80));
        // The handle must be a direct child of the knob, because SlideKnob moves the handle's
        // parent. Placed under the slider itself, it would make the whole switch jump.
        handle = &MakeImage(scene, knob.GetTransform(), base + name + "Handle", Sprites::Check,
                            Palette::Mint, glm::vec2(48));
        slider = gauge.slider;
    };
    row("Sound", "FX", -90, made.soundSlider, made.soundHandle);
    row("BGM", "BGM", -220, made.bgmSlider, made.bgmHandle);

    engine::Text& language = MakeStringLabel(scene, body, base + "LanguageLabel", "Language",
                                             {size.x - 160, 90}, rowLook);
    Place(language.GetGameObject(), {0.0f, 1.0f}, {(size.x - 160) * 0.5f + 40, -360},
          {size.x - 160, 90});
    // The place in this array is the language code given to SelectContry and also the index in
    // languageMarks, so the order must not change on its own.
    static constexpr std::array<std::string_view, 4> names{"LanguageKorea", "LanguageUSA",
                                                           "LanguageChina", "LanguageJapan"};
    for (int code = 0; code < static_cast<int>(names.size()); ++code) {
        ButtonStyle look = NeutralButton();
        look.size = {360, 120};
        look.fontSize = FontBody;
        const StyledButton button = MakeStringButton(
            scene, body, base + "LanguageButton" + std::to_string(code), names[code], look);
        // Two columns, filled row by row: codes 0 and 1 come at y -490, 2 and 3 at -640, as code /
        // 2 drops the remainder. The columns are 20 apart (380 between middles, 360 wide).
        const float x = code % 2 == 0 ? -190.0f : 190.0f;
        const float y = -490.0f - 150.0f * static_cast<float>(code / 2);
        Place(*button.object, {0.5f, 1.0f}, {x, y}, look.size);
        // code is captured by value, as the loop variable is gone by the time of a press.
        button.button->AddListener([code] {
            if (AppInfomation* app = AppInfomation::Instance()) app->SelectContry(code);
        });
        engine::Image& mark = MakeImage(scene, button.object->GetTransform(),
                                        base + "LanguageMark" + std::to_string(code),
                                        Sprites::Check, Palette::Mint, glm::vec2(56));
        Place(mark.GetGameObject(), {0.0f, 0.5f}, {48, 0}, glm::vec2(56));
        // Each mark starts hidden, so no language looks chosen until code using languageMarks
        // shows one.
        mark.GetGameObject().SetActive(false);
        made.languageMarks.push_back(&mark.GetGameObject());
    }
    return made;
}

}  // namespace Layout

void BuildLobbyPopups(engine::Scene& scene, engine::Transform& canvas, UIManager& ui) {
    BuildStageListPopup(scene, canvas, ui);
    BuildPeoplePopups(scene, canvas, ui);
    BuildChargeEnergyPopup(scene, canvas, ui);
    BuildRatePopup(scene, canvas, ui);

    const OptionControls option = MakeOptionPopup(scene, canvas, "option");
    ui._optionPopupObject = option.popup.object;
    ui._optionPopupPanel = &option.popup.panel.object->GetTransform();
    ui.optionSoundSlider = option.soundSlider;
    ui.optionSoundHandle = option.soundHandle;
    ui.optionBGMSlider = option.bgmSlider;
    ui.optionBGMHandle = option.bgmHandle;
    ui.optionLanguageMarks = option.languageMarks;
    // ShowSwitchHandle indexes this list with the switch's value: 0 gives the cross, 1 the check.
    // The stage play's handles use the same list.
    ui.optionHandleSprites = {std::string(Sprites::Close), std::string(Sprites::Check)};

    // Last: the notice may open over any other popup.
    BuildADNotReadyPopup(scene, canvas, ui);
}

}  // namespace game
