// The game scene's interface, screen by screen: the lobby, the stage play display and the
// screen-shot screen, each a canvas group, with every popup and the tutorial overlay above them.
// Each builder sets the interface manager's fields it makes; objects carry their field's name,
// so tests and scripts find them by it.
#pragma once

#include "game/ui/Style.h"

#include <string>
#include <vector>

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class Slider;
class Scene;
class Transform;
}  // namespace engine

namespace game {

class UIManager;

// The whole interface under the canvas, in drawing order.
void BuildInterfaceLayout(engine::Scene& scene, engine::Transform& canvas, UIManager& ui);

// ---- screens (one file each) -----------------------------------------------------------------
void BuildLobbyScreen(engine::Scene& scene, engine::Transform& canvas, UIManager& ui);
void BuildStagePlayScreen(engine::Scene& scene, engine::Transform& canvas, UIManager& ui);
void BuildScreenShotScreen(engine::Scene& scene, engine::Transform& canvas, UIManager& ui);
// The popups of the lobby: the location list, the energy video, the video notice, the options,
// the rating and the neighbours' popups.
void BuildLobbyPopups(engine::Scene& scene, engine::Transform& canvas, UIManager& ui);
// The popups of a stage play: its options and the three results.
void BuildStagePlayPopups(engine::Scene& scene, engine::Transform& canvas, UIManager& ui);
// The neighbour list's slot template and the bindings of the neighbour controls.
void BuildPeopleListLayout(engine::Scene& scene, UIManager& ui);
// The dimming overlay of the tutorials and their guide arrows, above everything else.
void BuildTutorialOverlay(engine::Scene& scene, engine::Transform& canvas, UIManager& ui);

// The option popups' switches and crosses, the language buttons' sound and the store address.
void BindOptionControls(const engine::Scene& scene, UIManager& ui);

// The energy counter opens the charge-energy popup; the refill-video buttons of the lobby and of
// that popup ask for the refill video.
void BindEnergyControls(UIManager& ui, engine::Button& lobbyEnergyButton,
                        engine::Button& chargeEnergyVideoButton);

// ---- shared pieces -----------------------------------------------------------------------------
namespace Layout {

// Anchors of a control hung from the middle of its parent's top or bottom edge.
inline constexpr glm::vec2 kTop{0.5f, 1.0f};
inline constexpr glm::vec2 kBottom{0.5f, 0.0f};
// The bottom banner ad's height (50 points of a 360-point-wide phone): the lobby's bottom
// controls sit above it, so the banner covers none of them.
inline constexpr float kBannerRoom = 150.0f;

// The rounded face of a list's template row, hung from the top of the list's content; the slot's
// own parts go on its object.
engine::Image& MakeListRowFace(engine::Scene& scene, engine::Transform& content, std::string name,
                               glm::vec2 size);
// A full-screen canvas group; hidden screens start at alpha 0 and take no presses.
engine::CanvasGroup& MakeScreen(engine::Scene& scene, engine::Transform& canvas, std::string name,
                                bool shown);
// A popup whose object and panel carry the names of the manager's fields; its close button is
// named `<base>CloseButton` and closes it as a toggle would.
Style::StyledPopup MakeFieldPopup(engine::Scene& scene, engine::Transform& canvas,
                                  const std::string& base, glm::vec2 panelSize,
                                  std::string_view titleId);
// A label whose text follows the language: the table id `id` through a StringChange.
engine::Text& MakeStringLabel(engine::Scene& scene, engine::Transform& parent, std::string name,
                              std::string_view id, glm::vec2 size, const Style::LabelStyle& style);
// A styled button whose label follows the language.
Style::StyledButton MakeStringButton(engine::Scene& scene, engine::Transform& parent,
                                     std::string name, std::string_view id,
                                     const Style::ButtonStyle& style);
// A control whose operation comes with later work: on the screen, but not pressable and looking
// so, until that work binds it.
void ShowDisabled(engine::Button& button);

// An option popup: the effects and music switches with their handles, and one language button
// per language, each with the mark of the chosen one.
struct OptionControls {
    Style::StyledPopup popup;
    engine::Slider* soundSlider = nullptr;
    engine::Image* soundHandle = nullptr;
    engine::Slider* bgmSlider = nullptr;
    engine::Image* bgmHandle = nullptr;
    std::vector<engine::GameObject*> languageMarks;
};
OptionControls MakeOptionPopup(engine::Scene& scene, engine::Transform& canvas,
                               const std::string& base);

}  // namespace Layout
}  // namespace game
