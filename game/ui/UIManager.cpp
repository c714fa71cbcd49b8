// The interface manager's own work: its first frame (the location list, the gold, the muted
// sliders, the welcome banner), the location list and the target rows kept in step with the
// selected location, the language marks, and the location list and video notice popups.
#include "game/ui/UIManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Popup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/locations/Stage.h"
#include "game/sound/SoundManager.h"
#include "game/text/AppInfomation.h"
#include "game/text/StringManager.h"
#include "game/ui/LobbyTexts.h"
#include "game/ui/LocationSlot.h"

#include <iterator>

namespace game {
namespace {

// Height of one slot of the location and neighbour lists, in canvas units.
constexpr float kSlotHeight = 260.0f;
// Gap between the middles of two target (or stamp) slots in a row.
constexpr float kRowSpacing = 190.0f;

// Used three times in PlayWelcome: as the length of the entering move, as the length of the
// leaving move, and inside the delay before leaving. Changing it keeps the three in step.
constexpr float kWelcomeSlideSeconds = 1.0f;
constexpr float kWelcomeStaySeconds = 1.0f;

void PlayButtonSound() {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayOneShotFX(sound->buttonFX);
}

// Sprite `index` of a scene-given list; the list keeps what it has when the scene gave too few.
void SetSprite(engine::Image* image, const std::vector<std::string>& sprites, std::size_t index) {
    if (!image) return;
    // A null image is skipped silently, since a scene may leave it out, while a short or empty
    // list is logged and the image keeps its current sprite.
    if (index < sprites.size()) {
        image->sprite = sprites[index];
        return;
    }
    engine::Log::Warning("a sprite list holds {} sprites, sprite {} was asked for; kept '{}'",
                         sprites.size(), index, image->sprite);
}

void SetActive(engine::GameObject* object, bool active) {
    if (object) object->SetActive(active);
}

// Takes any component and switches the whole object that carries it. A GameObject pointer picks
// the plain overload above, so both kinds of field can be passed, null included.
template <class T>
void SetActive(T* component, bool active) {
    if (component) component->GetGameObject().SetActive(active);
}

// The language buttons' index of the language whose text is shown: the code itself for the four
// languages of the table, the language of the same column for any other ("other" reads English).
int MarkIndexOf(const AppInfomation& app) {
    // The range test and the loop below both count from Korea to Japan, so those enumerators must
    // stay consecutive and in the order of the language buttons.
    const int code = static_cast<int>(app.countryCode);
    if (code >= static_cast<int>(CountryCode::Korea) &&
        code <= static_cast<int>(CountryCode::Japan))
        return code;
    // For a code outside that range, the first language that shares the text column in use
    // supplies the index. If none shares it, the USA mark is the fallback.
    for (int language = static_cast<int>(CountryCode::Korea);
         language <= static_cast<int>(CountryCode::Japan); ++language)
        if (AppInfomation::ColumnOf(static_cast<CountryCode>(language)) == app.countryIndex)
            return language;
    return static_cast<int>(CountryCode::USA);
}

// Hides every mark before showing one, so at most one is left on whatever was shown before. An
// index outside the list leaves them all hidden.
void MarkOne(const std::vector<engine::GameObject*>& marks, int index) {
    for (engine::GameObject* mark : marks) SetActive(mark, false);
    if (index >= 0 && index < static_cast<int>(marks.size())) SetActive(marks[index], true);
}

void ShowMuted(engine::Slider* slider, engine::Image* handle,
               const std::vector<std::string>& sprites) {
    // Without notifying: the change handlers would play the button sound at start.
    if (slider) slider->SetValueWithoutNotify(0.0f);
    // A silent change runs no handler, so the handle's sprite has to be brought in line with the
    // value 0 here.
    UIManager::ShowSwitchHandle(handle, sprites, 0.0f);
}

}  // namespace

// ---- life cycle -------------------------------------------------------------------------------

void UIManager::OnEnable() {
    // These events belong to the classes, not to an instance, so each Add needs its matching
    // Remove in OnDisable; otherwise an event would still call into a manager that is disabled or
    // gone.
    GameManager::GoldChange.Add(engine::Delegate::Bind<&UIManager::GoldChange>(this));
    GameManager::ScreenShotEnd.Add(engine::Delegate::Bind<&UIManager::ScreenShotEnd>(this));
    AppInfomation::LanguageChanged.Add(engine::Delegate::Bind<&UIManager::LanguageMarkInit>(this));
    // The language was set before this manager could listen.
    LanguageMarkInit();
}

// Builds each delegate again from the same method and the same `this`, which is how Remove finds
// the one added in OnEnable. An event added there has to be removed here too.
void UIManager::OnDisable() {
    GameManager::GoldChange.Remove(engine::Delegate::Bind<&UIManager::GoldChange>(this));
    GameManager::ScreenShotEnd.Remove(engine::Delegate::Bind<&UIManager::ScreenShotEnd>(this));
    AppInfomation::LanguageChanged.Remove(
        engine::Delegate::Bind<&UIManager::LanguageMarkInit>(this));
}

void UIManager::Start() {
    GameManager* gm = GameManager::Instance();
    if (gm && stageTimerGauge) {
        // The stage time becomes both the maximum and the value, so the gauge starts full. The
        // maximum goes first, so that the value is within range when it is set.
        stageTimerGauge->SetMaxValue(static_cast<float>(gm->stageTime));
        stageTimerGauge->SetValue(static_cast<float>(gm->stageTime));
    }
    // Slots have to exist before LocationListSetting runs, because it only fills those already in
    // _locationSlotList.
    BuildLocationList();
    LocationListSetting();
    BuildPeopleList();
    StartRoutine("PeopleRewardCheck", PeopleRewardCheck());
    GoldChange();
    ShowMutedSliders();
    PlayWelcome();
}

// Makes one slot per stage by copying the pattern slot, and gives up without the manager, the
// pattern or the content. It appends to _locationSlotList and does not clear it, so it is meant to
// run once, from Start.
void UIManager::BuildLocationList() {
    GameManager* gm = GameManager::Instance();
    if (!gm || !_locationSlot || !_locationListContent) return;
    engine::Scene& scene = GetGameObject().GetScene();
    for (int i = 0; i < gm->GetStageCount(); ++i) {
        engine::GameObject& copy = scene.Instantiate(_locationSlot->GetGameObject(),
                                                     &_locationListContent->GetTransform());
        copy.SetName(fmt::format("LocationSlot{}", i + 1));
        copy.SetActive(true);
        LocationSlot* slot = copy.GetComponent<LocationSlot>();
        if (slot->locationVisitButton) {
            // `i` is captured by value, so each button keeps its own stage index. That index
            // counts from 0, while the object names count from 1: LocationSlot1 selects stage 0.
            slot->locationVisitButton->AddListener([gm, i] { gm->StageSelect(i); });
            // Numbered like the slot, so a script can press the visit button of one location.
            slot->locationVisitButton->GetGameObject().SetName(
                fmt::format("locationVisitButton{}", i + 1));
        }
        // Slots hang from the content's top, one under the other.
        if (engine::RectTransform* rect = copy.GetTransform().Rect())
            rect->SetAnchoredPosition({0.0f, -kSlotHeight * (static_cast<float>(i) + 0.5f)});
        // Pushed in stage order, so an index into _locationSlotList is also the stage index.
        // LocationListSetting and the tutorial methods rely on this.
        _locationSlotList.push_back(slot);
        // The first slot replaces whatever size the content had in the scene and the later ones
        // add to it: three slots give 260, 520, then 780. Slot middles lie at -130, -390 and -650,
        // so the last slot ends exactly at the content's lower edge.
        if (i == 0)
            _locationListContent->sizeDelta = {0.0f, kSlotHeight};
        else
            _locationListContent->sizeDelta.y += kSlotHeight;
    }
}

// Only muted channels are touched; the sliders of an audible one keep their values. Each channel
// has two sliders, one in each options popup, and both are set so that they agree.
void UIManager::ShowMutedSliders() {
    SoundManager* sound = SoundManager::Instance();
    if (!sound || optionHandleSprites.empty()) return;
    if (sound->FXMute()) {
        ShowMuted(optionSoundSlider, optionSoundHandle, optionHandleSprites);
        ShowMuted(gameOptionSoundSlider, gameOptionSoundHandle, optionHandleSprites);
    }
    if (sound->BGMMute()) {
        ShowMuted(optionBGMSlider, optionBGMHandle, optionHandleSprites);
        ShowMuted(gameOptionBGMSlider, gameOptionBGMHandle, optionHandleSprites);
    }
}

// The banner enters in 1 s, stays 1 s and leaves in 1 s; the play button waits for it.
void UIManager::PlayWelcome() {
    // Hidden before anything else. Both ways out of this method lead to WelcomeEnd, which decides
    // whether the button comes back; without a banner that happens at once.
    SetActive(gamePlayButton, false);
    if (!_welcome || !_welcomeImageTransform) {
        WelcomeEnd();
        return;
    }
    const float width = canvasTransform ? canvasTransform->Size().x : 1080.0f;
    _welcome->SetActive(true);
    engine::Transform& banner = *_welcomeImageTransform;
    // The banner starts one canvas width to the left, stops in the middle and leaves one width to
    // the right: -1080, 0, 1080 when there is no canvas to measure.
    banner.SetLocalPosition({-width, 0.0f, 0.0f});
    engine::Tweens::LocalMoveX(banner, 0.0f, kWelcomeSlideSeconds);
    // Both moves are created at the same moment, so this delay counts from the start of the
    // entrance, not from its end. It is 1 + 1 = 2 s: the banner rests from second 1 to second 2,
    // and WelcomeEnd runs at second 3.
    engine::Tweens::LocalMoveX(banner, width, kWelcomeSlideSeconds)
        .SetDelay(kWelcomeSlideSeconds + kWelcomeStaySeconds)
        .OnComplete([this] { WelcomeEnd(); });
}

void UIManager::WelcomeEnd() {
    SetActive(_welcome, false);
    // An upgrade, a stage play or a neighbour's card that began meanwhile keeps the button away.
    const GameManager* gm = GameManager::Instance();
    // Without a manager nothing counts as busy, so the play button still returns.
    const bool lobbyBusy = gm && (gm->_isUpgrade || gm->_isStart);
    if (!lobbyBusy && !IsPeopleInfoPopupOpen()) SetActive(gamePlayButton, true);
}

// ---- location list ----------------------------------------------------------------------------

void UIManager::LocationListSetting() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    // Taking the smaller count keeps the index valid for both the slots and the stages, also when
    // BuildLocationList returned early and left no slots.
    const int count = std::min(static_cast<int>(_locationSlotList.size()), gm->GetStageCount());
    for (int i = 0; i < count; ++i) {
        LocationSlot& slot = *_locationSlotList[i];
        const int n = i + 1;
        // One location past ClearStage() is open as well. With ClearStage() at 0, indexes 0 and 1
        // are open and index 2 is the first locked one.
        const bool locked = i > gm->ClearStage() + 1;
        if (locked) {
            if (slot.locationTitleText) slot.locationTitleText->SetText("?????");
            if (slot.locationLevelText) slot.locationLevelText->SetText(LockedLocationLevel());
            SetActive(slot.locationVisitButton, false);
            SetActive(slot.locationLevelGauge, false);
            SetActive(slot.locationThumbnail, false);
            // The slot sprite lists share one order: 0 for a location at its top level, 1 for an
            // open one below it, 2 for a locked one. The gauge lists are only read at 0 and 1,
            // because a locked slot hides its gauge.
            SetSprite(slot.locationSlotImage, _locationSlotSprites, 2);
            SetSprite(slot.locationThumbnailSlotImage, _locationThumbnailSlotSprites, 2);
        } else {
            const Stage& stage = *gm->stages[i];
            const int level = gm->StageLevel()[i];
            StringManager* strings = StringManager::Instance();
            const std::string stageId = fmt::format("Stage{}", n);
            // Without a string manager the title falls back to the text id itself, for example "1.
            // Stage1".
            if (slot.locationTitleText)
                slot.locationTitleText->SetTextFormat(
                    "{}. {}", n, strings ? strings->GetStringView(stageId) : stageId);
            FormatLocationReward(_stringBuilder, stage.maxLevel, gm->plusPeopleListStep);
            if (slot.locationLevelText)
                slot.locationLevelText->SetText({_stringBuilder.data(), _stringBuilder.size()});
            SetActive(slot.locationVisitButton, true);
            if (slot.locationVisitButton) {
                // The cast yields null when the button's target is not an image, and SetSprite
                // then skips it. Every open slot gets the unselected face here; the selected one
                // is changed after the loop.
                auto* face = dynamic_cast<engine::Image*>(slot.locationVisitButton->targetGraphic);
                SetSprite(face, _locationSlotButtonSprites, 0);
            }
            SetActive(slot.locationLevelGauge, true);
            if (slot.locationLevelGauge) {
                slot.locationLevelGauge->SetMaxValue(static_cast<float>(stage.maxLevel));
                slot.locationLevelGauge->SetValue(static_cast<float>(level));
            }
            // Checked here rather than through SetSprite, so a location without its own thumbnail
            // keeps the pattern's picture and logs no warning.
            if (slot.locationThumbnail && i < static_cast<int>(locationThumbnailSprites.size()))
                slot.locationThumbnail->sprite = locationThumbnailSprites[i];
            SetActive(slot.locationThumbnail, true);
            const std::size_t look = level == stage.maxLevel ? 0 : 1;
            SetSprite(slot.locationSlotImage, _locationSlotSprites, look);
            SetSprite(slot.locationLevelGaugeImage, _locationLevelGaugeSprites, look);
            SetSprite(slot.locationLevelGaugeBackgroundImage, _locationLevelGaugeBackgroundSprites,
                      look);
            SetSprite(slot.locationThumbnailSlotImage, _locationThumbnailSlotSprites, look);
        }
        // Cleared on every slot, locked or open, so the mark of the previous selection goes away
        // before the new one is set below.
        SetActive(slot.locationSelectedMarkObject, false);
    }
    const int selected = gm->SelectedStage();
    // A selection outside the filled slots leaves the list with no mark and no highlighted button.
    if (selected < 0 || selected >= count) return;
    LocationSlot& slot = *_locationSlotList[selected];
    if (slot.locationVisitButton) {
        auto* face = dynamic_cast<engine::Image*>(slot.locationVisitButton->targetGraphic);
        SetSprite(face, _locationSlotButtonSprites, 1);
    }
    SetActive(slot.locationSelectedMarkObject, true);
}

// ---- target rows ------------------------------------------------------------------------------

void UIManager::StageCorrectSetting() {
    // Fits both target rows to the selected stage. Rows grow by copying their first slot, hence
    // the check that neither is empty, and surplus slots are hidden, not destroyed. With 3 slots
    // and 5 wanted, two are copied; if the next stage wants 2, indexes 2 to 4 are hidden and kept
    // for later.
    GameManager* gm = GameManager::Instance();
    if (!gm || gm->stages.empty() || correctTransforms.empty() || clearCorrectTransforms.empty())
        return;
    const int wanted = gm->stages[gm->SelectedStage()]->maxCorrect;
    engine::Scene& scene = GetGameObject().GetScene();
    // Gives the size as int, because std::max needs both arguments of one type and `wanted` is an
    // int.
    const auto size = [](const auto& row) { return static_cast<int>(row.size()); };

    for (int i = 0; i < std::max(wanted, size(correctTransforms)); ++i) {
        if (i >= size(correctTransforms)) {
            engine::Transform& pattern = *correctTransforms[0];
            engine::Transform& copy =
                scene.Instantiate(pattern.GetGameObject(), pattern.Parent()).GetTransform();
            correctTransforms.push_back(&copy);
            // The icon must be the slot's first child. The transform, object and image lists grow
            // together with the slot list, so one index means the same slot in all of them.
            engine::Transform& icon = copy.GetChild(0);
            correctIconTransforms.push_back(&icon);
            correctIconObjects.push_back(&icon.GetGameObject());
            correctIconImages.push_back(icon.GetGameObject().GetComponent<engine::Image>());
        }
        // Entries below the count are shown again: a row that shrank and grows keeps up.
        correctTransforms[i]->GetGameObject().SetActive(i < wanted);
    }
    for (int i = 0; i < std::max(wanted, size(clearCorrectTransforms)); ++i) {
        if (i >= size(clearCorrectTransforms)) {
            engine::Transform& pattern = *clearCorrectTransforms[0];
            engine::Transform& copy =
                scene.Instantiate(pattern.GetGameObject(), pattern.Parent()).GetTransform();
            clearCorrectTransforms.push_back(&copy);
            clearCorrectIconTransforms.push_back(&copy.GetChild(0));
            clearCorrectIconObjects.push_back(&copy.GetChild(0).GetGameObject());
            // In this row the second child is the particle object, so the pattern slot needs its
            // children in this order: icon, then particles.
            clearCorrectParticle.push_back(&copy.GetChild(1).GetGameObject());
        }
        clearCorrectTransforms[i]->GetGameObject().SetActive(i < wanted);
    }
    // Done after both loops, when every wanted slot exists; the positions depend on the number
    // shown, so older slots move too.
    ArrangeRow(correctTransforms, wanted);
    ArrangeRow(clearCorrectTransforms, wanted);
}

// The shown slots of a row stand side by side, centred on their parent.
void UIManager::ArrangeRow(const std::vector<engine::Transform*>& row, int shown) const {
    // Half the row's width to the left of the middle. Three slots stand at -190, 0 and 190, four
    // at -285, -95, 95 and 285. With none shown, the loop does not run.
    const float first = -kRowSpacing * static_cast<float>(shown - 1) * 0.5f;
    for (int i = 0; i < shown && i < static_cast<int>(row.size()); ++i) {
        if (engine::RectTransform* rect = row[i]->Rect())
            rect->SetAnchoredPosition({first + kRowSpacing * static_cast<float>(i), 0.0f});
    }
}

// ---- language marks ---------------------------------------------------------------------------

void UIManager::LanguageMarkInit() {
    const AppInfomation* app = AppInfomation::Instance();
    const int index = app ? MarkIndexOf(*app) : static_cast<int>(CountryCode::USA);
    MarkOne(optionLanguageMarks, index);
    MarkOne(gameOptionLanguageMarks, index);
}

// ---- popups -----------------------------------------------------------------------------------

void UIManager::OpenADNotReadyPopup() {
    if (_adNotReadyPopupObject && _adNotReadyPopupPanel)
        engine::TogglePopup(*_adNotReadyPopupObject, *_adNotReadyPopupPanel);
}

// Opens the list or closes it when it is already open. Presses are ignored while the panel is
// still scaling and during an upgrade, and the button sound comes only after these checks, so an
// ignored press is silent.
void UIManager::OpenStageListPopup() {
    if (!_stageListPopupObject || !_stageListPopupPanel) return;
    GameManager* gm = GameManager::Instance();
    if (engine::Tweens::IsTweening(_stageListPopupPanel) || (gm && gm->_isUpgrade)) return;
    // The tutorial's step is the lifted visit button: closing under it would leave the button
    // and its arrow floating over the lobby, so the list stays until that town is visited.
    if (_stageListPopupObject->ActiveSelf() && SecondVisitButtonLifted()) return;
    PlayButtonSound();
    if (_stageListPopupObject->ActiveSelf()) {
        engine::ClosePopup(*_stageListPopupObject, *_stageListPopupPanel);
        return;
    }
    const bool tutorial = gm && gm->SelectedStage() == 0 && gm->isLocationTutorial;
    if (tutorial) {
        // The tutorial step that pointed at the list button is over once the list opens, so the
        // button goes under the lobby canvas and its arrow is stopped and hidden.
        if (locationListButtonTransform && _lobbyCanvas)
            locationListButtonTransform->SetParent(&_lobbyCanvas->GetTransform(), true);
        if (locationListGuideArrow) {
            // Ended before the arrow is hidden, so no tween goes on moving an arrow nobody sees.
            engine::Tweens::Kill(&locationListGuideArrow->GetTransform());
            locationListGuideArrow->SetActive(false);
        }
    }
    // Shrunk to nothing before the popup is activated; otherwise the panel could show at full size
    // before the tween begins.
    _stageListPopupPanel->SetLocalScale(glm::vec3(0.0f));
    _stageListPopupObject->SetActive(true);
    // The next tutorial step waits for the full scale, because the visit button inside the panel
    // is only then at its final place and size. The tutorial state is read again, as it may have
    // changed during the tween.
    engine::Tweens::Scale(*_stageListPopupPanel, 1.0f, engine::PopupSeconds).OnComplete([this] {
        const GameManager* manager = GameManager::Instance();
        if (manager && manager->SelectedStage() == 0 && manager->isLocationTutorial)
            PointAtSecondLocation();
    });
}

// Reads the state from the button's parent instead of keeping a flag, so it follows
// PointAtSecondLocation by itself. Once isLocationTutorial is off the answer is false, wherever
// the button hangs.
bool UIManager::SecondVisitButtonLifted() const {
    const GameManager* gm = GameManager::Instance();
    if (!gm || !gm->isLocationTutorial || !tutorialBackground || _locationSlotList.size() < 2)
        return false;
    const engine::Button* visit = _locationSlotList[1]->locationVisitButton;
    return visit && visit->GetTransform().Parent() == &tutorialBackground->GetTransform();
}

// Lifts the second location's visit button onto the tutorial overlay and aims the arrow at it.
void UIManager::PointAtSecondLocation() {
    // Scrolls before the button is lifted: once under the overlay, the button no longer moves with
    // the list.
    if (_locationListScrollRect) _locationListScrollRect->SetVerticalNormalizedPosition(1.0f);
    if (_locationSlotList.size() < 2 || !tutorialBackground) return;
    engine::Button* visit = _locationSlotList[1]->locationVisitButton;
    if (!visit) return;
    engine::Transform& overlay = tutorialBackground->GetTransform();
    engine::Transform& button = visit->GetTransform();
    button.SetParent(&overlay, true);
    // BuildTutorialOverlay makes the hint text first, so index 1 puts the button right after it
    // and ahead of the guide arrows.
    button.SetSiblingIndex(1);
    if (!locationSelectGuideArrow) return;
    engine::Transform& arrow = locationSelectGuideArrow->GetTransform();
    // Hung under the button for a moment so that -150 is measured from the button, then moved to
    // the overlay to be its sibling. The arrow was built turned by 90 degrees, so from the left it
    // points at the button.
    arrow.SetParent(&button, false);
    arrow.SetLocalPosition({-150.0f, 0.0f, 0.0f});
    arrow.SetParent(&overlay, true);
    locationSelectGuideArrow->SetActive(true);
    // The start is read after the last change of parent, so the swing is in overlay units: 20 to
    // the left and back, one second each way. It repeats without end until something kills it.
    engine::Tweens::LocalMoveX(arrow, arrow.LocalPosition().x - 20.0f, 1.0f)
        .SetLoops(-1, engine::LoopType::Yoyo);
}

}  // namespace game
