// A live scene with the real frame loop and injected time, for tests of the runtime itself.
#pragma once

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/FrameLoop.h"
#include "engine/time/Time.h"
#include "engine/tween/TweenService.h"

#include <gtest/gtest.h>

namespace engine::test {

class SceneFixture : public ::testing::Test {
protected:
    static constexpr float FrameDelta = 1.0f / 60.0f;

    SceneFixture() : loop(scene, tweens) {
        Time::Reset();
        Input::Reset();
        Scene::SetCurrent(&scene);
        TweenService::SetCurrent(&tweens);
        scene.AddDestroyListener(&tweens);
    }
    ~SceneFixture() override {
        scene.RemoveDestroyListener(&tweens);
        TweenService::SetCurrent(nullptr);
        Scene::SetCurrent(nullptr);
        Time::Reset();
        Input::Reset();
    }

    void Frames(int count, float delta = FrameDelta) {
        for (int i = 0; i < count; ++i) loop.RunFrame(delta);
    }
    // Runs whole frames until at least `seconds` of real time have passed.
    void Seconds(double seconds, float delta = FrameDelta) {
        const double end = Time::UnscaledTime() + seconds - 1e-9;
        while (Time::UnscaledTime() < end) loop.RunFrame(delta);
    }

    Scene scene;
    TweenService tweens;
    FrameLoop loop;
};

}  // namespace engine::test
