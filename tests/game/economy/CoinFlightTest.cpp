// The movers of the coin effects on a bare scene: the launch angle never becomes no number when
// rounding pushes a dot product past 1, and the arc mover reaches its target on its last step
// with the arc's full height at the middle.
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/economy/Coin.h"
#include "game/economy/Parabola.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace game {
namespace {

TEST(CoinAngle, StaysANumberForEveryDirection) {
    struct Case {
        glm::vec3 to;
        float degrees;
    };
    // A vector a hair longer than a unit gives a dot product past 1 (or -1).
    const Case cases[] = {
        {{0.0f, 1.0000001f, 0.0f}, 0.0f},
        {{0.0f, -1.0000001f, 0.0f}, 180.0f},
        {{1.0f, 0.0f, 0.0f}, 90.0f},
        {{0.70710678f, 0.70710678f, 0.0f}, 45.0f},
    };
    for (const Case& c : cases) {
        const float angle = Coin::AngleFromUp({0.0f, 1.0f, 0.0f}, c.to);
        EXPECT_FALSE(std::isnan(angle));
        EXPECT_NEAR(angle, c.degrees, 0.01f);
    }
}

// Notes the removal of the one object watched, since a removed object is gone after its frame.
struct RemovalWatch : engine::IDestroyListener {
    const engine::GameObject* watched = nullptr;
    bool removed = false;
    glm::vec3 lastPosition{0.0f};
    void OnDestroying(engine::GameObject& object) override {
        if (&object != watched) return;
        removed = true;
        lastPosition = object.GetTransform().Position();
    }
};

class ParabolaMove : public engine::test::SceneFixture {
protected:
    ParabolaMove() { scene.AddDestroyListener(&watch); }
    ~ParabolaMove() override { scene.RemoveDestroyListener(&watch); }
    Parabola& MakeArc(glm::vec2 target) {
        engine::GameObject& object = scene.CreateObject("Spark");
        watch.watched = &object;
        Parabola& arc = object.AddComponent<Parabola>();
        arc.targetPos = target;
        scene.Awaken();
        return arc;
    }
    RemovalWatch watch;
};

// From (0, 0) to (10, 0) at 10 units a second: a second of travel, 1 high at x = 5. With frames
// of 1/60 s, 600 steps of 1/60 do not sum to exactly 10; the last one still arrives.
TEST_F(ParabolaMove, ArrivesOnItsLastStepWithTheArcAtTheMiddle) {
    Parabola& arc = MakeArc({10.0f, 0.0f});
    arc.speed = 10.0f;
    arc.arcHeight = 1.0f;
    engine::Transform& t = arc.GetTransform();
    float highest = 0.0f;
    int frames = 0;
    while (!watch.removed && frames < 200) {
        if (!watch.removed) highest = std::max(highest, t.Position().y);
        Frames(1);
        ++frames;
    }
    EXPECT_TRUE(watch.removed) << "arrived and removed";
    EXPECT_LE(frames, 62);
    EXPECT_NEAR(highest, 1.0f, 0.01f);
    EXPECT_FLOAT_EQ(watch.lastPosition.x, 10.0f);
    EXPECT_FLOAT_EQ(watch.lastPosition.y, 0.0f);
}

TEST_F(ParabolaMove, ATargetStraightAboveItsStartEndsAtOnce) {
    MakeArc({0.0f, 5.0f});
    Frames(2);
    EXPECT_TRUE(watch.removed);
}

}  // namespace
}  // namespace game
