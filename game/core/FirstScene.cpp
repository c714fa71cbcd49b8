// The splash the app opens on while the publisher SDK signs the player in.
#include "game/core/FirstScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Skybox.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEventSystem.h"
#include "game/ads/FirstIn.h"
#include "game/ads/IosNativeCallBack.h"
#include "game/core/GameScene.h"

#include <string>
#include <string_view>

namespace game {

namespace {

// One of the game's sky tints, the blue one, at full strength.
constexpr glm::vec4 kSplashSky{0.0f, 197.0f / 255.0f, 1.0f, 1.0f};
constexpr glm::vec4 kTitleColor{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kLineColor{1.0f, 1.0f, 1.0f, 0.8f};

void BuildSky(engine::Scene& scene) {
    engine::Skybox& sky = scene.CreateObject("Sky").AddComponent<engine::Skybox>();
    sky.material.SetColor(engine::Skybox::TopColorName, kSplashSky);
    engine::GameObject& camera = scene.CreateObject("Main Camera");
    // Clears the UI layer's bit from the full mask, so this camera skips objects on that layer and
    // draws the others.
    camera.AddComponent<engine::Camera>().cullingMask =
        engine::Layers::Everything & ~engine::Layers::MaskOf(engine::Layers::UI);
    // The position comes first because LookAt works out the direction from where the camera
    // stands: from height 1 to height 4 over a distance of 10 is a tilt of about 17 degrees.
    camera.GetTransform().SetPosition({0, 1, -10});
    camera.GetTransform().LookAt({0, 4, 0});  // a little up, into the sky
}

// Makes one centred line of text as a child of the canvas, with y measured from the canvas's own
// origin.
engine::Text& SplashText(engine::Scene& scene, engine::Transform& canvas, std::string_view name,
                         float y, float fontSize, glm::vec4 color, std::string_view text) {
    engine::GameObject& object = scene.CreateObject(std::string(name), &canvas);
    // The box height follows the font size with some room to spare: 120 gives 192 and 40 gives 64.
    // The width stays at 900 whatever the text, so a longer line has to fit in that.
    object.AddComponent<engine::RectTransform>().sizeDelta = {900, fontSize * 1.6f};
    object.GetTransform().SetLocalPosition({0, y, 0});
    engine::Text& label = object.AddComponent<engine::Text>();
    label.fontSize = fontSize;
    label.alignment = engine::TextAnchor::MiddleCenter;
    label.color = color;
    // Keeps the label out of interface hit tests, so it never counts as something under the
    // pointer.
    label.raycastTarget = false;
    label.SetText(text);
    return label;
}

void BuildSplash(engine::Scene& scene) {
    scene.CreateObject("EventSystem").AddComponent<engine::UiEventSystem>();
    engine::GameObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    SplashText(scene, canvas.GetTransform(), "FirstTitle", 520, 120, kTitleColor, "Lookabout");
    SplashText(scene, canvas.GetTransform(), "FirstSigningIn", -640, 40, kLineColor,
               "signing in...");
}

}  // namespace

// The callback receiver is made before FirstIn, whose routine asks for the login, so the native
// side's report finds it already in the scene and CallNativeBridge has no need to create one.
void BuildFirstScene(engine::Scene& scene) {
    BuildSky(scene);
    BuildSplash(scene);
    scene.CreateObject("IosNativeCallBack").AddComponent<IosNativeCallBack>();
    scene.CreateObject("FirstIn").AddComponent<FirstIn>();
}

// Pairs each scene index with its builder and builds nothing itself. It has to run before a scene
// is loaded by index, as the login success handler does with kGameSceneIndex.
void RegisterScenes(engine::Scene& scene) {
    scene.RegisterScene(kFirstSceneIndex, BuildFirstScene);
    scene.RegisterScene(kGameSceneIndex, BuildGameScene);
}

}  // namespace game
