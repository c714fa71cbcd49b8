// Popups grow open and shrink closed over 0.3 s; presses while the panel moves are ignored.
#include "engine/ui/Popup.h"

#include "UiTestScene.h"
#include "engine/tween/Tween.h"

namespace engine {
namespace {

// Opens and closes a popup through the three popup functions, then moves time on and reads the
// panel's scale and the popup's active flag. The popup object carries the shown or hidden state
// and its child panel carries the animation, so the functions take both. Their result tells
// whether the call was accepted, and a refused call must leave the animation as it was.
class PopupTest : public test::UiTestScene {
protected:
    PopupTest() {
        popup.SetActive(false);
        Go();
    }
    float Scale() const { return panel.LocalScale().x; }

    GameObject& popup = Box("settings", {0, 0}, {1080, 1920});
    Transform& panel = Box("panel", {0, 0}, {800, 900}, &popup.GetTransform()).GetTransform();
};

TEST_F(PopupTest, ToggleOpensGrowingAndClosesShrinking) {
    ASSERT_TRUE(TogglePopup(popup, panel));
    EXPECT_TRUE(popup.ActiveSelf());
    EXPECT_EQ(Scale(), 0.0f);
    // Half of the 0.3 s, so the panel is part grown; the next 0.2 s brings the total to 0.35 s,
    // past the end.
    Seconds(0.15);
    EXPECT_GT(Scale(), 0.0f);
    EXPECT_LT(Scale(), 1.0f);
    Seconds(0.2);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);

    ASSERT_TRUE(TogglePopup(popup, panel));
    Seconds(0.15);
    EXPECT_TRUE(popup.ActiveSelf());  // hidden only once the panel is gone
    EXPECT_LT(Scale(), 1.0f);
    Seconds(0.2);
    EXPECT_FLOAT_EQ(Scale(), 0.0f);
    EXPECT_FALSE(popup.ActiveSelf());
}

TEST_F(PopupTest, PressesWhileThePanelMovesAreIgnored) {
    ASSERT_TRUE(TogglePopup(popup, panel));
    Seconds(0.1);
    EXPECT_FALSE(TogglePopup(popup, panel));
    EXPECT_FALSE(ClosePopup(popup, panel));
    // The refused calls must not restart or reverse the opening: 0.1 + 0.25 s is enough to finish
    // it.
    Seconds(0.25);
    EXPECT_TRUE(popup.ActiveSelf());
    EXPECT_FLOAT_EQ(Scale(), 1.0f);

    ASSERT_TRUE(ClosePopup(popup, panel));
    Seconds(0.1);
    EXPECT_FALSE(TogglePopup(popup, panel));
    Seconds(0.25);
    EXPECT_FALSE(popup.ActiveSelf());
}

TEST_F(PopupTest, OpenAndCloseRefuseWhatIsAlreadySo) {
    EXPECT_FALSE(ClosePopup(popup, panel));
    ASSERT_TRUE(OpenPopup(popup, panel));
    Seconds(0.35);
    EXPECT_FALSE(OpenPopup(popup, panel));
    // Reopening an open popup must neither start a tween nor reset the scale to 0, as a real
    // opening does.
    EXPECT_FALSE(Tweens::IsTweening(&panel));
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

}  // namespace
}  // namespace engine
