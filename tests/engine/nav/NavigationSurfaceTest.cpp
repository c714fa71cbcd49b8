// The walkable surface of a town: what it finds near a point, which town answers, random points,
// and how it copes with poor input.
#include "engine/render/MeshShapes.h"
#include "tests/engine/nav/NavTestScene.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <limits>

namespace engine {
namespace {

using NavigationSurfaceTest = test::NavScene;

// The ground is 40 wide and agents keep their radius (two cells of 0.25) from its edge.
constexpr float Edge = 19.5f;

// Each case asks for the nearest walkable point and checks position, height and distance, or that
// nothing is reported. The reach is a true distance in space, not a box around the point.
TEST_F(NavigationSurfaceTest, SamplePositionFindsTheNearestPointWithinTheDistanceOnly) {
    MakeTown("town");
    struct Case {
        const char* name;
        glm::vec3 point;
        float maxDistance;
        bool found;
        // Holds x and z, so its y member is compared with the z of the hit.
        glm::vec2 expectedXZ;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Just off the edge, the gap is 21.0 - 19.5 = 1.5, inside the 1.8 asked for. Negative and
    // not-a-number distances must come back as a plain miss.
    const Case cases[] = {
        {"above the middle", {0.0f, 0.5f, 0.0f}, 1.0f, true, {0.0f, 0.0f}},
        {"on the ground", {5.0f, 0.0f, -7.0f}, 0.1f, true, {5.0f, -7.0f}},
        {"five units off the edge", {Edge + 5.5f, 0.0f, 0.0f}, 1.0f, false, {}},
        {"high above", {0.0f, 5.0f, 0.0f}, 1.0f, false, {}},
        {"just off the edge", {21.0f, 0.0f, 3.0f}, 1.8f, true, {Edge, 3.0f}},
        // The search box reaches the corner of the ground, but the corner is 1.84 away.
        {"corner farther than asked", {20.8f, 0.0f, 20.8f}, 1.6f, false, {}},
        {"corner within reach", {20.8f, 0.0f, 20.8f}, 2.0f, true, {Edge, Edge}},
        {"negative distance", {0.0f, 0.0f, 0.0f}, -1.0f, false, {}},
        {"distance not a number", {0.0f, 0.0f, 0.0f}, nan, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavHit hit;
        // Starting from the opposite answer shows up a query that returns without writing the
        // flag.
        hit.hit = !c.found;  // must be overwritten either way
        const bool found = NavMesh::SamplePosition(c.point, c.maxDistance, hit);
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(hit.hit, c.found);
        if (!c.found) continue;
        EXPECT_NEAR(hit.position.x, c.expectedXZ.x, 0.15f);
        EXPECT_NEAR(hit.position.z, c.expectedXZ.y, 0.15f);
        EXPECT_NEAR(hit.position.y, 0.0f, 0.2f);
        EXPECT_LE(hit.distance, c.maxDistance);
        // The distance runs from the point asked about, height included: from 0.5 above the middle
        // it is about 0.5, not 0.
        EXPECT_NEAR(hit.distance, glm::distance(c.point, hit.position), 1e-4f);
    }
}

// The town shown most recently answers queries, and hiding it hands them back to the one still
// shown.
TEST_F(NavigationSurfaceTest, TheActiveTownEnabledLastAnswers) {
    NavigationSurface& low = MakeTown("low", 0.0f);
    NavigationSurface& high = MakeTown("high", 3.0f);
    // The grounds are 3 apart in height and the probes reach 0.5, so neither town can answer for
    // the other. With no town expected, both comparisons are false and both probes must miss.
    auto answers = [&](NavigationSurface* expected) {
        EXPECT_EQ(NavMesh::ActiveSurface(), expected);
        EXPECT_EQ(Walkable({0.0f, 0.0f, 0.0f}, 0.5f), expected == &low);
        EXPECT_EQ(Walkable({0.0f, 3.0f, 0.0f}, 0.5f), expected == &high);
    };
    {
        SCOPED_TRACE("both shown, high made last");
        answers(&high);
    }
    // Hiding and showing moves low behind high in the order of enabling, which makes it the one
    // that answers.
    low.GetGameObject().SetActive(false);
    low.GetGameObject().SetActive(true);
    {
        SCOPED_TRACE("low shown again");
        answers(&low);
        EXPECT_TRUE(low.IsActiveSurface());
        EXPECT_FALSE(high.IsActiveSurface());
    }
    low.GetGameObject().SetActive(false);
    {
        SCOPED_TRACE("low hidden");
        answers(&high);
    }
    high.GetGameObject().SetActive(false);
    {
        SCOPED_TRACE("no town shown");
        answers(nullptr);
        glm::vec3 point;
        EXPECT_FALSE(NavMesh::RandomPoint(point));
        NavHit hit;
        // With no surface a ray counts as blocked, so a true result does not prove that there is
        // an edge at that place.
        EXPECT_TRUE(NavMesh::Raycast({0, 0, 0}, {1, 0, 0}, hit));
    }
    // An active object is not enough, since the surface component has to be enabled as well.
    high.SetEnabled(false);
    high.GetGameObject().SetActive(true);
    {
        SCOPED_TRACE("high shown with its surface switched off");
        answers(nullptr);
    }
}

TEST_F(NavigationSurfaceTest, RandomPointsLieOnTheSurfaceAndSpreadOverIt) {
    MakeTown("town");
    // The bounds start inside out so that the first point sets both. Their y members hold z.
    glm::vec2 lo(1e9f);
    glm::vec2 hi(-1e9f);
    for (int i = 0; i < 200; ++i) {
        glm::vec3 point;
        ASSERT_TRUE(NavMesh::RandomPoint(point));
        EXPECT_TRUE(Walkable(point, 0.05f)) << point.x << ", " << point.z;
        lo = glm::min(lo, glm::vec2(point.x, point.z));
        hi = glm::max(hi, glm::vec2(point.x, point.z));
    }
    EXPECT_GE(lo.x, -Edge - 0.1f);
    EXPECT_LE(hi.x, Edge + 0.1f);
    // About a fifth of the ground lies beyond 12 on each side, so 200 evenly spread points that
    // all miss such a strip would show bunching.
    EXPECT_LT(lo.x, -12.0f);
    EXPECT_GT(hi.x, 12.0f);
    EXPECT_LT(lo.y, -12.0f);
    EXPECT_GT(hi.y, 12.0f);

    const glm::vec3 centre(5.0f, 0.0f, 5.0f);
    float farthest = 0.0f;
    for (int i = 0; i < 100; ++i) {
        glm::vec3 point;
        ASSERT_TRUE(NavMesh::RandomPointInCircle(centre, 3.0f, point));
        EXPECT_LE(Across(point, centre), 3.0f);
        EXPECT_TRUE(Walkable(point, 0.05f));
        farthest = std::max(farthest, Across(point, centre));
    }
    // A circle of radius 2 covers 4/9 of the area of one of radius 3, so a hundred points that
    // stayed inside it would not be spread over the whole.
    EXPECT_GT(farthest, 2.0f);
    glm::vec3 point;
    // The circle reaches in to x = 27, still beyond the walkable edge at 19.5, so there is no
    // point to give.
    EXPECT_FALSE(NavMesh::RandomPointInCircle({30.0f, 0.0f, 0.0f}, 3.0f, point));
}

TEST_F(NavigationSurfaceTest, RaycastStopsAtTheEdge) {
    MakeTown("town");
    NavHit hit;
    // False means that the way is clear, and the hit record has to agree.
    EXPECT_FALSE(NavMesh::Raycast({-10.0f, 0.0f, 2.0f}, {10.0f, 0.0f, 2.0f}, hit));
    EXPECT_FALSE(hit.hit);
    ASSERT_TRUE(NavMesh::Raycast({0.0f, 0.0f, 2.0f}, {30.0f, 0.0f, 2.0f}, hit));
    EXPECT_TRUE(hit.hit);
    EXPECT_NEAR(hit.position.x, Edge, 0.15f);
    // Distance is given in world units along the ray: 19.5 of the 30 asked for, not a fraction.
    EXPECT_NEAR(hit.distance, Edge, 0.2f);
}

// Mirroring along one axis turns the winding of the triangles round. The mirrored plane must still
// count as ground to stand on, not as a face looking down.
TEST_F(NavigationSurfaceTest, WalkableMeshFollowsItsPlacement) {
    struct Case {
        const char* name;
        glm::mat4 placement;
    };
    const Case cases[] = {
        {"raised", glm::translate(glm::mat4(1.0f), {0.0f, 2.0f, 0.0f})},
        {"raised and mirrored",
         glm::scale(glm::translate(glm::mat4(1.0f), {0.0f, 2.0f, 0.0f}), {-1.0f, 1.0f, 1.0f})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& root = scene.CreateObject(c.name);
        auto& surface = root.AddComponent<NavigationSurface>();
        surface.AddWalkableMesh(Shapes::Plane(10.0f, 10.0f, 2), c.placement);
        // Two divisions a side make four squares of two triangles each.
        EXPECT_EQ(surface.TriangleCount(), 8u);
        ASSERT_TRUE(surface.Build());
        NavHit hit;
        EXPECT_TRUE(surface.SamplePosition({1.0f, 2.0f, 1.0f}, 0.2f, hit));
        // This is the height the plane would have if the placement were ignored, 2 below where it
        // belongs.
        EXPECT_FALSE(surface.SamplePosition({1.0f, 0.0f, 1.0f}, 0.5f, hit));
        EXPECT_FALSE(surface.SamplePosition({6.0f, 2.0f, 0.0f}, 0.5f, hit));
        scene.DestroyImmediate(root);
    }
}

TEST_F(NavigationSurfaceTest, SurfaceShownWithTrianglesBuildsItself) {
    GameObject& root = scene.CreateObject("town");
    // The object is hidden before the surface is added, so the triangles are in place by the time
    // it is first enabled.
    root.SetActive(false);
    auto& surface = root.AddComponent<NavigationSurface>();
    surface.AddWalkableBox({0.0f, -0.25f, 0.0f}, {20.0f, 0.5f, 20.0f});
    EXPECT_FALSE(surface.IsBuilt());
    root.SetActive(true);
    EXPECT_TRUE(surface.IsBuilt());
    EXPECT_TRUE(surface.IsActiveSurface());
    EXPECT_TRUE(Walkable({3.0f, 0.0f, 3.0f}));
}

// The blocks share one surface and run in order, each building on the geometry the one before left
// behind.
TEST_F(NavigationSurfaceTest, PoorInputIsLoggedAndLeftOut) {
    test::WarningLog log;
    GameObject& root = scene.CreateObject("town");
    auto& surface = root.AddComponent<NavigationSurface>();
    {
        SCOPED_TRACE("nothing to build");
        EXPECT_FALSE(surface.Build());
        EXPECT_FALSE(surface.IsBuilt());
        EXPECT_TRUE(log.Mentions("no walkable triangles"));
    }
    {
        SCOPED_TRACE("an index past the positions");
        const glm::vec3 positions[] = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
        // Three positions allow indices 0 to 2. The 5 has its triangle left out, so the count
        // stays at zero.
        const std::uint32_t indices[] = {0, 1, 5};
        surface.AddWalkableTriangles(positions, indices);
        EXPECT_EQ(surface.TriangleCount(), 0u);
        EXPECT_TRUE(log.Mentions("point past the 3 positions"));
    }
    {
        SCOPED_TRACE("only a wall");
        // An upright square in the plane z = 0. Its triangles are accepted, so the failure comes
        // from Build finding no ground to stand on.
        const glm::vec3 wall[] = {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}};
        const std::uint32_t indices[] = {0, 1, 2, 0, 2, 3};
        surface.AddWalkableTriangles(wall, indices);
        EXPECT_FALSE(surface.Build());
        EXPECT_TRUE(log.Mentions("nothing walkable"));
    }
    {
        SCOPED_TRACE("a cell size of zero");
        // Takes out the wall so that the box is the sole geometry in the last build.
        surface.ClearGeometry();
        surface.AddWalkableBox({0.0f, -0.25f, 0.0f}, {20.0f, 0.5f, 20.0f});
        surface.settings.cellSize = 0.0f;
        // A zero cell size is reported, yet the build must still give a surface that answers
        // queries.
        EXPECT_TRUE(surface.Build());
        EXPECT_TRUE(log.Mentions("cell size 0"));
        EXPECT_TRUE(Walkable({2.0f, 0.0f, 2.0f}));
    }
}

}  // namespace
}  // namespace engine
