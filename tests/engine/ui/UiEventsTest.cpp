// The pointer turned into presses, releases and clicks: same-button rule, interactability,
// objects hidden or destroyed mid-press, and a drag in a scroll view taking the pointer away.
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"

#include "UiTestScene.h"

namespace engine {
namespace {

// Feeds pointer steps to the event system and checks which buttons hear a press, a release or a
// click. Two buttons sit side by side on a panel with a CanvasGroup, in front of a background that
// fills the canvas, and their handlers write what they hear into a log per button. Tests call Go()
// first so the scene is awake, then step the pointer a frame at a time and compare the logs, whose
// order matters as much as their contents. A second fixture puts a button inside a scroll view,
// where a drag competes with the press.
class UiEvents : public test::UiTestScene {
protected:
    struct Probe {
        Button* button = nullptr;
        std::vector<std::string> log;
    };

    UiEvents() {
        // The background is created without a size; stretched, it catches presses that miss the
        // panel.
        back.GetTransform().Rect()->Stretch();
        Wire(left, "left", Left);
        Wire(right, "right", Right);
    }

    void Wire(Probe& probe, const char* name, glm::vec2 at) {
        // Both buttons are children of the panel, so its CanvasGroup governs them together.
        GameObject& object = Box(name, at, {200, 100}, &panel.GetTransform());
        probe.button = &object.AddComponent<Button>();
        // The handlers keep the address of the log. That holds because the probes are members of
        // the fixture and do not move while it lives.
        std::vector<std::string>* log = &probe.log;
        probe.button->onPointerDown.Add([log] { log->push_back("down"); });
        probe.button->onPointerUp.Add([log] { log->push_back("up"); });
        probe.button->AddListener([log] { log->push_back("click"); });
    }
    using Log = std::vector<std::string>;

    // The panel is centred on the canvas, so these serve both as positions inside it and as canvas
    // points. At 200 wide, the buttons span -300 to -100 and 100 to 300 and do not touch.
    static constexpr glm::vec2 Left{-200, 0};
    static constexpr glm::vec2 Right{200, 0};

    // Creation order is stacking order: the background comes first and so lies behind the panel.
    GameObject& back = Box("back", {0, 0}, {0, 0});
    GameObject& panel = Box("panel", {0, 0}, {1000, 400});
    CanvasGroup& group = panel.AddComponent<CanvasGroup>();
    Probe left;
    Probe right;
};

TEST_F(UiEvents, TapPressesThenReleasesThenClicks) {
    Go();
    Down(Left);
    EXPECT_TRUE(left.button->IsPressed());
    EXPECT_EQ(events->PressedButton(), left.button);
    EXPECT_EQ(left.log, (Log{"down"}));
    Up(Left);
    EXPECT_FALSE(left.button->IsPressed());
    EXPECT_EQ(left.log, (Log{"down", "up", "click"}));
    EXPECT_TRUE(right.log.empty());
}

TEST_F(UiEvents, PressAndReleaseInOneFrameStillClicks) {
    Go();
    // Both steps are queued before the frame runs, so the system has to work through them in order
    // and not just look at the final state. Down() and Up() would spread them over two frames.
    Input::Feed().PointerDown(ScreenOf(Right));
    Input::Feed().PointerUp(ScreenOf(Right));
    Frames(1);
    EXPECT_EQ(right.log, (Log{"down", "up", "click"}));
}

TEST_F(UiEvents, ClickNeedsPressAndReleaseOnTheSameButton) {
    Go();
    Down(Left);
    MoveTo(Right);
    Up(Right);
    // The button that was pressed is told of the release wherever the pointer ends up, so it is
    // not left looking held; the click is what it loses.
    EXPECT_EQ(left.log, (Log{"down", "up"}));
    EXPECT_TRUE(right.log.empty());

    Down({0, 600});  // on the background
    Up(Right);
    EXPECT_TRUE(right.log.empty());

    // Wandering off and coming back before letting go is still a click.
    Down(Right);
    MoveTo({0, 600});
    MoveTo(Right);
    Up(Right);
    EXPECT_EQ(right.log, (Log{"down", "up", "click"}));
}

TEST_F(UiEvents, PressesOnALabelGoToItsButton) {
    GameObject& label = Box("label", {0, 0}, {150, 60}, &left.button->GetTransform());
    (void)label;
    Go();
    // Makes sure the label really covers the button at this point. It has no Button of its own, so
    // the press has to climb to the parent.
    ASSERT_EQ(UiEventSystem::RaycastFirst(ScreenOf(Left)), &label);
    Tap(Left);
    EXPECT_EQ(left.log, (Log{"down", "up", "click"}));
}

TEST_F(UiEvents, NonInteractableButtonsGetNoPressNorClick) {
    struct Case {
        const char* what;
        bool buttonOn, groupOn;
    };
    // Either switch alone is enough to keep a press out, so each row turns one off and leaves the
    // other on.
    const Case cases[] = {{"button off", false, true}, {"group off", true, false}};
    Go();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        left.log.clear();
        left.button->interactable = c.buttonOn;
        group.interactable = c.groupOn;
        Tap(Left);
        EXPECT_TRUE(left.log.empty());
        EXPECT_EQ(events->PressedButton(), nullptr);
    }
    // The same button taken off mid-press gets no click either.
    left.button->interactable = true;
    group.interactable = true;
    left.log.clear();
    Down(Left);
    // Interactability counts again at the release: the button still gets its up, but the click is
    // withheld.
    group.interactable = false;
    Up(Left);
    EXPECT_EQ(left.log, (Log{"down", "up"}));
}

TEST_F(UiEvents, ButtonsHiddenOrDestroyedWhileHeldAreLetGo) {
    Go();
    Down(Left);
    panel.SetActive(false);
    Up(Left);
    EXPECT_EQ(left.log, (Log{"down", "up"}));
    panel.SetActive(true);

    Down(Right);
    scene.Destroy(right.button->GetGameObject());
    // The system must drop its hold on the button in this frame. The probe's pointer is not to be
    // used afterwards, so the checks below go through the event system and a raycast.
    Frames(1);  // removed at the end of this frame
    EXPECT_EQ(events->PressedButton(), nullptr);
    Up(Right);  // nothing left to click, nothing dangling
    EXPECT_EQ(UiEventSystem::RaycastFirst(ScreenOf(Right)), &panel);
}

class UiEventsInScrollView : public test::UiTestScene {
protected:
    UiEventsInScrollView() {
        view.AddComponent<RectMask>();
        scroll.viewport = view.GetTransform().Rect();
        RectTransform& rect = *content.GetTransform().Rect();
        // Anchors and pivot at the top centre hang the content from the view's upper edge. They
        // are set before the anchored position, which is measured from them.
        rect.SetAnchors({0.5f, 1}, {0.5f, 1});
        rect.pivot = {0.5f, 1};
        rect.SetAnchoredPosition({0, 0});
        scroll.content = &rect;
        item.AddComponent<Button>().AddListener([this] { ++clicks; });
        Go();
    }

    GameObject& view = Box("view", {0, 0}, {600, 800});
    ScrollRect& scroll = view.AddComponent<ScrollRect>();
    // Without an Image the content takes no presses itself. It is 2200 units taller than the view,
    // which leaves room to scroll.
    GameObject& content = Box("content", {0, 0}, {600, 3000}, &view.GetTransform(), false);
    // At canvas (0, -100) before any scrolling.
    GameObject& item = Box("item", {0, -500}, {500, 150}, &content.GetTransform());
    int clicks = 0;
};

TEST_F(UiEventsInScrollView, DragPastTheThresholdScrollsAndCancelsTheClick) {
    const glm::vec2 onItem{0, -100};
    Down(onItem);
    EXPECT_TRUE(item.GetComponent<Button>()->IsPressed());
    MoveTo(onItem + glm::vec2(0, 10));  // under the threshold: still a press
    EXPECT_TRUE(item.GetComponent<Button>()->IsPressed());
    // 400 is the resting place: the upper edge of an 800 high view, measured from its centre.
    EXPECT_FLOAT_EQ(content.GetTransform().LocalPosition().y, 400.0f);
    // Once the drag begins, the whole way since the press counts, with no threshold taken off: 400
    // + 200 = 600.
    MoveTo(onItem + glm::vec2(0, 200));
    EXPECT_FALSE(item.GetComponent<Button>()->IsPressed());
    EXPECT_EQ(events->DraggedScrollRect(), &scroll);
    EXPECT_FLOAT_EQ(content.GetTransform().LocalPosition().y, 600.0f);  // follows the finger
    Up(onItem + glm::vec2(0, 200));
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(scroll.IsDragging());

    // A plain tap on the item, now higher up, still clicks.
    scroll.StopMovement();
    // The item has moved from -100 up to 100 and is 150 high, so it spans 25 to 175 and the tap at
    // 120 lands on it.
    Tap(onItem + glm::vec2(0, 220));
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiEventsInScrollView, SmallWobblesUnderTheThresholdStillClick) {
    Down({0, -100});
    // A move of 15 and 10 is about 18 canvas units, or 9 pixels on this half-size screen.
    MoveTo({15, -110});
    Up({15, -110});
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(content.GetTransform().LocalPosition().y, 400.0f);
}

}  // namespace
}  // namespace engine
