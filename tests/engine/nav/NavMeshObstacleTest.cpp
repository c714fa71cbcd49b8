// Props carving their footprint out of the walkable surface, and giving it back.
#include "tests/engine/nav/NavTestScene.h"

#include <functional>

namespace engine {
namespace {

// Checks how box and cylinder obstacles cut holes in a town's walkable surface and how those holes
// close again. Each test places props through the scene, lets Settle step frames until the surface
// reports itself up to date, then probes points with Walkable. A carve is asked for first and
// reaches the tiles over later frames, so probing before settling would read the old surface.
// Expected distances come from half the prop's size plus the agent radius of 0.35.
class NavMeshObstacleTest : public test::NavScene {
protected:
    // The NavScene base is built first, so the navigation service is already current and the scene
    // awake when the town is made here.
    NavMeshObstacleTest() : town(MakeTown("town")) {}

    Transform* Town() { return &town.GetTransform(); }

    // Refers to a component owned by the scene.
    NavigationSurface& town;
};

// Each ending is tried at the same spot, so the walkable check at the top of the next round also
// proves that the last carve is gone.
TEST_F(NavMeshObstacleTest, CarvedFootprintComesBackWhenTheCarveEnds) {
    struct Case {
        const char* name;
        std::function<void(NavMeshObstacle&)> end;
    };
    const Case cases[] = {
        {"component disabled", [](NavMeshObstacle& o) { o.SetEnabled(false); }},
        {"object hidden", [](NavMeshObstacle& o) { o.GetGameObject().SetActive(false); }},
        {"carving off", [](NavMeshObstacle& o) { o.SetCarving(false); }},
        {"object destroyed", [this](NavMeshObstacle& o) { scene.Destroy(o.GetGameObject()); }},
    };
    const glm::vec3 middle(5.0f, 0.0f, 5.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Walkable(middle));
        NavMeshObstacle& prop = MakeProp(Town(), middle, {2.0f, 1.0f, 2.0f});
        EXPECT_FALSE(town.IsUpToDate());  // asked for, not yet in the tiles
        ASSERT_TRUE(Settle(town));
        EXPECT_TRUE(prop.IsCarved());
        // The footprint (1 each side of the middle) widened by the agent radius (0.35).
        EXPECT_FALSE(Walkable(middle, 0.5f));
        // The hole reaches 1 + 0.35 = 1.35 from the middle. A probe at 1.2 with reach 0.1 gets to
        // 1.3 and finds nothing, while one at 2.0 gets back to 1.9 and stays on open ground.
        EXPECT_FALSE(Walkable(middle + glm::vec3(0.0f, 0.0f, 1.2f), 0.1f));
        EXPECT_TRUE(Walkable(middle + glm::vec3(0.0f, 0.0f, 2.0f), 0.1f));
        c.end(prop);
        // Settle runs no frame if the surface already says it is up to date, so one is run first
        // to let the ending take effect.
        Frames(1);
        ASSERT_TRUE(Settle(town));
        EXPECT_TRUE(Walkable(middle, 0.1f));
    }
}

TEST_F(NavMeshObstacleTest, ObstacleCarvesOnlyWhileCarvingIsOn) {
    const glm::vec3 middle(-4.0f, 0.0f, 6.0f);
    NavMeshObstacle& prop = MakeProp(Town(), middle, {2.0f, 1.0f, 2.0f}, false);
    EXPECT_FALSE(prop.Carving());
    // Thirty frames give a carve that was not asked for time to show up.
    Frames(30);
    EXPECT_FALSE(prop.IsCarved());
    EXPECT_TRUE(Walkable(middle, 0.1f));
    // No frame is run before Settle, so the surface must count as out of date as soon as carving
    // is switched on. Otherwise Settle would return at once and the probe would still find ground.
    prop.SetCarving(true);
    ASSERT_TRUE(Settle(town));
    EXPECT_FALSE(Walkable(middle, 0.5f));
}

TEST_F(NavMeshObstacleTest, TurnedBoxCarvesItsTurnedFootprint) {
    const glm::vec3 base(-6.0f, 0.0f, -6.0f);
    for (const float yaw : {0.0f, 90.0f, 45.0f, 30.0f}) {
        SCOPED_TRACE(yaw);
        NavMeshObstacle& prop = MakeProp(Town(), base, {6.0f, 1.0f, 1.0f}, true, yaw);
        ASSERT_TRUE(Settle(town));
        const Transform& t = prop.GetTransform();
        // Along the long side, well inside; across it, well outside the widened half width.
        EXPECT_FALSE(Walkable(t.TransformPoint({2.5f, 0.0f, 0.0f}), 0.2f));
        EXPECT_FALSE(Walkable(t.TransformPoint({-2.5f, 0.0f, 0.0f}), 0.2f));
        // Across the box the hole ends at 0.5 + 0.35 = 0.85, and this probe comes no nearer than
        // 1.4.
        EXPECT_TRUE(Walkable(t.TransformPoint({0.0f, 0.0f, 1.6f}), 0.2f));
        EXPECT_TRUE(Walkable(t.TransformPoint({2.0f, 0.0f, -1.6f}), 0.2f));
        // The next turn uses the same base, so a hole left behind would spoil its outside probes.
        // The reference t is dead from here on.
        scene.DestroyImmediate(prop.GetGameObject());
        ASSERT_TRUE(Settle(town));
    }
}

TEST_F(NavMeshObstacleTest, CylinderCarvesARoundFootprint) {
    GameObject& prop = scene.CreateObject("fountain", Town());
    const glm::vec3 middle(6.0f, 0.0f, -6.0f);
    prop.GetTransform().SetPosition(middle);
    auto& obstacle = prop.AddComponent<NavMeshObstacle>();
    obstacle.shape = NavObstacleShape::Cylinder;
    obstacle.radius = 1.0f;
    obstacle.height = 1.0f;
    // The centre is raised by half the height so that the cylinder stands on the ground.
    obstacle.center = {0.0f, 0.5f, 0.0f};
    obstacle.SetCarving(true);
    ASSERT_TRUE(Settle(town));
    EXPECT_FALSE(Walkable(middle, 0.5f));
    // The round hole reaches 1.35, and this probe gets to 1.2.
    EXPECT_FALSE(Walkable(middle + glm::vec3(1.1f, 0.0f, 0.0f), 0.1f));
    // 1.7 out on the diagonal: inside a square of the same width, outside the circle.
    EXPECT_TRUE(Walkable(middle + glm::vec3(1.2f, 0.0f, 1.2f), 0.1f));
    EXPECT_TRUE(Walkable(middle + glm::vec3(0.0f, 0.0f, -1.9f), 0.1f));
}

TEST_F(NavMeshObstacleTest, ClonedPropCarvesItsOwnFootprint) {
    const glm::vec3 first(-8.0f, 0.0f, 8.0f);
    const glm::vec3 second(8.0f, 0.0f, 8.0f);
    NavMeshObstacle& prop = MakeProp(Town(), first, {2.0f, 1.0f, 2.0f});
    GameObject& copy = scene.Instantiate(prop.GetGameObject(), Town());
    // The copy is moved before a frame runs, and the carve has to follow it to the second spot.
    copy.GetTransform().SetPosition(second);
    auto* obstacle = copy.GetComponent<NavMeshObstacle>();
    ASSERT_NE(obstacle, nullptr);
    EXPECT_TRUE(obstacle->Carving());
    EXPECT_EQ(obstacle->size, prop.size);
    Frames(1);
    ASSERT_TRUE(Settle(town));
    EXPECT_FALSE(Walkable(first, 0.5f));
    EXPECT_FALSE(Walkable(second, 0.5f));
    // Removing the original must close its own hole and leave the copy's open.
    scene.Destroy(prop.GetGameObject());
    Frames(1);
    ASSERT_TRUE(Settle(town));
    EXPECT_TRUE(Walkable(first, 0.1f));
    EXPECT_FALSE(Walkable(second, 0.5f));
}

TEST_F(NavMeshObstacleTest, MovedObstacleCarvesWhereItIsNow) {
    const glm::vec3 first(5.0f, 0.0f, -5.0f);
    const glm::vec3 second(-5.0f, 0.0f, -5.0f);
    NavMeshObstacle& prop = MakeProp(Town(), first, {2.0f, 1.0f, 2.0f});
    ASSERT_TRUE(Settle(town));
    // Without a proven hole here, finding the first spot walkable after the move would mean
    // nothing.
    ASSERT_FALSE(Walkable(first, 0.5f));
    prop.GetTransform().SetPosition(second);
    Frames(1);
    ASSERT_TRUE(Settle(town));
    EXPECT_TRUE(Walkable(first, 0.1f));
    EXPECT_FALSE(Walkable(second, 0.5f));
}

TEST_F(NavMeshObstacleTest, ObstacleWithoutATownCarvesOnceOneIsShown) {
    town.GetGameObject().SetActive(false);
    const glm::vec3 middle(3.0f, 0.0f, 3.0f);
    // The prop has no parent, so hiding and showing the town does not switch the prop itself off
    // and on.
    NavMeshObstacle& prop = MakeProp(nullptr, middle, {2.0f, 1.0f, 2.0f});
    Frames(5);
    EXPECT_FALSE(prop.IsCarved());
    town.GetGameObject().SetActive(true);
    Frames(1);
    ASSERT_TRUE(Settle(town));
    EXPECT_TRUE(prop.IsCarved());
    EXPECT_FALSE(Walkable(middle, 0.5f));
}

// A hundred small props stand 3 apart from -13.5 to 13.5 on both axes, and their carves are
// requested without a frame in between.
TEST_F(NavMeshObstacleTest, MoreCarvesAtOnceThanTheCacheQueuesAllLand) {
    std::vector<glm::vec3> middles;
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j)
            middles.push_back({-13.5f + 3.0f * static_cast<float>(i), 0.0f,
                               -13.5f + 3.0f * static_cast<float>(j)});
    for (const glm::vec3& middle : middles) MakeProp(Town(), middle, {0.4f, 1.0f, 0.4f});
    ASSERT_TRUE(Settle(town, 2000));
    for (const glm::vec3& middle : middles) {
        // These holes reach just 0.2 + 0.35 = 0.55 from the middle, so the probe is kept to 0.2
        // instead of the usual 0.5.
        EXPECT_FALSE(Walkable(middle, 0.2f)) << middle.x << ", " << middle.z;
        EXPECT_TRUE(Walkable(middle + glm::vec3(1.5f, 0.0f, 1.5f), 0.2f));
    }
}

TEST_F(NavMeshObstacleTest, SurfaceOutOfRoomLogsAndCarvesWhenRoomIsMade) {
    test::WarningLog log;
    town.settings.maxObstacles = 2;
    // The fixture has already built the town, so it is built again under the new limit.
    ASSERT_TRUE(town.Build());
    NavMeshObstacle& a = MakeProp(Town(), {-6.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
    MakeProp(Town(), {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
    NavMeshObstacle& c = MakeProp(Town(), {6.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
    // Settling succeeds although the third prop has no place, so a refused obstacle does not keep
    // the surface out of date.
    ASSERT_TRUE(Settle(town));
    EXPECT_FALSE(c.IsCarved());
    EXPECT_TRUE(Walkable({6.0f, 0.0f, 0.0f}, 0.1f));
    EXPECT_TRUE(log.Mentions("holds no more than 2 carving obstacles"));
    const std::size_t lines = log.lines.size();
    Frames(10);
    EXPECT_EQ(log.lines.size(), lines);  // said once, not every frame
    a.SetCarving(false);
    // Frames run before settling so that the freed place can be taken up by c, which nobody
    // touches.
    Frames(2);
    ASSERT_TRUE(Settle(town));
    EXPECT_TRUE(c.IsCarved());
    EXPECT_FALSE(Walkable({6.0f, 0.0f, 0.0f}, 0.3f));
}

TEST_F(NavMeshObstacleTest, RebuiltSurfaceIsCarvedAgain) {
    const glm::vec3 middle(2.0f, 0.0f, -3.0f);
    MakeProp(Town(), middle, {2.0f, 1.0f, 2.0f});
    ASSERT_TRUE(Settle(town));
    ASSERT_TRUE(town.Build());
    // Building afresh drops the carve, and the next frame has to ask for it again without the prop
    // being changed.
    EXPECT_TRUE(Walkable(middle, 0.1f));
    Frames(1);
    ASSERT_TRUE(Settle(town));
    EXPECT_FALSE(Walkable(middle, 0.5f));
}

TEST_F(NavMeshObstacleTest, RaycastStopsAtACarvedProp) {
    MakeProp(Town(), {0.0f, 0.0f, 0.0f}, {2.0f, 1.0f, 2.0f});
    ASSERT_TRUE(Settle(town));
    NavHit hit;
    ASSERT_TRUE(NavMesh::Raycast({-6.0f, 0.0f, 0.0f}, {6.0f, 0.0f, 0.0f}, hit));
    // The ray meets the near face of the hole at -(1 + 0.35). The parallel ray at z = 3 passes
    // well clear of it.
    EXPECT_NEAR(hit.position.x, -1.35f, 0.3f);
    EXPECT_FALSE(NavMesh::Raycast({-6.0f, 0.0f, 3.0f}, {6.0f, 0.0f, 3.0f}, hit));
}

}  // namespace
}  // namespace engine
