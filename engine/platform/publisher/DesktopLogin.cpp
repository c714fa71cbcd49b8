// Building, updating and taking down the desktop sign-in screen.
#include "engine/platform/publisher/DesktopLogin.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/publisher/StandInDrawing.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprites.h"
#include "engine/ui/Text.h"

#include <string_view>

namespace engine {
using standin::Label;
using standin::Rect;
using standin::Shape;

namespace {

// Builds the sign-in card in the current scene and switches its parts as an attempt runs or fails.
// ShowSignIn creates every control at once, and the later calls only toggle which are active. The
// scene owns the objects, while this class keeps plain pointers to them. Those pointers are
// dropped together in Forget, either when the sign-in is hidden or when LoginScreenWatch reports
// that the screen was destroyed. A set _screen therefore stands for all the other pointers being
// usable.
constexpr glm::vec4 Backdrop{0.04f, 0.07f, 0.14f, 0.35f};
constexpr glm::vec4 Card{0.99f, 0.98f, 0.95f, 1.0f};
constexpr glm::vec4 Ink{0.16f, 0.2f, 0.28f, 1.0f};
constexpr glm::vec4 Soft{0.45f, 0.5f, 0.58f, 1.0f};
constexpr glm::vec4 Guest{0.3f, 0.7f, 0.45f, 1.0f};
constexpr glm::vec4 RetryColor{0.96f, 0.6f, 0.25f, 1.0f};
constexpr glm::vec4 Warning{0.85f, 0.3f, 0.3f, 1.0f};
constexpr glm::vec4 White{1.0f, 1.0f, 1.0f, 1.0f};

// Lets the stand-in know when a scene load takes its screen away; a destructor, since a
// scene that is not live any more calls no OnDestroy.
class LoginScreenWatch : public Component {
public:
    // Null once the sign-in no longer wants to hear of the screen's end; HideSignIn and the
    // DesktopLogin destructor clear it.
    DesktopLogin* owner = nullptr;
    ~LoginScreenWatch() override {
        if (owner) owner->ScreenGone(GetGameObject());
    }
};

Button& PillButton(Scene& scene, Transform& parent, std::string_view name, glm::vec2 at,
                   glm::vec4 color, std::string_view text) {
    Image& face = Shape(scene, parent, name, {620, 150}, at, color, Sprites::Pill);
    // The face is what receives the press for the button added to the same object below.
    face.raycastTarget = true;
    Label(scene, face.GetTransform(), "Label", {600, 130}, {0, 0}, 54, White, text);
    Button& button = face.GetGameObject().AddComponent<Button>();
    button.targetGraphic = &face;
    return button;
}

}  // namespace

DesktopLogin::~DesktopLogin() {
    // A screen still standing in a scene that outlives this must not call back.
    if (_screen)
        if (auto* watch = _screen->GetComponent<LoginScreenWatch>()) watch->owner = nullptr;
}

void DesktopLogin::ShowSignIn() {
    // With no current scene nothing is built, _screen stays null and the later show calls return
    // at once.
    if (Scene* scene = Scene::Current()) BuildScreen(*scene);
}

void DesktopLogin::BuildScreen(Scene& scene) {
    GameObject& root = scene.CreateObject("LoginScreen");
    root.AddComponent<Canvas>().sortingOrder = SortOrder;
    root.AddComponent<LoginScreenWatch>().owner = this;
    Image& backdrop = Shape(scene, root.GetTransform(), "LoginBackdrop", {0, 0}, {0, 0}, Backdrop,
                            Sprites::Plain);
    backdrop.GetGameObject().GetComponent<RectTransform>()->Stretch();
    backdrop.raycastTarget = true;  // nothing under the sign-in can be pressed
    _screen = &root;
    _builtIn = &scene;
    BuildCard(scene, root);
}

// Two pairs share a place on the card: note and message at height 105, guest and retry button at
// -50. Only one of each pair may be active at a time, so the message and the retry button start
// hidden.
void DesktopLogin::BuildCard(Scene& scene, GameObject& root) {
    Transform& card = Shape(scene, root.GetTransform(), "LoginCard", {860, 620}, {0, -180}, Card,
                            Sprites::Rounded)
                          .GetTransform();
    Label(scene, card, "LoginTitle", {780, 110}, {0, 200}, 76, Ink, "Sign in");
    _note = &Label(scene, card, "LoginNote", {780, 80}, {0, 105}, 38, Soft,
                   "Your towns stay on this device");
    _guest = &PillButton(scene, card, "LoginGuestButton", {0, -50}, Guest, "Play as guest");
    _guest->AddListener([this] { SignIn(); });
    _status = &Label(scene, card, "LoginStatus", {780, 80}, {0, -200}, 40, Soft, "Signing in...");
    _status->GetGameObject().SetActive(false);
    _message =
        &Label(scene, card, "LoginMessage", {780, 80}, {0, 105}, 46, Warning, "Sign-in failed");
    _message->GetGameObject().SetActive(false);
    _retry = &PillButton(scene, card, "LoginRetryButton", {0, -50}, RetryColor, "Try again");
    _retry->AddListener([this] { Retry(); });
    _retry->GetGameObject().SetActive(false);
}

void DesktopLogin::ShowSigningIn() {
    if (!_screen) return;
    // The button stays in view during an attempt but takes no further press, so a second attempt
    // cannot be started from it.
    _guest->interactable = false;
    // Needed after a retry, because ShowFailure has hidden the guest button.
    _guest->GetGameObject().SetActive(true);
    _retry->GetGameObject().SetActive(false);
    _message->GetGameObject().SetActive(false);
    _note->GetGameObject().SetActive(true);
    _status->GetGameObject().SetActive(true);
}

void DesktopLogin::ShowFailure() {
    if (!_screen) return;
    _guest->GetGameObject().SetActive(false);
    _status->GetGameObject().SetActive(false);
    _note->GetGameObject().SetActive(false);  // the message takes its place
    _message->GetGameObject().SetActive(true);
    _retry->GetGameObject().SetActive(true);
}

void DesktopLogin::HideSignIn(bool sceneEnding) {
    if (_screen) {
        // Cleared before the destruction below, so the watch's destructor does not call back into
        // ScreenGone while the screen is being taken down here.
        _screen->GetComponent<LoginScreenWatch>()->owner = nullptr;
        // A scene that is ending takes the screen's objects with it.
        if (!sceneEnding) _builtIn->Destroy(*_screen);
    }
    // Runs in either case: even when the ending scene removes the objects, these pointers would be
    // left dangling.
    Forget();
}

void DesktopLogin::ScreenGone(const GameObject& screen) {
    // The address is compared so that the end of some other screen does not drop the pointers to
    // the one in use.
    if (&screen == _screen) Forget();
}

// Clears pointers only and destroys nothing, so it can be called when the objects are already
// going or when no screen was built.
void DesktopLogin::Forget() {
    _builtIn = nullptr;
    _screen = nullptr;
    _guest = _retry = nullptr;
    _status = _message = _note = nullptr;
}

}  // namespace engine
