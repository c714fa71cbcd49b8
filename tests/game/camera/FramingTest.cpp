// The main camera's framing of the towns, on the real game scene: a finger held past the edge
// of a town (the overshoot before the snap back) leaves at most a sliver of the void below the
// horizon on the screen, in every town and every direction; and a neighbour at the lobby's zoom
// is at least a fingertip wide, with the nearer of two overlapping neighbours taking the tap.
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/Camera.h"
#include "engine/render/Png.h"
#include "engine/render/Skybox.h"
#include "game/locations/Stage.h"
#include "game/neighbours/People.h"
#include "game/scene/NeighbourBuilder.h"
#include "tests/engine/render/GlTestSupport.h"
#include "tests/game/support/GameFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace game {
namespace {

constexpr int kWidth = 540, kHeight = 960;
// A 6-inch phone in portrait (9:16): 74.7 × 132.8 mm, so one pixel of a 960-pixel-high screen
// is 132.8 / 960 = 0.138 mm.
constexpr float kScreenHeightMm = 132.8f;
constexpr float kFingertipMm = 9.0f;
// The sky, painted one colour no town uses, so what shows of it can be counted.
const glm::vec3 kKeySky{1.0f, 0.0f, 1.0f};

class Framing : public test::GameFixture {
protected:
    void SetUp() override { engine::Screen::SetSize(kWidth, kHeight); }

    GameManager& ShowLocation(int location) {
        for (int s = 0; s < location; ++s) Store().SetInt(fmt::format("StageLevel{}", s), 10);
        Store().SetInt("ClearStage", location - 1);
        Store().SetInt("SelectedStage", location);
        GameManager& gm = StartGame();
        driver.Advance(1.0);
        return gm;
    }

    // Only the town against one flat sky: no fog fading it, no clouds covering the void.
    void PaintSkyKey() {
        engine::Scene& scene = runtime.GetScene();
        if (engine::GameObject* sky = scene.Find("Sky")) {
            auto* skybox = sky->GetComponent<engine::Skybox>();
            skybox->material.SetColor(engine::Skybox::TopColorName, glm::vec4(kKeySky, 1));
            skybox->material.SetColor(engine::Skybox::HorizonColorName, glm::vec4(kKeySky, 1));
            skybox->fog = false;
        }
        if (engine::GameObject* clouds = scene.Find("Clouds")) clouds->SetActive(false);
    }

    // Share of the screen that shows sky below the horizon: the void past the town's edge.
    static float VoidShare(const engine::Picture& picture, const engine::Camera& camera) {
        const engine::Transform& eye = camera.GetGameObject().GetTransform();
        glm::vec3 ahead = eye.Forward();
        ahead.y = 0.0f;
        const glm::vec3 horizon =
            camera.WorldToScreenPoint(eye.Position() + glm::normalize(ahead) * 1.0e5f);
        int count = 0;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                if (float(y) < horizon.y &&
                    engine::test::Near(picture.AtScreenPoint(x, y), kKeySky, 40))
                    ++count;
        return float(count) / float(picture.width * picture.height);
    }

    // How far the camera's ground focus is from the town's centre, and how far it may go.
    static float FocusDistance(const GameManager& gm) {
        const glm::vec3 focus = gm.mainCamTransform->Position() +
                                gm.mainCamTransform->YawFrame(GameManager::_basicMainCamOffset);
        return glm::length(glm::vec2(focus.x, focus.z));
    }
    static float LimitOf(const GameManager& gm) {
        return gm.stages[gm.SelectedStage()]->limitDistance;
    }

    void SaveIfAsked(const engine::Picture& picture, const std::string& name) {
        if (const char* folder = std::getenv("LOOKABOUT_TEST_CAPTURES"))
            engine::WritePng(picture, std::string(folder) + "/" + name);
    }
};

// A finger pulled the whole way across the screen and held there, at the widest zoom (a narrower
// one sees a part of the same view): far enough to reach the limit from the start and go on at
// half speed past it.
TEST_F(Framing, AFingerHeldPastTheEdgeOfEachTownShowsHardlyAnyVoid) {
    std::string whyNot;
    engine::OffscreenGl* gl = engine::test::SharedGl(engine::GlFlavour::Any, whyNot);
    if (!gl) GTEST_SKIP() << "no OpenGL context on this machine: " << whyNot;
    struct Stroke {
        const char* name;
        glm::vec2 from, to;
    };
    // Each stroke starts on the town, between the location card and the lobby's lower controls
    // (screen y counts up from the bottom).
    const Stroke strokes[] = {{"far", {270, 410}, {270, 940}},
                              {"near", {270, 690}, {270, 60}},
                              {"left", {40, 480}, {500, 480}},
                              {"right", {500, 480}, {40, 480}},
                              {"corner", {40, 410}, {500, 940}}};
    for (int location = 0; location < 6; ++location) {
        for (const Stroke& stroke : strokes) {
            GameManager& gm = ShowLocation(location);
            PaintSkyKey();
            driver.Wheel(-100.0f);  // as wide as the lobby allows
            driver.Frames(1);
            // The bigger towns take a few strokes to reach their edge.
            for (int i = 0; i < 16 && FocusDistance(gm) < LimitOf(gm) - 3.0f; ++i)
                driver.Drag(stroke.from, stroke.to, 1.0);
            engine::InputFeed& feed = engine::Input::Feed();
            feed.PointerDown(stroke.from);
            driver.Frames(1);
            for (int i = 1; i <= 60; ++i) {
                feed.PointerMoved(glm::mix(stroke.from, stroke.to, float(i) / 60.0f));
                driver.Frames(1);
            }
            gl->Render(runtime.GetScene());
            const engine::Picture picture = gl->Capture();
            const bool pastTheLimit = FocusDistance(gm) >= LimitOf(gm);
            feed.PointerUp(stroke.to);
            driver.Frames(1);
            SaveIfAsked(picture, fmt::format("void-{}-{}.png", location, stroke.name));
            EXPECT_TRUE(pastTheLimit)
                << "town " << location << ", stroke " << stroke.name << " never reached the limit";
            EXPECT_LE(VoidShare(picture, *gm.mainCam), 0.03f)
                << "town " << location << ", stroke " << stroke.name;
        }
    }
}

// Two active neighbours, taken off their walks so they stay where a test puts them.
std::pair<People*, People*> TwoStillNeighbours(GameManager& gm) {
    People* found[2] = {nullptr, nullptr};
    int n = 0;
    for (People* person : gm.people) {
        if (n == 2) break;
        if (!person->GetGameObject().ActiveInHierarchy()) continue;
        person->GetGameObject().GetComponent<engine::NavMeshAgent>()->isStopped = true;
        found[n++] = person;
    }
    return {found[0], found[1]};
}

// The ground point that shows at a screen point.
glm::vec3 GroundAt(const engine::Camera& camera, glm::vec2 screenPoint) {
    const engine::Ray ray = camera.ScreenPointToRay(screenPoint);
    return ray.origin + ray.direction * (-ray.origin.y / ray.direction.y);
}

// How wide a neighbour's tap capsule shows, in millimetres of a 6-inch phone: the screen
// distance between its two sides at its middle, square to the camera.
float TapWidthMm(const engine::Camera& camera, const glm::vec3& feet) {
    const glm::vec3 right = camera.GetGameObject().GetTransform().Right();
    const glm::vec3 middle = feet + glm::vec3(0, kNeighbourHeight * 0.5f, 0);
    const glm::vec3 a = camera.WorldToScreenPoint(middle - right * kNeighbourTapRadius);
    const glm::vec3 b = camera.WorldToScreenPoint(middle + right * kNeighbourTapRadius);
    return glm::length(glm::vec2(b - a)) * kScreenHeightMm / float(kHeight);
}

// Worked by hand for the lobby's starting view: the camera 25 up and 35 behind the town's centre,
// looking at it, a vertical field of view of 45°. A neighbour in the middle of the screen stands
// √(25² + 35²) = 43.0 away; there the screen's 132.8 mm cover 2 · 43.0 · tan 22.5° = 35.6 units,
// 3.73 mm a unit, so the body alone (1 unit across) is 3.7 mm and the tap capsule (2.5 units)
// 9.3 mm. Lower on the screen a neighbour is nearer and shows bigger still. (Further up, toward
// the far side of the town, neighbours are smaller; a player zooms in to tap those.)
TEST_F(Framing, ANeighbourAtTheLobbysStartingZoomIsAtLeastAFingertipWide) {
    GameManager& gm = ShowLocation(0);
    const engine::Camera& camera = *gm.mainCam;
    ASSERT_FLOAT_EQ(camera.fieldOfView, 45.0f) << "the view a player first sees";
    const struct {
        const char* where;
        glm::vec2 point;
    } spots[] = {{"middle", {270, 480}},
                 {"middle left", {40, 480}},
                 {"lower", {270, 250}},
                 {"lower right", {500, 250}}};
    for (const auto& spot : spots) {
        const glm::vec3 feet = GroundAt(camera, spot.point);
        EXPECT_GE(TapWidthMm(camera, feet), kFingertipMm) << spot.where;
    }
}

// What a tap in the lobby made the camera's target; then the card it opened is closed and the
// camera is back where it was.
const engine::Transform* TapAndSettle(engine::GameDriver& driver, GameManager& gm,
                                      glm::vec2 point) {
    driver.Tap(point);
    const engine::Transform* target = gm.mainCamTargetTransform;
    if (target) {
        EXPECT_TRUE(driver.Press("lobbyPeopleInfoCloseButton")) << driver.LastError();
    }
    driver.Advance(1.0);
    return target;
}

// A finger 4 mm off a neighbour's middle (nearly half a fingertip), in eight directions, still
// picks it, in the middle of the screen and below it.
TEST_F(Framing, ATapHalfAFingertipOffANeighbourStillFindsIt) {
    GameManager& gm = ShowLocation(0);
    People* person = TwoStillNeighbours(gm).first;
    ASSERT_NE(person, nullptr);
    for (People* other : gm.people)
        if (other != person) other->GetGameObject().SetActive(false);
    const float offset = 4.0f * float(kHeight) / kScreenHeightMm;  // 4 mm is 29 pixels
    // Between the lobby's card and its town strip, in the middle and lower toward two sides.
    for (glm::vec2 at : {glm::vec2(270, 480), glm::vec2(150, 450), glm::vec2(390, 440)}) {
        person->GetTransform().SetPosition(GroundAt(*gm.mainCam, at));
        const glm::vec2 middle(gm.mainCam->WorldToScreenPoint(person->GetTransform().Position() +
                                                              glm::vec3(0, 0.8f, 0)));
        for (int k = 0; k < 8; ++k) {
            const float angle = glm::radians(45.0f * float(k));
            const glm::vec2 finger = middle + offset * glm::vec2(std::cos(angle), std::sin(angle));
            EXPECT_EQ(TapAndSettle(driver, gm, finger), &person->GetTransform())
                << "at (" << at.x << ", " << at.y << "), direction " << k * 45 << "°";
        }
    }
}

// Two neighbours one behind the other, their capsules overlapping on the screen: the tap goes to
// the one nearer the camera.
TEST_F(Framing, OfTwoOverlappingNeighboursTheNearerTakesTheTap) {
    GameManager& gm = ShowLocation(0);
    auto [first, second] = TwoStillNeighbours(gm);
    ASSERT_NE(second, nullptr);
    const glm::vec3 ground = GroundAt(*gm.mainCam, {270, 480});
    glm::vec3 away = ground - gm.mainCamTransform->Position();
    away.y = 0.0f;
    away = glm::normalize(away);
    for (bool firstInFront : {true, false}) {
        People* front = firstInFront ? first : second;
        People* back = firstInFront ? second : first;
        front->GetTransform().SetPosition(ground);
        back->GetTransform().SetPosition(ground + away * 1.2f);  // capsules 2.5 wide overlap
        driver.Frames(1);
        const glm::vec2 head(gm.mainCam->WorldToScreenPoint(ground + glm::vec3(0, 1.6f, 0)));
        EXPECT_EQ(TapAndSettle(driver, gm, head), &front->GetTransform())
            << (firstInFront ? "first" : "second") << " in front";
    }
}

}  // namespace
}  // namespace game
