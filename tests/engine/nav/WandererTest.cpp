// The wandering of neighbours: walks to new places, rests idling or texting, the animator flags
// that go with each, and what switching it off does.
#include "engine/anim/Animator.h"
#include "engine/nav/Wanderer.h"
#include "tests/engine/nav/NavTestScene.h"
#include "tests/support/AllocationCounter.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

using Activity = Wanderer::Activity;

// Runs neighbours through simulated time and judges them by their animator flags and positions.
// MakeNeighbour puts together an agent, an animator and a wanderer, and Follow steps them a frame
// at a time and writes what it sees into a Diary. The tests then compare rest lengths, walks and
// bounds with the wanderer's settings, or switch parts off and look for what stops. Randomness
// comes from the scene's seeded source, so the statistical checks repeat from run to run.
class WandererTest : public test::NavScene {
protected:
    // Plain pointers to components the scene owns, which go stale once the object is destroyed.
    struct Neighbour {
        NavMeshAgent* agent;
        Animator* animator;
        Wanderer* wanderer;
    };

    // What the flags said, frame after frame, and where the neighbour was.
    struct Diary {
        std::vector<float> idles;  // length of each idle rest, in seconds
        std::vector<float> texts;  // length of each texting rest
        std::vector<glm::vec3> restSpots;
        int walks = 0;
        int badFlagFrames = 0;  // not exactly one flag on, or not the activity reported
        // Bounds of the ground covered, with z held in y. They start inside out so that the first
        // frame sets them.
        glm::vec2 lo{1e9f};
        glm::vec2 hi{-1e9f};
    };

    Neighbour MakeNeighbour(Transform* parent, const glm::vec3& at) {
        NavMeshAgent& agent = MakeAgent(parent, at);
        auto& animator = agent.GetGameObject().AddComponent<Animator>();
        // The wanderer is added last, when the agent and animator it drives are already on the
        // object.
        auto& wanderer = agent.GetGameObject().AddComponent<Wanderer>();
        return {&agent, &animator, &wanderer};
    }

    // Walking is also the answer when no flag is on, and idling wins if several are, so Follow
    // counts the flags separately.
    static Activity FlagActivity(const Animator& a) {
        if (a.GetBool("isIdling")) return Activity::Idling;
        if (a.GetBool("isTexting")) return Activity::Texting;
        return Activity::Walking;
    }

    // Starts from walking, so the first walk is not counted in walks, which counts returns from a
    // rest. A rest still going on at the end is not recorded.
    Diary Follow(const Neighbour& n, double seconds) {
        Diary diary;
        Activity last = Activity::Walking;
        int restFrames = 0;
        const int frames = static_cast<int>(seconds / FrameDelta);
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            const Animator& a = *n.animator;
            // Each flag adds 0 or 1, so a sum other than 1 means none or several are on.
            const int on = a.GetBool("isWalking") + a.GetBool("isIdling") + a.GetBool("isTexting");
            const Activity now = FlagActivity(a);
            if (on != 1 || now != n.wanderer->CurrentActivity()) ++diary.badFlagFrames;
            const glm::vec3 p = n.agent->GetTransform().Position();
            diary.lo = glm::min(diary.lo, glm::vec2(p.x, p.z));
            diary.hi = glm::max(diary.hi, glm::vec2(p.x, p.z));
            // Closes the rest that has just ended, if there was one, and starts the count for the
            // next. A rest spot is noted on the first frame after walking.
            if (now != last) {
                if (last == Activity::Idling) diary.idles.push_back(restFrames * FrameDelta);
                if (last == Activity::Texting) diary.texts.push_back(restFrames * FrameDelta);
                if (now == Activity::Walking) ++diary.walks;
                if (last == Activity::Walking) diary.restSpots.push_back(p);
                restFrames = 0;
            }
            // Comes after the reset above, so the frame a rest begins on is counted. Idling seen
            // on frames 10 to 14 and walking on 15 gives 5 frames.
            if (now != Activity::Walking) ++restFrames;
            last = now;
        }
        return diary;
    }
};

TEST_F(WandererTest, WalksFromPlaceToPlaceAndRestsBetween) {
    NavigationSurface& town = MakeTown("town");
    const Neighbour n = MakeNeighbour(&town.GetTransform(), {0.0f, 0.0f, 0.0f});
    const Diary diary = Follow(n, 300.0);

    EXPECT_EQ(diary.badFlagFrames, 0);
    EXPECT_GE(diary.walks, 10);
    // Later checks index the spots and divide by one less than their number, so too few must end
    // the test here.
    ASSERT_GE(diary.restSpots.size(), 10u);
    ASSERT_FALSE(diary.idles.empty());
    ASSERT_FALSE(diary.texts.empty());
    // About one rest in four is spent texting.
    EXPECT_LT(diary.texts.size(), diary.idles.size());
    for (const float idle : diary.idles) {
        // The small slack below covers rounding, and the two frames above cover rests that can end
        // only on a frame.
        EXPECT_GE(idle, 1.5f - 1e-3f);
        EXPECT_LE(idle, 4.0f + 2 * FrameDelta);
    }
    for (const float text : diary.texts) {
        EXPECT_GE(text, 3.0f - 1e-3f);
        EXPECT_LE(text, 6.0f + 2 * FrameDelta);
    }
    float travelled = 0.0f;
    for (std::size_t i = 1; i < diary.restSpots.size(); ++i)
        travelled += Across(diary.restSpots[i], diary.restSpots[i - 1]);
    // The mean straight line between one rest and the next must exceed 4, so shuffling about on
    // the spot would fail.
    EXPECT_GT(travelled / static_cast<float>(diary.restSpots.size() - 1), 4.0f);
    EXPECT_LT(diary.lo.x, -5.0f);
    EXPECT_GT(diary.hi.x, 5.0f);
    // The ground ends at 20, so 18.5 also shows that walks keep some way in from its edge.
    EXPECT_GE(diary.lo.x, -18.5f);
    EXPECT_LE(diary.hi.y, 18.5f);
}

TEST_F(WandererTest, TextChanceAndRestLengthsAreHonoured) {
    struct Case {
        float textChance;
        bool idles;
        bool texts;
    };
    // Chances of 0 and 1 leave nothing to luck, so one kind of rest must be missing altogether.
    for (const Case c : {Case{0.0f, true, false}, Case{1.0f, false, true}}) {
        SCOPED_TRACE(c.textChance);
        NavigationSurface& town = MakeTown("town");
        const Neighbour n = MakeNeighbour(&town.GetTransform(), {0.0f, 0.0f, 0.0f});
        Wanderer& w = *n.wanderer;
        w.textChance = c.textChance;
        // Equal minimum and maximum pin the rest length, which lets it be checked to within a
        // frame and a half.
        w.idleSecondsMin = w.idleSecondsMax = 2.0f;
        w.textSecondsMin = w.textSecondsMax = 2.5f;
        // Short walks fit more rests into the 60 seconds.
        w.wanderDistanceMin = 2.0f;
        w.wanderDistanceMax = 3.0f;
        const Diary diary = Follow(n, 60.0);
        EXPECT_EQ(!diary.idles.empty(), c.idles);
        EXPECT_EQ(!diary.texts.empty(), c.texts);
        for (const float idle : diary.idles) EXPECT_NEAR(idle, 2.0f, FrameDelta * 1.5f);
        for (const float text : diary.texts) EXPECT_NEAR(text, 2.5f, FrameDelta * 1.5f);
        // The neighbour hangs under the town, so it is destroyed first, while its pointers are
        // still good. The next round then starts with a town of its own.
        scene.DestroyImmediate(n.agent->GetGameObject());
        scene.DestroyImmediate(town.GetGameObject());
    }
}

TEST_F(WandererTest, DestinationsStayInsideTheTownSquare) {
    // The ground reaches 50 each way, so its edge cannot be what keeps the neighbour within 6.
    NavigationSurface& town = MakeTown("wide town", 0.0f, 100.0f);
    const Neighbour n = MakeNeighbour(&town.GetTransform(), {0.0f, 0.0f, 0.0f});
    n.wanderer->areaHalfSize = 6.0f;
    const Diary diary = Follow(n, 120.0);
    EXPECT_GE(diary.walks, 5);
    EXPECT_GE(diary.lo.x, -6.5f);
    EXPECT_GE(diary.lo.y, -6.5f);
    EXPECT_LE(diary.hi.x, 6.5f);
    EXPECT_LE(diary.hi.y, 6.5f);
    // The area is 12 wide. Covering more than half of it rules out a neighbour that stays inside
    // by hardly moving.
    EXPECT_GT(diary.hi.x - diary.lo.x, 6.0f);
}

TEST_F(WandererTest, DisablingStopsTheAgentAndLeavesTheFlagsAlone) {
    NavigationSurface& town = MakeTown("town");
    const Neighbour n = MakeNeighbour(&town.GetTransform(), {0.0f, 0.0f, 0.0f});
    Seconds(1.0);
    ASSERT_EQ(n.wanderer->CurrentActivity(), Activity::Walking);
    // The neighbour must really be moving first, or its standing still after the switch would
    // prove nothing.
    ASSERT_GT(glm::length(n.agent->Velocity()), 0.3f);

    n.wanderer->SetEnabled(false);
    Frames(2);
    EXPECT_LT(glm::length(n.agent->Velocity()), 1e-4f);
    EXPECT_FALSE(n.agent->HasPath());
    const glm::vec3 held = n.agent->GetTransform().Position();
    EXPECT_TRUE(n.animator->GetBool("isWalking"));
    // Sets the flags as other code might once it takes over the animator. The wanderer, being off,
    // must not write over them in the next five seconds.
    n.animator->SetBool("isWalking", false);
    n.animator->SetBool("isWaving", true);
    Seconds(5.0);
    EXPECT_LT(glm::distance(n.agent->GetTransform().Position(), held), 1e-4f);
    EXPECT_FALSE(n.animator->GetBool("isWalking"));
    EXPECT_FALSE(n.animator->GetBool("isIdling"));
    EXPECT_TRUE(n.animator->GetBool("isWaving"));

    // Switched on again, it must raise the walking flag the test cleared and set off from where it
    // was held.
    n.wanderer->SetEnabled(true);
    Seconds(1.0);
    EXPECT_TRUE(n.animator->GetBool("isWalking"));
    EXPECT_GT(Across(n.agent->GetTransform().Position(), held), 0.3f);
}

TEST_F(WandererTest, StuckWalkEndsInARestAfterTheStuckTime) {
    NavigationSurface& town = MakeTown("town");
    const Neighbour n = MakeNeighbour(&town.GetTransform(), {0.0f, 0.0f, 0.0f});
    // The agent keeps its path but is held in place, so the walk cannot end by arriving.
    n.agent->isStopped = true;
    Seconds(2.5);
    EXPECT_EQ(n.wanderer->CurrentActivity(), Activity::Walking);
    EXPECT_TRUE(n.agent->HasPath());
    // The walk must last past 2.5 seconds and be given up by 3.5, which brackets the stuck time.
    Seconds(1.0);
    EXPECT_NE(n.wanderer->CurrentActivity(), Activity::Walking);
    EXPECT_FALSE(n.animator->GetBool("isWalking"));
}

TEST_F(WandererTest, WanderersOfAHiddenTownStayPut) {
    NavigationSurface& town = MakeTown("town");
    std::vector<Neighbour> people;
    for (int i = 0; i < 6; ++i)
        people.push_back(MakeNeighbour(&town.GetTransform(),
                                       {-5.0f + 2.0f * static_cast<float>(i), 0.0f, 0.0f}));
    Seconds(2.0);
    town.GetGameObject().SetActive(false);
    std::vector<glm::vec3> left;
    for (const Neighbour& n : people) left.push_back(n.agent->GetTransform().Position());
    Seconds(5.0);
    // Compared exactly, since a neighbour under a hidden town must not shift at all.
    for (std::size_t i = 0; i < people.size(); ++i)
        EXPECT_EQ(people[i].agent->GetTransform().Position(), left[i]);
    town.GetGameObject().SetActive(true);
    Seconds(5.0);
    int moved = 0;
    for (std::size_t i = 0; i < people.size(); ++i)
        moved += Across(people[i].agent->GetTransform().Position(), left[i]) > 1.0f;
    // Four of the six are enough, as some may be resting or may have walked back near their old
    // spot.
    EXPECT_GE(moved, 4);
}

TEST_F(WandererTest, ClonedNeighbourWandersOnItsOwn) {
    NavigationSurface& town = MakeTown("town");
    const Neighbour original = MakeNeighbour(&town.GetTransform(), {2.0f, 0.0f, 2.0f});
    original.wanderer->walkSpeed = 2.0f;
    original.wanderer->textChance = 0.5f;
    original.agent->radius = 0.3f;
    GameObject& copy = scene.Instantiate(original.agent->GetGameObject(), &town.GetTransform());
    auto* agent = copy.GetComponent<NavMeshAgent>();
    auto* wanderer = copy.GetComponent<Wanderer>();
    ASSERT_TRUE(agent && wanderer && copy.GetComponent<Animator>());
    EXPECT_EQ(wanderer->walkSpeed, 2.0f);
    EXPECT_EQ(wanderer->textChance, 0.5f);
    EXPECT_EQ(agent->radius, 0.3f);
    // The copy takes over the settings but not the walk in progress, and has to find a way of its
    // own.
    EXPECT_FALSE(agent->HasPath());
    Frames(1);
    EXPECT_EQ(navigation.AgentsOnSurface(), 2u);
    EXPECT_TRUE(agent->IsOnNavMesh());
    Seconds(5.0);
    EXPECT_GT(Across(agent->GetTransform().Position(), {2.0f, 0.0f, 2.0f}), 1.0f);
    // Both could have left the start together, so their distance from each other shows that the
    // copy is not just following the original's moves.
    EXPECT_GT(Across(agent->GetTransform().Position(), original.agent->GetTransform().Position()),
              0.5f);
}

TEST_F(WandererTest, WithoutAnAgentItSaysSoAndStaysPut) {
    test::WarningLog log;
    MakeTown("town");
    GameObject& object = scene.CreateObject("no feet");
    auto& wanderer = object.AddComponent<Wanderer>();
    Seconds(1.0);
    EXPECT_TRUE(log.Mentions("no navigation agent"));
    // Without an agent the reported activity stays at walking, so it cannot be read as proof of
    // movement.
    EXPECT_EQ(wanderer.CurrentActivity(), Activity::Walking);
    EXPECT_EQ(object.GetTransform().Position(), glm::vec3(0.0f));
}

TEST_F(WandererTest, WarmWanderingFramesAllocateNothing) {
    NavigationSurface& town = MakeTown("town");
    for (int i = 0; i < 5; ++i)
        MakeProp(&town.GetTransform(), {-10.0f + 5.0f * static_cast<float>(i), 0.0f, 8.0f},
                 {2.0f, 2.0f, 2.0f});
    // Thirty neighbours stand in staggered rows with z from -4 to 0, clear of the props at z = 8.
    for (int i = 0; i < 30; ++i)
        MakeNeighbour(&town.GetTransform(),
                      {-14.0f + static_cast<float>(i), 0.0f, -4.0f + static_cast<float>(i % 5)});
    ASSERT_TRUE(Settle(town));
    // The first 20 seconds are left out of the count so that buffers can grow to their working
    // size. Settling beforehand keeps the initial carving out of it too.
    Seconds(20.0);
    test::AllocationCounter::Start();
    Seconds(20.0);
    test::AllocationCounter::Stop();
    EXPECT_EQ(test::AllocationCounter::Count(), 0);
}

}  // namespace
}  // namespace engine
