// Neighbour animation driven by the Animator's switches, in real frames of a live scene: legs
// swing while walking, the right arm waves, the phone shows only while texting, poses ease into
// each other, game time drives it all, copies move their own parts, and warm frames allocate
// nothing.
#include "game/scene/CharacterAnimation.h"
#include "game/scene/NeighbourBuilder.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace game {
namespace {

using engine::Transform;

// Degrees the part is turned about the x axis (forward / back swing), signed.
float SwingDegrees(const Transform& part) {
    // A part at rest hangs along (0, -1, 0) and reads 0. Turned 30 degrees about x, that vector
    // becomes (0, -0.87, -0.5), and atan2(0.5, 0.87) gives +30, so a positive angle swings the
    // part's lower end towards -z.
    const glm::vec3 down = part.LocalRotation() * glm::vec3(0, -1, 0);
    return glm::degrees(std::atan2(-down.z, -down.y));
}

// Gives each test neighbour 12, freshly built and already run for two frames. The scene owns the
// neighbour and its components, so the pointers kept here are valid only while the scene lives.
class CharacterAnimationTest : public engine::test::SceneFixture {
protected:
    void SetUp() override {
        neighbour = &BuildNeighbour(scene, 12);
        animator = neighbour->GetComponent<engine::Animator>();
        animation = neighbour->GetComponent<CharacterAnimation>();
        ASSERT_NE(animator, nullptr);
        ASSERT_NE(animation, nullptr);
        // Hand heights are judged as fractions of this length, so the limits still fit if number
        // 12 gets another body.
        arm = ProportionsOf(LookOf(12).body).armLength;
        scene.Awaken();
        Frames(2);
    }
    // The result is dereferenced at once, so the name must be one the builder gives to a part.
    // Hidden parts such as the phone are found too.
    Transform& Part(const char* name) { return *neighbour->GetTransform().FindDeep(name); }
    // Writes all four switches, so exactly one is on afterwards; a name outside the list would
    // leave them all off.
    void Only(const char* flag) {
        // Wrapping the name in a string compares the text and not the two pointers. The warm-frame
        // test calls this while it counts allocations; the names have nine characters at most and
        // fit the small-string buffer of the common standard libraries.
        for (const char* f : {"isWalking", "isIdling", "isTexting", "isWaving"})
            animator->SetBool(f, std::string(f) == flag);
    }
    // World heights: about minus the arm length when the arm hangs straight, positive once the
    // hand is over the shoulder.
    float HandAboveShoulder() { return Part("HandR").Position().y - Part("ArmR").Position().y; }

    engine::GameObject* neighbour = nullptr;
    engine::Animator* animator = nullptr;
    CharacterAnimation* animation = nullptr;
    float arm = 0.0f;
};

TEST_F(CharacterAnimationTest, LegsSwingInTurnWhileWalkingAndRestWhileIdling) {
    Only("isIdling");
    // The pose needs time to settle before it is measured, otherwise the easing itself would count
    // as swing.
    Seconds(1.0);
    float idleSwing = 0.0f;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        idleSwing = std::max(idleSwing, std::abs(SwingDegrees(Part("LegL"))));
    }
    EXPECT_LT(idleSwing, 1.0f);

    Only("isWalking");
    Seconds(0.6);
    float most = 0.0f, least = 0.0f;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        const float left = SwingDegrees(Part("LegL")), right = SwingDegrees(Part("LegR"));
        // The legs mirror each other in every frame: when the left reads 20 degrees, the right
        // must read -20.
        EXPECT_NEAR(left, -right, 0.01f);
        most = std::max(most, left);
        least = std::min(least, left);
    }
    // Both ends are checked, since a leg that only swung to one side would pass either limit
    // alone.
    EXPECT_GT(most, 15.0f);
    EXPECT_LT(least, -15.0f);
    EXPECT_GT(animation->WalkWeight(), 0.95f);
}

TEST_F(CharacterAnimationTest, RightArmGoesUpWhileWavingAndComesBackDown) {
    Only("isIdling");
    Seconds(0.5);
    // For an arm 0.5 long, the hand must hang more than 0.45 below the shoulder.
    EXPECT_LT(HandAboveShoulder(), -0.9f * arm);
    Only("isWaving");
    Seconds(1.0);
    EXPECT_GT(HandAboveShoulder(), 0.5f * arm);
    EXPECT_LT(Part("HandL").Position().y, Part("ArmL").Position().y);  // only one hand waves
    // It keeps waving: the arm goes to and fro.
    float low = 1e9f, high = -1e9f;
    // Collects the hand's sideways range over forty frames; an arm merely held up would leave high
    // and low nearly equal.
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        const float x = Part("HandR").Position().x;
        low = std::min(low, x);
        high = std::max(high, x);
    }
    EXPECT_GT(high - low, 0.05f);
    Only("isIdling");
    Seconds(1.5);
    EXPECT_LT(HandAboveShoulder(), -0.9f * arm);
}

TEST_F(CharacterAnimationTest, PhoneShowsOnlyWhileTexting) {
    engine::GameObject& phone = Part("Phone").GetGameObject();
    for (const char* flag : {"isIdling", "isWalking", "isWaving"}) {
        Only(flag);
        Seconds(0.5);
        EXPECT_FALSE(phone.ActiveSelf()) << flag;
    }
    Only("isTexting");
    Seconds(1.0);
    EXPECT_TRUE(phone.ActiveSelf());
    // Head bowed over it, both hands holding it.
    const glm::vec3 face = Part("Head").Rotation() * glm::vec3(0, 0, 1);
    const glm::vec3 body = neighbour->GetTransform().Forward();
    // The face direction has length 1, so -0.25 means bowed by more than about 14 degrees.
    EXPECT_LT(face.y, -0.25f);
    // Above 0.5 the face is within 60 degrees of the body's forward, so the head is neither turned
    // away nor folded right down.
    EXPECT_GT(glm::dot(face, body), 0.5f);
    for (const char* hand : {"HandL", "HandR"})
        EXPECT_LT(glm::distance(Part(hand).Position(), phone.GetTransform().Position()), 0.15f)
            << hand;
    Only("isIdling");
    // A single frame must do: the phone follows the switch and does not wait for the pose to ease
    // out.
    Frames(1);
    EXPECT_FALSE(phone.ActiveSelf());
}

TEST_F(CharacterAnimationTest, PosesEaseIntoEachOtherWithoutJumps) {
    Only("isIdling");
    Seconds(0.5);
    Only("isWaving");
    glm::quat previous = Part("ArmR").LocalRotation();
    float biggest = 0.0f;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        const glm::quat now = Part("ArmR").LocalRotation();
        // The inverse of the last rotation times the present one is the turn made in this frame
        // alone. Raising the arm takes well over 90 degrees in total, so a pose that snapped would
        // break the 20 degree limit.
        biggest = std::max(biggest, glm::degrees(glm::angle(glm::inverse(previous) * now)));
        previous = now;
    }
    EXPECT_LT(biggest, 20.0f);
    EXPECT_GT(animation->WaveWeight(), 0.95f);
    EXPECT_LT(animation->IdleWeight(), 0.05f);
}

TEST_F(CharacterAnimationTest, RunsOnGameTime) {
    Only("isWalking");
    Seconds(0.3);
    engine::Time::SetTimeScale(0.0f);
    // Taken after game time has stopped and before any further frame, so the two rotations
    // compared below enclose only frozen frames.
    const glm::quat before = Part("LegL").LocalRotation();
    Seconds(0.5);
    EXPECT_FLOAT_EQ(glm::dot(before, Part("LegL").LocalRotation()), 1.0f);
    engine::Time::SetTimeScale(1.0f);
    Seconds(0.2);
    // The dot product of two rotations is the cosine of half the angle between them, so 0.9999
    // asks for a turn of at least about 1.6 degrees.
    EXPECT_LT(glm::dot(before, Part("LegL").LocalRotation()), 0.9999f);
}

TEST_F(CharacterAnimationTest, ACopyMovesItsOwnParts) {
    engine::GameObject& copy = scene.Instantiate(*neighbour);
    // One frame for the copy's own components to start before its switch is set.
    Frames(1);
    auto* copyAnimator = copy.GetComponent<engine::Animator>();
    ASSERT_NE(copyAnimator, nullptr);
    copyAnimator->SetBool("isWaving", true);
    Seconds(1.0);
    const Transform& copyHand = *copy.GetTransform().FindDeep("HandR");
    const Transform& copyShoulder = *copy.GetTransform().FindDeep("ArmR");
    EXPECT_GT(copyHand.Position().y, copyShoulder.Position().y + 0.5f * arm);
    // Had the copy kept pointers to the original's parts, its wave would lift this arm instead.
    EXPECT_LT(HandAboveShoulder(), -0.9f * arm);  // the original still idles
}

TEST_F(CharacterAnimationTest, WarmFramesAllocateNothing) {
    // Every pose once, so the phone has been shown and its renderer has started.
    for (const char* flag : {"isWalking", "isTexting", "isWaving", "isIdling", "isTexting"}) {
        Only(flag);
        Seconds(0.5);
    }
    // Counting begins once every pose has run. The order below also makes changes the warm-up did
    // not, such as texting straight to idling.
    engine::test::AllocationCounter::Start();
    for (const char* flag :
         {"isWalking", "isTexting", "isIdling", "isWaving", "isTexting", "isWalking"}) {
        Only(flag);
        Seconds(0.5);
    }
    engine::test::AllocationCounter::Stop();
    EXPECT_EQ(engine::test::AllocationCounter::Count(), 0);
}

TEST(CharacterAnimation, WithoutAnAnimatorItWarnsOnceAndIdles) {
    std::vector<std::string> warnings;
    // The sink is shared by the whole program and this one holds a reference to a local, so the
    // previous sink goes back before the test ends.
    auto previous = engine::Log::SetSink([&](engine::LogLevel level, std::string_view line) {
        if (level == engine::LogLevel::Warning) warnings.emplace_back(line);
    });
    engine::Scene scene;
    engine::GameObject& lone = scene.CreateObject("Lone");
    auto& animation = lone.AddComponent<CharacterAnimation>();
    // Thirty steps make one second of animation, long enough to settle into idling; a warning
    // repeated per step would show up as thirty.
    for (int i = 0; i < 30; ++i) animation.Step(1.0f / 30.0f);
    engine::Log::SetSink(previous);
    EXPECT_EQ(warnings.size(), 1u);
    EXPECT_GT(animation.IdleWeight(), 0.99f);
    EXPECT_EQ(animation.WalkWeight(), 0.0f);
}

}  // namespace
}  // namespace game
