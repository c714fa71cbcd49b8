// The press effect on the lobby's buttons: a held button shrinks to nine tenths, grows back when
// let go, and is back at full size at once when it is hidden while held.
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "game/ui/ButtonEffect.h"
#include "tests/game/support/GameFixture.h"

#include <gtest/gtest.h>

namespace game {
namespace {

class ButtonEffectTest : public test::GameFixture {
protected:
    engine::GameObject& StartAndFind(std::string_view name) {
        StartGame();
        driver.Advance(3.5);
        engine::GameObject* object = runtime.GetScene().FindByName(name);
        EXPECT_NE(object, nullptr);
        return *object;
    }
    static float ScaleOf(const engine::GameObject& object) {
        return object.GetTransform().LocalScale().x;
    }
};

TEST_F(ButtonEffectTest, AHeldButtonShrinksAndComesBackWhenLetGo) {
    engine::GameObject& list = StartAndFind("stageListButton");
    engine::Button& button = *list.GetComponent<engine::Button>();
    button.Press();
    driver.Advance(0.2);  // longer than the 0.15 s the shrink takes
    EXPECT_NEAR(ScaleOf(list), 0.9f, 1e-4f);
    button.Release();
    driver.Advance(0.2);
    EXPECT_NEAR(ScaleOf(list), 1.0f, 1e-4f);
}

TEST_F(ButtonEffectTest, AButtonHiddenWhileHeldIsAtFullSizeWhenItShowsAgain) {
    engine::GameObject& list = StartAndFind("stageListButton");
    list.GetComponent<engine::Button>()->Press();
    driver.Advance(0.1);  // half-way down
    list.SetActive(false);
    EXPECT_NEAR(ScaleOf(list), 1.0f, 1e-4f);
    driver.Advance(0.5);
    list.SetActive(true);
    EXPECT_NEAR(ScaleOf(list), 1.0f, 1e-4f);
}

TEST_F(ButtonEffectTest, AnotherTargetShrinksInsteadOfTheButton) {
    engine::GameObject& list = StartAndFind("stageListButton");
    engine::GameObject& label = *runtime.GetScene().FindByName("stageListButtonLabel");
    list.GetComponent<ButtonEffect>()->_target = &label.GetTransform();
    list.GetComponent<engine::Button>()->Press();
    driver.Advance(0.2);
    EXPECT_NEAR(ScaleOf(label), 0.9f, 1e-4f);
    EXPECT_NEAR(ScaleOf(list), 1.0f, 1e-4f);
}

}  // namespace
}  // namespace game
