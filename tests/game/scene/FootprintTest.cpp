// Whether a ground point falls on a prop's footprint: round and turned boxes, with a margin,
// whatever the point's height.
#include "game/scene/Footprint.h"

#include <gtest/gtest.h>

namespace game {
namespace {

// Size and yaw stay at their defaults, as a round footprint is described by its centre and radius.
Footprint Cylinder(glm::vec3 center, float radius) {
    Footprint f;
    f.kind = Footprint::Kind::Cylinder;
    f.center = center;
    f.radius = radius;
    return f;
}

// The centre stays at its default; the box cases below place their points around the origin.
Footprint Box(glm::vec3 size, float yawDegrees) {
    Footprint f;
    f.kind = Footprint::Kind::Box;
    f.size = size;
    f.yawDegrees = yawDegrees;
    return f;
}

TEST(Footprint, CoversItsGroundAndTheMarginAroundIt) {
    struct Case {
        const char* what;
        Footprint footprint;
        glm::vec3 point;
        float margin;
        bool covered;
    };
    // Radius 1 and margin 0.5 reach 1.5 from the middle, which is why the points 1.4 and 1.6 away
    // fall on either side.
    const Footprint well = Cylinder({2, 0, 3}, 1.0f);
    const Footprint bench = Box({4, 1, 2}, 0.0f);  // 4 wide along x, 2 deep along z
    // The box is measured by half its size: the bench reaches 2 along x and 1 along z, so z = 1.2
    // is out by 0.2 and a margin of 0.3 takes it in. The pair turned by 30 fixes the direction of
    // turning, which the cases at 90 cannot. In the box's own axes the mirror point lies at 0.95
    // along the width but 1.645 along the depth, past the 1 allowed; turned the other way, the two
    // answers would swap.
    const Case cases[] = {
        {"round: 1.4 from the middle, within radius and margin", well, {2, 0, 4.4f}, 0.5f, true},
        {"round: 1.6 from the middle, beyond both", well, {2, 0, 4.6f}, 0.5f, false},
        {"round: height does not matter", well, {2, 7, 3.5f}, 0.0f, true},
        {"box: near a corner inside", bench, {1.9f, 0, 0.9f}, 0.0f, true},
        {"box: past its depth", bench, {0, 0, 1.2f}, 0.0f, false},
        {"box: past its depth but within the margin", bench, {0, 0, 1.2f}, 0.3f, true},
        {"box turned 90: its width now runs along z",
         Box({4, 1, 2}, 90.0f),
         {0, 0, 1.9f},
         0.0f,
         true},
        {"box turned 90: its depth now runs along x",
         Box({4, 1, 2}, 90.0f),
         {1.9f, 0, 0},
         0.0f,
         false},
        // Turning by 30 takes its own +x to (cos 30, 0, -sin 30): 1.9 along it is (1.645, -0.95).
        {"box turned 30: along its own width",
         Box({4, 1, 2}, 30.0f),
         {1.645f, 0, -0.95f},
         0.0f,
         true},
        {"box turned 30: the mirror point is off it",
         Box({4, 1, 2}, 30.0f),
         {1.645f, 0, 0.95f},
         0.0f,
         false},
        {"square turned 45: reaches 1.41 along x", Box({2, 1, 2}, 45.0f), {1.3f, 0, 0}, 0.0f, true},
        {"square unturned: reaches 1 along x", Box({2, 1, 2}, 0.0f), {1.3f, 0, 0}, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The trace names the failing row, since every row shares this one check.
        EXPECT_EQ(c.footprint.Covers(c.point, c.margin), c.covered);
    }
}

}  // namespace
}  // namespace game
