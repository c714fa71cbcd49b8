// A small town for the camera tests: one location of reach 28, the main camera high above its
// south edge looking at the centre, the small target camera, three neighbours standing still
// (the last two close together, each with its selection mark and coin balloon, both hidden)
// and a lobby button at the bottom.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/platform/GameDriver.h"
#include "engine/platform/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEventSystem.h"
#include "game/core/GameManager.h"
#include "game/locations/Stage.h"
#include "game/neighbours/People.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace game::test {

inline void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance,
                       const std::string& what = {}) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// Camera places high above the edge of the town, both looking at its centre.
inline constexpr glm::vec3 SouthOfTown{0.0f, 25.0f, -35.0f};
inline constexpr glm::vec3 WestOfTown{-35.0f, 25.0f, 0.0f};

class CameraScene : public ::testing::Test {
protected:
    static constexpr float StartFieldOfView = 50.0f;
    static constexpr glm::vec3 TargetCamStart{0.0f, 2.4f, -1.75f};
    // A point high on the screen: far ground with nobody standing on it.
    static constexpr glm::vec2 EmptyGround{270.0f, 800.0f};

    CameraScene() : driver(runtime) { engine::Screen::SetSize(540, 960); }

    // Builds the scene with the camera at `cameraAt` looking at the centre and runs the first
    // frame, which starts the camera routines.
    GameManager& Build(glm::vec3 cameraAt = SouthOfTown) {
        engine::Scene& scene = runtime.GetScene();
        scene.CreateObject("EventSystem").AddComponent<engine::UiEventSystem>();
        BuildLobbyButton(scene);

        engine::GameObject& camObject = scene.CreateObject("Main Camera");
        cam = &camObject.AddComponent<engine::Camera>();
        cam->fieldOfView = StartFieldOfView;
        camT = &camObject.GetTransform();
        camT->SetPosition(cameraAt);
        camT->LookAt(glm::vec3(0.0f));

        engine::GameObject& targetCamObject = scene.CreateObject("TargetCamera");
        targetCamObject.AddComponent<engine::Camera>().depth = 1;
        targetCam = &targetCamObject.GetTransform();
        targetCam->SetPosition(TargetCamStart);

        GameManager& manager = scene.CreateObject("GameManager").AddComponent<GameManager>();
        manager.mainCam = cam;
        manager.mainCamTransform = camT;
        manager.targetCamTransform = targetCam;
        Stage& stage = scene.CreateObject("Stage1").AddComponent<Stage>();
        stage.limitDistance = 28.0f;
        manager.stages.push_back(&stage);
        const std::array<glm::vec3, 3> places{glm::vec3(0, 0, 0), glm::vec3(6, 0, 2),
                                              glm::vec3(7.5f, 0, 3.5f)};
        for (std::size_t i = 0; i < places.size(); ++i)
            neighbours[i] = &AddNeighbour(scene, manager, static_cast<int>(i), places[i]);

        scene.Awaken();
        driver.Frames(1);
        gm = &manager;
        return manager;
    }

    // Where a neighbour's middle is on the screen now.
    glm::vec2 ScreenOf(const People& person) const {
        return glm::vec2(
            cam->WorldToScreenPoint(person.GetTransform().Position() + glm::vec3(0, 0.8f, 0)));
    }
    // The camera's ground focus: the point it looks at from the drag height.
    glm::vec3 Focus() const {
        return camT->Position() + camT->YawFrame(GameManager::_basicMainCamOffset);
    }
    static bool Shown(const engine::Transform* t) { return t->GetGameObject().ActiveSelf(); }
    static engine::InputFeed& Feed() { return engine::Input::Feed(); }

    // The camera ray's world point of a screen point at the touch depth, with the camera as it is.
    glm::vec3 TouchWorld(glm::vec2 screenPoint) const {
        return cam->ScreenToWorldPoint(glm::vec3(screenPoint, 10.0f));
    }

    engine::Runtime runtime;
    engine::GameDriver driver;
    GameManager* gm = nullptr;
    engine::Camera* cam = nullptr;
    engine::Transform* camT = nullptr;
    engine::Transform* targetCam = nullptr;
    std::array<People*, 3> neighbours{};
    engine::GameObject* button = nullptr;
    int clicks = 0;

private:
    void BuildLobbyButton(engine::Scene& scene) {
        engine::GameObject& canvas = scene.CreateObject("Canvas");
        canvas.AddComponent<engine::Canvas>();
        button = &scene.CreateObject("LobbyButton", &canvas.GetTransform());
        engine::RectTransform& rect = button->AddComponent<engine::RectTransform>();
        rect.sizeDelta = {400, 160};
        rect.SetAnchoredPosition({0, -820});
        button->AddComponent<engine::Image>();
        button->AddComponent<engine::Button>().AddListener([this] { ++clicks; });
    }

    static People& AddNeighbour(engine::Scene& scene, GameManager& manager, int index,
                                glm::vec3 at) {
        engine::GameObject& object = scene.CreateObject(fmt::format("{}.Neighbour", index + 1));
        object.GetTransform().SetPosition(at);
        object.AddComponent<engine::CapsuleCollider>();
        engine::GameObject& mark = scene.CreateObject("SelectedCharacter", &object.GetTransform());
        mark.GetTransform().SetLocalPosition({0, 2.2f, 0});
        mark.SetActive(false);
        scene.CreateObject("CoinBalloon", &object.GetTransform()).SetActive(false);
        People& person = object.AddComponent<People>();
        person.ResolveFromObject();
        manager.people.push_back(&person);
        return person;
    }
};

}  // namespace game::test
