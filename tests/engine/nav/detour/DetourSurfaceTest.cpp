// The crowd behind a surface: how far off an agent's company stands, which is what a member in
// a throng trims its look for others to.
#include "engine/nav/detour/DetourSurface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace engine::detour {
namespace {

class DetourCrowdCompany : public ::testing::Test {
protected:
    void BuildSquare() {
        // A flat square 20 across, in two triangles.
        const std::vector<glm::vec3> vertices = {
            {-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}};
        const std::vector<int> indices = {0, 2, 1, 0, 3, 2};
        ASSERT_TRUE(surface.Build(vertices, indices, NavBuildSettings{}, "square"));
    }

    // Others evenly round the origin at this distance, standing; turned by half a step when
    // staggered, so that two rings do not stand in one another.
    void Ring(int count, float distance, bool staggered = false) {
        for (int i = 0; i < count; ++i) {
            const float step = static_cast<float>(i) + (staggered ? 0.5f : 0.0f);
            const float angle = 6.2831853f * step / static_cast<float>(count);
            Stand({distance * std::sin(angle), 0.0f, distance * std::cos(angle)});
        }
    }
    int Stand(const glm::vec3& at) {
        AgentSetup still;
        still.maxSpeed = 0.0f;
        const int index = surface.AddAgent(at, still);
        EXPECT_GE(index, 0);
        return index;
    }

    DetourSurface surface;
};

// Agents 0.35 across look 1.75 round them; ring members stand a metre or more apart.
TEST_F(DetourCrowdCompany, SpanIsTheDistanceToTheSixthNearestWhenSixAreInReach) {
    struct Case {
        const char* what;
        int inner;
        float innerDistance;
        int outer;
        float outerDistance;
        float expected;  // negative: not a full company
    };
    const Case cases[] = {
        {"six at a metre", 6, 1.0f, 0, 0.0f, 1.0f},
        {"five at a metre", 5, 1.0f, 0, 0.0f, -1.0f},
        {"four near, four farther", 4, 1.0f, 4, 1.5f, 1.5f},
        {"six near, more farther", 6, 1.2f, 6, 1.6f, 1.2f},
        {"five near, the rest out of reach", 5, 1.0f, 6, 2.5f, -1.0f},
    };
    for (const Case& c : cases) {
        BuildSquare();
        const int middle = Stand({0, 0, 0});
        Ring(c.inner, c.innerDistance);
        Ring(c.outer, c.outerDistance, true);
        surface.UpdateCrowd(1.0f / 60.0f);
        if (c.expected < 0.0f)
            EXPECT_LT(surface.AgentCompanySpan(middle), 0.0f) << c.what;
        else
            EXPECT_NEAR(surface.AgentCompanySpan(middle), c.expected, 0.02f) << c.what;
    }
}

}  // namespace
}  // namespace engine::detour
