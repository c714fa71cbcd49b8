// A warmed-up frame drawn by the OpenGL renderer makes no heap allocation of ours: a town of
// meshes, blob shadows, a looping particle burst, a camera into a render texture.
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Skybox.h"
#include "tests/engine/render/GlTestSupport.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using WarmRenderFrame = test::SceneFixture;

// Sets up the scene, lets it run until its buffers have grown, then counts allocations over sixty
// more frames and expects none. The counter runs only around those frames, so building the scene
// and warming up may allocate freely.
TEST_F(WarmRenderFrame, DrawingATownAllocatesNothing) {
    std::string whyNot;
    OffscreenGl* gl = test::SharedGl(GlFlavour::Any, whyNot);
    // Without a usable OpenGL context the test is skipped with the reason, not failed.
    if (!gl) GTEST_SKIP() << whyNot;
    Screen::SetSize(108, 192);
    loop.SetRenderer(gl);

    GameObject& cameraObject = scene.CreateObject("camera");
    cameraObject.GetTransform().SetPosition({0, 25, -20});
    cameraObject.GetTransform().SetEulerAngles({50, 0, 0});
    cameraObject.AddComponent<Camera>();
    RenderTexture portrait(48, 48);
    GameObject& portraitObject = scene.CreateObject("portrait camera");
    portraitObject.GetTransform().SetPosition({0, 2, -6});
    Camera& portraitCamera = portraitObject.AddComponent<Camera>();
    portraitCamera.targetTexture = &portrait;
    portraitCamera.depth = 1;
    scene.CreateObject("sky").AddComponent<Skybox>();
    scene.CreateObject("ground").AddComponent<MeshRenderer>(
        std::make_shared<Mesh>(Shapes::Plane(80, 80, 4, {0.6f, 0.9f, 0.6f, 1})));
    // All forty people share one mesh.
    auto person = std::make_shared<Mesh>(Shapes::Capsule(0.4f, 1.2f));
    for (int i = 0; i < 40; ++i) {
        GameObject& p = scene.CreateObject("person");
        // Eight columns and five rows, two units apart: x runs from -8 to 6 and z from -4 to 4. A
        // height of 0.6 is half the capsule's 1.2, so each one stands on the ground.
        p.GetTransform().SetPosition({float(i % 8) * 2 - 8, 0.6f, float(i / 8) * 2 - 4});
        p.AddComponent<MeshRenderer>(person).castsBlobShadow = true;
    }
    ParticleSystem& sparkle = scene.CreateObject("sparkle").AddComponent<ParticleSystem>();
    // Both systems loop with cycles shorter than the counted second or so of frames, so emission
    // goes on while allocations are counted.
    sparkle.looping = true;
    sparkle.duration = 0.3f;
    sparkle.burstCount = 20;
    sparkle.emissionRate = 40.0f;
    ParticleSystem& bits = scene.CreateObject("bits").AddComponent<ParticleSystem>();
    bits.shape = ParticleShape::Bit;
    bits.looping = true;
    bits.duration = 0.4f;
    scene.Awaken();
    sparkle.Play();
    bits.Play();

    Frames(60);  // every buffer has reached its size
    test::AllocationCounter::Start();
    for (int i = 0; i < 60; ++i) {
        cameraObject.GetTransform().Translate({0.05f, 0, 0}, Space::World);  // culling changes
        Frames(1);
    }
    // Counting ends before the checks, so that nothing they allocate is included.
    test::AllocationCounter::Stop();
    EXPECT_EQ(test::AllocationCounter::Count(), 0);
    // These guard against an empty pass: a frame that drew nothing would make no allocations
    // either.
    EXPECT_GT(gl->Renderer().LastFrameStats().particles, 0);
    EXPECT_GT(gl->Renderer().LastFrameStats().blobShadows, 0);
    EXPECT_EQ(gl->Renderer().LastFrameStats().cameras, 2);
    // The screen size is set through a static call and outlives this test, so it is changed from
    // the small test size before leaving.
    Screen::SetSize(540, 960);
}

}  // namespace
}  // namespace engine
