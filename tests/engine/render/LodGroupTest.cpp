// Levels of detail: the level chosen for a share of the screen, with the margin a screen camera
// keeps at each switch; the render list showing each camera its own level and leaving the
// children of levels no camera draws unwalked; coarse copies of meshes keeping their colours.
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/LodGroup.h"
#include "engine/render/MeshLod.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"
#include "engine/render/RenderList.h"
#include "engine/render/RenderTexture.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

namespace engine {
namespace {

TEST(LodGroupLevel, ShareAndLevelShownNowGiveTheLevel) {
    // Switches at 5 % and 3 % of the screen; a 20 % margin puts the way down at 4 % and 2.4 %.
    constexpr std::array<float, 2> switches{0.05f, 0.03f};
    struct Case {
        float share;
        int current;
        int expected;
    };
    const Case cases[] = {
        {0.10f, -1, 0}, {0.049f, -1, 1}, {0.029f, -1, 2},  // nothing shown yet: no margin
        {0.045f, 0, 0}, {0.039f, 0, 1},                    // down from full detail past 4 %
        {0.045f, 1, 1}, {0.050f, 1, 0},                    // back up only at the switch
        {0.026f, 1, 1}, {0.020f, 1, 2},                    // down again past 2.4 %
        {0.029f, 2, 2}, {0.031f, 2, 1},                    // and up at 3 %
        {0.020f, 0, 2}, {0.060f, 2, 0},                    // a jump crosses both switches
    };
    for (const Case& c : cases)
        EXPECT_EQ(LodGroup::SelectLevel(c.share, c.current, switches, 0.2f), c.expected)
            << "share " << c.share << " from level " << c.current;
}

TEST(LodGroupLevel, ShareIsTheSizeOverTheHeightTheScreenSpans) {
    LodGroup group;
    group.size = 1.8f;
    // At 10 units through a 90° field of view the screen spans 20 units.
    EXPECT_NEAR(group.ScreenShare(10.0f, 90.0f), 0.09f, 1e-5f);
    EXPECT_NEAR(group.ScreenShare(20.0f, 90.0f), 0.045f, 1e-5f);
}

class LodListing : public ::testing::Test {
protected:
    LodListing() {
        GameObject& root = scene.CreateObject("figure");
        near = &AddPart("near", root, box);
        far = &AddPart("far", root, ball);
        lod = &root.AddComponent<LodGroup>();
        lod->size = 2.0f;
        lod->switchShares = {0.1f, 0.05f};
        lod->levels = {&near->GetTransform(), &near->GetTransform(), &far->GetTransform()};
        near->coarseMesh = coarseBox;
        AddPart("inner", near->GetGameObject(), box);  // walked only with its level
    }

    MeshRenderer& AddPart(const char* name, GameObject& parent, std::shared_ptr<Mesh> mesh) {
        return scene.CreateObject(name, &parent.GetTransform()).AddComponent<MeshRenderer>(mesh);
    }
    Camera& AddCameraAt(float distance, RenderTexture* texture = nullptr) {
        GameObject& object = scene.CreateObject("camera");
        object.GetTransform().SetPosition({0, 0, -distance});
        Camera& camera = object.AddComponent<Camera>();
        camera.fieldOfView = 90.0f;
        camera.targetTexture = texture;
        camera.depth = texture ? 1 : 0;
        return camera;
    }
    std::set<const Mesh*> ShownTo(std::size_t camera) const {
        std::set<const Mesh*> shown;
        for (const RenderItem& item : list.Items())
            if (list.Shows(camera, item))
                shown.insert(list.Coarse(camera, item) && item.renderer->coarseMesh
                                 ? item.renderer->coarseMesh.get()
                                 : item.mesh);
        return shown;
    }

    Scene scene;
    std::shared_ptr<Mesh> box = std::make_shared<Mesh>(Shapes::Box({1, 1, 1}));
    std::shared_ptr<Mesh> coarseBox = std::make_shared<Mesh>(Shapes::Box({1, 1, 1}));
    std::shared_ptr<Mesh> ball = std::make_shared<Mesh>(Shapes::Sphere(0.5f, 6, 4));
    MeshRenderer* near = nullptr;
    MeshRenderer* far = nullptr;
    LodGroup* lod = nullptr;
    RenderList list;
};

TEST_F(LodListing, EachCameraSeesItsOwnLevel) {
    // 2 units tall through 90°: 4 units away is 25 % of the screen, 15 away 6.7 %, 40 away 2.5 %.
    RenderTexture texture(64, 64);
    Camera& screen = AddCameraAt(40.0f);
    AddCameraAt(4.0f, &texture);
    list.Collect(scene);
    ASSERT_EQ(list.Cameras().front(), &screen);
    EXPECT_EQ(ShownTo(0), (std::set<const Mesh*>{ball.get()}));
    EXPECT_EQ(ShownTo(1), (std::set<const Mesh*>{box.get()}));
    EXPECT_EQ(lod->ScreenLevel(), 2);

    screen.GetTransform().SetPosition({0, 0, -15.0f});
    list.Collect(scene);
    EXPECT_EQ(ShownTo(0), (std::set<const Mesh*>{coarseBox.get(), box.get()}))
        << "the inner part has no coarse mesh and keeps its own";
}

TEST_F(LodListing, LevelsNoCameraDrawsAreNotWalked) {
    AddCameraAt(40.0f);
    list.Collect(scene);
    for (const RenderItem& item : list.Items()) EXPECT_NE(item.mesh, box.get());
    ASSERT_EQ(list.Items().size(), 1u);
    EXPECT_EQ(list.Items()[0].renderer, far);
}

TEST_F(LodListing, AScreenCameraKeepsItsLevelInsideTheMargin) {
    Camera& screen = AddCameraAt(9.0f);  // 11 % of the screen: full detail
    list.Collect(scene);
    ASSERT_EQ(lod->ScreenLevel(), 0);
    screen.GetTransform().SetPosition({0, 0, -11.0f});  // 9.1 %: past 10 %, inside the margin
    list.Collect(scene);
    EXPECT_EQ(lod->ScreenLevel(), 0);
    screen.GetTransform().SetPosition({0, 0, -12.5f});  // 8 %: past the margin
    list.Collect(scene);
    EXPECT_EQ(lod->ScreenLevel(), 1);
}

TEST(MeshLod, ClusteredCopyHasFewerTrianglesAndTheSameColours) {
    Mesh ball = Shapes::Sphere(1.0f, 10, 6, {1, 0, 0, 1});
    ball.Append(Shapes::Box({0.5f, 0.5f, 0.5f}), Pose({0, 1.2f, 0}), {0, 0, 1, 1});
    const Mesh coarse = ClusteredCopy(ball, 4);
    EXPECT_LT(coarse.TriangleCount() * 4, ball.TriangleCount() * 3);
    EXPECT_GT(coarse.TriangleCount(), 8u);
    EXPECT_TRUE(coarse.Validate().empty()) << coarse.Validate();
    std::set<std::array<float, 4>> colours;
    for (const glm::vec4& c : coarse.colors) colours.insert({c.r, c.g, c.b, c.a});
    EXPECT_EQ(colours, (std::set<std::array<float, 4>>{{1, 0, 0, 1}, {0, 0, 1, 1}}));
    const Bounds before = ball.ComputeBounds(), after = coarse.ComputeBounds();
    EXPECT_NEAR(after.Size().y, before.Size().y, 0.5f) << "the shape keeps its height";
}

}  // namespace
}  // namespace engine
