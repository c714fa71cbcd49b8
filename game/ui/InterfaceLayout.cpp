// The interface in drawing order, and the pieces every screen is made of.
#include "game/ui/InterfaceLayout.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Popup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprites.h"
#include "game/core/GameManager.h"
#include "game/play/StagePlayControls.h"
#include "game/text/StringChange.h"
#include "game/ui/UIManager.h"

namespace game {

using namespace Style;

// The order of the calls matters beyond drawing. BindOptionControls reads the slider pointers the
// popup builders left in ui and finds the close buttons by name in the scene; run before them, it
// would leave the switches and crosses unbound.
void BuildInterfaceLayout(engine::Scene& scene, engine::Transform& canvas, UIManager& ui) {
    ui.canvasTransform = canvas.Rect();
    BuildStagePlayScreen(scene, canvas, ui);
    BuildScreenShotScreen(scene, canvas, ui);
    BuildLobbyScreen(scene, canvas, ui);
    BuildLobbyPopups(scene, canvas, ui);
    BuildStagePlayPopups(scene, canvas, ui);
    BindOptionControls(scene, ui);
    BuildTutorialOverlay(scene, canvas, ui);
    BuildPeopleListLayout(scene, ui);
    // Both objects are found by the names their builders gave them, so renaming one there drops
    // the whole binding without a message, the lobby's refill button included. Each object found
    // must carry a Button.
    engine::GameObject* energy = scene.FindByName("lobbyEnergyButton");
    engine::GameObject* video = scene.FindByName("chargeEnergyVideoButton");
    if (energy && video)
        BindEnergyControls(ui, *energy->GetComponent<engine::Button>(),
                           *video->GetComponent<engine::Button>());
    // Needs the GameManager to exist already: with none, the stage play's controls stay unbound,
    // as nothing here tries again.
    if (GameManager* gm = GameManager::Instance()) BindStagePlayControls(scene, ui, *gm);
}

// The energy counter opens the charge-energy popup; both video buttons ask for the refill video.
// The video pacing makes the lobby's one usable or not, once a second.
void BindEnergyControls(UIManager& ui, engine::Button& lobbyEnergyButton,
                        engine::Button& chargeEnergyVideoButton) {
    // Captures nothing and asks for the manager on each press, so the buttons do not depend on one
    // particular manager staying alive.
    const auto chargeEnergyAD = [] {
        if (GameManager* gm = GameManager::Instance()) gm->ChargeEnergyAD();
    };
    lobbyEnergyButton.AddListener([&ui] { ui.OpenChargeEnergyPopup(); });
    chargeEnergyVideoButton.AddListener(chargeEnergyAD);
    if (ui.lobbyChargeEnergyButton) ui.lobbyChargeEnergyButton->AddListener(chargeEnergyAD);
}

namespace Layout {

engine::Image& MakeListRowFace(engine::Scene& scene, engine::Transform& content, std::string name,
                               glm::vec2 size) {
    engine::GameObject& root = MakeRect(scene, content, std::move(name));
    Place(root, kTop, {0, -130}, size);
    engine::Image& face = root.AddComponent<engine::Image>();
    face.sprite = engine::Sprites::Rounded;
    face.color = Palette::Row;
    return face;
}

// Visibility is set in three places that have to agree: alpha, raycasts and the active state. Code
// that shows a screen built hidden must turn back all three; activating the object alone leaves it
// at alpha 0.
engine::CanvasGroup& MakeScreen(engine::Scene& scene, engine::Transform& canvas, std::string name,
                                bool shown) {
    engine::GameObject& object = MakeRect(scene, canvas, std::move(name));
    Fill(object);
    engine::CanvasGroup& group = object.AddComponent<engine::CanvasGroup>();
    group.SetAlpha(shown ? 1.0f : 0.0f);
    group.blocksRaycasts = shown;
    object.SetActive(shown);
    return group;
}

// With base "rate" the names become _ratePopupObject, _ratePopupPanel and rateCloseButton;
// RouteClose finds crosses by the last form. MakePopup gets an empty title because the title here
// is a StringChange label; an empty titleId leaves the panel without a tab.
StyledPopup MakeFieldPopup(engine::Scene& scene, engine::Transform& canvas, const std::string& base,
                           glm::vec2 panelSize, std::string_view titleId) {
    StyledPopup popup = MakePopup(scene, canvas, "_" + base + "PopupObject", panelSize, "");
    popup.panel.object->SetName("_" + base + "PopupPanel");
    popup.close.object->SetName(base + "CloseButton");
    if (!titleId.empty()) {
        // The tab over the panel's top edge, as MakePanel draws titled panels.
        engine::Transform& panel = popup.panel.object->GetTransform();
        // 64% of the panel's width, at most 640: a 900-wide panel gets a 576-wide tab, a 1000-wide
        // one reaches the limit.
        const glm::vec2 tabSize(std::min(panelSize.x * 0.64f, 640.0f), 112.0f);
        engine::Image& tab =
            MakeImage(scene, panel, "Tab", engine::Sprites::Pill, Palette::PanelTab, tabSize);
        tab.raycastTarget = false;
        Place(tab.GetGameObject(), {0.5f, 1.0f}, glm::vec2(0.0f), tabSize);
        MakeStringLabel(scene, tab.GetTransform(), base + "Title", titleId, tabSize - 40.0f,
                        HeadingLabel());
    }
    return popup;
}

engine::Text& MakeStringLabel(engine::Scene& scene, engine::Transform& parent, std::string name,
                              std::string_view id, glm::vec2 size, const LabelStyle& style) {
    engine::Text& label = MakeLabel(scene, parent, std::move(name), "", size, style);
    label.GetGameObject().AddComponent<StringChange>().id = std::string(id);
    return label;
}

StyledButton MakeStringButton(engine::Scene& scene, engine::Transform& parent, std::string name,
                              std::string_view id, const ButtonStyle& style) {
    // A placeholder label makes the builder lay one out; the table's text replaces it.
    StyledButton button = MakeButton(scene, parent, std::move(name), id, style);
    if (button.label) button.label->GetGameObject().AddComponent<StringChange>().id = id;
    // The shadow is a text of its own; without its own StringChange it would keep showing the raw
    // id behind the translated label.
    if (button.labelShadow)
        button.labelShadow->GetGameObject().AddComponent<StringChange>().id = id;
    return button;
}

void ShowDisabled(engine::Button& button) {
    // Only the flag changes and listeners stay in place; whoever binds the control has to set it
    // true again.
    button.interactable = false;
}

}  // namespace Layout
}  // namespace game
