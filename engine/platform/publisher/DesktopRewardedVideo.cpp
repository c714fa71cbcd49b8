// Building, playing and taking down the desktop video screen.
#include "engine/platform/publisher/DesktopRewardedVideo.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/publisher/StandInDrawing.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprites.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace engine {
using standin::Label;
using standin::Rect;
using standin::Shape;

namespace {

// Plays a small drawn film for a fixed time and reports how it ended. BeginVideo resets the clock
// and builds the screen, StepVideo advances the clock and redraws through Animate, and reaching
// VideoSeconds finishes with Earn, while the close button finishes with Close. The scene owns the
// drawn objects; EndVideo destroys them unless the scene is ending, and drops the pointers in both
// cases.
constexpr glm::vec4 Backdrop{0.05f, 0.06f, 0.12f, 0.96f};
constexpr glm::vec4 Sky{0.55f, 0.82f, 1.0f, 1.0f};
constexpr glm::vec4 Grass{0.45f, 0.8f, 0.42f, 1.0f};
constexpr glm::vec4 Sun{1.0f, 0.84f, 0.25f, 1.0f};
constexpr glm::vec4 Wall{1.0f, 0.95f, 0.85f, 1.0f};
constexpr glm::vec4 Roof{0.9f, 0.35f, 0.35f, 1.0f};
constexpr glm::vec4 Door{0.55f, 0.36f, 0.22f, 1.0f};
constexpr glm::vec4 White{1.0f, 1.0f, 1.0f, 1.0f};

// The film's frame, in canvas units around the middle of the screen.
constexpr glm::vec2 FilmSize{900.0f, 1100.0f};

}  // namespace

void DesktopRewardedVideo::BeginVideo() {
    _elapsed = 0.0f;
    // Without a current scene nothing is drawn, but the clock still runs in StepVideo and the
    // video can still be earned.
    if (Scene::Current()) BuildScreen();
}

void DesktopRewardedVideo::BuildScreen() {
    Scene& scene = *Scene::Current();
    GameObject& root = scene.CreateObject("RewardedVideo");
    root.AddComponent<Canvas>().sortingOrder = SortOrder;
    Transform& top = root.GetTransform();
    Image& backdrop = Shape(scene, top, "VideoBackdrop", {0, 0}, {0, 0}, Backdrop);
    backdrop.GetGameObject().GetComponent<RectTransform>()->Stretch();
    backdrop.raycastTarget = true;  // nothing under the video can be pressed

    Transform& film = Rect(scene, top, "VideoFilm", FilmSize, {0, 60}).GetTransform();
    Shape(scene, film, "VideoSky", FilmSize, {0, 0}, Sky);
    // The position given here is a placeholder; the Animate call at the end of the build sets the
    // real one before the first step.
    _sun = &Shape(scene, film, "VideoSun", {160, 160}, {0, 0}, Sun, Sprites::Circle).GetTransform();
    _cloud =
        &Shape(scene, film, "VideoCloud", {240, 90}, {0, 320}, White, Sprites::Pill).GetTransform();
    Shape(scene, film, "VideoGrass", {FilmSize.x, 300}, {0, -400}, Grass);
    // An empty parent for wall, roof and door, so that one scale set on it makes the whole house
    // bob.
    _house = &Rect(scene, film, "VideoHouse", {320, 320}, {0, -200}).GetTransform();
    Shape(scene, *_house, "VideoWall", {260, 200}, {0, -40}, Wall);
    // A square turned by 45 degrees: its 200-unit sides give a diagonal of about 283, which
    // overhangs the 260-unit wall by some 11 units on each side.
    Shape(scene, *_house, "VideoRoof", {200, 200}, {0, 90}, Roof)
        .GetTransform()
        .SetLocalEulerAngles({0, 0, 45});
    Shape(scene, *_house, "VideoDoor", {70, 120}, {0, -80}, Door);

    Label(scene, top, "VideoTitle", {800, 120}, {0, 720}, 96, White, "Video");
    _countdown = &Label(scene, top, "VideoCountdown", {800, 120}, {0, -640}, 72, White, "");

    GameObject& close = Rect(scene, top, "VideoClose", {120, 120}, {440, 840});
    close.AddComponent<Image>().sprite = Sprites::Close;
    _close = &close.AddComponent<Button>();
    _close->AddListener([this] { Finish(VideoAnswer::Close); });
    _screen = &root;
    _builtIn = &scene;
    Animate();
}

void DesktopRewardedVideo::StepVideo(float unscaledDelta) {
    _elapsed += unscaledDelta;
    if (_elapsed >= VideoSeconds) {
        Finish(VideoAnswer::Earn);
        // Leaves at once, so a finished video is not animated again.
        return;
    }
    Animate();
}

// The sun rises over the house in an arc, the cloud drifts by and the house bobs gently.
void DesktopRewardedVideo::Animate() {
    if (!_screen) return;
    const float share = std::clamp(_elapsed / VideoSeconds, 0.0f, 1.0f);
    // Runs from pi down to 0, which takes the sun from left to right: it starts at (-360, -120),
    // stands at (0, 300) halfway and ends at (360, -120).
    const float angle = 3.14159265f * (1.0f - share);
    _sun->SetLocalPosition({360.0f * std::cos(angle), -120.0f + 420.0f * std::sin(angle), 0});
    _cloud->SetLocalPosition({-420.0f + 840.0f * share, 320.0f, 0});
    const float bob = 1.0f + 0.04f * std::sin(_elapsed * 6.0f);
    // Height changes against width, so the house squashes and stretches: at a width of 1.04 its
    // height is 0.96.
    _house->SetLocalScale({bob, 2.0f - bob, 1.0f});
    // Rounded up, so the count shows 1 during the last second, with 0.2 seconds left for instance,
    // and reaches 0 only at the end.
    const int secondsLeft = static_cast<int>(std::ceil(VideoSeconds - _elapsed));
    _countdown->SetTextFormat("Reward in {} s", std::max(secondsLeft, 0));
}

void DesktopRewardedVideo::EndVideo(bool sceneEnding) {
    // A scene that is ending takes the screen's objects with it.
    if (_screen && !sceneEnding) _builtIn->Destroy(*_screen);
    // Cleared even when the scene does the destroying; Animate tests only _screen before it uses
    // the other pointers, so they have to go together.
    _builtIn = nullptr;
    _screen = nullptr;
    _close = nullptr;
    _sun = _house = _cloud = nullptr;
    _countdown = nullptr;
}

}  // namespace engine
