// The screen-shot screen: the town without the lobby, a shutter, a close button and a link
// button; after a shot its picture with share and cancel buttons, and a white flash as it comes
// back. The shutter and the share button take turns (screenShotButtonIcons), as do the close and
// cancel buttons.
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameManager.h"
#include "game/ui/InterfaceLayout.h"
#include "game/ui/UIManager.h"

namespace game {

using namespace Style;
using namespace Layout;
namespace Sprites = engine::Sprites;

namespace {

void OnGameManager(engine::Button& button, void (GameManager::*operation)()) {
    button.AddListener([operation] {
        if (GameManager* gm = GameManager::Instance()) (gm->*operation)();
    });
}

// Over the whole screen and above its buttons; it takes no presses.
engine::CanvasGroup& MakeFlash(engine::Scene& scene, engine::Transform& parent) {
    engine::GameObject& flash = MakeRect(scene, parent, "screenShotFlash");
    Fill(flash);
    engine::Image& white = flash.AddComponent<engine::Image>();
    white.color = glm::vec4(1.0f);
    white.raycastTarget = false;
    engine::CanvasGroup& group = flash.AddComponent<engine::CanvasGroup>();
    group.blocksRaycasts = false;
    flash.SetActive(false);
    return group;
}

// A white edge inside the picture, so it reads as a photo held over the town it shows.
void AddPictureEdge(engine::Scene& scene, engine::Transform& picture, glm::vec2 size) {
    constexpr float kEdge = 14.0f;
    const struct {
        glm::vec2 anchor;
        glm::vec2 size;
    } sides[] = {{{0.5f, 1.0f}, {size.x, kEdge}},
                 {{0.5f, 0.0f}, {size.x, kEdge}},
                 {{0.0f, 0.5f}, {kEdge, size.y}},
                 {{1.0f, 0.5f}, {kEdge, size.y}}};
    for (const auto& side : sides) {
        engine::Image& bar =
            MakeImage(scene, picture, "screenShotImageEdge", "", glm::vec4(1.0f), side.size);
        bar.raycastTarget = false;
        Place(bar.GetGameObject(), side.anchor, {0, 0}, side.size);
    }
}

}  // namespace

void BuildScreenShotScreen(engine::Scene& scene, engine::Transform& canvas, UIManager& ui) {
    engine::CanvasGroup& screen = MakeScreen(scene, canvas, "_screenShotCanvas", false);
    ui._screenShotCanvas = &screen;
    engine::Transform& t = screen.GetTransform();

    engine::GameObject& picture = MakeRect(scene, t, "screenShotImage");
    const glm::vec2 pictureSize{860, 1290};
    Place(picture, {0.5f, 0.5f}, {0, 120}, pictureSize);
    ui.screenShotImage = &picture.AddComponent<engine::RawImage>();
    AddPictureEdge(scene, picture.GetTransform(), pictureSize);
    picture.SetActive(false);

    ButtonStyle shutterLook = IconButton(Sprites::Camera, Palette::ButtonNeutral);
    shutterLook.size = glm::vec2(200);
    const StyledButton shutter = MakeButton(scene, t, "screenShotShutterButton", "", shutterLook);
    Place(*shutter.object, {0.5f, 0.0f}, {0, 200}, shutterLook.size);
    shutter.button->AddListener([&ui] { ui.ScreenShot(); });

    const StyledButton close = MakeButton(scene, t, "closeButton", "", IconButton(Sprites::Close));
    Place(*close.object, {1.0f, 1.0f}, {-100, -110}, ButtonIcon);
    close.button->AddListener([&ui] { ui.OpenScreenShot(); });
    ui.closeButton = close.object;

    const StyledButton link =
        MakeButton(scene, t, "shareURLButton", "", IconButton(Sprites::Share));
    Place(*link.object, {0.0f, 1.0f}, {100, -110}, ButtonIcon);
    OnGameManager(*link.button, &GameManager::ShareURL);

    const StyledButton share =
        MakeStringButton(scene, t, "shareScreenShotButton", "Share", PositiveButton());
    Place(*share.object, {0.5f, 0.0f}, {230, 200}, ButtonRegular);
    OnGameManager(*share.button, &GameManager::ShareScreenShot);
    share.object->SetActive(false);
    ui.screenShotButtonIcons = {shutter.object, share.object};

    const StyledButton cancel =
        MakeStringButton(scene, t, "cancleButton", "Cancel", NeutralButton());
    Place(*cancel.object, {0.5f, 0.0f}, {-230, 200}, ButtonRegular);
    OnGameManager(*cancel.button, &GameManager::ScreenCancle);
    cancel.object->SetActive(false);
    ui.cancleButton = cancel.object;

    ui.screenShotFlash = &MakeFlash(scene, t);
}

}  // namespace game
