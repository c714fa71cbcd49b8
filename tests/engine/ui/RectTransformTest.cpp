// Rect maths: sizes from anchors, corners on the canvas through parents, pivots and cloning.
#include "UiTestScene.h"

#include <glm/gtc/constants.hpp>

namespace engine {
namespace {

// Sets up boxes with known anchors, pivots and transforms, then compares sizes, corners and hit
// tests with values worked out by hand. A rect's size comes from its anchors, its parent's size
// and its size delta; its corners then come from that size, the pivot and the transforms up to the
// canvas. Tests read results straight after each change, without running frames, so nothing may
// depend on a later layout step. The clone test checks that objects and their rects stay paired
// one to one.
void ExpectNear(glm::vec2 actual, glm::vec2 expected, float eps = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
}

class RectTransformTest : public test::UiTestScene {};

TEST_F(RectTransformTest, SizeFollowsAnchorsAndSizeDelta) {
    struct Case {
        glm::vec2 anchorMin, anchorMax, sizeDelta, size;
    };
    // Size is the anchor span times the parent's 400 × 200, plus the size delta. In the last row
    // half the parent each way gives 200 × 100, and adding 10 each way makes 210 × 110.
    const Case cases[] = {
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {100, 50}},  // fixed
        {{0, 0}, {1, 1}, {-20, -10}, {380, 190}},            // stretched with margins
        {{0, 0.5f}, {1, 0.5f}, {0, 30}, {400, 30}},          // a bar across
        {{0.25f, 0}, {0.75f, 0.5f}, {10, 10}, {210, 110}},   // part of the parent
    };
    GameObject& parent = Box("parent", {0, 0}, {400, 200});
    GameObject& child = Box("child", {0, 0}, {0, 0}, &parent.GetTransform());
    RectTransform& rect = *child.GetTransform().Rect();
    for (const Case& c : cases) {
        rect.SetAnchors(c.anchorMin, c.anchorMax);
        rect.sizeDelta = c.sizeDelta;
        ExpectNear(rect.Size(), c.size);
        // SetSize has to allow for the share the anchors already give: with fully stretched
        // anchors, 64 × 32 needs a size delta of 64 - 400 = -336 by 32 - 200 = -168.
        rect.SetSize({64, 32});
        ExpectNear(rect.Size(), {64, 32});
    }
}

TEST_F(RectTransformTest, CornersInCanvasSpaceFollowPivotPositionAndScale) {
    constexpr float W = 1080.0f;
    constexpr float H = 1920.0f;
    struct Case {
        glm::vec2 pivot, position, size;
        float scale;
        glm::vec2 bottomLeft, topRight;
    };
    // The position is where the pivot sits, and the size spreads from there, times the scale. In
    // the last case the pivot is the bottom-left corner, so the top-right is 10 + 100 × 2 = 210
    // and 20 + 40 × 2 = 100.
    const Case cases[] = {
        {{0.5f, 0.5f}, {0, 0}, {100, 100}, 1.0f, {-50, -50}, {50, 50}},
        // Pinned to the top-right corner, 230 below the top.
        {{1, 1},
         {W / 2, H / 2 - 230},
         {200, 100},
         1.0f,
         {W / 2 - 200, H / 2 - 330},
         {W / 2, H / 2 - 230}},
        // Blown up about its centre.
        {{0.5f, 0.5f}, {0, 0}, {100, 40}, 2.5f, {-125, -50}, {125, 50}},
        // Scale about a corner pivot keeps that corner in place.
        {{0, 0}, {10, 20}, {100, 40}, 2.0f, {10, 20}, {210, 100}},
    };
    GameObject& box = Box("box", {0, 0}, {0, 0});
    RectTransform& rect = *box.GetTransform().Rect();
    for (const Case& c : cases) {
        rect.pivot = c.pivot;
        rect.sizeDelta = c.size;
        box.GetTransform().SetLocalPosition({c.position, 0});
        box.GetTransform().SetLocalScale(glm::vec3(c.scale));
        const RectCorners corners = rect.CanvasRect();
        ExpectNear(corners[0], c.bottomLeft);
        ExpectNear(corners[2], c.topRight);
        // Corner 1 is the top-left, so the order runs clockwise from the bottom-left.
        ExpectNear(corners[1], {c.bottomLeft.x, c.topRight.y});
    }
}

TEST_F(RectTransformTest, CornersIncludeParentPoseAndTurnAboutZ) {
    GameObject& parent = Box("parent", {100, 0}, {50, 50});
    parent.GetTransform().SetLocalEulerAngles({0, 0, 90});
    parent.GetTransform().SetLocalScale({2, 2, 1});
    GameObject& child = Box("child", {25, 0}, {20, 10}, &parent.GetTransform());
    const RectCorners corners = child.GetTransform().Rect()->CanvasRect();
    // The child's centre: parent at (100, 0), then 25 × 2 along the parent's x, which points up.
    const glm::vec2 centre = (corners[0] + corners[2]) * 0.5f;
    ExpectNear(centre, {100, 50});
    // Its 20-unit width (×2) now runs vertically: bottom-left went to the right and down.
    ExpectNear(corners[0], {110, 30});
    // Worked through: the top-right is (10, 5) from the child's centre, doubled to (20, 10),
    // turned by 90 degrees to (-10, 20), and added to (100, 50) gives (90, 70).
    ExpectNear(corners[2], {90, 70});
    // The turned child covers x from 90 to 110 and y from 30 to 70, so 105 is inside and 80 is
    // outside.
    EXPECT_TRUE(child.GetTransform().Rect()->ContainsCanvasPoint({105, 60}));
    EXPECT_FALSE(child.GetTransform().Rect()->ContainsCanvasPoint({80, 60}));
}

TEST_F(RectTransformTest, TurnedRectMissesTheCornersOfItsBoundingBox) {
    GameObject& box = Box("diamond", {0, 0}, {100, 100});
    box.GetTransform().SetLocalEulerAngles({0, 0, 45});
    const RectTransform& rect = *box.GetTransform().Rect();
    // Half the diagonal is 50 × √2, about 70.7, so the diamond's tip lies just above 69. A point
    // is inside when |x| + |y| stays within that, and (45, 45) adds up to 90.
    EXPECT_TRUE(rect.ContainsCanvasPoint({0, 69}));
    EXPECT_FALSE(
        rect.ContainsCanvasPoint({45, 45}));  // inside the unturned square, not the diamond
    box.GetTransform().SetLocalScale({0, 1, 1});
    EXPECT_FALSE(rect.ContainsCanvasPoint({0, 0}));  // a flat rect holds nothing
}

TEST_F(RectTransformTest, SetPivotKeepsThePositionAndMovesTheRect) {
    GameObject& box = Box("box", {100, 200}, {80, 40});
    RectTransform& rect = *box.GetTransform().Rect();
    // The position stays and now marks the top-right corner instead of the centre, so the rect
    // shifts by half its size: its left edge goes from 60 to 100 - 80 = 20.
    rect.SetPivot({1, 1});
    EXPECT_EQ(box.GetTransform().LocalPosition(), glm::vec3(100, 200, 0));
    const RectCorners corners = rect.CanvasRect();
    ExpectNear(corners[0], {20, 160});
    ExpectNear(corners[2], {100, 200});
}

TEST_F(RectTransformTest, AnchoredPositionIsMeasuredFromTheAnchorPoint) {
    GameObject& parent = Box("parent", {0, 0}, {400, 200});
    GameObject& child = Box("child", {0, 0}, {50, 50}, &parent.GetTransform());
    RectTransform& rect = *child.GetTransform().Rect();
    rect.SetAnchors({1, 1}, {1, 1});
    rect.pivot = {1, 1};
    // The anchor is the parent's top-right corner, (200, 100) from its centre; adding (-10, -20)
    // gives the local position (190, 80).
    rect.SetAnchoredPosition({-10, -20});
    EXPECT_EQ(glm::vec2(child.GetTransform().LocalPosition()), glm::vec2(190, 80));
    ExpectNear(rect.AnchoredPosition(), {-10, -20});

    rect.pivot = {0.5f, 0.5f};
    // Stretching has to do away with the 50 × 50 size and the offset set above, or the corners
    // would not meet the parent's.
    rect.Stretch();
    const RectCorners mine = rect.CanvasRect();
    const RectCorners theirs = parent.GetTransform().Rect()->CanvasRect();
    for (std::size_t i = 0; i < 4; ++i) ExpectNear(mine[i], theirs[i]);
}

TEST_F(RectTransformTest, ClonesKeepOneRectOfTheirOwn) {
    // The trailing underscore is needed because template is a C++ keyword.
    GameObject& template_ = Box("slot", {10, 20}, {30, 40});
    template_.GetTransform().Rect()->pivot = {0, 1};
    GameObject& copy = scene.Instantiate(template_, &Root());
    RectTransform* rect = copy.GetTransform().Rect();
    ASSERT_NE(rect, nullptr);
    EXPECT_NE(rect, template_.GetTransform().Rect());
    // The copied rect must point back to the copy, not to the object it was cloned from.
    EXPECT_EQ(&rect->GetGameObject(), &copy);
    EXPECT_EQ(rect->pivot, glm::vec2(0, 1));
    EXPECT_EQ(rect->sizeDelta, glm::vec2(30, 40));

    // A canvas brings its own rect: its clone must not end up with two.
    GameObject& canvasCopy = scene.Instantiate(*canvasObject);
    std::vector<RectTransform*> rects;
    // Rect() returns a single pointer and would hide a duplicate, so the component list itself is
    // searched.
    for (const auto& component : canvasCopy.Components())
        if (auto* r = dynamic_cast<RectTransform*>(component.get())) rects.push_back(r);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(canvasCopy.GetTransform().Rect(), rects[0]);
    EXPECT_EQ(rects[0]->Size(), Canvas::DefaultReferenceResolution);
}

}  // namespace
}  // namespace engine
