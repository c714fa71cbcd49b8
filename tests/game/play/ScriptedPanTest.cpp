// `pan NAME` in a play script: strokes of one finger bring a neighbour who stands off the screen
// into view near its middle, as a player searching the crowd would, so a script can then tap
// the target it was given; a name that is no object fails the line.
#include "engine/core/Screen.h"
#include "engine/platform/script/ScriptRunner.h"
#include "engine/render/Camera.h"
#include "tests/game/support/GameFixture.h"

#include <gtest/gtest.h>

#include <sstream>

namespace game {
namespace {

using ScriptedPan = test::GameFixture;

bool OnScreen(const GameManager& gm, const People& person) {
    const glm::vec3 p = gm.mainCam->WorldToScreenPoint(person.GetTransform().Position());
    return p.z > 0 && p.x >= 0 && p.y >= 0 && p.x < engine::Screen::Width() &&
           p.y < engine::Screen::Height();
}

TEST_F(ScriptedPan, BringsAnOffScreenNeighbourIntoView) {
    GameManager& gm = StartGame();
    driver.Advance(1.0);
    People* hidden = nullptr;
    for (People* person : gm.people)
        if (person->GetGameObject().ActiveInHierarchy() && !OnScreen(gm, *person)) {
            hidden = person;
            break;
        }
    ASSERT_NE(hidden, nullptr) << "everyone shows: nothing to pan to";
    hidden->SetWandering(false);
    std::istringstream script("pan " + hidden->GetGameObject().Name() + "\n");
    std::ostringstream out, err;
    EXPECT_EQ(engine::RunScript(runtime, script, out, err), engine::ScriptExitOk) << err.str();
    EXPECT_TRUE(OnScreen(gm, *hidden));

    std::istringstream wrong("pan NoSuchNeighbour\n");
    EXPECT_NE(engine::RunScript(runtime, wrong, out, err), engine::ScriptExitOk);
}

}  // namespace
}  // namespace game
