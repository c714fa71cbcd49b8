// The per-frame gathering of what to draw: camera order, what is left out, world matrices.
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderList.h"
#include "engine/render/Skybox.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Fills a scene, has the render list collect from it, and checks what was gathered and in which
// order. The helpers add a camera or a renderer on its own object, with an optional parent, and
// the renderers share one box mesh. The list points at components that the scene owns, so tests
// compare addresses to see which were picked. Collect has to run after the scene is set up. Two
// plain tests at the end cover sky and material colours without a scene.
class RenderListing : public ::testing::Test {
protected:
    Camera& AddCamera(const char* name, int depth, Transform* parent = nullptr) {
        Camera& camera = scene.CreateObject(name, parent).AddComponent<Camera>();
        camera.depth = depth;
        return camera;
    }
    MeshRenderer& AddRenderer(const char* name, Transform* parent = nullptr) {
        return scene.CreateObject(name, parent).AddComponent<MeshRenderer>(box);
    }

    Scene scene;
    // Two units wide, so its corners lie at 1 and -1, which the world matrix test uses.
    std::shared_ptr<Mesh> box = std::make_shared<Mesh>(Shapes::Box({2, 2, 2}));
    RenderList list;
};

TEST_F(RenderListing, CamerasByDepthThenSceneOrderActiveOnly) {
    // Created first but with the highest depth, so scene order alone would put it in the wrong
    // place.
    Camera& late = AddCamera("late", 3);
    Camera& firstZero = AddCamera("zero-a", 0);
    Camera& early = AddCamera("early", -2);
    Camera& secondZero = AddCamera("zero-b", 0);
    // This camera and the one under the hidden object have the lowest depths, so either would head
    // the list if it were not left out.
    AddCamera("off", -5).SetEnabled(false);
    GameObject& hidden = scene.CreateObject("hidden");
    AddCamera("under-hidden", -9, &hidden.GetTransform());
    // The camera itself stays enabled; its inactive parent is what rules it out.
    hidden.SetActive(false);
    list.Collect(scene);
    // The two cameras of depth 0 keep the order in which they were created.
    const std::vector<Camera*> expected{&early, &firstZero, &secondZero, &late};
    EXPECT_EQ(list.Cameras(), expected);
}

TEST_F(RenderListing, InactiveDisabledAndMeshlessRenderersAreLeftOut) {
    MeshRenderer& shown = AddRenderer("shown");
    // Each renderer from here on is unfit for a different reason: disabled, under an inactive
    // parent, without a mesh, or with a mesh that has no vertices.
    AddRenderer("disabled").SetEnabled(false);
    GameObject& parent = scene.CreateObject("inactive parent");
    AddRenderer("child", &parent.GetTransform());
    parent.SetActive(false);
    AddRenderer("no mesh").mesh = nullptr;
    AddRenderer("empty mesh").mesh = std::make_shared<Mesh>();
    list.Collect(scene);
    // Stops here unless there is exactly one item, since the next line reads the first.
    ASSERT_EQ(list.Items().size(), 1u);
    EXPECT_EQ(list.Items()[0].renderer, &shown);
}

TEST_F(RenderListing, ItemsCarryWorldMatrixBoundsLayerAndMirroring) {
    GameObject& parent = scene.CreateObject("parent");
    parent.GetTransform().SetPosition({10, 0, 0});
    parent.GetTransform().SetLocalScale({2, 2, 2});
    MeshRenderer& child = AddRenderer("child", &parent.GetTransform());
    child.GetTransform().SetLocalPosition({1, 1, 0});
    child.GetGameObject().SetLayer(Layers::People);
    MeshRenderer& mirrored = AddRenderer("mirrored");
    mirrored.GetTransform().SetLocalScale({-1, 1, 1});
    list.Collect(scene);
    ASSERT_EQ(list.Items().size(), 2u);
    const RenderItem& item = list.Items()[0];
    EXPECT_EQ(item.layer, Layers::People);
    EXPECT_FALSE(item.mirrored);
    const glm::vec3 corner = glm::vec3(item.model * glm::vec4(1, 1, 1, 1));
    // The corner (1, 1, 1) moves by the child's (1, 1, 0) to (2, 2, 1), is doubled by the parent
    // to (4, 4, 2), and then shifted by 10 to (14, 4, 2). The child's offset is scaled as well,
    // which puts the centre at (12, 2, 0).
    EXPECT_NEAR(glm::length(corner - glm::vec3(14, 4, 2)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(item.center - glm::vec3(12, 2, 0)), 0.0f, 1e-4f);
    // The sphere around the item must reach its corner, about 3.46 away. A larger radius is
    // allowed, a smaller one is not.
    EXPECT_GE(item.radius, glm::length(corner - item.center) - 1e-4f);
    // One negative scale axis turns the winding round, and the item carries that as a flag.
    EXPECT_TRUE(list.Items()[1].mirrored);
}

TEST_F(RenderListing, FirstSkyAndLightAndOnlyLiveParticleSystems) {
    // Comes first in the scene but is disabled, so the search has to pass over it and take the
    // next sky.
    scene.CreateObject("sky off").AddComponent<Skybox>().SetEnabled(false);
    Skybox& sky = scene.CreateObject("sky").AddComponent<Skybox>();
    scene.CreateObject("sky 2").AddComponent<Skybox>();
    DirectionalLight& sun = scene.CreateObject("sun").AddComponent<DirectionalLight>();
    ParticleSystem& idle = scene.CreateObject("idle").AddComponent<ParticleSystem>();
    ParticleSystem& busy = scene.CreateObject("busy").AddComponent<ParticleSystem>();
    // Particles alone make a system count as live; Play is not called on either one.
    busy.Emit(3);
    list.Collect(scene);
    EXPECT_EQ(list.Sky(), &sky);
    EXPECT_EQ(list.Light(), &sun);
    ASSERT_EQ(list.Particles().size(), 1u);
    EXPECT_EQ(list.Particles()[0].system, &busy);
    (void)idle;
}

TEST(SkyColours, HorizonIsTheTopLightenedUnlessGiven) {
    Skybox sky;
    sky.material.SetColor("_Color1", {0.2f, 0.4f, 0.6f, 1.0f});
    sky.horizonLightness = 0.5f;
    const glm::vec4 horizon = sky.HorizonColor();
    // Half of the way from the top colour to white: 0.2 + 0.8 × 0.5 = 0.6, and for blue 0.6 + 0.4
    // × 0.5 = 0.8.
    EXPECT_NEAR(horizon.r, 0.6f, 1e-5f);
    EXPECT_NEAR(horizon.b, 0.8f, 1e-5f);
    // Once this colour is set it is used as it is, and the lightness no longer matters.
    sky.material.SetColor("_Color2", {1.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_EQ(sky.HorizonColor(), glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
}

TEST(MaterialColours, SetGetAndMissingNamesReadBlack) {
    Material material;
    EXPECT_FALSE(material.HasColor("_Color1"));
    // A missing name reads as opaque black, so HasColor is needed to tell it from a black that was
    // set.
    EXPECT_EQ(material.GetColor("_Color1"), glm::vec4(0, 0, 0, 1));
    material.SetColor("_Color1", {0.1f, 0.2f, 0.3f, 1.0f});
    // Setting the same name again replaces the first colour.
    material.SetColor("_Color1", {0.4f, 0.5f, 0.6f, 1.0f});
    EXPECT_TRUE(material.HasColor("_Color1"));
    EXPECT_EQ(material.GetColor("_Color1"), glm::vec4(0.4f, 0.5f, 0.6f, 1.0f));
    // Here the caller chooses what a missing name gives.
    EXPECT_EQ(material.GetColorOr("_Tint", glm::vec4(1.0f)), glm::vec4(1.0f));
}

}  // namespace
}  // namespace engine
