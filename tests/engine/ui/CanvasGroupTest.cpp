// Canvas groups combined along the ancestry: alpha products, interactable and blocking switches.
#include "engine/ui/CanvasGroup.h"

#include "UiTestScene.h"

#include <cmath>

namespace engine {
namespace {

// Nests three boxes, with canvas groups on the outer two and none on the leaf, and asks the static
// CanvasGroup queries what applies to the leaf. Most checks change fields on the groups and query
// again with no frame in between, so the answers have to follow the current state of the ancestry.
// The clamping test goes through SetAlpha, which checks a value before storing it.
class CanvasGroupTest : public test::UiTestScene {
protected:
    CanvasGroupTest()
        : outer(Box("outer", {0, 0}, {100, 100})),
          middle(Box("middle", {0, 0}, {100, 100}, &outer.GetTransform())),
          leaf(Box("leaf", {0, 0}, {100, 100}, &middle.GetTransform())),
          outerGroup(outer.AddComponent<CanvasGroup>()),
          middleGroup(middle.AddComponent<CanvasGroup>()) {}

    // Parents come first: members are initialised in this order, and each box needs the transform
    // of the one before.
    GameObject& outer;
    GameObject& middle;
    GameObject& leaf;
    CanvasGroup& outerGroup;
    CanvasGroup& middleGroup;
};

TEST_F(CanvasGroupTest, AlphaMultipliesDownTheTree) {
    outerGroup.alpha = 0.5f;
    middleGroup.alpha = 0.4f;
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(leaf), 0.2f);
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(outer), 0.5f);
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(*canvasObject), 1.0f);

    // The image's own alpha joins the product: 0.5 × 0.4 from the groups × 0.5 gives 0.1.
    leaf.GetComponent<Image>()->color = {1, 1, 1, 0.5f};
    EXPECT_FLOAT_EQ(leaf.GetComponent<Image>()->DrawColor().a, 0.1f);

    middleGroup.ignoreParentGroups = true;
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(leaf), 0.4f);
    middleGroup.SetEnabled(false);  // a disabled group has no say, ignoring or not
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(leaf), 0.5f);
}

TEST_F(CanvasGroupTest, SwitchesHoldOnlyWhenEveryGroupAboveAgrees) {
    struct Case {
        bool outerOn, middleOn, middleIgnoresParents, leafSees;
    };
    // The last two rows set the ignore flag: it shuts out an outer group that is off, but does not
    // excuse the middle group's own switch.
    const Case cases[] = {
        {true, true, false, true}, {false, true, false, false}, {true, false, false, false},
        {false, true, true, true}, {true, false, true, false},
    };
    for (const Case& c : cases) {
        outerGroup.interactable = outerGroup.blocksRaycasts = c.outerOn;
        middleGroup.interactable = middleGroup.blocksRaycasts = c.middleOn;
        middleGroup.ignoreParentGroups = c.middleIgnoresParents;
        EXPECT_EQ(CanvasGroup::IsInteractable(leaf), c.leafSees);
        EXPECT_EQ(CanvasGroup::BlocksRaycasts(leaf), c.leafSees);
    }
}

TEST_F(CanvasGroupTest, AlphaIsClampedAndNaNRefused) {
    test::WarningLog warnings;
    outerGroup.SetAlpha(1.5f);
    EXPECT_EQ(outerGroup.alpha, 1.0f);
    // A stored 0.25 tells a refused NaN from one clamped to 0 or 1. The single warning belongs to
    // the NaN; clamping 1.5 is silent.
    outerGroup.SetAlpha(0.25f);
    outerGroup.SetAlpha(std::nanf(""));
    EXPECT_EQ(outerGroup.alpha, 0.25f);
    EXPECT_EQ(warnings.lines.size(), 1u);
}

}  // namespace
}  // namespace engine
