// Particle emission, motion and life, without drawing: the pool, bursts, cycles, rates,
// children, and how size and colour change over a particle's life.
#include "engine/core/Scene.h"
#include "engine/render/ParticleSystem.h"
#include "engine/time/Random.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

// Steps particle systems by hand in a scene that is never drawn, and checks counts, positions and
// colours at chosen moments. Add puts a system on a new object owned by the fixture's scene, a
// test then sets its fields, starts it with Play or Emit, and Run moves time forward. The random
// seed is set again for each test, so results that depend on chance repeat. The steps are part of
// some expected values, so changing their length changes those numbers.
class Particles : public ::testing::Test {
protected:
    Particles() { Random::SetSeed(7); }

    ParticleSystem& Add(const char* name = "fx", Transform* parent = nullptr) {
        return scene.CreateObject(name, parent).AddComponent<ParticleSystem>();
    }
    // Steps a system in 10 ms steps; exact in float for the times used here.
    static void Run(ParticleSystem& system, float seconds) {
        // The quotient is rounded because float division can land just under a whole number, and
        // cutting it off would lose a step.
        for (int i = 0; i < static_cast<int>(std::lround(seconds / 0.01f)); ++i)
            system.Simulate(0.01f);
    }

    Scene scene;
};

TEST_F(Particles, PoolIsFilledToItsSizeAndReusedByLaterBursts) {
    ParticleSystem& system = Add();
    system.maxParticles = 50;
    system.lifetime = {0.1f, 0.1f};
    // Asking for 80 with room for 50 fills the pool and drops the rest.
    system.Emit(80);
    EXPECT_EQ(system.ParticleCount(), 50);
    // The address of the storage is kept: if it is the same after later bursts, the pool was
    // reused and not allocated again.
    const Particle* storage = system.Particles().data();
    for (int burst = 0; burst < 5; ++burst) {
        // Twice the lifetime, so the pool is empty before the next burst.
        Run(system, 0.2f);
        EXPECT_EQ(system.ParticleCount(), 0);
        system.Emit(50);
        EXPECT_EQ(system.Particles().data(), storage) << "burst " << burst << " reallocated";
    }
}

TEST_F(Particles, OneShotBurstLivesItsLifetimeThenIsGone) {
    ParticleSystem& system = Add();
    system.burstCount = 12;
    system.duration = 0.2f;
    system.lifetime = {0.5f, 0.5f};
    system.Play();
    // The burst comes with Play itself, before any step.
    EXPECT_EQ(system.ParticleCount(), 12);
    // At 0.3 s the 0.2 s duration is over but the particles have 0.2 s left, so the system is
    // alive without playing. At 0.55 s they are gone.
    Run(system, 0.3f);
    EXPECT_FALSE(system.IsPlaying());
    EXPECT_TRUE(system.IsAlive());
    EXPECT_EQ(system.ParticleCount(), 12);
    Run(system, 0.25f);
    EXPECT_FALSE(system.IsAlive());
    EXPECT_EQ(system.ParticleCount(), 0);
}

TEST_F(Particles, LoopingBurstsAgainEveryCycleUntilStopped) {
    ParticleSystem& system = Add();
    system.looping = true;
    system.duration = 0.5f;
    system.burstCount = 5;
    system.lifetime = {0.2f, 0.2f};
    system.Play();
    Run(system, 0.6f);  // the second cycle's burst is 0.1 s old
    EXPECT_EQ(system.ParticleCount(), 5);
    Run(system, 0.5f);  // and the third one's, the second's gone
    EXPECT_EQ(system.ParticleCount(), 5);
    EXPECT_TRUE(system.IsPlaying());
    system.Stop();
    // The last burst has 0.1 s left to live. Without Stop another would have come at 1.5 s and
    // still be there at the end.
    Run(system, 0.5f);
    EXPECT_FALSE(system.IsAlive());
}

TEST_F(Particles, EmissionRateEmitsThatManyPerSecond) {
    ParticleSystem& system = Add();
    system.burstCount = 0;
    system.emissionRate = 30.0f;
    system.duration = 2.0f;
    // Long enough that none dies during the count.
    system.lifetime = {10.0f, 10.0f};
    system.Play();
    Run(system, 1.0f);
    // Each step earns 0.3 of a particle, so the fraction has to carry over between steps. The
    // tolerance of one covers what is left over.
    EXPECT_NEAR(system.ParticleCount(), 30, 1);
}

TEST_F(Particles, ParentIsAliveWhileAChildSystemIsAndPlaysAndStopsIt) {
    ParticleSystem& parent = Add("burst");
    parent.burstCount = 0;
    parent.duration = 0.01f;
    ParticleSystem& child = Add("sparks", &parent.GetTransform());
    child.burstCount = 6;
    child.duration = 0.01f;
    child.lifetime = {1.0f, 1.0f};
    parent.Play();
    EXPECT_EQ(child.ParticleCount(), 6);
    Run(parent, 0.1f);
    // The child is stepped too, so that it is 0.1 s into its particles' 1 s life.
    Run(child, 0.1f);
    // With false the parent answers for itself alone; without an argument its children count as
    // well.
    EXPECT_FALSE(parent.IsAlive(false));
    EXPECT_TRUE(parent.IsAlive());
    parent.Stop(true, true);
    // The child is emptied at once, with no further step.
    EXPECT_EQ(child.ParticleCount(), 0);
    EXPECT_FALSE(parent.IsAlive());
}

TEST_F(Particles, GravityPullsAndDragSlows) {
    ParticleSystem& system = Add();
    system.speed = {0.0f, 0.0f};
    system.lifetime = {5.0f, 5.0f};
    system.gravity = {0.0f, -10.0f, 0.0f};
    system.Emit(1);
    Run(system, 1.0f);
    const Particle& p = system.Particles()[0];
    EXPECT_NEAR(p.velocity.y, -10.0f, 1e-3f);
    // The exact fall is 5, but moving in 100 steps adds or loses about 0.05, depending on whether
    // speed or position is updated first.
    EXPECT_NEAR(p.position.y, -5.0f, 0.1f);

    ParticleSystem& slowed = Add("slowed");
    slowed.speed = {4.0f, 4.0f};
    slowed.spreadAngle = 0.0f;
    slowed.direction = {1, 0, 0};
    slowed.gravity = glm::vec3(0.0f);
    slowed.drag = 0.5f;
    slowed.lifetime = {5.0f, 5.0f};
    slowed.Emit(1);
    Run(slowed, 1.0f);
    // Drag takes 0.5 × 0.01 = 0.005 of the speed in each of the 100 steps, leaving about 2.42 of
    // the starting 4.
    EXPECT_NEAR(slowed.Particles()[0].velocity.x, 4.0f * std::pow(1.0f - 0.005f, 100.0f), 1e-3f);
}

TEST_F(Particles, DirectionFollowsTheObjectAndTheConeLimitsTheSpread) {
    ParticleSystem& system = Add();
    system.GetTransform().SetPosition({1, 2, 3});
    system.GetTransform().SetEulerAngles({0, 90, 0});  // local +z is world +x
    system.direction = {0, 0, 1};
    system.spreadAngle = 20.0f;
    system.speed = {3.0f, 3.0f};
    system.Emit(100);
    for (const Particle& p : system.Particles()) {
        // No step has run, so the particles are still exactly where they were emitted.
        EXPECT_EQ(p.position, glm::vec3(1, 2, 3));
        EXPECT_NEAR(glm::length(p.velocity), 3.0f, 1e-4f);
        // Dividing by the speed gives a unit vector, whose dot product with the axis is the cosine
        // of the angle between them. The spread is therefore measured from the axis to the cone's
        // edge, not across the whole cone.
        EXPECT_GE(glm::dot(p.velocity / 3.0f, glm::vec3(1, 0, 0)),
                  std::cos(glm::radians(20.0f)) - 1e-4f);
    }
}

TEST_F(Particles, SizeAndColourChangeOverLifeFromAPaletteColour) {
    ParticleSystem& system = Add();
    system.startSize = 1.0f;
    system.endSize = 0.0f;
    system.sizeVariation = {2.0f, 2.0f};
    system.lifetime = {1.0f, 1.0f};
    const glm::vec4 pink{1.0f, 0.5f, 0.8f, 1.0f}, mint{0.5f, 1.0f, 0.8f, 1.0f};
    system.SetPalette({pink, mint});
    system.Emit(40);
    int pinks = 0;
    for (const Particle& p : system.Particles()) {
        ASSERT_TRUE(p.startColor == pink || p.startColor == mint);
        pinks += p.startColor == pink;
    }
    // An even choice gives about 20 of 40. The wide limits only rule out a palette that hardly
    // ever uses one of its colours.
    EXPECT_GT(pinks, 5);
    EXPECT_LT(pinks, 35);
    Run(system, 0.5f);
    const Particle& p = system.Particles()[0];
    EXPECT_NEAR(system.SizeOf(p), 1.0f, 1e-4f);  // half of the start size, doubled
    // At half of its life the particle is half transparent, while red, green and blue stay as they
    // started.
    EXPECT_NEAR(system.ColorOf(p).a, 0.5f, 1e-4f);
    EXPECT_EQ(glm::vec3(system.ColorOf(p)), glm::vec3(p.startColor));
}

TEST_F(Particles, NegativePoolSizeIsTreatedAsNone) {
    ParticleSystem& system = Add();
    system.maxParticles = -5;
    system.Emit(10);
    EXPECT_EQ(system.ParticleCount(), 0);
    // The field itself is corrected, not just the value used for emitting.
    EXPECT_EQ(system.maxParticles, 0);
}

}  // namespace
}  // namespace engine
