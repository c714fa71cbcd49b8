// Click handlers from code: interactability along the ancestry, clearing and adding handlers
// while they run, press state and the colour transition.
#include "engine/ui/Button.h"

#include "UiTestScene.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/support/AllocationCounter.h"

namespace engine {
namespace {

// Puts a button inside a panel and drives it by calling Click, Press and Release directly instead
// of simulating touches. Since the panel is the button's parent, switching it off or giving it a
// CanvasGroup shows how state above the button decides whether Click runs the handlers and returns
// true. Handlers leave their mark in a counter or a list, and tints are read back after a frame
// has run.
class ButtonTest : public test::UiTestScene {
protected:
    GameObject& panel = Box("panel", {0, 0}, {500, 500});
    // Must stay below panel: members are initialised in declaration order, and this one takes the
    // panel's transform as its parent.
    GameObject& object = Box("ok", {0, 0}, {200, 100}, &panel.GetTransform());
    Button& button = object.AddComponent<Button>();
    int clicks = 0;
};

TEST_F(ButtonTest, ClickRunsHandlersOnlyWhenInteractable) {
    Go();
    button.AddListener([this] { ++clicks; });
    // Adds 10 instead of 1 so the total tells which handlers ran: one click of both gives 11, two
    // give 22.
    button.AddListener([this] { clicks += 10; });
    EXPECT_TRUE(button.Click());
    EXPECT_EQ(clicks, 11);

    button.interactable = false;
    EXPECT_FALSE(button.Click());
    button.interactable = true;
    CanvasGroup& group = panel.AddComponent<CanvasGroup>();
    group.interactable = false;
    EXPECT_FALSE(button.Click());
    group.interactable = true;
    panel.SetActive(false);
    EXPECT_FALSE(button.Click());
    panel.SetActive(true);
    EXPECT_TRUE(button.Click());
    EXPECT_EQ(clicks, 22);

    // Click reports whether the button could be clicked, not whether anything listened: with no
    // handlers left it still returns true and the count stays at 22.
    button.RemoveAllListeners();
    EXPECT_TRUE(button.Click());
    EXPECT_EQ(clicks, 22);
}

TEST_F(ButtonTest, HandlersMayClearAndAddWhileRunning) {
    Go();
    std::vector<int> calls;
    // Clearing from inside a handler also drops the second handler before its turn, so 2 is never
    // recorded, and the handler added here waits for the next click. This closure goes on using
    // its captures after removing itself, so it has to stay alive until it returns.
    button.AddListener([&] {
        calls.push_back(1);
        button.RemoveAllListeners();  // a screen rebuilding its buttons from inside a click
        button.AddListener([&] { calls.push_back(3); });
    });
    button.AddListener([&] { calls.push_back(2); });
    button.Click();
    EXPECT_EQ(calls, (std::vector<int>{1}));
    button.Click();
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
    EXPECT_EQ(button.onClick.Count(), 1u);
}

TEST_F(ButtonTest, ClickingAllocatesNothing) {
    Go();
    button.AddListener([this] { ++clicks; });
    {
        // The handler is added before counting starts, so storing it is not measured.
        test::AllocationCounter::Scope counting;
        for (int i = 0; i < 50; ++i) button.Click();
    }
    EXPECT_EQ(test::AllocationCounter::Count(), 0);
    EXPECT_EQ(clicks, 50);
}

TEST_F(ButtonTest, PressAndReleaseFireOnceEachAndTintTheGraphic) {
    std::vector<std::string> seen;
    button.onPointerDown.Add([&] { seen.push_back("down"); });
    button.onPointerUp.Add([&] { seen.push_back("up"); });
    button.colorTransition = true;
    button.targetGraphic = object.GetComponent<Image>();
    Go();
    button.Release();  // not pressed: nothing
    button.Press();
    // A second press without a release between must not fire "down" again; the list checked at the
    // end holds one of each.
    button.Press();
    EXPECT_TRUE(button.IsPressed());
    Frames(1);
    EXPECT_EQ(object.GetComponent<Image>()->tint, button.pressedColor);
    button.Release();
    Frames(1);
    EXPECT_EQ(object.GetComponent<Image>()->tint, button.normalColor);
    button.interactable = false;
    Frames(1);
    EXPECT_EQ(object.GetComponent<Image>()->tint, button.disabledColor);
    EXPECT_EQ(seen, (std::vector<std::string>{"down", "up"}));
}

TEST_F(ButtonTest, HidingAPressedButtonReleasesIt) {
    int releases = 0;
    button.onPointerUp.Add([&] { ++releases; });
    Go();
    button.Press();
    // The parent is hidden, not the button itself, so the release has to reach the button through
    // the hierarchy.
    panel.SetActive(false);
    EXPECT_FALSE(button.IsPressed());
    EXPECT_EQ(releases, 1);
}

}  // namespace
}  // namespace engine
