// Laying out the neighbour info card: a panel with the name, the neighbour's words and a close
// button. It starts hidden; a tap on a neighbour in the town opens it.
#include "game/ui/PeopleInfoCard.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprites.h"
#include "engine/ui/Text.h"
#include "game/ui/Style.h"
#include "game/ui/UIManager.h"

namespace game {

using namespace Style;

void BuildPeopleInfoCard(engine::Scene& scene, engine::Transform& canvas, UIManager& ui) {
    const glm::vec2 size(PopupWidth, 380.0f);
    const StyledPanel panel = MakePanel(scene, canvas, "lobbyPeopleInfoPopup", size);
    Place(*panel.object, {0.5f, 0.0f}, {0, 260}, size);

    engine::Image& portrait =
        MakeImage(scene, panel.object->GetTransform(), "lobbyPeopleInfoThumbnail",
                  engine::Sprites::Heart, Palette::Berry, glm::vec2(120));
    Place(portrait.GetGameObject(), {0.0f, 1.0f}, {110, -110}, glm::vec2(120));
    ui.lobbyPeopleInfoThumbnail = &portrait;

    engine::Text& name = MakeLabel(scene, *panel.body, "lobbyPeopleInfoNameText", "",
                                   {size.x - 200, 80}, HeadingLabel());
    Place(name.GetGameObject(), {0.5f, 1.0f}, {-40, -50}, {size.x - 200, 80});
    engine::Text& speech = MakeLabel(scene, *panel.body, "lobbyPeopleInfoSpeechText", "",
                                     {size.x - 120, 180}, BodyLabel());
    Place(speech.GetGameObject(), {0.5f, 0.0f}, {0, 100}, {size.x - 120, 180});

    const StyledButton close =
        MakeButton(scene, panel.object->GetTransform(), "lobbyPeopleInfoCloseButton", "",
                   IconButton(engine::Sprites::Close));
    Place(*close.object, {1.0f, 1.0f}, {-70, -70}, ButtonIcon);
    // The card's toggle closes whichever neighbour it shows.
    close.button->AddListener([&ui] { ui.OpenPeopleInfoPopup(0); });

    panel.object->SetActive(false);
    ui.lobbyPeopleInfoPopup = panel.object;
    ui.lobbyPeopleInfoNameText = &name;
    ui.lobbyPeopleInfoSpeechText = &speech;
}

}  // namespace game
