// Neighbours' agents: walking round props, warping, keeping apart, stopping, and staying put in
// a town that is not shown.
#include "tests/engine/nav/NavTestScene.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Walks agents over a small built town and checks where they end up, how they move on the way and
// when they refuse an order. Each test places agents, and props if it needs them, gives
// destinations or warps, then runs frames and reads position, velocity and path state. Agents
// usually hang under the town's transform, so hiding the town hides them too. Progress comes only
// from running frames, so measurements are taken between them.
class NavMeshAgentTest : public test::NavScene {
protected:
    NavMeshAgentTest() : town(MakeTown("town")) {}

    Transform* Town() { return &town.GetTransform(); }

    // Runs frames until the agents have arrived (or the time is up), calling check after each.
    template <class Check>
    bool WalkUntilArrived(std::initializer_list<NavMeshAgent*> agents, float seconds, Check check) {
        const int frames = static_cast<int>(seconds / FrameDelta);
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            // Runs before the arrival test, so the frame in which the last agent arrives is
            // measured too.
            check();
            if (std::all_of(agents.begin(), agents.end(),
                            [](const NavMeshAgent* a) { return a->HasArrived(); }))
                return true;
        }
        return false;
    }

    NavigationSurface& town;
};

TEST_F(NavMeshAgentTest, WalksRoundACarvedPropToItsDestination) {
    // Covers x and z from -2 to 2, right across the straight line between start and goal.
    MakeProp(Town(), {0.0f, 0.0f, 0.0f}, {4.0f, 1.0f, 4.0f});
    // Settled before the destination is set, so that the path is planned with the prop already
    // carved out.
    ASSERT_TRUE(Settle(town));
    NavMeshAgent& agent = MakeAgent(Town(), {-6.0f, 0.0f, 0.5f});
    const glm::vec3 goal(6.0f, 0.0f, -0.5f);
    ASSERT_TRUE(agent.SetDestination(goal));
    EXPECT_TRUE(agent.HasPath());
    Frames(1);
    // Round the prop, not through it: longer than the straight line.
    EXPECT_GT(agent.RemainingDistance(), 12.5f);
    float widest = 0.0f;
    int inside = 0;
    float lastRemaining = agent.RemainingDistance();
    float largestGrowth = 0.0f;
    const bool arrived = WalkUntilArrived({&agent}, 30.0f, [&] {
        const glm::vec3 p = agent.GetTransform().Position();
        if (std::abs(p.x) < 2.0f && std::abs(p.z) < 2.0f) ++inside;
        widest = std::max(widest, std::abs(p.z));
        const float remaining = agent.RemainingDistance();
        // Counted only while a path exists, since the distance reads zero once the agent has
        // arrived.
        if (agent.HasPath()) largestGrowth = std::max(largestGrowth, remaining - lastRemaining);
        lastRemaining = remaining;
    });
    ASSERT_TRUE(arrived);
    EXPECT_EQ(inside, 0);
    EXPECT_GT(widest, 2.0f);
    // It shrinks as the agent walks, give or take the swing round a corner.
    EXPECT_LT(largestGrowth, 0.3f);
    EXPECT_FALSE(agent.HasPath());
    EXPECT_FLOAT_EQ(agent.RemainingDistance(), 0.0f);
    // Arrival is declared within the stopping distance plus the slack, so the agent need not stand
    // exactly on the goal.
    EXPECT_LT(Across(agent.GetTransform().Position(), goal),
              agent.stoppingDistance + NavMeshAgent::ArrivalSlack + 1e-3f);
    EXPECT_NEAR(agent.GetTransform().Position().y, 0.0f, 0.2f);
}

TEST_F(NavMeshAgentTest, WarpLandsOnTheSurfaceOrLeavesTheAgentWhereItWas) {
    NavMeshAgent& agent = MakeAgent(Town(), {1.0f, 0.0f, 1.0f});
    ASSERT_TRUE(agent.SetDestination({8.0f, 0.0f, 8.0f}));
    struct Case {
        const char* name;
        glm::vec3 target;
        bool lands;
    };
    // The order matters: the first two refusals happen while the agent still has its path, and the
    // first landing then drops it.
    const Case cases[] = {
        {"far off the edge", {30.0f, 0.0f, 0.0f}, false},
        {"far above", {0.0f, 10.0f, 0.0f}, false},
        {"a little off the edge", {21.0f, 0.0f, 0.0f}, true},
        {"above the ground", {-4.0f, 1.5f, 3.0f}, true},
        {"not a number", {std::nanf(""), 0.0f, 0.0f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const glm::vec3 before = agent.GetTransform().Position();
        const bool hadPath = agent.HasPath();
        EXPECT_EQ(agent.Warp(c.target), c.lands);
        const glm::vec3 after = agent.GetTransform().Position();
        if (c.lands) {
            EXPECT_LT(Across(after, c.target), 1.6f);
            EXPECT_NEAR(after.y, 0.0f, 0.2f);
            EXPECT_FALSE(agent.HasPath());
        } else {
            // Compared exactly, because a refused warp must not even nudge the agent.
            EXPECT_EQ(after, before);
            EXPECT_EQ(agent.HasPath(), hadPath);
        }
        EXPECT_TRUE(agent.IsOnNavMesh());
        Frames(2);
        // An agent that kept its path walks on during these frames, so a small move is allowed; a
        // snap back to the spot before a warp is not.
        EXPECT_LT(Across(agent.GetTransform().Position(), after), 0.5f);
    }
}

TEST_F(NavMeshAgentTest, SetDestinationFarOffTheSurfaceIsRefused) {
    NavMeshAgent& agent = MakeAgent(Town(), {0.0f, 0.0f, 0.0f});
    EXPECT_FALSE(agent.SetDestination({50.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(agent.HasPath());
    // Frames are run so that a refused destination would show up as movement.
    Frames(10);
    EXPECT_LT(Across(agent.GetTransform().Position(), {0.0f, 0.0f, 0.0f}), 0.01f);
}

TEST_F(NavMeshAgentTest, TwoAgentsWalkingHeadOnKeepApart) {
    const glm::vec3 west(-6.0f, 0.0f, 0.0f);
    const glm::vec3 east(6.0f, 0.0f, 0.0f);
    NavMeshAgent& a = MakeAgent(Town(), west, "a");
    NavMeshAgent& b = MakeAgent(Town(), east, "b");
    ASSERT_TRUE(a.SetDestination(east));
    ASSERT_TRUE(b.SetDestination(west));
    int frames = 0;
    int close = 0;
    float nearest = 1e9f;
    // Twelve units at a stroll take ten seconds; passing each other may cost a little more, but
    // they must not stand and stare at each other.
    const bool arrived = WalkUntilArrived({&a, &b}, 13.0f, [&] {
        const float apart = Across(a.GetTransform().Position(), b.GetTransform().Position());
        nearest = std::min(nearest, apart);
        ++frames;
        // Centres two radii apart are just touching, so this counts frames in which the agents
        // press clearly into each other.
        if (apart < 1.5f * a.radius) ++close;
    });
    ASSERT_TRUE(arrived);
    // They pass each other: close only for a moment, never one through the other.
    EXPECT_LE(close, frames / 20);
    EXPECT_GT(nearest, a.radius);
    EXPECT_LT(Across(a.GetTransform().Position(), east), 0.3f);
    EXPECT_LT(Across(b.GetTransform().Position(), west), 0.3f);
}

TEST_F(NavMeshAgentTest, StoppedAgentHoldsStillAndKeepsItsWay) {
    NavMeshAgent& agent = MakeAgent(Town(), {-8.0f, 0.0f, 0.0f});
    const glm::vec3 goal(8.0f, 0.0f, 0.0f);
    ASSERT_TRUE(agent.SetDestination(goal));
    Seconds(1.0);
    ASSERT_GT(glm::length(agent.Velocity()), 0.5f);
    agent.isStopped = true;
    // The flag is a plain field, so one frame runs before velocity and position are read.
    Frames(1);
    const glm::vec3 held = agent.GetTransform().Position();
    EXPECT_LT(glm::length(agent.Velocity()), 1e-4f);
    Seconds(2.0);
    EXPECT_LT(glm::distance(agent.GetTransform().Position(), held), 1e-4f);
    // Stopping only pauses the walk: the path is kept, and clearing the flag resumes it without a
    // new destination.
    EXPECT_TRUE(agent.HasPath());
    agent.isStopped = false;
    const bool arrived = WalkUntilArrived({&agent}, 20.0f, [] {});
    EXPECT_TRUE(arrived);
    EXPECT_LT(Across(agent.GetTransform().Position(), goal), 0.3f);
}

TEST_F(NavMeshAgentTest, ResetPathStopsTheAgentAtOnce) {
    NavMeshAgent& agent = MakeAgent(Town(), {-8.0f, 0.0f, 3.0f});
    ASSERT_TRUE(agent.SetDestination({8.0f, 0.0f, 3.0f}));
    Seconds(1.0);
    agent.ResetPath();
    EXPECT_FALSE(agent.HasPath());
    // No frame has run since ResetPath, so the call itself must clear the velocity, unlike
    // isStopped above.
    EXPECT_LT(glm::length(agent.Velocity()), 1e-4f);
    const glm::vec3 held = agent.GetTransform().Position();
    Seconds(1.0);
    EXPECT_LT(glm::distance(agent.GetTransform().Position(), held), 1e-4f);
    // Having no path is not enough to count as arrived: this one was dropped on the way.
    EXPECT_FALSE(agent.HasArrived());
}

TEST_F(NavMeshAgentTest, AgentTurnsTowardWhereItWalksAtItsAngularSpeed) {
    NavMeshAgent& agent = MakeAgent(Town(), {0.0f, 0.0f, 0.0f});
    agent.angularSpeed = 90.0f;
    ASSERT_EQ(agent.GetTransform().Yaw(), 0.0f);  // facing +z
    ASSERT_TRUE(agent.SetDestination({10.0f, 0.0f, 0.0f}));
    float previous = 0.0f;
    float largestStep = 0.0f;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        const float yaw = agent.GetTransform().Yaw();
        // The turn goes from 0 up to 90, so a plain difference is enough and needs no care for the
        // wrap at 360.
        largestStep = std::max(largestStep, std::abs(yaw - previous));
        previous = yaw;
    }
    // One frame may turn by at most the angular speed times the frame length; the rest is rounding
    // slack.
    EXPECT_LE(largestStep, 90.0f * FrameDelta + 0.01f);
    // A quarter turn at 90 degrees a second takes one second, so this leaves time to finish it
    // while still walking.
    Seconds(1.5);
    EXPECT_NEAR(agent.GetTransform().Yaw(), 90.0f, 2.0f);  // facing +x
    EXPECT_NEAR(agent.GetTransform().Forward().x, 1.0f, 0.01f);
}

TEST_F(NavMeshAgentTest, AgentsOfAHiddenTownStayWhereTheyAre) {
    NavigationSurface& other = MakeTown("other");
    // Hidden at once, so that only one town is shown at a time throughout the test.
    other.GetGameObject().SetActive(false);
    NavMeshAgent& here = MakeAgent(Town(), {-5.0f, 0.0f, 0.0f}, "here");
    ASSERT_TRUE(here.SetDestination({5.0f, 0.0f, 0.0f}));
    Seconds(0.5);

    town.GetGameObject().SetActive(false);
    other.GetGameObject().SetActive(true);
    NavMeshAgent& there = MakeAgent(&other.GetTransform(), {0.0f, 0.0f, -5.0f}, "there");
    ASSERT_TRUE(there.SetDestination({0.0f, 0.0f, 5.0f}));
    const glm::vec3 left = here.GetTransform().Position();
    Seconds(2.0);
    EXPECT_EQ(here.GetTransform().Position(), left);
    EXPECT_FALSE(here.IsOnNavMesh());
    // It set out from z = -5, so it must have covered at least 1.5 units while the other agent was
    // frozen.
    EXPECT_GT(there.GetTransform().Position().z, -3.5f);
    // Only the agent of the shown town counts; the hidden one has left the surface.
    EXPECT_EQ(navigation.AgentsOnSurface(), 1u);

    other.GetGameObject().SetActive(false);
    town.GetGameObject().SetActive(true);
    const glm::vec3 paused = there.GetTransform().Position();
    // Accepted straight after the town is shown again, with no frame run in between.
    ASSERT_TRUE(here.SetDestination({-5.0f, 0.0f, 6.0f}));
    Seconds(2.0);
    EXPECT_TRUE(here.IsOnNavMesh());
    EXPECT_GT(Across(here.GetTransform().Position(), left), 1.5f);
    EXPECT_EQ(there.GetTransform().Position(), paused);
}

TEST_F(NavMeshAgentTest, AgentOutsideTheTownsMovesToTheTownShown) {
    NavigationSurface& raised = MakeTown("raised", 1.0f);
    raised.GetGameObject().SetActive(false);
    // Has no parent, so it stays active when the first town is hidden and must find its place on
    // the other one.
    NavMeshAgent& agent = MakeAgent(nullptr, {2.0f, 0.0f, 2.0f});
    Frames(1);
    town.GetGameObject().SetActive(false);
    raised.GetGameObject().SetActive(true);
    Frames(1);
    EXPECT_TRUE(agent.IsOnNavMesh());
    EXPECT_NEAR(agent.GetTransform().Position().y, 1.0f, 0.2f);
    // Only the height changes, from 0 to the raised ground at 1; the agent must not slide
    // sideways.
    EXPECT_LT(Across(agent.GetTransform().Position(), {2.0f, 0.0f, 2.0f}), 0.05f);
}

TEST_F(NavMeshAgentTest, CarveUnderAnAgentPushesItOutOrTakesItOff) {
    // The first prop reaches x = 2, so this agent is 0.1 inside its edge, near enough to be pushed
    // out.
    NavMeshAgent& nearEdge = MakeAgent(Town(), {1.9f, 0.0f, 0.0f}, "near edge");
    NavMeshAgent& deepInside = MakeAgent(Town(), {-6.0f, 0.0f, 0.0f}, "deep inside");
    MakeProp(Town(), {0.0f, 0.0f, 0.0f}, {4.0f, 1.0f, 4.0f});
    // Spans x from -9 to -3 and z from -3 to 3, leaving the agent at its centre 3 units from the
    // nearest side.
    MakeProp(Town(), {-6.0f, 0.0f, 0.0f}, {6.0f, 1.0f, 6.0f});
    ASSERT_TRUE(Settle(town));
    Frames(2);
    EXPECT_TRUE(nearEdge.IsOnNavMesh());
    EXPECT_GE(nearEdge.GetTransform().Position().x, 2.2f);
    EXPECT_FALSE(deepInside.IsOnNavMesh());
    NavHit hit;
    // Shows why that agent was taken off: there is no surface within one unit of it.
    EXPECT_FALSE(NavMesh::SamplePosition(deepInside.GetTransform().Position(), 1.0f, hit));
    // The target is 2 units beyond the prop's side at z = 3, and a warp there puts the agent back
    // on the surface.
    EXPECT_TRUE(deepInside.Warp({-6.0f, 0.0f, 5.0f}));
    EXPECT_TRUE(deepInside.IsOnNavMesh());
}

TEST_F(NavMeshAgentTest, DisabledAgentCannotWarpOrSetOff) {
    // Created before the refused calls, so that it catches their warnings.
    test::WarningLog log;
    NavMeshAgent& agent = MakeAgent(Town(), {0.0f, 0.0f, 0.0f});
    agent.SetEnabled(false);
    EXPECT_FALSE(agent.Warp({3.0f, 0.0f, 3.0f}));
    EXPECT_FALSE(agent.SetDestination({3.0f, 0.0f, 3.0f}));
    EXPECT_TRUE(log.Mentions("not enabled"));
    EXPECT_LT(Across(agent.GetTransform().Position(), {0.0f, 0.0f, 0.0f}), 0.01f);
    agent.SetEnabled(true);
    // The same target that was refused above, so only the disabled state can have been the reason.
    EXPECT_TRUE(agent.Warp({3.0f, 0.0f, 3.0f}));
}

}  // namespace
}  // namespace engine
