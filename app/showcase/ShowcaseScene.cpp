// The showcase: a toy town under a pastel sky and one screen of every styled control, kept
// moving by a director component so the picture changes every frame.
#include "app/showcase/ShowcaseScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Skybox.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Popup.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEventSystem.h"
#include "game/ui/Style.h"

#include <array>
#include <cmath>
#include <memory>
#include <string>

namespace {

using engine::GameObject;
using engine::Image;
using engine::Text;
using engine::Transform;
namespace Style = game::Style;
namespace Palette = game::Style::Palette;
namespace Sprites = engine::Sprites;

// Length of one lap of the clock. Update wraps the elapsed time on it, so the time left starts at
// 30, falls towards 0 and jumps back to 30 without ever being exactly 0.
constexpr float kCountdownSeconds = 30.0f;
// BuildTown paints the sky with entry 0 and Tap steps on from there, so the first tap shows the
// second tint and the fourth brings the first one back.
constexpr std::array<glm::vec4, 4> kSkyTints{Palette::SkyBlue, Palette::SkyCyan, Palette::Pink,
                                             Palette::WarmCream};

// Keeps the showcase moving: the countdown, the gauge, the spinning close-up, the guide arrow,
// and what the big button does.
class ShowcaseDirector : public engine::Component {
public:
    // Owned here because the close-up camera and the portrait image hold only the raw pointer.
    // Replacing or resetting it while they are in use would leave both dangling.
    std::unique_ptr<engine::RenderTexture> closeUpTexture;
    // Borrowed pointers into the scene, filled in by the Build functions below. Update and Tap use
    // them without a null check, so every builder must have run before the first frame or tap.
    Text* clock = nullptr;
    Text* seconds = nullptr;
    Image* ringFill = nullptr;
    engine::Slider* gauge = nullptr;
    Text* gaugeLabel = nullptr;
    Text* gold = nullptr;
    Transform* coin = nullptr;
    engine::Skybox* sky = nullptr;
    Transform* closeUpNeighbour = nullptr;
    Transform* arrow = nullptr;
    // The height the arrow swings around. It is kept apart from the arrow's live position, which
    // Update overwrites each frame.
    float arrowRestY = 0.0f;

    // Runs from the big button's listener: adds 100 gold, makes the coin jump and moves the sky to
    // its next tint.
    void Tap() {
        goldValue += 100;
        // The part after the comma is padded to three digits: 13000 gives "13,000", where a plain
        // number would give "13,0". There is just one comma, so a million would read "1000,000".
        gold->SetTextFormat("{},{:03}", goldValue / 1000, goldValue % 1000);
        // The previous punch is ended before a new one starts, so quick taps don't leave two
        // tweens working on the coin's scale at once.
        engine::Tweens::Kill(coin, true);
        engine::Tweens::PunchScale(*coin, glm::vec3(0.35f), 0.35f);
        // The remainder wraps the index from 3 back to 0, which keeps it a valid position if tints
        // are added or removed.
        tint = (tint + 1) % kSkyTints.size();
        sky->material.SetColor(engine::Skybox::TopColorName, kSkyTints[tint]);
    }

protected:
    void Update() override {
        // Everything that moves below is worked out from this running total rather than stepped
        // per frame, so the speed of the motion doesn't depend on the frame rate.
        elapsed += engine::Time::DeltaTime();
        // After 42.5 seconds fmod leaves 12.5, so 17.5 seconds remain. The result lies above 0 and
        // at most at 30.
        const float remaining = kCountdownSeconds - std::fmod(elapsed, kCountdownSeconds);
        // Rounding up makes 17.5 read "0 : 18" and keeps a full second on the clock until it has
        // passed: the display runs from 30 to 1 and then starts again. The line below it shows the
        // exact fraction.
        const int whole = static_cast<int>(std::ceil(remaining));
        clock->SetTextFormat("{} : {:02}", whole / 60, whole % 60);
        seconds->SetTextFormat("{:.2f} s", remaining);
        ringFill->SetFillAmount(remaining / kCountdownSeconds);
        // Swings between 0.05 and 0.95 about once every seven seconds, so the gauge moves without
        // touching either end. It starts at 0.5, shown as 50%.
        const float level = 0.5f + 0.45f * std::sin(elapsed * 0.9f);
        gauge->SetValue(level);
        gaugeLabel->SetTextFormat("Lv. 7  <size=80%>{:.0f}%</size>", level * 100.0f);
        // Turns the close-up neighbour up to 35 degrees to either side of facing its camera, so
        // the face stays in view.
        closeUpNeighbour->SetLocalEulerAngles({0.0f, std::sin(elapsed * 1.3f) * 35.0f, 0.0f});
        // x and z are read back and kept, while y is computed afresh from the rest height. Adding
        // the swing to the current y instead would make the arrow drift away.
        const glm::vec3 at = arrow->LocalPosition();
        arrow->SetLocalPosition({at.x, arrowRestY + 14.0f * std::sin(elapsed * 5.0f), at.z});
    }

private:
    // Must agree with the "12,300" that BuildTopBar writes, since the text is not refreshed from
    // this value until the first tap, which then shows 12,400.
    int goldValue = 12300;
    // Index of the tint now on the sky. Zero matches the colour BuildTown sets.
    std::size_t tint = 0;
    float elapsed = 0.0f;
};

// ---- the town
// ------------------------------------------------------------------------------------

GameObject& AddMesh(engine::Scene& scene, const char* name, engine::Mesh mesh, glm::vec3 at,
                    float yaw = 0.0f, int layer = engine::Layers::Default) {
    // Names need not be unique: the trees share one, and so do the three townspeople. The object
    // is returned so that the caller can set up its renderer further.
    GameObject& object = scene.CreateObject(name);
    object.GetTransform().SetPosition(at);
    object.GetTransform().SetEulerAngles({0.0f, yaw, 0.0f});
    object.SetLayer(layer);
    // The mesh is moved into a shared pointer of its own on each call, so the five trees hold five
    // separate meshes even though their shapes are the same.
    object.AddComponent<engine::MeshRenderer>(std::make_shared<engine::Mesh>(std::move(mesh)));
    return object;
}

// Joins all the parts into one mesh, so a house needs a single object and renderer. The origin is
// the middle of the walls, which are 1.6 high; a house therefore stands on the ground when placed
// at y 0.8.
engine::Mesh House(glm::vec4 wall, glm::vec4 roof) {
    using namespace engine;
    Mesh house = Shapes::RoundedBox({2.0f, 1.6f, 2.0f}, 0.18f, 2, wall);
    // A cone with four sides is a pyramid, and the 45 degree turn lines its corners up with those
    // of the square walls. Its middle at 1.45 less half its height, 0.65, puts the base at 0.8,
    // exactly the top of the walls.
    house.Append(Shapes::Cone(1.75f, 1.3f, 4, roof),
                 Pose({0.0f, 1.45f, 0.0f}, {0.0f, 45.0f, 0.0f}));
    // The door is centred on the front wall's plane at z -1, so half of its 0.1 depth sticks out
    // and the two surfaces don't flicker. Its foot, at -0.4 less 0.4, meets the bottom of the
    // walls. The front is the -z side, towards the main camera.
    house.Append(Shapes::RoundedBox({0.5f, 0.8f, 0.1f}, 0.04f, 1, {0.55f, 0.36f, 0.28f, 1.0f}),
                 Pose({0.0f, -0.4f, -1.0f}));
    house.Append(Shapes::Box({0.42f, 0.42f, 0.08f}, {0.75f, 0.93f, 1.0f, 1.0f}),
                 Pose({0.55f, 0.25f, -1.0f}));
    return house;
}

// The origin is the middle of the trunk, so a tree has to be raised by half its height to stand on
// the ground. With height 1.2 the crown's centre is at 1.1 and reaches down to 0.35, which hides
// the trunk's top at 0.6.
engine::Mesh Tree(float height) {
    using namespace engine;
    Mesh tree = Shapes::Cylinder(0.16f, height, 8, {0.62f, 0.44f, 0.32f, 1.0f});
    tree.Append(Shapes::Sphere(0.75f, 12, 8, {0.45f, 0.82f, 0.52f, 1.0f}),
                Pose({0.0f, height * 0.5f + 0.5f, 0.0f}));
    return tree;
}

// Builds the figure around the middle of its body with the face on the -z side, so a neighbour
// with no yaw looks towards both cameras, which stand at lower z.
engine::Mesh Neighbour(glm::vec4 body) {
    using namespace engine;
    Mesh person = Shapes::Capsule(0.36f, 1.15f, 12, 4, body);
    person.Append(Shapes::Sphere(0.36f, 14, 10, {1.0f, 0.88f, 0.78f, 1.0f}),
                  Pose({0.0f, 0.85f, 0.0f}));
    const glm::vec4 eye{0.2f, 0.16f, 0.24f, 1.0f};
    // The eyes sit about 0.35 from the head's centre, just under its radius of 0.36, so roughly
    // half of each ball shows. Changing the head's size means moving the eyes and cheeks with it.
    person.Append(Shapes::Sphere(0.05f, 8, 6, eye), Pose({-0.12f, 0.9f, -0.32f}));
    person.Append(Shapes::Sphere(0.05f, 8, 6, eye), Pose({0.12f, 0.9f, -0.32f}));
    person.Append(Shapes::Sphere(0.07f, 8, 6, {1.0f, 0.62f, 0.68f, 1.0f}),
                  Pose({-0.22f, 0.8f, -0.28f}));
    person.Append(Shapes::Sphere(0.07f, 8, 6, {1.0f, 0.62f, 0.68f, 1.0f}),
                  Pose({0.22f, 0.8f, -0.28f}));
    return person;
}

// Besides the town itself, this fills in the director's sky, close-up neighbour and texture. It
// has to run before BuildCloseUp, which reads the texture.
void BuildTown(engine::Scene& scene, ShowcaseDirector& director) {
    using namespace engine;
    GameObject& sky = scene.CreateObject("Sky");
    director.sky = &sky.AddComponent<Skybox>();
    director.sky->material.SetColor(Skybox::TopColorName, kSkyTints[0]);
    GameObject& sun = scene.CreateObject("Sun");
    sun.AddComponent<DirectionalLight>();

    GameObject& cameraObject = scene.CreateObject("Main Camera");
    cameraObject.GetTransform().SetPosition({0.0f, 7.5f, -13.0f});
    cameraObject.GetTransform().LookAt({0.0f, 0.0f, 3.0f});
    Camera& camera = cameraObject.AddComponent<Camera>();
    // Takes the close-up neighbour's layer out of the main view. The close-up camera has the
    // opposite mask and draws that layer alone.
    camera.cullingMask &= ~Layers::MaskOf(Layers::NewPeople);

    AddMesh(scene, "Ground", Shapes::Plane(80.0f, 80.0f, 1, {0.66f, 0.9f, 0.6f, 1.0f}), {0, 0, 0});
    // The slab is 0.04 thick and centred at 0.02, so it rests on the ground with its top slightly
    // above it. Level with the ground, the two surfaces would fight for the same pixels.
    AddMesh(scene, "Path", Shapes::Box({2.4f, 0.04f, 30.0f}, {1.0f, 0.93f, 0.8f, 1.0f}),
            {0, 0.02f, 6});
    AddMesh(scene, "Pink house", House({1.0f, 0.86f, 0.9f, 1.0f}, {1.0f, 0.5f, 0.6f, 1.0f}),
            {-3.6f, 0.8f, 3.0f}, 20.0f);
    AddMesh(scene, "Blue house", House({0.86f, 0.95f, 1.0f, 1.0f}, {0.35f, 0.66f, 1.0f, 1.0f}),
            {3.8f, 0.8f, 4.5f}, -15.0f);
    AddMesh(scene, "Cream house", House({1.0f, 0.98f, 0.86f, 1.0f}, {0.55f, 0.8f, 0.45f, 1.0f}),
            {-1.0f, 0.8f, 10.0f}, 5.0f);
    const glm::vec3 trees[] = {
        {-6.5f, 0, 7}, {6.5f, 0, 0.5f}, {1.8f, 0, 13}, {-7, 0, -1}, {7.5f, 0, 10}};
    // The listed spots are at ground level; the added 0.6 is half of the 1.2 trunk height, because
    // Tree's origin is the trunk's middle.
    for (const glm::vec3& at : trees)
        AddMesh(scene, "Tree", Tree(1.2f), at + glm::vec3(0, 0.6f, 0));
    const glm::vec4 shirts[] = {Palette::Berry, Palette::ButtonSecondary, Palette::Mint};
    const glm::vec3 spots[] = {{-1.2f, 0.93f, 0.0f}, {1.4f, 0.93f, 1.6f}, {0.2f, 0.93f, 5.0f}};
    // The loop count must match both arrays above. The yaw comes out as -25, 0 and 25 degrees, so
    // the three don't all face the same way.
    for (int i = 0; i < 3; ++i) {
        GameObject& person = AddMesh(scene, "Neighbour", Neighbour(shirts[i]), spots[i],
                                     25.0f * static_cast<float>(i - 1), Layers::People);
        MeshRenderer& renderer = *person.GetComponent<MeshRenderer>();
        renderer.castsBlobShadow = true;
        renderer.blobRadius = 0.6f;
        // The figure's origin is at mid-body, 0.93 above the ground, so the shadow is brought down
        // to about its feet.
        renderer.blobLift = -0.9f;
    }

    // The close-up: a neighbour far off on its own layer, seen only by a camera of its own.
    GameObject& star = AddMesh(scene, "New neighbour", Neighbour(Palette::Lilac),
                               {50.0f, 0.0f, 50.0f}, 0.0f, Layers::NewPeople);
    director.closeUpNeighbour = &star.GetTransform();
    // Square, like the 300 by 300 portrait that shows it, so the picture is not stretched. A
    // different shape here needs the same change in BuildCloseUp.
    director.closeUpTexture = std::make_unique<RenderTexture>(256, 256);
    GameObject& closeUpObject = scene.CreateObject("Close-up Camera");
    // Stands 2.4 in front of the neighbour on its face side and aims at 0.55, between the body's
    // middle at 0 and the head's centre at 0.85, which frames the upper body.
    closeUpObject.GetTransform().SetPosition({50.0f, 0.75f, 47.6f});
    closeUpObject.GetTransform().LookAt({50.0f, 0.55f, 50.0f});
    Camera& closeUp = closeUpObject.AddComponent<Camera>();
    closeUp.depth = 1;
    closeUp.fieldOfView = 40.0f;
    // Sends this camera's picture into the texture instead of the window. The director keeps
    // ownership.
    closeUp.targetTexture = director.closeUpTexture.get();
    closeUp.cullingMask = Layers::MaskOf(Layers::NewPeople);
    // With the sky off, the background is a flat pink, the same as the frame around the portrait,
    // so the two run together.
    closeUp.clearSky = false;
    closeUp.backgroundColor = Palette::Pink;
}

// ---- the interface
// -------------------------------------------------------------------------------

void BuildTopBar(engine::Scene& scene, Transform& canvas, ShowcaseDirector& director,
                 Style::StyledPopup& popup) {
    Style::StyledCounter gold = Style::MakeCounter(scene, canvas, "Gold", Sprites::Coin, 330.0f);
    // Place takes an anchor, an offset from it and a size. Here the anchor is the top centre of
    // the canvas, so a negative y moves down; the builders below use the same scheme, with y 0 as
    // the anchor for things at the bottom.
    Style::Place(*gold.object, {0.5f, 1.0f}, {-330.0f, -90.0f}, {330.0f, Style::CounterHeight});
    gold.value->SetText("12,300");
    director.gold = gold.value;
    // Tap punches the icon alone, so the counter's box and number keep still.
    director.coin = &gold.icon->GetTransform();
    Style::StyledCounter energy =
        Style::MakeCounter(scene, canvas, "Energy", Sprites::Energy, 300.0f);
    Style::Place(*energy.object, {0.5f, 1.0f}, {40.0f, -90.0f}, {300.0f, Style::CounterHeight});
    energy.value->SetText("25<size=70%>/30</size>");
    Style::StyledButton options =
        Style::MakeButton(scene, canvas, "Options", "", Style::IconButton(Sprites::Gear));
    Style::Place(*options.object, {1.0f, 1.0f}, {-90.0f, -90.0f}, Style::ButtonIcon);
    // The listener runs long after this function has returned, so it copies the two addresses.
    // Capturing the popup by reference would leave it pointing at a local of BuildShowcaseScene.
    GameObject* root = popup.object;
    Transform* panel = &popup.panel.object->GetTransform();
    options.button->AddListener([root, panel] { engine::OpenPopup(*root, *panel); });

    GameObject& chip = Style::MakeRect(scene, canvas, "Greeting");
    Style::Place(chip, {0.5f, 1.0f}, {0.0f, -215.0f}, {1000.0f, 96.0f});
    Image& back = chip.AddComponent<Image>();
    back.sprite = Sprites::Pill;
    back.color = Palette::Chip;
    Style::LabelStyle look = Style::HeadingLabel();
    look.fontSize = 46.0f;
    Style::MakeLabel(scene, chip.GetTransform(), "Text", "안녕하세요 · Hello · 你好 · こんにちは",
                     {960.0f, 96.0f}, look);
}

// Shows the texture that the close-up camera draws into. BuildTown must have made it already, or
// the portrait would be given a null texture.
void BuildCloseUp(engine::Scene& scene, Transform& canvas, ShowcaseDirector& director) {
    Style::StyledPanel panel =
        Style::MakePanel(scene, canvas, "New neighbour", {470.0f, 560.0f}, "새 이웃!");
    Style::Place(*panel.object, {0.5f, 1.0f}, {-265.0f, -610.0f}, {470.0f, 560.0f});
    Image& frame = Style::MakeImage(scene, *panel.body, "Frame", Sprites::RoundedSmall,
                                    Palette::Pink, {320.0f, 320.0f});
    Style::Place(frame.GetGameObject(), {0.5f, 1.0f}, {0.0f, -160.0f}, {320.0f, 320.0f});
    GameObject& portrait = Style::MakeRect(scene, frame.GetTransform(), "Portrait");
    // The inset of 10 on each side leaves a pink border of the 320 frame around a 300 by 300
    // picture.
    Style::Fill(portrait, 10.0f);
    portrait.AddComponent<engine::RawImage>().texture = director.closeUpTexture.get();
    Style::LabelStyle name = Style::BodyLabel();
    name.alignment = engine::TextAnchor::MiddleCenter;
    name.bold = true;
    Text& label = Style::MakeLabel(scene, *panel.body, "Name", "보라 Bora · 小紫 · ムラサキ",
                                   {420.0f, 50.0f}, name);
    label.fontSize = 32.0f;
    Style::Place(label.GetGameObject(), {0.5f, 0.0f}, {0.0f, 22.0f}, {420.0f, 50.0f});
    // A child of the frame added after the portrait, so it is drawn over the picture. It is
    // centred 20 in from the top right corner and hangs over the edge.
    Image& stamp = Style::MakeImage(scene, frame.GetTransform(), "Stamp", Sprites::Stamp,
                                    Palette::Berry, {130.0f, 130.0f});
    Style::Place(stamp.GetGameObject(), {1.0f, 1.0f}, {-20.0f, -20.0f}, {130.0f, 130.0f});
    stamp.GetTransform().SetLocalEulerAngles({0.0f, 0.0f, -18.0f});
}

// Builds the ring, the seconds line under it and the speech balloon. The first two get their
// changing text from the director's Update.
void BuildCountdown(engine::Scene& scene, Transform& canvas, ShowcaseDirector& director) {
    Style::StyledRing ring = Style::MakeCountdownRing(scene, canvas, "Countdown", 300.0f);
    Style::Place(*ring.object, {0.5f, 1.0f}, {275.0f, -540.0f}, {300.0f, 300.0f});
    // This text is rewritten every frame, so room is set aside once. The longest values, such as
    // "0 : 30" here and "30.00 s" below, fit well within 16.
    ring.label->Reserve(16);
    director.clock = ring.label;
    director.ringFill = ring.fill;
    Style::LabelStyle look = Style::SmallLabel();
    look.alignment = engine::TextAnchor::MiddleCenter;
    look.bold = true;
    Text& seconds = Style::MakeLabel(scene, canvas, "Seconds", "", {300.0f, 60.0f}, look);
    // The ring's centre is at -540 and it is 300 high, so it ends at -690. This line starts at
    // -705, and the balloon follows at -785; moving one means moving the others.
    Style::Place(seconds.GetGameObject(), {0.5f, 1.0f}, {275.0f, -735.0f}, {300.0f, 60.0f});
    seconds.Reserve(16);
    director.seconds = &seconds;

    Image& balloon = Style::MakeImage(scene, canvas, "Balloon", Sprites::Balloon, Palette::Panel,
                                      {400.0f, 200.0f});
    Style::Place(balloon.GetGameObject(), {0.5f, 1.0f}, {275.0f, -860.0f}, {400.0f, 150.0f});
    Style::LabelStyle words = Style::BodyLabel();
    words.alignment = engine::TextAnchor::MiddleCenter;
    words.fontSize = 34.0f;
    Text& said = Style::MakeLabel(scene, balloon.GetTransform(), "Words",
                                  "이사 왔어요!\n<color=#ff6699>Nice to meet you</color>",
                                  {360.0f, 110.0f}, words);
    Style::Place(said.GetGameObject(), {0.5f, 0.5f}, {0.0f, 12.0f}, {360.0f, 110.0f});
}

void BuildGauges(engine::Scene& scene, Transform& canvas, ShowcaseDirector& director) {
    Style::StyledGauge level = Style::MakeGauge(scene, canvas, "Level", {860.0f, 60.0f});
    Style::Place(*level.object, {0.5f, 1.0f}, {0.0f, -985.0f}, {860.0f, 60.0f});
    // The markup counts towards the length: "Lv. 7  <size=80%>95%</size>" is 27 characters
    // although only about ten are seen.
    level.label->Reserve(48);
    director.gauge = level.slider;
    director.gaugeLabel = level.label;
    // This gauge isn't handed to the director, so Update never moves it and it stays full.
    Style::StyledGauge full = Style::MakeGauge(scene, canvas, "Max level", {860.0f, 60.0f});
    Style::Place(*full.object, {0.5f, 1.0f}, {0.0f, -1070.0f}, {860.0f, 60.0f});
    full.slider->SetValue(1.0f);
    full.SetFull(true);
    full.label->SetText("MAX · 최고 레벨 · 满级 · 最大");
}

// BuildList reads exactly twenty names by index. With fewer entries it would read past the end,
// and extra ones would not be shown.
constexpr const char* kNames[] = {
    "미나 Mina",   "Leo 레오",     "小王 Xiao Wang", "さくら Sakura", "지호 Jiho",
    "Emma エマ",   "林 Lin",       "하루 Haru",      "Noah 노아",     "ゆい Yui",
    "陈 Chen",     "서연 Seoyeon", "Olive オリーブ", "たろう Taro",   "민준 Minjun",
    "美美 Meimei", "Ruby 루비",    "そら Sora",      "다은 Daeun",    "Max 맥스",
};

void BuildList(engine::Scene& scene, Transform& canvas) {
    // The distance from one row to the next. Each card is 12 shorter, which leaves the gap between
    // rows.
    constexpr float kRowHeight = 124.0f;
    constexpr float kWidth = 980.0f;
    Style::StyledList list = Style::MakeScrollList(scene, canvas, "Neighbours", {kWidth, 440.0f});
    Style::Place(*list.object, {0.5f, 1.0f}, {0.0f, -1355.0f}, {kWidth, 440.0f});
    const glm::vec4 avatars[] = {Palette::Berry, Palette::ButtonSecondary, Palette::Mint,
                                 Palette::Lilac, Palette::Gold};
    const float rowWidth = kWidth - 32.0f;
    for (int i = 0; i < 20; ++i) {
        GameObject& row = Style::MakeRect(scene, list.content->GetTransform(), "Row");
        // Rows are placed by their centres, hence the half: row 0 is at -62, row 1 at -186 and the
        // last, row 19, at -2418.
        Style::Place(row, {0.5f, 1.0f}, {0.0f, -(static_cast<float>(i) + 0.5f) * kRowHeight},
                     {rowWidth, kRowHeight - 12.0f});
        Image& card = row.AddComponent<Image>();
        card.sprite = Sprites::RoundedSmall;
        card.color = i % 2 == 0 ? Palette::Row : Palette::RowAlternate;
        Transform& t = row.GetTransform();
        Image& avatar =
            Style::MakeImage(scene, t, "Avatar", Sprites::Circle, avatars[i % 5], {88, 88});
        // The circle spans 22 to 110 from the row's left edge. The name is 420 wide and centred at
        // 340, so it starts at 130 and clears the circle by 20.
        Style::Place(avatar.GetGameObject(), {0.0f, 0.5f}, {66.0f, 0.0f}, {88.0f, 88.0f});
        Image& face = Style::MakeImage(scene, avatar.GetTransform(), "Icon",
                                       i % 3 == 0 ? Sprites::Heart : Sprites::Star,
                                       Palette::TextLight, {46, 46});
        // The icon is decoration and takes no pointer hits itself; they go to what lies behind it.
        face.raycastTarget = false;
        Style::LabelStyle look = Style::BodyLabel();
        look.alignment = engine::TextAnchor::MiddleLeft;
        look.bold = true;
        Text& name = Style::MakeLabel(scene, t, "Name", kNames[i], {420.0f, 56.0f}, look);
        Style::Place(name.GetGameObject(), {0.0f, 0.5f}, {340.0f, 18.0f}, {420.0f, 56.0f});
        Text& detail =
            Style::MakeLabel(scene, t, "Detail", "", {420.0f, 44.0f}, Style::SmallLabel());
        // Made-up but repeatable figures. As 7 and 20 share no factor, the twenty rows get twenty
        // different levels from 3 to 22: row 1 has 10, row 3 has 4. The stars run from 1 to 5 and
        // repeat.
        detail.SetTextFormat("Lv. {}  <color=#ffa020>★ {}</color>", 3 + (i * 7) % 20, 1 + i % 5);
        Style::Place(detail.GetGameObject(), {0.0f, 0.5f}, {340.0f, -28.0f}, {420.0f, 44.0f});
        // Rows 3, 7, 11, 15 and 19 show a lock where the others have a button. The continue skips
        // the rest of the loop, so whatever is added below it appears on unlocked rows alone.
        if (i % 4 == 3) {
            Image& lock =
                Style::MakeImage(scene, t, "Locked", Sprites::Lock, Palette::TextSoft, {64, 64});
            Style::Place(lock.GetGameObject(), {1.0f, 0.5f}, {-110.0f, 0.0f}, {64.0f, 64.0f});
            continue;
        }
        Style::ButtonStyle visit = Style::PositiveButton();
        visit.size = {200.0f, 84.0f};
        visit.fontSize = 40.0f;
        visit.shadow = false;
        Style::StyledButton button = Style::MakeButton(scene, t, "Visit", "방문", visit);
        Style::Place(*button.object, {1.0f, 0.5f}, {-120.0f, 0.0f}, visit.size);
    }
    // Must equal the number of rows times their height, here 2480. The window is 440 high and
    // shows about three and a half rows; with a smaller content height the last ones could not be
    // scrolled into view.
    list.SetContentHeight(20.0f * kRowHeight);
}

void BuildButtons(engine::Scene& scene, Transform& canvas, ShowcaseDirector& director,
                  Style::StyledPopup& popup) {
    Style::ButtonStyle tap = Style::PrimaryButton();
    tap.icon = Sprites::Coin;
    tap.iconColor = glm::vec4(1.0f);
    tap.size = {470.0f, 150.0f};
    Style::StyledButton tapButton = Style::MakeButton(scene, canvas, "Tap", "Tap! 눌러요", tap);
    Style::Place(*tapButton.object, {0.5f, 0.0f}, {-255.0f, 215.0f}, tap.size);
    // The listener outlives this call, so it keeps the director's address by value. The director
    // is a component of the scene, not a local.
    ShowcaseDirector* d = &director;
    tapButton.button->AddListener([d] { d->Tap(); });

    Style::ButtonStyle open = Style::SecondaryButton();
    open.size = {470.0f, 150.0f};
    open.icon = Sprites::Play;
    Style::StyledButton openButton = Style::MakeButton(scene, canvas, "Open", "Popup 弹窗", open);
    Style::Place(*openButton.object, {0.5f, 0.0f}, {255.0f, 215.0f}, open.size);
    // The same popup and panel as the gear in the top bar, so both buttons open one shared popup.
    GameObject* root = popup.object;
    Transform* panel = &popup.panel.object->GetTransform();
    openButton.button->AddListener([root, panel] { engine::OpenPopup(*root, *panel); });

    const std::string_view icons[] = {Sprites::Share, Sprites::Camera, Sprites::Hint,
                                      Sprites::Heart, Sprites::Plus};
    for (int i = 0; i < 5; ++i) {
        Style::StyledButton small =
            Style::MakeButton(scene, canvas, "Icon", "", Style::IconButton(icons[i]));
        // Five buttons 180 apart, at x -360, -180, 0, 180 and 360, which is even about the middle.
        // A sixth would need a new starting x as well as a longer icon array.
        Style::Place(*small.object, {0.5f, 0.0f}, {-360.0f + 180.0f * static_cast<float>(i), 70.0f},
                     {110.0f, 110.0f});
    }

    Image& arrow =
        Style::MakeImage(scene, canvas, "Guide", Sprites::Arrow, Palette::Gold, {90, 90});
    // The arrow's lower edge rests at 300, just above the Tap button's top at 290, and the swing
    // of 14 dips it to 286. Letting touches through keeps it from taking taps meant for the
    // button.
    arrow.raycastTarget = false;
    Style::Place(arrow.GetGameObject(), {0.5f, 0.0f}, {-255.0f, 345.0f}, {90.0f, 90.0f});
    director.arrow = &arrow.GetTransform();
    // Read only after Place has positioned the arrow. Taken earlier, it would make the arrow swing
    // around the wrong height.
    director.arrowRestY = arrow.GetTransform().LocalPosition().y;
}

// Everything here hangs on the panel's body rather than the canvas, so it opens and closes along
// with the popup.
void BuildPopupBody(engine::Scene& scene, Style::StyledPopup& popup) {
    Transform& body = *popup.panel.body;
    Style::LabelStyle look = Style::BodyLabel();
    look.alignment = engine::TextAnchor::UpperCenter;
    look.lineSpacing = 1.1f;
    Text& text = Style::MakeLabel(
        scene, body, "Text",
        "<b>설정</b> · Options · 设置 · 設定\n\n오늘도 <color=orange>좋은 하루</color> 보내세요! "
        "Have a lovely day in town. 祝你今天愉快！ 今日も<color=#ff6699>いい一日</color>を。",
        {760.0f, 420.0f}, look);
    Style::Place(text.GetGameObject(), {0.5f, 1.0f}, {0.0f, -220.0f}, {760.0f, 420.0f});
    Style::StyledGauge volume =
        Style::MakeGauge(scene, body, "Volume", {640.0f, 56.0f}, Palette::ButtonSecondary);
    Style::Place(*volume.object, {0.5f, 0.0f}, {0.0f, 230.0f}, {640.0f, 56.0f});
    volume.slider->SetValue(0.7f);
    volume.label->SetText("♪ 70%");
    Style::StyledButton ok =
        Style::MakeButton(scene, body, "OK", "OK 확인", Style::PositiveButton());
    Style::Place(*ok.object, {0.5f, 0.0f}, {0.0f, 80.0f}, Style::ButtonRegular);
    // Closes the same root and panel that the two opening buttons pass to OpenPopup. As there, the
    // addresses are copied because the popup structure itself is short-lived.
    GameObject* root = popup.object;
    Transform* panel = &popup.panel.object->GetTransform();
    ok.button->AddListener([root, panel] { engine::ClosePopup(*root, *panel); });
}

}  // namespace

// Builds the whole scene in one go, in an order that matters: the director first, as the builders
// store their pointers in it, then the town, which makes the close-up texture, then the interface
// that shows it. No frame may run in between, since the director's Update needs all its pointers
// set.
void BuildShowcaseScene(engine::Scene& scene) {
    GameObject& directorObject = scene.CreateObject("Showcase");
    ShowcaseDirector& director = directorObject.AddComponent<ShowcaseDirector>();
    BuildTown(scene, director);

    GameObject& canvasObject = scene.CreateObject("Canvas");
    canvasObject.AddComponent<engine::Canvas>();
    scene.CreateObject("EventSystem").AddComponent<engine::UiEventSystem>();
    Transform& canvas = canvasObject.GetTransform();

    // Built first so the buttons can open it, moved to the end so it lies over everything.
    Style::StyledPopup popup =
        Style::MakePopup(scene, canvas, "Popup", {900.0f, 860.0f}, "Options · 설정");
    BuildPopupBody(scene, popup);
    BuildTopBar(scene, canvas, director, popup);
    BuildCloseUp(scene, canvas, director);
    BuildCountdown(scene, canvas, director);
    BuildGauges(scene, canvas, director);
    BuildList(scene, canvas);
    BuildButtons(scene, canvas, director, popup);
    popup.object->GetTransform().SetAsLastSibling();
}
