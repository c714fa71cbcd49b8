// A live scene with a 1080 × 1920 canvas on a 540 × 960 screen, an event system, and helpers
// that build boxes in canvas units and drive the pointer one frame at a time.
#pragma once

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEventSystem.h"
#include "tests/support/SceneFixture.h"
#include "tests/support/WarningLog.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace engine::test {

class UiTestScene : public SceneFixture {
protected:
    UiTestScene() {
        Screen::SetSize(540, 960);
        canvasObject = &scene.CreateObject("Canvas");
        canvas = &canvasObject->AddComponent<Canvas>();
        events = &scene.CreateObject("EventSystem").AddComponent<UiEventSystem>();
    }
    ~UiTestScene() override { Screen::SetSize(540, 960); }

    Transform& Root() { return canvasObject->GetTransform(); }

    // A rect of the given size whose centre sits at `centre` in its parent (canvas units).
    GameObject& Box(std::string name, glm::vec2 centre, glm::vec2 size, Transform* parent = nullptr,
                    bool withImage = true) {
        GameObject& object = scene.CreateObject(std::move(name), parent ? parent : &Root());
        RectTransform& rect = object.AddComponent<RectTransform>();
        rect.sizeDelta = size;
        object.GetTransform().SetLocalPosition({centre.x, centre.y, 0.0f});
        if (withImage) object.AddComponent<Image>();
        return object;
    }

    void Go() {
        scene.Awaken();
        Frames(1);
    }

    glm::vec2 ScreenOf(glm::vec2 canvasPoint) const { return canvas->CanvasToScreen(canvasPoint); }

    // Pointer steps at canvas points; each runs one frame.
    void Down(glm::vec2 at) {
        Input::Feed().PointerDown(ScreenOf(at));
        Frames(1);
    }
    void MoveTo(glm::vec2 at) {
        Input::Feed().PointerMoved(ScreenOf(at));
        Frames(1);
    }
    void Up(glm::vec2 at) {
        Input::Feed().PointerUp(ScreenOf(at));
        Frames(1);
    }
    void Tap(glm::vec2 at) {
        Down(at);
        Up(at);
    }

    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
    UiEventSystem* events = nullptr;
};

}  // namespace engine::test
