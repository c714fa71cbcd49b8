// Neighbours in the real town: who is present, where they are placed, how they stay on the
// walkable surface, wander, and turn their coin balloons to the camera.
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/Wanderer.h"
#include "game/locations/Stage.h"
#include "game/neighbours/People.h"
#include "tests/game/support/GameFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace game {
namespace {

using PeopleInTown = test::GameFixture;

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
    EXPECT_EQ(gm.peopleCount, 62);
    EXPECT_TRUE(gm.people[61]->GetGameObject().ActiveInHierarchy());
    EXPECT_FALSE(gm.people[62]->GetGameObject().ActiveInHierarchy());
}

TEST_F(PeopleInTown, ShowingALocationPlacesEveryoneInsideItsSquareOnTheGround) {
    GameManager& gm = StartGame();
    const float limit = 0.9f * gm.stages[0]->radius;
    for (int i = 0; i < gm.peopleCount; ++i) {
        const glm::vec3 p = gm.people[i]->GetTransform().Position();
        EXPECT_LE(std::abs(p.x), limit + 1e-3f) << i;
        EXPECT_LE(std::abs(p.z), limit + 1e-3f) << i;
        EXPECT_LT(std::abs(p.y), 0.5f) << i;
    }
}

TEST_F(PeopleInTown, NeighboursWanderAndSayWhatTheyDo) {
    GameManager& gm = StartGame();
    std::vector<glm::vec3> before;
    for (int i = 0; i < gm.peopleCount; ++i)
        before.push_back(gm.people[i]->GetTransform().Position());
    int walking = 0;
    int moved = 0;
    for (int second = 0; second < 20; ++second) {
        driver.Advance(1.0);
        for (int i = 0; i < gm.peopleCount; ++i)
            walking += gm.people[i]->peopleAnimator->GetBool("isWalking") ? 1 : 0;
    }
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
    obstacle.center = {0, 1.5f, 0};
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
    EXPECT_TRUE(engine::NavMesh::SamplePosition(p, 1.0f, hit)) << p.x << "," << p.z;
}

TEST_F(PeopleInTown, AWavingNeighbourPutBackStaysWithoutWandering) {
    GameManager& gm = StartGame();
    driver.Frames(2);
    People& waver = *gm.people[5];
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
    EXPECT_GT(glm::dot(person.peopleCoinBalloon->Forward(), toCamera), 0.99f);
    balloon.SetActive(false);
    driver.Frames(2);
    balloon.SetActive(true);
    person.GetTransform().SetPosition(person.GetTransform().Position() + glm::vec3(3, 0, 0));
    driver.Frames(2);
    const glm::vec3 again =
        glm::normalize(gm.mainCamTransform->Position() - person.peopleCoinBalloon->Position());
    EXPECT_GT(glm::dot(person.peopleCoinBalloon->Forward(), again), 0.99f)
        << "it turns again once shown again";
}

TEST_F(PeopleInTown, NamesCarryTheRosterNumber) {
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
