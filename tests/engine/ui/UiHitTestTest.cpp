// Interface hit tests: what counts, what lets presses through, and which object is on top.
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask.h"

#include "UiTestScene.h"
#include "tests/support/AllocationCounter.h"

namespace engine {
namespace {

// Back (the whole canvas) with two overlapping cards, the second holding a badge.
class UiHitTest : public test::UiTestScene {
protected:
    UiHitTest() {
        back.GetTransform().Rect()->Stretch();
        // Wakes the scene once the boxes exist and runs a frame, so the tests can query at once.
        Go();
    }

    // Hits come back with the topmost first, so the expected names read from front to back.
    std::vector<std::string> NamesAt(glm::vec2 canvasPoint) {
        std::vector<GameObject*> hits;
        UiEventSystem::RaycastAll(ScreenOf(canvasPoint), hits);
        std::vector<std::string> names;
        for (const GameObject* hit : hits) names.push_back(hit->Name());
        return names;
    }
    using Names = std::vector<std::string>;

    // Siblings stack in the order they are created. The cards span x -200 to 100 and -100 to 200,
    // so they overlap between -100 and 100. The badge's centre is relative to its card, which puts
    // it at canvas (150, 100).
    GameObject& back = Box("back", {0, 0}, {0, 0});
    GameObject& first = Box("first", {-50, 0}, {300, 300});
    GameObject& second = Box("second", {50, 0}, {300, 300});
    GameObject& badge = Box("badge", {100, 100}, {60, 60}, &second.GetTransform());
};

TEST_F(UiHitTest, LaterSiblingsAndChildrenLieOnTop) {
    EXPECT_EQ(NamesAt({0, 0}), (Names{"second", "first", "back"}));
    // 150 lies beyond the first card's right edge at 100, so that card is missing here.
    EXPECT_EQ(NamesAt({150, 100}), (Names{"badge", "second", "back"}));
    EXPECT_EQ(NamesAt({-180, 0}), (Names{"first", "back"}));
    EXPECT_EQ(UiEventSystem::RaycastFirst(ScreenOf({0, 0})), &second);
    first.GetTransform().SetAsLastSibling();
    // The new order counts at once, with no frame in between.
    EXPECT_EQ(NamesAt({0, 0}), (Names{"first", "second", "back"}));
}

TEST_F(UiHitTest, HiddenDestroyedAndNonTargetObjectsAreSkipped) {
    second.SetActive(false);
    EXPECT_EQ(NamesAt({150, 100}), (Names{"back"}));  // its badge went with it
    second.SetActive(true);
    badge.GetComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(NamesAt({150, 100}), (Names{"second", "back"}));
    second.GetComponent<Image>()->SetEnabled(false);
    EXPECT_EQ(NamesAt({0, 0}), (Names{"first", "back"}));
    scene.Destroy(first);
    // Destroying is enough to drop the card from the hits, even though no frame has run to remove
    // it.
    EXPECT_EQ(NamesAt({0, 0}), (Names{"back"}));
}

TEST_F(UiHitTest, CanvasGroupsThatBlockNothingLetPressesThrough) {
    CanvasGroup& group = second.AddComponent<CanvasGroup>();
    group.alpha = 0.0f;  // faded out but still catching presses
    EXPECT_EQ(UiEventSystem::RaycastFirst(ScreenOf({0, 0})), &second);
    group.blocksRaycasts = false;
    // The group covers the card's children too, so the badge lets the press through along with it.
    EXPECT_EQ(NamesAt({150, 100}), (Names{"back"}));
    EXPECT_EQ(NamesAt({0, 0}), (Names{"first", "back"}));
    CanvasGroup& badgeGroup = badge.AddComponent<CanvasGroup>();
    // Cuts the badge off from the card's group, so it catches presses again while the card still
    // does not.
    badgeGroup.ignoreParentGroups = true;
    EXPECT_EQ(NamesAt({150, 100}), (Names{"badge", "back"}));
}

TEST_F(UiHitTest, OnlyObjectsUnderAnEnabledCanvasCount) {
    GameObject& loose = scene.CreateObject("loose");
    // Large enough to cover the whole canvas, so its absence from the hits can only come from
    // having no canvas above it.
    loose.AddComponent<RectTransform>().sizeDelta = {5000, 5000};
    loose.AddComponent<Image>();
    EXPECT_EQ(NamesAt({0, 0}), (Names{"second", "first", "back"}));
    canvas->SetEnabled(false);
    EXPECT_TRUE(NamesAt({0, 0}).empty());
}

TEST_F(UiHitTest, MasksClipWhatLiesOutsideThem) {
    second.AddComponent<RectMask>();
    // Half of it hangs below the card: that half takes no presses.
    Box("spill", {0, -150}, {100, 100}, &second.GetTransform());
    // The card ends at y -150 and the spill reaches from -200 to -100. At -180 the mask cuts it
    // off, and at -140 it is inside.
    EXPECT_EQ(NamesAt({50, -180}), (Names{"back"}));
    EXPECT_EQ(NamesAt({50, -140}), (Names{"spill", "second", "first", "back"}));
}

TEST_F(UiHitTest, HigherCanvasOrderLiesOnTop) {
    GameObject& overlayObject = scene.CreateObject("Overlay");
    Canvas& overlay = overlayObject.AddComponent<Canvas>();
    Box("sheet", {0, 0}, {200, 200}, &overlayObject.GetTransform());
    Frames(1);
    // Both canvases still have their default order here, and the one created later is in front.
    EXPECT_EQ(NamesAt({0, 0}).front(), "sheet");
    // One step below the default puts the sheet behind the whole first canvas, background
    // included.
    overlay.sortingOrder = -1;
    EXPECT_EQ(NamesAt({0, 0}).front(), "second");
    EXPECT_EQ(NamesAt({0, 0}).back(), "sheet");
}

TEST_F(UiHitTest, LetterboxBarsHoldNothingAndQueriesAllocateNothing) {
    // A 1080 × 1920 canvas fitted to a height of 1080 is 607.5 pixels wide and covers x from about
    // 656 to 1264. 100 falls in the left bar and 960 in the middle.
    Screen::SetSize(1920, 1080);
    std::vector<GameObject*> hits;
    UiEventSystem::RaycastAll({100, 540}, hits);  // left of the canvas
    EXPECT_TRUE(hits.empty());
    UiEventSystem::RaycastAll({960, 540}, hits);
    // The two cards and the background. Getting them also gives the vector the room it needs for
    // the counted queries.
    ASSERT_EQ(hits.size(), 3u);
    UiEventSystem::RaycastFirst({960, 540});  // warms its own buffer
    {
        test::AllocationCounter::Scope counting;
        for (int i = 0; i < 20; ++i) UiEventSystem::RaycastAll({960, 540}, hits);
        EXPECT_EQ(UiEventSystem::RaycastFirst({960, 540}), &second);
    }
    EXPECT_EQ(test::AllocationCounter::Count(), 0);
}

}  // namespace
}  // namespace engine
