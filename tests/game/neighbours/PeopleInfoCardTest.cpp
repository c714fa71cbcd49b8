// Tapping a neighbour in the lobby: its card opens with its name and words while the camera flies
// to it; a second tap closes the card and the camera comes back.
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "game/neighbours/People.h"
#include "game/text/StringManager.h"
#include "game/ui/UIManager.h"
#include "tests/game/support/GameFixture.h"

#include <gtest/gtest.h>

namespace game {
namespace {

// These tests tap a neighbour on the running game scene and follow the card and the camera
// together. A tap on the neighbour's projected screen point sets the camera's target and opens the
// card; a second tap or the close button clears both at once, while the flight home needs game
// time to finish. The screen point has to be worked out again for each tap, because the camera
// moves in between.
class PeopleInfoCard : public test::GameFixture {
protected:
    glm::vec2 ScreenPointOf(const People& person) {
        const GameManager& gm = *GameManager::Instance();
        // The point lies 0.8 above the feet, so the tap aims at the body, not the ground under it.
        // The depth is dropped.
        const glm::vec3 s = gm.mainCam->WorldToScreenPoint(person.GetTransform().Position() +
                                                           glm::vec3(0, 0.8f, 0));
        return {s.x, s.y};
    }
};

TEST_F(PeopleInfoCard, ASecondTapClosesTheCardAndTheCameraComesBack) {
    GameManager& gm = StartGame();
    UIManager& ui = *UIManager::Instance();
    driver.Advance(1.0);
    const glm::vec3 home = gm.mainCamTransform->Position();
    People* picked = NeighbourOnScreen();
    ASSERT_NE(picked, nullptr);
    People& person = *picked;
    driver.Tap(ScreenPointOf(person));
    // Comparing addresses shows that the tap picked this very neighbour and not another one near
    // the same point.
    ASSERT_EQ(gm.mainCamTargetTransform, &person.GetTransform());
    ASSERT_TRUE(ui.IsPeopleInfoPopupOpen());
    // Neighbour number n (roster index n - 1) is named by text People<n>.
    const int number = person.peopleIndex + 1;
    EXPECT_EQ(ui.lobbyPeopleInfoNameText->GetText(),
              StringManager::Instance()->GetString(fmt::format("People{}", number)));
    EXPECT_EQ(ui.lobbyPeopleInfoSpeechText->GetText(),
              StringManager::Instance()->GetString(fmt::format("People{}Speech", number)));

    driver.Advance(2.0);
    EXPECT_GT(glm::distance(gm.mainCamTransform->Position(), home), 5.0f) << "flew to it";
    driver.Tap(ScreenPointOf(person));
    EXPECT_FALSE(ui.IsPeopleInfoPopupOpen());
    EXPECT_EQ(gm.mainCamTargetTransform, nullptr);
    driver.Advance(1.0);
    // The gap must shrink from over 5 units to under 0.01 in this one second, and camera control
    // must be on again by then.
    EXPECT_LT(glm::distance(gm.mainCamTransform->Position(), home), 0.01f) << "and back";
    EXPECT_TRUE(gm._cameraControlEnable);
}

TEST_F(PeopleInfoCard, TheCloseButtonDoesTheSame) {
    GameManager& gm = StartGame();
    driver.Advance(1.0);
    People* person = NeighbourOnScreen();
    ASSERT_NE(person, nullptr);
    driver.Tap(ScreenPointOf(*person));
    ASSERT_TRUE(UIManager::Instance()->IsPeopleInfoPopupOpen());
    driver.Advance(1.0);
    ASSERT_TRUE(driver.Press("lobbyPeopleInfoCloseButton")) << driver.LastError();
    // Nothing is advanced after the press, so the card must count as closed and the target be
    // cleared within the press itself.
    EXPECT_FALSE(UIManager::Instance()->IsPeopleInfoPopupOpen());
    EXPECT_EQ(gm.mainCamTargetTransform, nullptr);
}

}  // namespace
}  // namespace game
