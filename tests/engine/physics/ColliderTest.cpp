// Rays against colliders: the nearest hit on the asked-for layers, within the distance.
#include "engine/physics/Collider.h"

#include "engine/core/Scene.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Builds small scenes of colliders and casts rays at them, checking what is hit, where and how far
// away. Place puts a named object with one collider into the fixture's scene, and Physics::Raycast
// then fills the shared `hit` that the checks read. The capsule table calls Intersect on the
// collider itself, which leaves layers and the scene out of it. The expected distances follow from
// the shapes' default sizes, so changing a default changes these numbers.
class RaycastTest : public test::SceneFixture {
protected:
    template <class T>
    T& Place(const char* name, glm::vec3 position, int layer = Layers::People) {
        // Position and layer are set before the collider is added, so the component starts on an
        // object that is already in place.
        GameObject& object = scene.CreateObject(name);
        object.GetTransform().SetPosition(position);
        object.SetLayer(layer);
        T& collider = object.AddComponent<T>();
        return collider;
    }
    void SetUp() override { scene.Awaken(); }

    static Ray Down(glm::vec3 from) { return {from, {0, -1, 0}}; }
    RaycastHit hit;
};

TEST_F(RaycastTest, CapsuleIsHitFromAboveAtItsHeadAndFromTheSide) {
    Place<CapsuleCollider>("neighbour", {2, 0, 3});
    ASSERT_TRUE(Physics::Raycast(Down({2, 30, 3}), 100, Layers::MaskOf(Layers::People), hit));
    EXPECT_EQ(hit.Object()->Name(), "neighbour");
    EXPECT_NEAR(hit.point.y, 1.6f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast({{-10, 0.8f, 3}, {1, 0, 0}}, 100, Layers::Everything, hit));
    // The side is met one radius short of the axis: 2 - 0.4 = 1.6. It equals the height checked
    // above only because the capsule stands at x = 2.
    EXPECT_NEAR(hit.point.x, 1.6f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast(Down({2.5f, 30, 3}), 100, Layers::Everything, hit))
        << "just beside the radius";
}

// The default capsule at the origin spans y 0 to 1.6 with radius 0.4: its straight part runs
// from y 0.4 to 1.2, its caps are balls round (0, 0.4, 0) and (0, 1.2, 0).
TEST_F(RaycastTest, CapsuleIsHitOnlyAheadOfTheRay) {
    const CapsuleCollider& capsule = Place<CapsuleCollider>("neighbour", {0, 0, 0});
    struct Case {
        const char* what;
        Ray ray;
        float expected;  // distance to the hit, or negative for none
    };
    // A side hit is 5 - 0.4 = 4.6 away, and the top of the head is 10 - 1.6 = 8.4 away. Beside the
    // axis the ball is met at y 1.2 + 0.26458, so the distance is 10 - 1.46458 = 8.53542. A start
    // inside the capsule counts as a hit at distance 0, whichever way the ray points.
    const Case cases[] = {
        {"toward the side", {{-5, 0.8f, 0}, {1, 0, 0}}, 4.6f},
        {"away from the side", {{-5, 0.8f, 0}, {-1, 0, 0}}, -1.0f},
        {"past it, going on", {{5, 0.8f, 0}, {1, 0, 0}}, -1.0f},
        {"away and slightly up", {{-5, 0.8f, 0}, glm::normalize(glm::vec3(-1, 0.1f, 0))}, -1.0f},
        {"from inside the middle", {{0.1f, 0.8f, 0}, {1, 0, 0}}, 0.0f},
        {"from inside the head", {{0, 1.3f, 0}, {-1, 0, 0}}, 0.0f},
        {"from inside, up the axis", {{0, 0.8f, 0}, {0, 1, 0}}, 0.0f},
        // sqrt(0.4² - 0.399²) = 0.02827 short of the axis
        {"grazing the side", {{-5, 0.8f, 0.399f}, {1, 0, 0}}, 4.97173f},
        {"just missing the side", {{-5, 0.8f, 0.401f}, {1, 0, 0}}, -1.0f},
        {"down the axis", {{0, 10, 0}, {0, -1, 0}}, 8.4f},
        // the head's ball is met sqrt(0.4² - 0.3²) = 0.26458 above its centre
        {"down beside the axis", {{0.3f, 10, 0}, {0, -1, 0}}, 8.53542f},
        {"up the axis from above", {{0, 10, 0}, {0, 1, 0}}, -1.0f},
        {"down just beside it", {{0.41f, 10, 0}, {0, -1, 0}}, -1.0f},
        {"up into the foot from below", {{0, -3, 0}, {0, 1, 0}}, 3.0f},
    };
    for (const Case& c : cases) {
        const float got = capsule.Intersect(c.ray, 100.0f);
        // The sign alone tells a miss from a hit, so 0 has to stay on the hit side for rays that
        // start inside.
        if (c.expected < 0.0f)
            EXPECT_LT(got, 0.0f) << c.what;
        else
            EXPECT_NEAR(got, c.expected, 1e-3f) << c.what;
    }
    // This is the first ray of the table, which hits at 4.6, now with a reach of 4.5.
    EXPECT_LT(capsule.Intersect({{-5, 0.8f, 0}, {1, 0, 0}}, 4.5f), 0.0f) << "beyond the reach";
}

TEST_F(RaycastTest, OnlyTheMaskedLayersWithinTheDistanceCount) {
    Place<SphereCollider>("prop", {0, 5, 0}, Layers::Default);
    Place<SphereCollider>("person", {0, 1, 0});
    ASSERT_TRUE(Physics::Raycast(Down({0, 30, 0}), 100, Layers::MaskOf(Layers::People), hit));
    EXPECT_EQ(hit.Object()->Name(), "person") << "the nearer prop is on another layer";
    // Twenty units down from y 30 end at y 10, well above the person at y 1.
    EXPECT_FALSE(Physics::Raycast(Down({0, 30, 0}), 20, Layers::MaskOf(Layers::People), hit));
    ASSERT_TRUE(Physics::Raycast(Down({0, 30, 0}), 100, Layers::Everything, hit));
    EXPECT_EQ(hit.Object()->Name(), "prop");
}

TEST_F(RaycastTest, HiddenOrDisabledCollidersAreNotHit) {
    SphereCollider& sphere = Place<SphereCollider>("person", {0, 0, 0});
    sphere.SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast(Down({0, 10, 0}), 100, Layers::Everything, hit));
    // The collider is enabled again before its object is switched off, so the second miss can only
    // come from the inactive object.
    sphere.SetEnabled(true);
    sphere.GetGameObject().SetActive(false);
    EXPECT_FALSE(Physics::Raycast(Down({0, 10, 0}), 100, Layers::Everything, hit));
    sphere.GetGameObject().SetActive(true);
    EXPECT_TRUE(Physics::Raycast(Down({0, 10, 0}), 100, Layers::Everything, hit));
}

TEST_F(RaycastTest, TurnedAndScaledBox) {
    BoxCollider& box = Place<BoxCollider>("stall", {0, 0, 0}, Layers::Default);
    // The transform changes after the collider was added, so the hit has to follow the current
    // rotation and scale.
    box.GetTransform().SetEulerAngles({0, 45, 0});
    box.GetTransform().SetLocalScale({2, 2, 2});
    // Half-diagonal of a 2×2 footprint turned 45°: the corner reaches x = √2.
    EXPECT_TRUE(Physics::Raycast(Down({1.35f, 10, 0}), 100, Layers::Everything, hit));
    // The scaled box reaches 1 above its centre, so the ray from y 10 travels 9.
    EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast(Down({1.5f, 10, 0}), 100, Layers::Everything, hit));
}

TEST_F(RaycastTest, RayStartingInsideHitsAtOnce) {
    Place<SphereCollider>("person", {0, 0, 0});
    ASSERT_TRUE(Physics::Raycast(Down({0, 0.1f, 0}), 100, Layers::Everything, hit));
    EXPECT_EQ(hit.distance, 0.0f);
}

}  // namespace
}  // namespace engine
