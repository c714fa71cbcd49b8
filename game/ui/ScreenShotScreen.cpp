// The screen-shot screen: the town without the lobby, a shutter button, and after a shot its
// picture with share and cancel buttons. Sharing comes with later work, so its buttons show
// disabled until then.
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/InterfaceLayout.h"
#include "game/ui/UIManager.h"

namespace game {

using namespace Style;
using namespace Layout;
namespace Sprites = engine::Sprites;

void BuildScreenShotScreen(engine::Scene& scene, engine::Transform& canvas, UIManager& ui) {
    engine::CanvasGroup& screen = MakeScreen(scene, canvas, "_screenShotCanvas", false);
    ui._screenShotCanvas = &screen;
    engine::Transform& t = screen.GetTransform();

    ButtonStyle shutterLook = IconButton(Sprites::Camera, Palette::ButtonNeutral);
    shutterLook.size = glm::vec2(200);
    const StyledButton shutter = MakeButton(scene, t, "screenShotShutterButton", "", shutterLook);
    Place(*shutter.object, {0.5f, 0.0f}, {0, 200}, shutterLook.size);
    ShowDisabled(*shutter.button);
    // The shutter's face and icon go while the picture is taken, so they are not in it.
    ui.screenShotButtonIcons = {&shutter.face->GetGameObject(), &shutter.icon->GetGameObject()};

    const StyledButton close = MakeButton(scene, t, "closeButton", "", IconButton(Sprites::Close));
    Place(*close.object, {1.0f, 1.0f}, {-100, -110}, ButtonIcon);
    ShowDisabled(*close.button);
    ui.closeButton = close.object;

    engine::GameObject& picture = MakeRect(scene, t, "screenShotImage");
    Place(picture, {0.5f, 0.5f}, {0, 120}, {860, 1290});
    ui.screenShotImage = &picture.AddComponent<engine::RawImage>();
    picture.SetActive(false);

    const StyledButton share =
        MakeStringButton(scene, t, "shareScreenShotButton", "Share", PositiveButton());
    Place(*share.object, {0.5f, 0.0f}, {230, 200}, ButtonRegular);
    ShowDisabled(*share.button);
    share.object->SetActive(false);
    const StyledButton cancel =
        MakeStringButton(scene, t, "cancleButton", "Cancel", NeutralButton());
    Place(*cancel.object, {0.5f, 0.0f}, {-230, 200}, ButtonRegular);
    ShowDisabled(*cancel.button);
    cancel.object->SetActive(false);
    ui.cancleButton = cancel.object;
}

}  // namespace game
