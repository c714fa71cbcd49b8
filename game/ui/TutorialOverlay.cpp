// The overlay of the tutorials: a dimmed screen over everything, a line saying what to do, and
// the guide arrows. Whatever the player must press is lifted onto it and shows undimmed.
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/InterfaceLayout.h"
#include "game/ui/UIManager.h"

namespace game {

using namespace Style;
using namespace Layout;
namespace Sprites = engine::Sprites;

namespace {

// The arrow sprite points down; turned by `degrees` it points elsewhere (90: to the right).
engine::GameObject& MakeGuideArrow(engine::Scene& scene, engine::Transform& parent,
                                   std::string name, glm::vec2 anchor, glm::vec2 position,
                                   float degrees) {
    engine::Image& arrow =
        MakeImage(scene, parent, std::move(name), Sprites::Arrow, Palette::Gold, glm::vec2(120));
    arrow.raycastTarget = false;
    Place(arrow.GetGameObject(), anchor, position, glm::vec2(120));
    arrow.GetTransform().SetLocalEulerAngles({0, 0, degrees});
    arrow.GetGameObject().SetActive(false);
    return arrow.GetGameObject();
}

}  // namespace

void BuildTutorialOverlay(engine::Scene& scene, engine::Transform& canvas, UIManager& ui) {
    engine::GameObject& overlay = MakeRect(scene, canvas, "tutorialBackground");
    Fill(overlay);
    engine::Image& dim = overlay.AddComponent<engine::Image>();
    dim.color = Palette::Dim;  // catches every press that misses what was lifted onto it
    engine::Transform& t = overlay.GetTransform();

    LabelStyle look = HeadingLabel();
    look.color = Palette::TextLight;
    engine::Text& hint =
        MakeStringLabel(scene, t, "tutorialText", "LocationTutorial", {960, 200}, look);
    Place(hint.GetGameObject(), {0.5f, 0.5f}, {0, 300}, {960, 200});

    const glm::vec2 bottomLeft{0.0f, 0.0f};
    ui.locationListGuideArrow =
        &MakeGuideArrow(scene, t, "locationListGuideArrow", bottomLeft, {300, 140}, -90);
    ui.locationSelectGuideArrow =
        &MakeGuideArrow(scene, t, "locationSelectGuideArrow", {0.5f, 0.5f}, {0, 0}, 90);
    ui.peopleListGuideArrow =
        &MakeGuideArrow(scene, t, "peopleListGuideArrow", bottomLeft, {410, 320}, 0);
    ui.peopleCollectGuideArrow =
        &MakeGuideArrow(scene, t, "peopleCollectGuideArrow", {0.5f, 0.5f}, {0, 0}, 90);
    overlay.SetActive(false);
    ui.tutorialBackground = &overlay;
}

}  // namespace game
