// Neighbours in the real town: who is present, where they are placed, how they stay on the
// walkable surface, wander, and turn their coin balloons to the camera.
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/Wanderer.h"
#include "game/locations/Stage.h"
#include "game/locations/StageProp.h"
#include "game/neighbours/People.h"
#include "tests/game/support/GameFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

namespace game {
namespace {

using PeopleInTown = test::GameFixture;

// With nothing saved the whole roster of 80 already exists, and presence shows only in the active
// state and the layer: index 49 is the last one active on People, index 50 the first inactive one
// on Hide. The size is asserted first because the loop indexes all 80.
TEST_F(PeopleInTown, ANewGameHasFiftyNeighboursPresent) {
    GameManager& gm = StartGame();
    ASSERT_EQ(gm.people.size(), 80u);
    EXPECT_EQ(gm.peopleCount, 50);
    for (int i = 0; i < 80; ++i) {
        const engine::GameObject& object = gm.people[i]->GetGameObject();
        EXPECT_EQ(object.ActiveInHierarchy(), i < 50) << i;
        EXPECT_EQ(object.Layer(), i < 50 ? engine::Layers::People : engine::Layers::Hide) << i;
        EXPECT_EQ(gm.people[i]->peopleIndex, i);
    }
}

TEST_F(PeopleInTown, TheRosterGrowsWithTheLocationShownAtStart) {
    Store().SetInt("ClearStage", 1);
    Store().SetInt("StageLevel0", 10);
    Store().SetInt("StageLevel1", 10);
    Store().SetInt("StageLevel2", 5);
    Store().SetInt("SelectedStage", 2);
    GameManager& gm = StartGame();
    // The count agrees with one neighbour for every two levels, added up over the three locations
    // and rounded down in each: 50 + 10/2 + 10/2 + 5/2 = 50 + 5 + 5 + 2 = 62. Indices start at 0,
    // so 61 is the last one present and 62 the first absent.
    EXPECT_EQ(gm.peopleCount, 62);
    EXPECT_TRUE(gm.people[61]->GetGameObject().ActiveInHierarchy());
    EXPECT_FALSE(gm.people[62]->GetGameObject().ActiveInHierarchy());
}

TEST_F(PeopleInTown, ShowingALocationPlacesEveryoneInsideItsSquareOnTheGround) {
    GameManager& gm = StartGame();
    // The bound is tested on x and z apart, so the area is a square about the origin, not a
    // circle: a corner may lie about 1.27 radii from the middle. The 1e-3 added below only absorbs
    // float rounding.
    const float limit = 0.9f * gm.stages[0]->radius;
    for (int i = 0; i < gm.peopleCount; ++i) {
        const glm::vec3 p = gm.people[i]->GetTransform().Position();
        EXPECT_LE(std::abs(p.x), limit + 1e-3f) << i;
        EXPECT_LE(std::abs(p.z), limit + 1e-3f) << i;
        EXPECT_LT(std::abs(p.y), 0.5f) << i;
    }
}

// Each neighbour is placed at an even draw over the square, the two ground axes drawn apart: with
// fifty of them, every quarter of the square holds a few (fewer than three is about a chance in
// three thousand), which a spread along one line or one axis never gives.
TEST_F(PeopleInTown, ShowingALocationSpreadsTheCrowdOverEveryQuarterOfItsSquare) {
    GameManager& gm = StartGame();
    std::array<int, 4> quarter{};
    for (int i = 0; i < gm.peopleCount; ++i) {
        const glm::vec3 p = gm.people[i]->GetTransform().Position();
        if (p.x == 0.0f || p.z == 0.0f) continue;  // on a dividing line: in no quarter
        // The sign of x gives bit 0 and the sign of z bit 1, so the four quarters map to 0 to 3: a
        // neighbour at (3, -2) counts in quarter 1, one at (-3, 2) in quarter 2.
        ++quarter[(p.x > 0 ? 1 : 0) + (p.z > 0 ? 2 : 0)];
    }
    for (int q = 0; q < 4; ++q) EXPECT_GE(quarter[q], 3) << "quarter " << q;
}

TEST_F(PeopleInTown, NeighboursWanderAndSayWhatTheyDo) {
    GameManager& gm = StartGame();
    std::vector<glm::vec3> before;
    for (int i = 0; i < gm.peopleCount; ++i)
        before.push_back(gm.people[i]->GetTransform().Position());
    // This adds up samples, one per neighbour per second, not distinct walkers; a single sample
    // caught walking is enough for the last check.
    int walking = 0;
    int moved = 0;
    for (int second = 0; second < 20; ++second) {
        driver.Advance(1.0);
        for (int i = 0; i < gm.peopleCount; ++i)
            walking += gm.people[i]->peopleAnimator->GetBool("isWalking") ? 1 : 0;
    }
    // The distance runs straight from the first position to the last, so someone who strolled and
    // came back within 2 units does not count. With 50 present, at least 26 must have moved.
    for (int i = 0; i < gm.peopleCount; ++i)
        if (glm::distance(before[i], gm.people[i]->GetTransform().Position()) > 2.0f) ++moved;
    EXPECT_GT(moved, gm.peopleCount / 2) << "most of the crowd has walked somewhere";
    EXPECT_GT(walking, 0);
}

// A carved block dropped over a neighbour takes the ground from under its feet.
engine::NavMeshObstacle& DropBlockOn(engine::Scene& scene, const People& person) {
    engine::GameObject& block = scene.CreateObject("Block");
    block.GetTransform().SetPosition(person.GetTransform().Position());
    engine::NavMeshObstacle& obstacle = block.AddComponent<engine::NavMeshObstacle>();
    obstacle.size = {9, 3, 9};
    // The centre is lifted by half the height of 3, so the box stands on the ground at the
    // neighbour's feet and reaches 4.5 to each side.
    obstacle.center = {0, 1.5f, 0};
    // Carving is switched on last, when position, size and centre are already final.
    obstacle.SetCarving(true);
    return obstacle;
}

TEST_F(PeopleInTown, SomeoneOffTheSurfaceIsPutBackWithinMoments) {
    GameManager& gm = StartGame();
    driver.Frames(2);
    People& stray = *gm.people[3];
    DropBlockOn(runtime.GetScene(), stray);
    driver.Advance(1.0);
    const glm::vec3 p = stray.GetTransform().Position();
    engine::NavHit hit;
    // The search reaches only 1 unit. Someone still in the middle of the block would be 4.5 from
    // its nearest side and find no surface, so a hit means the neighbour was really moved.
    EXPECT_TRUE(engine::NavMesh::SamplePosition(p, 1.0f, hit)) << p.x << "," << p.z;
}

TEST_F(PeopleInTown, AWavingNeighbourPutBackStaysWithoutWandering) {
    GameManager& gm = StartGame();
    driver.Frames(2);
    People& waver = *gm.people[5];
    // Wandering is stopped and the wave started before the block falls, so the neighbour is
    // already a waving one when it loses its ground.
    waver.SetWandering(false);
    waver.peopleAnimator->SetBool("isWaving", true);
    engine::NavMeshObstacle& block = DropBlockOn(runtime.GetScene(), waver);
    driver.Advance(1.0);
    engine::NavHit hit;
    EXPECT_TRUE(engine::NavMesh::SamplePosition(waver.GetTransform().Position(), 1.0f, hit));
    EXPECT_FALSE(waver.peopleWanderScript->Enabled()) << "a waving neighbour is not set wandering";
    block.SetCarving(false);
}

TEST_F(PeopleInTown, ShownCoinBalloonsFaceTheCamera) {
    GameManager& gm = StartGame();
    People& person = *gm.people[0];
    engine::GameObject& balloon = person.peopleCoinBalloon->GetGameObject();
    balloon.SetActive(true);
    driver.Frames(2);
    const glm::vec3 toCamera =
        glm::normalize(gm.mainCamTransform->Position() - person.peopleCoinBalloon->Position());
    // Both vectors have length 1, so the dot product is the cosine of the angle between them;
    // above 0.99 means within about 8 degrees.
    EXPECT_GT(glm::dot(person.peopleCoinBalloon->Forward(), toCamera), 0.99f);
    balloon.SetActive(false);
    driver.Frames(2);
    balloon.SetActive(true);
    // The neighbour moves 3 units before the next frame runs, so the direction found at the first
    // showing is out of date and has to be worked out afresh.
    person.GetTransform().SetPosition(person.GetTransform().Position() + glm::vec3(3, 0, 0));
    driver.Frames(2);
    const glm::vec3 again =
        glm::normalize(gm.mainCamTransform->Position() - person.peopleCoinBalloon->Position());
    EXPECT_GT(glm::dot(person.peopleCoinBalloon->Forward(), again), 0.99f)
        << "it turns again once shown again";
}

TEST_F(PeopleInTown, NamesCarryTheRosterNumber) {
    // The index is the number before the dot less one, 12 giving 11. A name without digits, with
    // nothing before the dot or with a letter ahead of the number gives -1, which must not be used
    // as an index.
    EXPECT_EQ(People::IndexFromName("12.Neighbour"), 11);
    EXPECT_EQ(People::IndexFromName("1.A"), 0);
    EXPECT_EQ(People::IndexFromName("Baker"), -1);
    EXPECT_EQ(People::IndexFromName(".5"), -1);
    EXPECT_EQ(People::IndexFromName("x1.b"), -1);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// A revealed prop starts carving; within a second nobody stands inside its footprint.
TEST_F(PeopleInTown, NobodyStaysInsideAPropThatStartsCarving) {
    GameManager& gm = StartGame();
    driver.Advance(1.0);
    // Positions are read anew at each call, so the same test serves before and after the carving.
    // The 4.0 is half the block's width of 8, about the origin.
    auto inside = [&gm](int i) {
        const glm::vec3 p = gm.people[i]->GetTransform().Position();
        return std::abs(p.x) < 4.0f && std::abs(p.z) < 4.0f;
    };
    int standingThere = 0;
    for (int i = 0; i < gm.peopleCount; ++i) standingThere += inside(i) ? 1 : 0;
    ASSERT_GT(standingThere, 0) << "the block must come down on someone";
    // A block across the middle of the crowd, where many are walking.
    engine::GameObject& block = runtime.GetScene().CreateObject("Block");
    engine::NavMeshObstacle& obstacle = block.AddComponent<engine::NavMeshObstacle>();
    obstacle.size = {8, 3, 8};
    obstacle.center = {0, 1.5f, 0};
    obstacle.SetCarving(true);
    driver.Advance(1.0);
    for (int i = 0; i < gm.peopleCount; ++i)
        EXPECT_FALSE(inside(i)) << gm.people[i]->GetGameObject().Name();
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// Whether a point of the ground lies inside a box footprint, pulled in by a margin on each side.
bool InsideBox(const engine::NavMeshObstacle& obstacle, const glm::vec3& world, float margin) {
    // Going into the obstacle's own space undoes its turn, so a rotated building can be compared
    // along plain x and z. Height is ignored.
    const glm::vec3 local = obstacle.GetTransform().InverseTransformPoint(world) - obstacle.center;
    const glm::vec3 scale = obstacle.GetTransform().LossyScale();
    // Lengths are scaled back to world size so that the margin is in world units. With size 4,
    // scale 2 and margin 0.05 the half width is 3.95: a local x of 1.9 becomes 3.8 and is inside,
    // 1.98 becomes 3.96 and is outside.
    const float halfX = 0.5f * obstacle.size.x * scale.x - margin;
    const float halfZ = 0.5f * obstacle.size.z * scale.z - margin;
    return std::abs(local.x * scale.x) < halfX && std::abs(local.z * scale.z) < halfZ;
}

// In a town at its top level the crowd walks round every building, never through one.
TEST_F(PeopleInTown, TheCrowdWalksRoundTheShownBuildings) {
    Store().SetInt("StageLevel0", 10);
    GameManager& gm = StartGame();
    std::vector<engine::NavMeshObstacle*> boxes;
    for (StageProp* prop : gm.stages[0]->levelProp) {
        // Props that are not shown are left out, as only visible buildings are checked here.
        if (!prop->GetGameObject().ActiveInHierarchy()) continue;
        std::vector<engine::NavMeshObstacle*> found;
        prop->GetGameObject().GetComponentsInChildren<engine::NavMeshObstacle>(found);
        // InsideBox works from a box's size, so other shapes are skipped.
        for (engine::NavMeshObstacle* obstacle : found)
            if (obstacle->shape == engine::NavObstacleShape::Box) boxes.push_back(obstacle);
    }
    ASSERT_GT(boxes.size(), 3u) << "the town's buildings stand on box footprints";
    int inside = 0;
    std::string first;
    for (int second = 0; second < 10; ++second) {
        driver.Advance(1.0);
        for (engine::NavMeshObstacle* box : boxes) {
            EXPECT_TRUE(box->IsCarved()) << box->GetGameObject().Name();
            for (int i = 0; i < gm.peopleCount; ++i) {
                const glm::vec3 p = gm.people[i]->GetTransform().Position();
                if (!InsideBox(*box, p, 0.05f)) continue;
                // The old count is tested, so only the first intruder is written down while all
                // are counted. The second has already run, hence the + 1: the first pass reports 1
                // s.
                if (inside++ == 0)
                    first = fmt::format("{} at {:.2f},{:.2f} after {} s",
                                        gm.people[i]->GetGameObject().Name(), p.x, p.z, second + 1);
            }
        }
    }
    EXPECT_EQ(inside, 0) << "first seen inside a building: " << first;
}

}  // namespace
}  // namespace game
