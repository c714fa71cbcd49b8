// Showing the selected location at its level: its props, the sky, the lobby's location texts and
// gauges; switching locations; the location tutorial's opening and end.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Material.h"
#include "engine/routine/Yielders.h"
#include "engine/time/Random.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/DataManager.h"
#include "game/core/GameManager.h"
#include "game/locations/Stage.h"
#include "game/locations/StageProp.h"
#include "game/text/StringManager.h"
#include "game/ui/LobbyTexts.h"
#include "game/ui/LocationSlot.h"
#include "game/ui/UIManager.h"

#include <array>

namespace game {
namespace {

// Props that take the place of an earlier prop of the same location once shown.
struct Replacement {
    // Indices count from 0, so location 2 is the one titled "3.".
    int location;
    int shownProp;
    int hiddenProp;
};
// In each rule the hidden prop has the lower index. StageSetting walks the props upward, so the
// hidden one has been shown already and isn't shown again afterwards. The first rule hides prop 2
// of location 2 when prop 9 appears, which happens at level 10.
constexpr std::array<Replacement, 3> kReplacements{{{2, 9, 2}, {3, 4, 1}, {5, 8, 3}}};

void SetTextIf(engine::Text* text, std::string_view value) {
    if (text) text->SetText(value);
}

void SetGauge(engine::Slider* gauge, int maxLevel, int level) {
    // The range is set before the value, so the value is placed against this location's maximum
    // and not the previous one's.
    if (!gauge) return;
    gauge->SetMaxValue(static_cast<float>(maxLevel));
    gauge->SetValue(static_cast<float>(level));
}

// Without a StringManager the id itself is shown, such as "Stage3".
std::string LocalisedText(const std::string& id) {
    StringManager* strings = StringManager::Instance();
    return strings ? strings->GetString(id) : id;
}

}  // namespace

void GameManager::ChangeLayers(engine::GameObject* go, std::string_view layerName) {
    // A negative number means that no layer has this name. The name is looked up once here, and
    // the overload below carries the number down the tree.
    const int layer = engine::Layers::NameToLayer(layerName);
    if (layer < 0) {
        engine::Log::Warning("no render layer is named '{}'; objects keep their layers", layerName);
        return;
    }
    ChangeLayers(go, layer);
}

// Overwrites the layer of the object and all its descendants, active or not. A subtree that needs
// another layer must therefore get it after its ancestors, as StageSetting does with hidden props.
void GameManager::ChangeLayers(engine::GameObject* go, int layer) {
    if (!go) return;
    go->SetLayer(layer);
    engine::Transform& t = go->GetTransform();
    for (std::size_t i = 0; i < t.ChildCount(); ++i)
        ChangeLayers(&t.GetChild(i).GetGameObject(), layer);
}

// Redraws the lobby from _selectedStage and _stageLevel and changes neither, so callers must set
// those first.
void GameManager::StageSetting() {
    // Started before the check for locations, so the sky changes even when there are none.
    StartRoutine("SkyColorChange", SkyColorChange());
    if (stages.empty()) return;
    const int s = _selectedStage;
    Stage& stage = *stages[s];
    const int level = _stageLevel[s];
    const int maxLevel = stage.maxLevel;
    UIManager* ui = UIManager::Instance();

    if (ui) {
        _stringBuilder.clear();
        // At the top level there is no further upgrade to price; below it, the price is looked up
        // by the current level.
        if (level == maxLevel)
            fmt::format_to(std::back_inserter(_stringBuilder), "MAX");
        else
            fmt::format_to(std::back_inserter(_stringBuilder), "{}",
                           DataManager::Instance().UpgradePrice(s, level));
        SetTextIf(ui->lobbyStageUpgradePriceText, {_stringBuilder.data(), _stringBuilder.size()});
    }

    // All locations go off first, so whichever was shown before needs no tracking.
    for (Stage* location : stages) location->GetGameObject().SetActive(false);
    stage.GetGameObject().SetActive(true);
    // This also puts props that are to stay hidden on "Default"; the loop below moves them back to
    // "Hide", so it has to come after.
    ChangeLayers(&stage.GetGameObject(), "Default");

    for (int k = 0; k < static_cast<int>(stage.levelProp.size()); ++k) {
        engine::GameObject& prop = stage.levelProp[k]->GetGameObject();
        // At level 3, props 0, 1 and 2 are shown and the rest hidden. At level 0 none is shown,
        // and the bare ground is left alone.
        if (k < level) {
            if (k == 0 && stage.basicGround) stage.basicGround->SetActive(false);
            prop.SetActive(true);
            ChangeLayers(&prop, "Default");
            // The list is shared between props to reuse its memory, so it is emptied before the
            // next prop's obstacles are gathered.
            propObstacles.clear();
            prop.GetComponentsInChildren<engine::NavMeshObstacle>(propObstacles);
            for (engine::NavMeshObstacle* obstacle : propObstacles) obstacle->SetCarving(true);
            ApplyPropReplacement(s, k);
        } else {
            prop.SetActive(false);
            ChangeLayers(&prop, "Hide");
        }
    }

    if (ui) {
        const std::string title =
            fmt::format("{}. {}", s + 1, LocalisedText(fmt::format("Stage{}", s + 1)));
        SetTextIf(ui->lobbyStageTitleText, title);
        SetTextIf(ui->lobbyStageInfoTitleText, title);
        // With fewer sprites than locations, the thumbnail keeps its previous picture.
        if (ui->lobbyStageInfoThumbnail &&
            s < static_cast<int>(ui->locationThumbnailSprites.size()))
            ui->lobbyStageInfoThumbnail->sprite = ui->locationThumbnailSprites[s];
        FormatLevel(_stringBuilder, level);
        // A view into _stringBuilder, valid until the buffer is written again; both level texts
        // must be set before that.
        const std::string_view levelText(_stringBuilder.data(), _stringBuilder.size());
        SetTextIf(ui->lobbyStageLevelText, levelText);
        SetTextIf(ui->lobbyStageInfoLevelText, levelText);
        SetGauge(ui->lobbyStageLevelGauge, maxLevel, level);
        SetGauge(ui->lobbyStageInfoLevelGauge, maxLevel, level);
        // Sprite 1 is for a full gauge, sprite 0 for any lower level.
        const std::string& gaugeSprite = ui->lobbyStageLevelGaugeSprites[level == maxLevel ? 1 : 0];
        if (ui->lobbyStageLevelGaugeImage) ui->lobbyStageLevelGaugeImage->sprite = gaugeSprite;
        if (ui->lobbyStageInfoLevelGaugeImage)
            ui->lobbyStageInfoLevelGaugeImage->sprite = gaugeSprite;
        ui->StageCorrectSetting();
    }
    // Raised last, so listeners find the props, layers and texts already in place. With no
    // locations it isn't raised, as the method has returned by then.
    StageChange.Invoke();
}

void GameManager::ApplyPropReplacement(int location, int shownProp) {
    for (const Replacement& rule : kReplacements) {
        if (rule.location != location || rule.shownProp != shownProp) continue;
        const Stage& stage = *stages[location];
        // A rule may name a prop that this location lacks; it is skipped so the index stays in
        // range.
        if (rule.hiddenProp >= static_cast<int>(stage.levelProp.size())) continue;
        engine::GameObject& hidden = stage.levelProp[rule.hiddenProp]->GetGameObject();
        hidden.SetActive(false);
        ChangeLayers(&hidden, "Hide");
    }
}

// Draws at random until the colour differs from the one the sky had at the start, so a change is
// visible. Does nothing without a sky material or colours.
engine::Routine GameManager::SkyColorChange() {
    if (!skyBox || skyColor.empty()) co_return;
    const glm::vec4 previous = skyBox->GetColor("_Color1");
    for (;;) {
        const Color32& picked =
            skyColor[engine::Random::Range(0, static_cast<int>(skyColor.size()))];
        // Bytes become fractions: 255 turns into 1.0 and 51 into 0.2.
        const glm::vec4 current(picked.r / 255.0f, picked.g / 255.0f, picked.b / 255.0f,
                                picked.a / 255.0f);
        if (current != previous) {
            skyBox->SetColor("_Color1", current);
            co_return;
        }
        // After drawing the same colour again it waits a frame, so repeated misses can't hold up
        // the current one.
        co_await engine::WaitForNextFrame{};
    }
}

void GameManager::StageSelect(int index) {
    if (index == _selectedStage) return;
    // Checked before the tutorial step, so a bad index can't end the tutorial.
    if (index < 0 || index >= GetStageCount()) {
        engine::Log::Warning("location {} was chosen, but there are only {}; nothing changes",
                             index, GetStageCount());
        return;
    }
    if (isLocationTutorial) {
        if (_selectedStage != 0 || index != 1) return;  // the tutorial accepts only this step
        // The tutorial step is the move from location 0 to 1. It ends here, ahead of the switch,
        // so the redraw below runs with the tutorial flag already down.
        EndLocationTutorial();
    }
    // StageSetting reads the selected index, so it has to be stored first.
    SetSelectedStage(index);
    StageSetting();
    if (UIManager* ui = UIManager::Instance()) {
        ui->LocationListSetting();
        ui->OpenStageListPopup();  // closes the list the choice was made in
    }
}

// Opens once the first location is at its top level and still selected. The saved key is written
// by EndLocationTutorial, so a tutorial that was left unfinished can open again. The check for an
// empty list must stay ahead of the uses of index 0.
bool GameManager::LocationTutorialCanOpen() const {
    return _selectedStage == 0 && !stages.empty() && _stageLevel[0] == stages[0]->maxLevel &&
           !engine::Prefs::Current().HasKey("LocationTutorial") && !isPeopleTutorial;
}

void GameManager::OpenLocationTutorial() {
    // Set even when there is no UI to show; from here StageSelect refuses every change except 0 to
    // 1.
    isLocationTutorial = true;
    UIManager* ui = UIManager::Instance();
    if (!ui || !ui->tutorialBackground) return;
    ui->tutorialBackground->SetActive(true);
    if (ui->locationListButtonTransform) {
        // The button moves under the tutorial background, so it belongs to that overlay and not to
        // its former parent while the tutorial runs.
        ui->locationListButtonTransform->SetParent(&ui->tutorialBackground->GetTransform(), true);
        ui->locationListButtonTransform->SetSiblingIndex(1);
    }
    if (engine::GameObject* arrow = ui->locationListGuideArrow) {
        arrow->SetActive(true);
        engine::Transform& t = arrow->GetTransform();
        // The arrow swings between its present x and 20 units further, one second each way: from
        // 100 to 120 and back.
        engine::Tweens::LocalMoveX(t, t.LocalPosition().x + 20.0f, 1.0f)
            .SetLoops(-1, engine::LoopType::Yoyo);
    }
}

void GameManager::EndLocationTutorial() {
    isLocationTutorial = false;
    UIManager* ui = UIManager::Instance();
    if (ui && ui->locationSelectGuideArrow) {
        // The arrow's tween is stopped before it is hidden, so nothing keeps moving a hidden
        // arrow.
        engine::Tweens::Kill(&ui->locationSelectGuideArrow->GetTransform());
        ui->locationSelectGuideArrow->SetActive(false);
    }
    // Slot 1 is the location the tutorial asked for; the size check covers a list that hasn't been
    // filled that far.
    if (ui && ui->LocationSlotList().size() > 1) ui->LocationSlotList()[1]->ReturnVisitButton();
    if (ui && ui->tutorialBackground) ui->tutorialBackground->SetActive(false);
    // Saved whether or not the UI exists, so LocationTutorialCanOpen answers false from now on.
    engine::Prefs::Current().SetInt("LocationTutorial", 1);
}

}  // namespace game
