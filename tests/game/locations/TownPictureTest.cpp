// The towns as a player sees them: the real game drawn by the OpenGL renderer (Mesa's software
// renderer on SDL's offscreen display), checked for its props and for neighbours in view. Each
// check draws the frame again with one thing hidden and counts the pixels that change where it
// stands, so it holds whatever the colours and the light.
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Png.h"
#include "game/locations/Stage.h"
#include "game/locations/StageProp.h"
#include "game/neighbours/People.h"
#include "tests/engine/render/GlTestSupport.h"
#include "tests/game/support/GameFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace game {
namespace {

class TownPicture : public test::GameFixture {
protected:
    void SetUp() override {
        std::string whyNot;
        gl = engine::test::SharedGl(engine::GlFlavour::Any, whyNot);
        if (!gl) GTEST_SKIP() << "no OpenGL context on this machine: " << whyNot;
        engine::Screen::SetSize(540, 960);
    }

    // Starts on a location at a level, lets the crowd spread out, and draws it.
    GameManager& ShowLocation(int location, int level) {
        for (int s = 0; s < location; ++s) Store().SetInt(fmt::format("StageLevel{}", s), 10);
        Store().SetInt("ClearStage", location - 1);
        Store().SetInt(fmt::format("StageLevel{}", location), level);
        Store().SetInt("SelectedStage", location);
        GameManager& gm = StartGame();
        driver.Advance(2.0);
        // Looking at the town's middle, as a drag there leaves the camera (the lobby starts
        // further toward the landmark), so props on every side are in view.
        gm.mainCamTransform->SetPosition(-GameManager::_basicMainCamOffset);
        return gm;
    }

    engine::Picture Draw() {
        gl->Render(runtime.GetScene());
        return gl->Capture();
    }

    // Pixels that differ clearly between two pictures of the same size.
    static int Changed(const engine::Picture& a, const engine::Picture& b) {
        int changed = 0;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x) {
                const glm::ivec3 d = glm::abs(glm::ivec3(a.At(x, y)) - glm::ivec3(b.At(x, y)));
                changed += (d.x + d.y + d.z > 30) ? 1 : 0;
            }
        return changed;
    }

    // How much of the picture a prop makes: drawn with it, then without it.
    int PixelsOf(engine::GameObject& prop) {
        const engine::Picture with = Draw();
        prop.SetActive(false);
        const engine::Picture without = Draw();
        prop.SetActive(true);
        return Changed(with, without);
    }

    void SaveIfAsked(const char* name) {
        if (const char* folder = std::getenv("LOOKABOUT_TEST_CAPTURES"))
            engine::WritePng(Draw(), std::string(folder) + "/" + name);
    }

    engine::OffscreenGl* gl = nullptr;
};

TEST_F(TownPicture, VillageGreenAtItsTopLevelShowsItsPropsAndItsPeople) {
    GameManager& gm = ShowLocation(0, 10);
    SaveIfAsked("village-green-10.png");
    Stage& stage = *gm.stages[0];
    for (int k : {0, 4, 9}) {
        engine::GameObject& prop = stage.levelProp[k]->GetGameObject();
        ASSERT_TRUE(prop.ActiveInHierarchy()) << k;
        EXPECT_GT(PixelsOf(prop), 150) << "prop " << k + 1 << " is drawn";
    }
    int inView = 0;
    for (int i = 0; i < gm.peopleCount; ++i) {
        const glm::vec3 s = gm.mainCam->WorldToScreenPoint(gm.people[i]->GetTransform().Position());
        inView += (s.z > 0 && s.x >= 0 && s.x < 540 && s.y >= 0 && s.y < 960) ? 1 : 0;
    }
    EXPECT_GT(inView, 20);
    engine::GameObject& crowd = gm.people[0]->GetTransform().Parent()->GetGameObject();
    EXPECT_GT(PixelsOf(crowd), 2000) << "the neighbours are drawn";
}

TEST_F(TownPicture, SnowyHillAtLevelFiveShowsItsUpgradeInsteadOfTheOldProp) {
    GameManager& gm = ShowLocation(3, 5);
    SaveIfAsked("snowy-hill-5.png");
    Stage& stage = *gm.stages[3];
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(stage.levelProp[k]->GetGameObject().ActiveInHierarchy(), k != 1) << k;
    for (int k = 5; k < 10; ++k) EXPECT_FALSE(stage.levelProp[k]->GetGameObject().ActiveSelf());
    EXPECT_GT(PixelsOf(stage.levelProp[4]->GetGameObject()), 150) << "the upgrade is drawn";
    EXPECT_GT(PixelsOf(stage.levelProp[0]->GetGameObject()), 150);
}

}  // namespace
}  // namespace game
