// The OpenGL renderer drawing known scenes on Mesa's software renderer, checked pixel by pixel,
// on a desktop OpenGL 3.3 core context and on an OpenGL ES 3.0 context: placement, faces, layers,
// the sky's gradient, render textures, particles, blob and ground shadows, the overlay, and
// multisampled edges with their fallback to single samples.
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Skybox.h"
#include "engine/render/gl/GlApi.h"
#include "tests/engine/render/GlTestSupport.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace {

constexpr glm::vec4 kRed{0.9f, 0.1f, 0.1f, 1.0f};
constexpr glm::vec4 kGreen{0.1f, 0.9f, 0.1f, 1.0f};
constexpr glm::vec4 kBlue{0.1f, 0.1f, 0.9f, 1.0f};
constexpr int R = 0, G = 1, B = 2;

class GlRendering : public test::SceneFixture, public ::testing::WithParamInterface<GlFlavour> {
protected:
    static constexpr int kWidth = 90;
    static constexpr int kHeight = 160;

    void SetUp() override {
        std::string whyNot;
        gl = test::SharedGl(GetParam(), whyNot);
        if (!gl) GTEST_SKIP() << "no " << test::FlavourName(GetParam()) << " context: " << whyNot;
        _savedSize = {Screen::Width(), Screen::Height()};
        Screen::SetSize(kWidth, kHeight);
        loop.SetRenderer(gl);
        gl->SetOverlay(nullptr);
    }
    void TearDown() override {
        if (gl) {
            gl->SetOverlay(nullptr);
            gl->Renderer().SetMultisample(4);
            gl->Renderer().LimitSamples(-1);
        }
        Screen::SetSize(_savedSize.x, _savedSize.y);
    }

    Camera& AddCamera(glm::vec3 position, glm::vec3 euler = glm::vec3(0.0f)) {
        GameObject& object = scene.CreateObject("camera");
        object.GetTransform().SetPosition(position);
        object.GetTransform().SetEulerAngles(euler);
        return object.AddComponent<Camera>();
    }
    // A camera at z = −10 looking along +z with a black background and no sky.
    Camera& AddPlainCamera() {
        Camera& camera = AddCamera({0, 0, -10});
        camera.clearSky = false;
        camera.backgroundColor = {0, 0, 0, 1};
        return camera;
    }
    MeshRenderer& AddMesh(Mesh mesh, glm::vec3 position, int layer = Layers::Default) {
        GameObject& object = scene.CreateObject("mesh");
        object.GetTransform().SetPosition(position);
        object.SetLayer(layer);
        return object.AddComponent<MeshRenderer>(std::make_shared<Mesh>(std::move(mesh)));
    }
    MeshRenderer& AddBox(glm::vec3 position, float size, glm::vec4 color,
                         int layer = Layers::Default) {
        return AddMesh(Shapes::Box(glm::vec3(size), color), position, layer);
    }
    Picture Draw() {
        gl->Render(scene);
        return gl->Capture();
    }
    glm::u8vec3 Centre(const Picture& p) const { return p.AtScreenPoint(kWidth / 2, kHeight / 2); }

    OffscreenGl* gl = nullptr;

private:
    glm::ivec2 _savedSize{540, 960};
};

// Collects error lines while alive.
class LogCapture {
public:
    LogCapture() {
        _previous = Log::SetSink([this](LogLevel level, std::string_view line) {
            if (level == LogLevel::Error) errors.emplace_back(line);
        });
    }
    ~LogCapture() { Log::SetSink(_previous); }
    std::vector<std::string> errors;

private:
    Log::Sink _previous;
};

TEST_P(GlRendering, BoxAppearsWhereTheCameraProjectsIt) {
    Camera& camera = AddPlainCamera();
    // Right of and above the centre: catches a mirrored or upside-down picture.
    const glm::vec3 at{2.0f, 1.5f, 0.0f};
    AddBox(at, 1.5f, kRed);
    scene.Awaken();
    const Picture picture = Draw();
    ASSERT_EQ(picture.width, kWidth);
    ASSERT_EQ(picture.height, kHeight);
    const glm::vec3 expected = camera.WorldToScreenPoint(at - glm::vec3(0, 0, 0.75f));
    ASSERT_GT(expected.x, kWidth / 2 + 10);
    ASSERT_GT(expected.y, kHeight / 2 + 10);
    const glm::u8vec3 onBox = picture.AtScreenPoint(int(expected.x), int(expected.y));
    EXPECT_TRUE(test::Dominant(onBox, R)) << test::Describe(onBox);
    const glm::u8vec3 mirrored = picture.AtScreenPoint(kWidth - int(expected.x), int(expected.y));
    EXPECT_EQ(mirrored, glm::u8vec3(0)) << test::Describe(mirrored);
    const glm::u8vec3 flipped = picture.AtScreenPoint(int(expected.x), kHeight - int(expected.y));
    EXPECT_EQ(flipped, glm::u8vec3(0)) << test::Describe(flipped);
}

// The camera must see the front face of a box (red) and never its inside (the far face, green),
// also when the object is mirrored by a negative scale.
TEST_P(GlRendering, OutsideFacesShowAlsoWhenMirrored) {
    const glm::vec3 scales[] = {{1, 1, 1}, {-1, 1, 1}, {1, -1, -1}};
    for (const glm::vec3& scale : scales) {
        Scene local;
        Scene::SetCurrent(&local);
        GameObject& cameraObject = local.CreateObject("camera");
        cameraObject.GetTransform().SetPosition({0, 0, -10});
        Camera& camera = cameraObject.AddComponent<Camera>();
        camera.clearSky = false;
        Mesh box = Shapes::Box(glm::vec3(3.0f), kGreen);
        for (std::size_t i = 0; i < box.VertexCount(); ++i)
            if (box.normals[i].z * scale.z < -0.5f) box.colors[i] = kRed;  // faces the camera
        GameObject& object = local.CreateObject("box");
        object.GetTransform().SetLocalScale(scale);
        object.AddComponent<MeshRenderer>(std::make_shared<Mesh>(std::move(box)));
        local.Awaken();
        gl->Render(local);
        const glm::u8vec3 centre = Centre(gl->Capture());
        EXPECT_TRUE(test::Dominant(centre, R)) << "scale " << scale.x << "," << scale.y << ","
                                               << scale.z << ": " << test::Describe(centre);
        Scene::SetCurrent(&scene);
    }
}

struct LayerCase {
    const char* name;
    int layer;
    int expectedChannel;  // what the centre shows: the red box behind, or the green one in front
};

TEST_P(GlRendering, HideLayerIsNeverDrawnByTheDefaultMask) {
    const LayerCase cases[] = {
        {"Hide", Layers::Hide, R},
        {"Default", Layers::Default, G},
        {"People", Layers::People, G},
    };
    for (const LayerCase& c : cases) {
        Scene local;
        Scene::SetCurrent(&local);
        GameObject& cameraObject = local.CreateObject("camera");
        cameraObject.GetTransform().SetPosition({0, 0, -10});
        cameraObject.AddComponent<Camera>().clearSky = false;
        GameObject& red = local.CreateObject("red");
        red.AddComponent<MeshRenderer>(std::make_shared<Mesh>(Shapes::Box(glm::vec3(3.0f), kRed)));
        GameObject& green = local.CreateObject("green");
        green.GetTransform().SetPosition({0, 0, -5});
        green.SetLayer(c.layer);
        green.AddComponent<MeshRenderer>(
            std::make_shared<Mesh>(Shapes::Box(glm::vec3(1.0f), kGreen)));
        local.Awaken();
        gl->Render(local);
        const glm::u8vec3 centre = Centre(gl->Capture());
        EXPECT_TRUE(test::Dominant(centre, c.expectedChannel))
            << c.name << ": " << test::Describe(centre);
        Scene::SetCurrent(&scene);
    }
}

TEST_P(GlRendering, SkyTopIsTheMaterialColourAndFollowsRepaints) {
    AddCamera({0, 0, 0}, {-40, 0, 0});  // looking 40° up: the top of the picture is high sky
    Skybox& sky = scene.CreateObject("sky").AddComponent<Skybox>();
    const glm::vec3 first{0.9f, 0.3f, 0.6f};
    sky.material.SetColor("_Color1", glm::vec4(first, 1.0f));
    scene.Awaken();
    const glm::u8vec3 top = Draw().AtScreenPoint(kWidth / 2, kHeight - 2);
    EXPECT_TRUE(test::Near(top, first, 3)) << test::Describe(top);

    const glm::vec3 second{0.2f, 0.7f, 0.4f};
    sky.material.SetColor("_Color1", glm::vec4(second, 1.0f));
    const glm::u8vec3 repainted = Draw().AtScreenPoint(kWidth / 2, kHeight - 2);
    EXPECT_TRUE(test::Near(repainted, second, 3)) << test::Describe(repainted);
}

int Lightness(glm::u8vec3 c) {
    return int(c.r) + c.g + c.b;
}

// The sky is lightest in a band of haze at the horizon and deepens both ways: overhead toward
// "_Color1", below toward a deeper shade of it, where the camera looks past the island's edge.
// Pitches are the camera's (negative looks up); the default field of view is 60°.
TEST_P(GlRendering, SkyIsLightestAtTheHorizonAndDeepensAwayFromIt) {
    struct Case {
        float pitch;
        int horizonRow;  // a row at or nearest the horizon
        int farRow;      // a row well away from it
    };
    const Case cases[] = {
        {-20.0f, 2, kHeight - 2},  // looking up: the horizon low in the picture, sky above
        {35.0f, kHeight - 2, 2},   // looking down as in the lobby: the horizon above the top
        {0.0f, kHeight / 2, kHeight - 2},
        {0.0f, kHeight / 2, 2},
    };
    const glm::vec3 tint{0.0f, 197.0f / 255.0f, 1.0f};  // one of the game's sky tints
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pitch);
        scene.Clear();
        AddCamera({0, 0, 0}, {c.pitch, 0, 0});
        Skybox& sky = scene.CreateObject("sky").AddComponent<Skybox>();
        sky.material.SetColor("_Color1", glm::vec4(tint, 1.0f));
        scene.Awaken();
        const Picture picture = Draw();
        const glm::u8vec3 near = picture.AtScreenPoint(kWidth / 2, c.horizonRow);
        const glm::u8vec3 far = picture.AtScreenPoint(kWidth / 2, c.farRow);
        EXPECT_GT(Lightness(near), Lightness(far) + 20)
            << test::Describe(near) << " vs " << test::Describe(far);
        // Still the tint's hue: blue strongest, red weakest, at both ends.
        for (const glm::u8vec3 at : {near, far}) EXPECT_TRUE(at.b >= at.g && at.g > at.r);
    }
}

// No line where the sky crosses the horizon: down a column, neighbouring rows differ by little.
TEST_P(GlRendering, SkyHasNoHardHorizonLine) {
    AddCamera({0, 0, 0}, {0, 0, 0});
    Skybox& sky = scene.CreateObject("sky").AddComponent<Skybox>();
    sky.material.SetColor("_Color1", {1.0f, 197.0f / 255.0f, 1.0f, 1.0f});
    scene.Awaken();
    const Picture picture = Draw();
    int largest = 0;
    for (int y = 1; y < kHeight; ++y)
        largest = std::max(largest, std::abs(Lightness(picture.At(kWidth / 2, y)) -
                                             Lightness(picture.At(kWidth / 2, y - 1))));
    // 160 rows over a gradient of about 160 steps of lightness: a smooth one moves a few a row.
    EXPECT_LE(largest, 9);
}

TEST_P(GlRendering, SecondCameraDrawsItsLayersIntoARenderTexture) {
    Camera& main = AddPlainCamera();
    main.cullingMask = Layers::MaskOf(Layers::Default);
    RenderTexture texture(32, 48);
    GameObject& closeUpObject = scene.CreateObject("close-up");
    closeUpObject.GetTransform().SetPosition({0, 0, -4});
    Camera& closeUp = closeUpObject.AddComponent<Camera>();
    closeUp.depth = 1;
    closeUp.targetTexture = &texture;
    closeUp.cullingMask = Layers::MaskOf(Layers::NewPeople);
    closeUp.clearSky = false;
    closeUp.backgroundColor = {1.0f, 1.0f, 1.0f, 1.0f};
    AddBox({0, 0, 0}, 1.0f, kBlue, Layers::NewPeople);
    AddBox({0, 0, 2}, 4.0f, kRed, Layers::Default);
    scene.Awaken();

    const Picture screen = Draw();
    EXPECT_TRUE(test::Dominant(Centre(screen), R)) << test::Describe(Centre(screen));
    ASSERT_NE(texture.rendererHandle, 0u);
    Picture drawn;
    ASSERT_TRUE(gl->Renderer().ReadTexture(texture, drawn));
    ASSERT_EQ(drawn.width, 32);
    ASSERT_EQ(drawn.height, 48);
    EXPECT_TRUE(test::Dominant(drawn.At(16, 24), B)) << test::Describe(drawn.At(16, 24));
    EXPECT_EQ(drawn.At(1, 1), glm::u8vec3(255)) << test::Describe(drawn.At(1, 1));
}

TEST_P(GlRendering, CamerasDrawInDepthOrderOntoTheScreen) {
    // Two screen cameras: the later (higher depth) one draws over the earlier one.
    Camera& back = AddPlainCamera();
    back.cullingMask = Layers::MaskOf(Layers::Default);
    back.depth = 5;
    Camera& front = AddPlainCamera();
    front.cullingMask = Layers::MaskOf(Layers::People);
    front.depth = -3;
    AddBox({0, 0, 0}, 2.0f, kRed, Layers::Default);
    AddBox({0, 0, 0}, 2.0f, kGreen, Layers::People);
    scene.Awaken();
    EXPECT_TRUE(test::Dominant(Centre(Draw()), R));
    back.depth = -10;  // now drawn first: the green one ends on top
    EXPECT_TRUE(test::Dominant(Centre(Draw()), G));
}

TEST_P(GlRendering, ParticleBurstIsVisibleThenGoneAfterItsLifetime) {
    AddPlainCamera();
    scene.Awaken();
    const ParticleShape shapes[] = {ParticleShape::Quad, ParticleShape::Bit};
    for (ParticleShape shape : shapes) {
        GameObject& burst = scene.CreateObject("burst");
        ParticleSystem& particles = burst.AddComponent<ParticleSystem>();
        particles.shape = shape;
        particles.burstCount = 40;
        particles.duration = 0.1f;
        particles.speed = {0.0f, 0.0f};
        particles.gravity = glm::vec3(0.0f);
        particles.spawnRadius = 0.3f;
        particles.lifetime = {0.5f, 0.5f};
        particles.startSize = particles.endSize = 2.0f;
        particles.sizeVariation = {1.0f, 1.0f};
        particles.startColor = {1.0f, 1.0f, 0.0f, 1.0f};
        particles.endTint = glm::vec4(1.0f);
        particles.Play();
        Frames(1);
        const glm::u8vec3 during = Centre(gl->Capture());
        EXPECT_GT(during.r, 150) << int(shape) << ": " << test::Describe(during);
        EXPECT_GT(during.g, 150) << int(shape) << ": " << test::Describe(during);
        EXPECT_GT(gl->Renderer().LastFrameStats().particles, 0);
        Seconds(0.6);
        EXPECT_FALSE(particles.IsAlive());
        EXPECT_EQ(Centre(gl->Capture()), glm::u8vec3(0)) << int(shape);
        scene.DestroyImmediate(burst);
    }
}

struct BlobCase {
    bool casts;
    bool darker;
};

TEST_P(GlRendering, BlobShadowDarkensTheGroundBeneathACaster) {
    const BlobCase cases[] = {{true, true}, {false, false}};
    for (const BlobCase& c : cases) {
        Scene local;
        Scene::SetCurrent(&local);
        GameObject& cameraObject = local.CreateObject("camera");
        cameraObject.GetTransform().SetPosition({0, 10, 0});
        cameraObject.GetTransform().SetEulerAngles({90, 0, 0});  // straight down
        cameraObject.AddComponent<Camera>().clearSky = false;
        local.CreateObject("ground").AddComponent<MeshRenderer>(
            std::make_shared<Mesh>(Shapes::Plane(40, 40, 1, {0.8f, 0.8f, 0.8f, 1})));
        Mesh floating;
        floating.Append(Shapes::Box(glm::vec3(0.2f)), Pose({0, 3, 0}));
        MeshRenderer& caster = local.CreateObject("caster").AddComponent<MeshRenderer>(
            std::make_shared<Mesh>(std::move(floating)));
        caster.castsBlobShadow = c.casts;
        caster.blobRadius = 2.0f;
        caster.blobOpacity = 0.6f;
        local.Awaken();
        gl->Render(local);
        const Picture picture = gl->Capture();
        const glm::u8vec3 near = picture.AtScreenPoint(kWidth / 2 + 6, kHeight / 2);
        const glm::u8vec3 far = picture.AtScreenPoint(kWidth - 2, 2);
        const int nearSum = near.r + near.g + near.b, farSum = far.r + far.g + far.b;
        if (c.darker)
            EXPECT_LT(nearSum + 60, farSum)
                << test::Describe(near) << " vs " << test::Describe(far);
        else
            EXPECT_NEAR(nearSum, farSum, 6)
                << test::Describe(near) << " vs " << test::Describe(far);
        Scene::SetCurrent(&scene);
    }
}

// A ground shadow mesh darkens the ground by its vertex alpha, and never covers a solid that
// stands in front of it.
TEST_P(GlRendering, GroundShadowDarkensTheGroundButNotWhatStandsOnIt) {
    AddCamera({0, 6, -6}, {45, 0, 0});
    AddMesh(Shapes::Box({12, 0.2f, 12}, glm::vec4(1.0f)), {0, -0.1f, 0});
    Mesh shade;
    shade.positions = {{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}};
    shade.normals.assign(4, {0, 1, 0});
    shade.colors.assign(4, {0, 0, 0, 0.5f});
    shade.indices = {0, 1, 2, 0, 2, 3};
    MeshRenderer& shadow = AddMesh(std::move(shade), {0, 0.02f, 0});
    shadow.groundShadow = true;
    AddBox({0, 0.4f, -0.6f}, 0.8f, kRed);
    Camera& camera = *scene.FindObjectOfType<Camera>();
    scene.Awaken();
    const Picture picture = Draw();
    const glm::vec3 inShade = camera.WorldToScreenPoint({0.6f, 0.02f, 0.6f});
    const glm::vec3 outside = camera.WorldToScreenPoint({2.5f, 0.0f, 0.6f});
    const glm::vec3 onBox = camera.WorldToScreenPoint({0.0f, 0.4f, -1.0f});
    const glm::u8vec3 shaded = picture.AtScreenPoint(int(inShade.x), int(inShade.y));
    const glm::u8vec3 lit = picture.AtScreenPoint(int(outside.x), int(outside.y));
    EXPECT_LT(Lightness(shaded) + 90, Lightness(lit))
        << test::Describe(shaded) << " vs " << test::Describe(lit);
    EXPECT_GT(shaded.b, shaded.r) << test::Describe(shaded);  // a violet shade, not grey
    const glm::u8vec3 box = picture.AtScreenPoint(int(onBox.x), int(onBox.y));
    EXPECT_TRUE(test::Dominant(box, R)) << test::Describe(box);
}

TEST_P(GlRendering, EditedMeshIsUploadedAgain) {
    AddPlainCamera();
    MeshRenderer& renderer = AddBox({0, 0, 0}, 2.0f, kRed);
    scene.Awaken();
    EXPECT_TRUE(test::Dominant(Centre(Draw()), R));
    auto mesh = std::make_shared<Mesh>(*renderer.mesh);
    renderer.mesh = mesh;
    mesh->SetColor(kBlue);
    EXPECT_TRUE(test::Dominant(Centre(Draw()), B));
    mesh->colors.assign(mesh->VertexCount(), kGreen);
    mesh->MarkChanged();
    EXPECT_TRUE(test::Dominant(Centre(Draw()), G));
    EXPECT_EQ(gl->Renderer().LastFrameStats().uploads, 1);
}

TEST_P(GlRendering, BrokenMeshIsSkippedAndLoggedWhileOthersDraw) {
    AddPlainCamera();
    AddBox({0, 0, 0}, 2.0f, kRed);
    Mesh broken = Shapes::Box(glm::vec3(1.0f), kGreen);
    broken.indices[4] = 999;
    AddMesh(std::move(broken), {0, 0, -5});
    scene.Awaken();
    LogCapture log;
    EXPECT_TRUE(test::Dominant(Centre(Draw()), R));
    Draw();  // logged once, not every frame
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("999"), std::string::npos) << log.errors[0];
}

// An overlay that paints the lower-left quarter of the picture magenta, the way the interface
// pass will paint over the 3D picture.
class QuarterOverlay : public IOverlayPass {
public:
    void DrawOverlay(Scene&, const OverlayTarget& t) override {
        target = t;
        ++calls;
        gl::Enable(gl::SCISSOR_TEST);
        gl::Scissor(t.picture.x, t.picture.y, t.picture.width / 2, t.picture.height / 2);
        gl::ClearColor(1, 0, 1, 1);
        gl::Clear(gl::COLOR_BUFFER_BIT);
        gl::Disable(gl::SCISSOR_TEST);
    }
    OverlayTarget target;
    int calls = 0;
};

TEST_P(GlRendering, OverlayDrawsOverTheCamerasIntoThePicture) {
    AddPlainCamera();
    AddBox({0, 0, 20}, 30.0f, kRed);  // fills the picture
    scene.Awaken();
    QuarterOverlay overlay;
    gl->SetOverlay(&overlay);
    const Picture picture = Draw();
    EXPECT_EQ(overlay.calls, 1);
    EXPECT_EQ(overlay.target.picture, (PixelRect{0, 0, kWidth, kHeight}));
    EXPECT_EQ(overlay.target.openGlEs, gl->OpenGlEs());
    EXPECT_EQ(picture.AtScreenPoint(5, 5), glm::u8vec3(255, 0, 255));
    EXPECT_TRUE(test::Dominant(picture.AtScreenPoint(kWidth - 5, kHeight - 5), R));
    // The next frame's 3D pass does not inherit the overlay's state.
    gl->SetOverlay(nullptr);
    EXPECT_TRUE(test::Dominant(Draw().AtScreenPoint(5, 5), R));
}

TEST_P(GlRendering, NoCameraGivesABlackPicture) {
    AddBox({0, 0, 0}, 2.0f, kRed);
    scene.Awaken();
    const Picture picture = Draw();
    EXPECT_EQ(picture.width, kWidth);
    EXPECT_EQ(Centre(picture), glm::u8vec3(0));
}

// Pixels of neither colour: what a resolve of several samples leaves along an edge.
int BlendedPixels(const Picture& picture, glm::u8vec3 a, glm::u8vec3 b) {
    auto far = [](glm::u8vec3 p, glm::u8vec3 q) {
        const glm::ivec3 d = glm::abs(glm::ivec3(p) - glm::ivec3(q));
        return std::max({d.x, d.y, d.z}) > 24;
    };
    int count = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (far(picture.At(x, y), a) && far(picture.At(x, y), b)) ++count;
    return count;
}

// A white square turned 30° in the view on black: its slanted edges cross pixels partly. With
// four samples a pixel half covered comes out grey; with one it is either colour. Drawn onto
// the screen and into a render texture (the interface portraits), each resolved before reading.
TEST_P(GlRendering, MultisampledEdgesBlendAndSingleSampledOnesDoNot) {
    struct Case {
        const char* name;
        int limit;  // the most samples the device may use; 0 stands for a driver with none
        bool intoTexture;
        bool blended;
    };
    const Case cases[] = {
        {"screen, 4 samples", -1, false, true},
        {"texture, 4 samples", -1, true, true},
        {"screen, driver without samples", 0, false, false},
        {"texture, driver without samples", 0, true, false},
        {"screen, driver with one sample", 1, false, false},
    };
    gl::GLint driverSamples = 0;
    gl::GetIntegerv(gl::MAX_SAMPLES, &driverSamples);
    if (driverSamples < 4) GTEST_SKIP() << "the driver gives " << driverSamples << " samples";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene.Clear();
        Camera& camera = AddPlainCamera();
        RenderTexture texture(64, 64);
        if (c.intoTexture) camera.targetTexture = &texture;
        GameObject& object = scene.CreateObject("square");
        object.GetTransform().SetEulerAngles({0, 0, 30});
        object.AddComponent<MeshRenderer>(
            std::make_shared<Mesh>(Shapes::Box({3, 3, 0.2f}, glm::vec4(1.0f))));
        scene.Awaken();
        gl->Renderer().SetMultisample(4);
        gl->Renderer().LimitSamples(c.limit);
        LogCapture log;
        Picture picture = Draw();
        if (c.intoTexture) {
            ASSERT_TRUE(gl->Renderer().ReadTexture(texture, picture));
        }
        EXPECT_TRUE(gl::CheckErrors("multisample test"));
        EXPECT_TRUE(log.errors.empty()) << log.errors.front();
        EXPECT_EQ(gl->Renderer().Samples(), c.blended ? 4 : 0);
        EXPECT_EQ(gl->Renderer().LastFrameStats().resolves, c.blended ? 1 : 0);
        const glm::u8vec3 face = picture.At(picture.width / 2, picture.height / 2);
        ASSERT_GT(Lightness(face), 600) << test::Describe(face);
        const int blended = BlendedPixels(picture, face, glm::u8vec3(0));
        if (c.blended)
            EXPECT_GT(blended, 20);
        else
            EXPECT_EQ(blended, 0);
    }
}

// A driver that offers fewer samples than asked for is told once, not every frame.
TEST_P(GlRendering, FewerSamplesThanAskedAreLoggedOnce) {
    std::vector<std::string> warnings;
    const Log::Sink previous = Log::SetSink([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Warning) warnings.emplace_back(line);
    });
    AddPlainCamera();
    AddBox({0, 0, 0}, 2.0f, kRed);
    scene.Awaken();
    gl->Renderer().LimitSamples(0);
    for (int frame = 0; frame < 3; ++frame) Draw();
    Log::SetSink(previous);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("single-sampled"), std::string::npos) << warnings[0];
}

INSTANTIATE_TEST_SUITE_P(Flavours, GlRendering, ::testing::Values(GlFlavour::Core, GlFlavour::Es),
                         [](const auto& info) {
                             return std::string(test::FlavourName(info.param));
                         });

}  // namespace
}  // namespace engine
