// A new neighbour's arrival on the real game scene: at location 0 level 2 (51 present, as
// 50 + 2 / 2) the next arrival is roster entry 51, shown alone to the close-up camera with its
// card, standing in the middle of the view and facing the camera; closing the card puts it back
// in the crowd. Once all 80 have arrived nobody else comes.
#include "engine/anim/Animator.h"
#include "engine/core/Layers.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/RawImage.h"
#include "game/text/StringManager.h"
#include "tests/game/neighbours/PeopleTestSupport.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using PeopleArrival = test::PeopleFixture;

TEST_F(PeopleArrival, TheNextNeighbourArrivesWithItsCardAndJoinsTheCrowdWhenItCloses) {
    Store().SetInt("StageLevel0", 2);
    GameManager& gm = Open();
    driver.Advance(3.5);  // the welcome banner is gone
    ASSERT_EQ(gm.peopleCount, 51);
    gm.GetNewPeople();
    People& arrival = *gm.people[51];
    EXPECT_EQ(gm.peopleCount, 52);
    EXPECT_EQ(Ui().lobbyStagePeopleCountText->GetText(), "52");
    EXPECT_TRUE(arrival.GetGameObject().ActiveSelf());
    EXPECT_EQ(arrival.GetGameObject().Layer(), engine::Layers::NewPeople);
    EXPECT_TRUE(arrival.peopleAnimator->GetBool("isWaving"));

    driver.Advance(0.35);
    EXPECT_TRUE(Ui()._newPeoplePopupObject->ActiveSelf());
    EXPECT_FLOAT_EQ(Ui()._newPeoplePopupPanel->LocalScale().x, 1.0f) << "grown in 0.3 s";
    EXPECT_EQ(Ui()._newPeopleNameText->GetText(), StringManager::Instance()->GetString("People52"));
    EXPECT_NE(Ui()._newPeopleThumbnailImage->texture, nullptr) << "the close-up's picture";
    engine::Transform& closeUp = *gm.newPeopleCamTransform;
    EXPECT_TRUE(closeUp.GetGameObject().ActiveSelf());
    const glm::vec3 at = arrival.GetTransform().Position();
    const glm::vec3 offset = closeUp.Position() - at;
    EXPECT_NEAR(offset.x, 1.2f, 1e-3f);
    EXPECT_NEAR(offset.y, 1.7f, 1e-3f);
    EXPECT_NEAR(offset.z, 1.2f, 1e-3f);
    // Facing the camera across the ground: its forward points along the offset's (1.2, 1.2).
    const glm::vec3 forward = arrival.GetTransform().Forward();
    EXPECT_GT(glm::dot(glm::normalize(glm::vec2(forward.x, forward.z)), glm::vec2(0.7071f)), 0.99f);
    const glm::vec3 seen = gm.mainCam->WorldToScreenPoint(at);
    EXPECT_GT(seen.x, 0.0f);
    EXPECT_LT(seen.x, static_cast<float>(engine::Screen::Width()));
    EXPECT_GT(seen.y, 0.0f);
    EXPECT_LT(seen.y, static_cast<float>(engine::Screen::Height()));

    ASSERT_TRUE(driver.Press("newPeopleCloseButton")) << driver.LastError();
    driver.Advance(0.35);
    EXPECT_FALSE(Ui()._newPeoplePopupObject->ActiveSelf());
    EXPECT_EQ(arrival.GetGameObject().Layer(), engine::Layers::People);
    EXPECT_FALSE(arrival.peopleAnimator->GetBool("isWaving"));
    EXPECT_EQ(gm.newPeopleTransform, nullptr);
    EXPECT_FALSE(closeUp.GetGameObject().ActiveSelf());
    EXPECT_FALSE(gm.IsRoutineRunning("FollowNewPeopleCamera"));
}

TEST_F(PeopleArrival, NobodyComesOnceTheWholeRosterHasArrived) {
    SaveLateGame();
    GameManager& gm = Open();
    ASSERT_EQ(gm.peopleCount, 80);
    gm.GetNewPeople();
    driver.Advance(0.35);
    EXPECT_EQ(gm.peopleCount, 80);
    EXPECT_FALSE(Ui()._newPeoplePopupObject->ActiveSelf());
}

}  // namespace
}  // namespace game
