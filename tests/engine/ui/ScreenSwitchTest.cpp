// Screen switches: the leaving screen lets go of input at once and fades out; the coming one
// fades in and takes presses only once fully shown.
#include "engine/ui/ScreenSwitch.h"

#include "UiTestScene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {
namespace {

// Switches between two full-size screens, each a canvas group with one button, and taps the centre
// to see which screen receives input. Both buttons lie at that same spot, so a tap is decided by
// active state and raycast blocking, not by position. Time is advanced in steps to look at the
// change while it runs and after it has ended.
class ScreenSwitchTest : public test::UiTestScene {
protected:
    ScreenSwitchTest() {
        // Both boxes are made with zero size; stretching lets them cover the canvas.
        for (GameObject* screen : {&lobby, &shop}) screen->GetTransform().Rect()->Stretch();
        lobbyButton.AddListener([this] { ++lobbyClicks; });
        shopButton.AddListener([this] { ++shopClicks; });
        shop.SetActive(false);
        Go();
    }

    GameObject& lobby = Box("lobby", {0, 0}, {0, 0});
    CanvasGroup& lobbyGroup = lobby.AddComponent<CanvasGroup>();
    Button& lobbyButton =
        Box("play", {0, 0}, {300, 120}, &lobby.GetTransform()).AddComponent<Button>();
    GameObject& shop = Box("shop", {0, 0}, {0, 0});
    CanvasGroup& shopGroup = shop.AddComponent<CanvasGroup>();
    Button& shopButton =
        Box("buy", {0, 0}, {300, 120}, &shop.GetTransform()).AddComponent<Button>();
    int lobbyClicks = 0;
    int shopClicks = 0;
};

TEST_F(ScreenSwitchTest, InputMovesOnlyOnceTheComingScreenIsShown) {
    SwitchScreen(lobbyGroup, shopGroup);
    EXPECT_FALSE(lobbyGroup.blocksRaycasts);
    EXPECT_TRUE(shop.ActiveSelf());
    EXPECT_FALSE(shopGroup.blocksRaycasts);
    EXPECT_EQ(shopGroup.alpha, 0.0f);

    // Both groups have stopped blocking raycasts by now, so the tap finds no button although both
    // screens are active.
    Tap({0, 0});  // mid-change: lands on neither screen
    EXPECT_EQ(lobbyClicks, 0);
    EXPECT_EQ(shopClicks, 0);

    // The two fades overlap in time: the lobby is already hidden while the shop is still short of
    // full alpha.
    Seconds(0.12);
    EXPECT_FALSE(lobby.ActiveSelf());
    EXPECT_LT(shopGroup.alpha, 1.0f);
    EXPECT_FALSE(shopGroup.blocksRaycasts);

    Seconds(0.2);
    EXPECT_FLOAT_EQ(shopGroup.alpha, 1.0f);
    EXPECT_TRUE(shopGroup.blocksRaycasts);
    Tap({0, 0});
    EXPECT_EQ(shopClicks, 1);
    EXPECT_EQ(lobbyClicks, 0);
}

TEST_F(ScreenSwitchTest, SwitchingBackMidChangeKeepsTheReturningScreen) {
    SwitchScreen(lobbyGroup, shopGroup);
    Seconds(0.05);  // the lobby is still fading out
    // The first switch still has the lobby's hiding ahead of it. That step must not take effect
    // once the lobby is the coming screen, or it would vanish after its return.
    SwitchScreen(shopGroup, lobbyGroup);
    // Longer than a whole switch takes, so a leftover step from the first one would show up in the
    // checks below.
    Seconds(0.5);
    EXPECT_TRUE(lobby.ActiveSelf());
    EXPECT_FLOAT_EQ(lobbyGroup.alpha, 1.0f);
    EXPECT_TRUE(lobbyGroup.blocksRaycasts);
    EXPECT_FALSE(shop.ActiveSelf());
    Tap({0, 0});
    EXPECT_EQ(lobbyClicks, 1);
}

}  // namespace
}  // namespace engine
