// Milliseconds per drawn frame of a town under Mesa's software renderer at 540 × 960: a ground,
// a few dozen houses, trees and a fountain, 80 walking neighbours of about 500 triangles with
// blob shadows, the sky and a sparkle. glFinish ends each frame so the time is the real work.
// LOOKABOUT_BENCH_CAPTURE=town.png writes the first frame drawn, to see what is measured.
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Png.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Skybox.h"
#include "engine/render/gl/OffscreenGl.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace engine;

// Creation is tried once. If it fails, later calls return null again with the reason kept from
// that first try.
OffscreenGl* SharedGl(std::string& whyNot) {
    static std::string reason;
    // Kept until the process ends, like the test programs' context.
    static OffscreenGl* gl = OffscreenGl::Create(reason).release();
    whyNot = reason;
    return gl;
}

glm::vec4 Rgb(float r, float g, float b) {
    return {r, g, b, 1.0f};
}

// The parts are placed round the middle of the walls: the roof's 2.1 is half the wall height, 1.2,
// plus half the cone's, 0.9. The four-sided cone is turned by 45 degrees to line up with the
// walls, and the door and window lie on the z = -1.5 face.
Mesh House(glm::vec4 wall, glm::vec4 roof) {
    Mesh house = Shapes::RoundedBox({3.0f, 2.4f, 3.0f}, 0.2f, 2, wall);
    house.Append(Shapes::Cone(2.5f, 1.8f, 4), Pose({0, 2.1f, 0}, {0, 45, 0}), roof);
    house.Append(Shapes::Box({0.7f, 1.2f, 0.1f}), Pose({0, -0.6f, -1.5f}), Rgb(0.6f, 0.4f, 0.3f));
    house.Append(Shapes::Box({0.5f, 0.5f, 0.1f}), Pose({0.9f, 0.3f, -1.5f}), Rgb(0.7f, 0.9f, 1.0f));
    return house;
}

Mesh Tree() {
    Mesh tree = Shapes::Cylinder(0.22f, 1.2f, 8, Rgb(0.6f, 0.42f, 0.3f));
    tree.Append(Shapes::Sphere(1.0f, 10, 7), Pose({0, 1.3f, 0}), Rgb(0.45f, 0.8f, 0.45f));
    tree.Append(Shapes::Sphere(0.6f, 8, 6), Pose({0.4f, 1.9f, 0.2f}), Rgb(0.5f, 0.85f, 0.5f));
    return tree;
}

// The water disc reaches y = 0.31, just above the basin's top at 0.25, and its radius of 1.8 keeps
// it inside the rim. The pillar starts at 0.2, below the basin's top, so no gap shows under it.
Mesh Fountain() {
    Mesh fountain = Shapes::Cylinder(2.0f, 0.5f, 20, Rgb(0.85f, 0.85f, 0.9f));
    fountain.Append(Shapes::Torus(2.0f, 0.25f, 20, 8), Pose({0, 0.3f, 0}), Rgb(0.9f, 0.9f, 0.95f));
    fountain.Append(Shapes::Cylinder(1.8f, 0.1f, 20), Pose({0, 0.26f, 0}), Rgb(0.5f, 0.75f, 1.0f));
    fountain.Append(Shapes::Cylinder(0.25f, 1.6f, 10), Pose({0, 1.0f, 0}), Rgb(0.85f, 0.85f, 0.9f));
    fountain.Append(Shapes::Sphere(0.45f, 10, 7), Pose({0, 1.9f, 0}), Rgb(0.6f, 0.8f, 1.0f));
    return fountain;
}

// About 500 triangles: a pill body, a round head, eyes, a nose, feet and a little hat.
Mesh Neighbour() {
    Mesh body = Shapes::Capsule(0.35f, 1.0f, 12, 4);
    body.Append(Shapes::Sphere(0.36f, 12, 8), Pose({0, 0.95f, 0}), Rgb(1.0f, 0.86f, 0.74f));
    // Eyes and feet come in pairs mirrored in x. The face is on the +z side, which Step turns
    // along the path.
    for (float side : {-1.0f, 1.0f}) {
        body.Append(Shapes::Sphere(0.05f, 6, 4), Pose({0.12f * side, 1.0f, 0.32f}),
                    Rgb(0.15f, 0.15f, 0.2f));
        body.Append(Shapes::Box({0.16f, 0.1f, 0.25f}), Pose({0.14f * side, -0.5f, 0.05f}),
                    Rgb(0.4f, 0.3f, 0.3f));
    }
    body.Append(Shapes::Sphere(0.06f, 6, 4), Pose({0, 0.92f, 0.36f}), Rgb(1.0f, 0.7f, 0.6f));
    body.Append(Shapes::Cone(0.3f, 0.35f, 12), Pose({0, 1.38f, 0}), Rgb(0.95f, 0.95f, 1.0f));
    return body;
}

// One neighbour's circular path: centre holds world x and z, phase is in radians and speed in
// radians per second. The transform belongs to the scene's object.
struct Walker {
    Transform* transform;
    glm::vec2 centre;
    float radius;
    float phase;
    float speed;
};

class Town {
public:
    explicit Town(bool portraits) {
        Scene::SetCurrent(&scene);
        GameObject& cameraObject = scene.CreateObject("main camera");
        cameraObject.GetTransform().SetPosition({0, 25, -24});
        cameraObject.GetTransform().SetEulerAngles({52, 0, 0});
        // Neighbours are put on the People layer, so the mask has to name it for this camera to
        // draw them.
        cameraObject.AddComponent<Camera>().cullingMask =
            Layers::MaskOf(Layers::Default) | Layers::MaskOf(Layers::People);
        scene.CreateObject("sky").AddComponent<Skybox>();
        scene.CreateObject("sun").AddComponent<DirectionalLight>();
        Add(std::make_shared<Mesh>(Shapes::Plane(140, 140, 8, Rgb(0.62f, 0.86f, 0.55f))),
            {0, 0, 0});
        Add(std::make_shared<Mesh>(Fountain()), {0, 0.25f, 0});

        const glm::vec4 walls[] = {Rgb(1.0f, 0.93f, 0.82f), Rgb(0.9f, 0.95f, 1.0f),
                                   Rgb(1.0f, 0.9f, 0.93f)};
        const glm::vec4 roofs[] = {Rgb(0.95f, 0.5f, 0.5f), Rgb(0.5f, 0.65f, 0.95f),
                                   Rgb(0.98f, 0.75f, 0.4f)};
        // Sixteen houses share three meshes; further down, the trees share one and the neighbours
        // another.
        std::shared_ptr<Mesh> houses[3];
        for (int i = 0; i < 3; ++i) houses[i] = std::make_shared<Mesh>(House(walls[i], roofs[i]));
        auto tree = std::make_shared<Mesh>(Tree());
        // Sixteen steps of 22.5 degrees close the circle, even houses at radius 11 and odd ones at
        // 15. The extra half turn points the doors outwards: house 0 at z = 11 is turned by 180,
        // house 8 at z = -11 by 360, so its door faces the camera's side.
        for (int i = 0; i < 16; ++i) {
            const float angle = glm::radians(22.5f * float(i));
            const float ring = i % 2 ? 15.0f : 11.0f;
            Add(houses[i % 3], {std::sin(angle) * ring, 1.2f, std::cos(angle) * ring},
                22.5f * float(i) + 180.0f);
        }
        // Twenty trees 18 degrees apart at radius 19. The height of 0.6 is half the trunk's 1.2,
        // which puts its foot on the ground.
        for (int i = 0; i < 20; ++i) {
            const float angle = glm::radians(18.0f * float(i) + 9.0f);
            Add(tree, {std::sin(angle) * 19.0f, 0.6f, std::cos(angle) * 19.0f});
        }

        auto neighbour = std::make_shared<Mesh>(Neighbour());
        triangles = neighbour->TriangleCount();
        for (int i = 0; i < 80; ++i) {
            GameObject& object = scene.CreateObject("neighbour");
            object.SetLayer(Layers::People);
            MeshRenderer& renderer = object.AddComponent<MeshRenderer>(neighbour);
            // Three wall colours times four red levels, 0.7 to 1.0, give twelve tints of the one
            // mesh.
            renderer.color = walls[i % 3] * Rgb(0.7f + 0.3f * float(i % 4) / 3.0f, 0.8f, 0.9f);
            renderer.castsBlobShadow = true;
            renderer.blobRadius = 0.55f;
            // Path centres form a grid nine wide, x from -10 to 10 and z from -9 to 8.6, with
            // eight in the last row. Neighbour 79 circles (7.5, 8.6) at radius 2.6 and speed 0.7.
            walkers.push_back({&object.GetTransform(),
                               {float(i % 9) * 2.5f - 10.0f, float(i / 9) * 2.2f - 9.0f},
                               1.0f + float(i % 5) * 0.4f,
                               float(i),
                               0.5f + float(i % 3) * 0.2f});
        }
        sparkle = &scene.CreateObject("sparkle").AddComponent<ParticleSystem>();
        sparkle->GetTransform().SetPosition({0, 2.5f, 0});
        sparkle->SetPalette({Rgb(1.0f, 0.9f, 0.4f), Rgb(1.0f, 0.6f, 0.85f), Rgb(0.6f, 0.9f, 1.0f)});
        sparkle->looping = true;
        sparkle->burstCount = 40;
        sparkle->duration = 1.0f;

        if (portraits) {
            for (int i = 0; i < 2; ++i) {
                // The camera gets a plain pointer to its texture; holding each one by unique_ptr
                // leaves its address unchanged when the vector grows.
                textures.push_back(std::make_unique<RenderTexture>(256, 256));
                GameObject& portrait = scene.CreateObject("portrait camera");
                portrait.GetTransform().SetPosition({float(i) * 4.0f, 1.5f, -10.0f});
                Camera& camera = portrait.AddComponent<Camera>();
                camera.targetTexture = textures.back().get();
                camera.depth = 1 + i;
                camera.fieldOfView = 30.0f;
                camera.clearSky = false;
            }
        }
        scene.Awaken();
        sparkle->Play();
    }
    ~Town() { Scene::SetCurrent(nullptr); }

    // Walkers are placed from the given time, not from where they last stood, while the sparkle
    // moves on by a sixtieth of a second per call whatever time is given. Call it once per frame.
    void Step(float time) {
        for (Walker& w : walkers) {
            const float a = w.phase + time * w.speed;
            w.transform->SetPosition(
                {w.centre.x + std::cos(a) * w.radius, 0.5f, w.centre.y + std::sin(a) * w.radius});
            // At a = 0 a walker heads towards +z with yaw 0; turning by -a keeps it facing along
            // the circle.
            w.transform->SetEulerAngles({0.0f, -glm::degrees(a), 0.0f});
        }
        sparkle->Simulate(1.0f / 60.0f);
    }

    Scene scene;
    // Triangles in one neighbour's mesh, not in the whole town.
    std::size_t triangles = 0;

private:
    void Add(std::shared_ptr<Mesh> mesh, glm::vec3 at, float yaw = 0.0f) {
        GameObject& object = scene.CreateObject("prop");
        object.GetTransform().SetPosition(at);
        object.GetTransform().SetEulerAngles({0, yaw, 0});
        object.AddComponent<MeshRenderer>(std::move(mesh));
    }

    std::vector<Walker> walkers;
    std::vector<std::unique_ptr<RenderTexture>> textures;
    ParticleSystem* sparkle = nullptr;
};

void RenderTown(benchmark::State& state, bool portraits) {
    std::string whyNot;
    OffscreenGl* gl = SharedGl(whyNot);
    if (!gl) {
        state.SkipWithError(("no OpenGL context: " + whyNot).c_str());
        return;
    }
    Screen::SetSize(540, 960);
    Town town(portraits);
    float time = 0.0f;
    // One step and one drawn frame come before the loop, so first-use work in that frame isn't
    // timed.
    town.Step(time);
    gl->Render(town.scene);
    if (const char* path = std::getenv("LOOKABOUT_BENCH_CAPTURE")) WritePng(gl->Capture(), path);
    for (auto _ : state) {
        // A fixed step, not the measured time, so the walkers pass through the same positions
        // however slow the machine is.
        time += 1.0f / 60.0f;
        town.Step(time);
        gl->Render(town.scene);
        gl->Renderer().Finish();
    }
    // These describe the last frame drawn, not a sum over the loop.
    const GlRenderer::FrameStats& stats = gl->Renderer().LastFrameStats();
    state.counters["triangles"] = static_cast<double>(stats.triangles);
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["meshes"] = stats.meshesDrawn;
    state.counters["neighbourTriangles"] = static_cast<double>(town.triangles);
    state.SetLabel(gl->Surface().Description());
}

void BM_RenderFrame(benchmark::State& state) {
    RenderTown(state, false);
}
// Wall time is reported because the software renderer may draw on other threads, whose work the
// main thread's CPU time leaves out.
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same town plus the two interface portraits (target and close-up) drawn into textures.
void BM_RenderFrameWithPortraits(benchmark::State& state) {
    RenderTown(state, true);
}
BENCHMARK(BM_RenderFrameWithPortraits)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
