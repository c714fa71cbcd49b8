// Transform hierarchy and pose maths: the conventions every camera move and prop placement uses.
#include "engine/core/Scene.h"

#include <gtest/gtest.h>
#include <glm/gtc/epsilon.hpp>

namespace engine {
namespace {

// Pins down the rotation, hierarchy and pose rules of scene transforms by comparing them with
// hand-worked numbers. Angles are in degrees, yaw 0 faces +z and yaw 90 faces +x, and the later
// expectations build on that. The fixture makes named objects in a scene of its own, optionally
// under a parent, and the tests then move, turn, re-parent or search them. Vectors are compared
// per axis within this tolerance, and angles by their distance round the circle.
constexpr float kEps = 1e-4f;

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float eps = kEps) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

// Angles equal up to whole turns.
void ExpectSameAngles(const glm::vec3& actual, const glm::vec3& expected) {
    for (int i = 0; i < 3; ++i) {
        float diff = std::fmod(std::abs(actual[i] - expected[i]), 360.0f);
        // Takes the shorter way round: 359.998 against 0.001 differs by 359.997, which becomes
        // 0.003 and passes.
        diff = std::min(diff, 360.0f - diff);
        EXPECT_LT(diff, 1e-2f) << "axis " << i << ": " << actual[i] << " vs " << expected[i];
    }
}

class TransformTest : public ::testing::Test {
protected:
    Transform& Make(const char* name, Transform* parent = nullptr) {
        return scene.CreateObject(name, parent).GetTransform();
    }
    Scene scene;
};

TEST_F(TransformTest, YawTurnsClockwiseSeenFromAbove) {
    Transform& t = Make("t");
    t.SetEulerAngles({0, 90, 0});
    ExpectNear(t.Forward(), {1, 0, 0});
    t.SetEulerAngles({0, 0, 0});
    ExpectNear(t.Forward(), {0, 0, 1});
    t.SetEulerAngles({90, 0, 0});  // pitch down
    ExpectNear(t.Forward(), {0, -1, 0});
}

TEST_F(TransformTest, EulerAnglesRoundTrip) {
    // Includes pitches one degree short of straight down and straight up (89 and 271), where yaw
    // and roll are hardest to tell apart.
    const glm::vec3 cases[] = {
        {0, 0, 0},    {30, 0, 0},   {0, 45, 0},   {0, 0, 60},    {35, 200, 10},
        {320, 10, 5}, {10, 359, 0}, {89, 120, 0}, {271, 5, 300}, {45, 45, 45},
    };
    for (const glm::vec3& angles : cases) {
        const glm::vec3 back = EulerFromQuat(QuatFromEuler(angles));
        SCOPED_TRACE(testing::Message() << angles.x << "," << angles.y << "," << angles.z);
        // Angles may come back in another but equivalent form; the rotation must be the same.
        const glm::quat a = QuatFromEuler(angles);
        const glm::quat b = QuatFromEuler(back);
        // A quaternion and its negation are the same rotation, so a dot product of -1 is as good
        // as 1.
        EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
    }
    ExpectSameAngles(EulerFromQuat(QuatFromEuler({35, 200, 10})), {35, 200, 10});
}

TEST_F(TransformTest, ReparentKeepsWorldPoseOrLocalPose) {
    Transform& parent = Make("parent");
    parent.SetPosition({10, 0, 0});
    parent.SetEulerAngles({0, 90, 0});
    parent.SetLocalScale({2, 2, 2});

    Transform& kept = Make("kept");
    kept.SetPosition({10, 0, 5});
    kept.SetParent(&parent, true);
    ExpectNear(kept.Position(), {10, 0, 5});
    // World offset (0, 0, 5) from the parent: under a yaw of 90 world +z is the parent's -x, and
    // its scale of 2 halves 5 to 2.5.
    ExpectNear(kept.LocalPosition(), {-2.5f, 0, 0});
    // Keeping the world pose includes size, so the local scale has to make up for the parent's 2.
    ExpectNear(kept.LossyScale(), {1, 1, 1});

    Transform& moved = Make("moved");
    moved.SetLocalPosition({0, 0, 1});
    moved.SetParent(&parent, false);
    ExpectNear(moved.LocalPosition(), {0, 0, 1});
    ExpectNear(moved.Position(), {12, 0, 0});  // 2 units along the parent's forward (+x)

    kept.SetParent(nullptr, true);
    ExpectNear(kept.Position(), {10, 0, 5});
}

TEST_F(TransformTest, ReparentUnderOwnChildIsRefused) {
    Transform& a = Make("a");
    Transform& b = Make("b", &a);
    // Accepting this would close a loop of parents; both links must stay as they were.
    a.SetParent(&b);
    EXPECT_EQ(a.Parent(), nullptr);
    EXPECT_EQ(b.Parent(), &a);
}

TEST_F(TransformTest, SiblingOrder) {
    Transform& root = Make("root");
    Transform& a = Make("a", &root);
    Transform& b = Make("b", &root);
    Transform& c = Make("c", &root);
    EXPECT_EQ(c.GetSiblingIndex(), 2u);
    // The order goes from a, b, c to c, a, b; the next move makes it c, b, a, and the last one c,
    // a, b again.
    c.SetSiblingIndex(0);
    EXPECT_EQ(&root.GetChild(0), &c);
    EXPECT_EQ(&root.GetChild(1), &a);
    a.SetAsLastSibling();
    EXPECT_EQ(&root.GetChild(2), &a);
    b.SetSiblingIndex(99);  // past the end: last
    EXPECT_EQ(b.GetSiblingIndex(), 2u);

    // Re-parenting into a given slot, as the tutorial lifts a button above a dimmed background.
    Transform& other = Make("other");
    Make("x", &other);
    Make("y", &other);
    // Joins after x and y, so moving it to slot 1 gives x, b, y, while the root keeps c and a.
    b.SetParent(&other, true);
    b.SetSiblingIndex(1);
    EXPECT_EQ(&other.GetChild(1), &b);
    EXPECT_EQ(root.ChildCount(), 2u);
}

TEST_F(TransformTest, FindByPathAndDeep) {
    Transform& stage = Make("Stage");
    Transform& props = Make("Props", &stage);
    Transform& level = Make("等级(3)", &props);
    EXPECT_EQ(stage.Find("Props/等级(3)"), &level);
    EXPECT_EQ(stage.Find("Props/等级(4)"), nullptr);
    // Find follows a path from its start, whereas FindDeep reaches a grandchild by its bare name.
    EXPECT_EQ(stage.FindDeep("等级(3)"), &level);
    EXPECT_EQ(stage.Find(""), &stage);
}

TEST_F(TransformTest, LookAtFacesTheTarget) {
    Transform& camera = Make("camera");
    camera.SetPosition({0, 25, -35});
    camera.LookAt({0, 0, 0});
    ExpectNear(camera.Forward(), glm::normalize(glm::vec3(0, -25, 35)));
    EXPECT_GT(camera.Up().y, 0.0f) << "stays upright";
    // The target lies straight ahead along +z and below, so facing it takes pitch but no yaw.
    EXPECT_NEAR(camera.Yaw(), 0.0f, 1e-3f);
}

TEST_F(TransformTest, RotateAroundMovesAndTurns) {
    Transform& camera = Make("camera");
    camera.SetPosition({0, 25, -35});
    camera.RotateAround({0, 0, 0}, {0, 1, 0}, 90);
    // A quarter turn about the y axis carries z onto x: z = -35 becomes x = -35, and the height
    // stays.
    ExpectNear(camera.Position(), {-35, 25, 0});
    EXPECT_NEAR(camera.Yaw(), 90.0f, 1e-3f);
}

TEST_F(TransformTest, YawFrameTurnsOffsetsByTheYawOnly) {
    Transform& camera = Make("camera");
    camera.SetEulerAngles({35, 90, 0});  // pitch is ignored
    ExpectNear(camera.YawFrame({0, -25, 35}), {35, -25, 0});
}

TEST_F(TransformTest, WorldPositionThroughRotatedScaledParents) {
    Transform& a = Make("a");
    a.SetPosition({1, 0, 0});
    a.SetEulerAngles({0, 0, 90});
    a.SetLocalScale({2, 2, 2});
    Transform& b = Make("b", &a);
    b.SetLocalPosition({1, 0, 0});
    // Local (1, 0, 0) is scaled to (2, 0, 0), turned by the 90 degree roll to (0, 2, 0), then
    // shifted by the parent to (1, 2, 0).
    ExpectNear(b.Position(), {1, 2, 0});
    b.SetPosition({5, 5, 5});
    ExpectNear(b.Position(), {5, 5, 5});
    ExpectNear(a.InverseTransformPoint(a.TransformPoint({3, -1, 2})), {3, -1, 2});
}

}  // namespace
}  // namespace engine
