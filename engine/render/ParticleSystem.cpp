// Particle emission and motion. Dead particles are swapped out of the pool, so the pool stays
// dense and the renderer walks live particles only.
#include "engine/render/ParticleSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/time/Random.h"
#include "engine/time/Time.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Emission turns the public settings into a Particle with random values and appends it to one
// vector; Simulate ages, moves and removes what is in it. Play restarts the cycle and bursts at
// once, and Update feeds Simulate the frame time. Simulate moves the existing particles before it
// emits, so a newborn stays where it started until the next call. Emission goes through Emit,
// which holds the pool to maxParticles. Play, Stop and IsAlive call the systems below with
// withChildren false, because the walk already goes down the whole tree.
float RandomIn(glm::vec2 range) {
    return Random::Range(range.x, range.y);
}

// A random unit vector within halfAngle degrees of axis, spread evenly over the cap.
glm::vec3 RandomInCone(const glm::vec3& axis, float halfAngleDegrees) {
    const float cosMax = std::cos(glm::radians(std::clamp(halfAngleDegrees, 0.0f, 180.0f)));
    // Drawing the cosine evenly, not the angle, gives equal areas of the cap equal chances. A half
    // angle of 60 degrees draws from 0.5 to 1.
    const float cosTheta = Random::Range(cosMax, 1.0f);
    const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    const float phi = Random::Range(0.0f, glm::two_pi<float>());
    // A helper parallel to axis would make the cross product zero and normalize would divide by
    // zero, so near-vertical axes use x.
    const glm::vec3 helper = std::abs(axis.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    const glm::vec3 side = glm::normalize(glm::cross(helper, axis));
    const glm::vec3 other = glm::cross(axis, side);
    return axis * cosTheta + (side * std::cos(phi) + other * std::sin(phi)) * sinTheta;
}

glm::vec3 RandomInBall(float radius) {
    if (radius <= 0.0f) return glm::vec3(0.0f);
    const glm::vec3 way = RandomInCone({0, 1, 0}, 180.0f);
    // Volume grows with the cube of the radius, hence the cube root: a draw of 0.125 lands at half
    // the radius.
    return way * radius * std::cbrt(Random::Value());
}

template <class Visit>
void ForEachSystemBelow(const Transform& t, Visit&& visit) {
    for (std::size_t i = 0; i < t.ChildCount(); ++i) {
        const GameObject& child = t.GetChild(i).GetGameObject();
        // Skips everything below a destroyed child as well.
        if (child.IsDestroyed()) continue;
        for (const auto& component : child.Components())
            if (auto* system = dynamic_cast<ParticleSystem*>(component.get())) visit(*system);
        ForEachSystemBelow(child.GetTransform(), visit);
    }
}

}  // namespace

void ParticleSystem::Awake() {
    Reserve();
    if (playOnAwake) Play(false);
}

void ParticleSystem::Update() {
    Simulate(Time::DeltaTime());
}

void ParticleSystem::Reserve() {
    if (maxParticles < 0) {
        Log::Warning("particle system '{}': maxParticles {} is negative, using 0",
                     GetGameObject().Name(), maxParticles);
        maxParticles = 0;
    }
    if (_particles.capacity() < static_cast<std::size_t>(maxParticles))
        _particles.reserve(static_cast<std::size_t>(maxParticles));
}

void ParticleSystem::Play(bool withChildren) {
    _playing = true;
    _cycleTime = 0.0f;
    _emitCarry = 0.0f;
    Emit(burstCount);
    if (withChildren)
        ForEachSystemBelow(GetTransform(), [](ParticleSystem& child) { child.Play(false); });
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
    _playing = false;
    if (clear) Clear();
    if (withChildren)
        ForEachSystemBelow(GetTransform(),
                           [clear](ParticleSystem& child) { child.Stop(false, clear); });
}

void ParticleSystem::Clear() {
    _particles.clear();
}

void ParticleSystem::SetPalette(std::initializer_list<glm::vec4> colors) {
    paletteCount = 0;
    for (const glm::vec4& color : colors) {
        if (paletteCount == MaxPalette) break;
        palette[static_cast<std::size_t>(paletteCount++)] = color;
    }
}

void ParticleSystem::Emit(int count) {
    Reserve();
    // Negative when maxParticles was lowered under the live count; the loop then emits nothing.
    const int room = maxParticles - ParticleCount();
    for (int i = 0; i < std::min(count, room); ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
    const Transform& t = GetTransform();
    const float axisLength = glm::length(direction);
    const glm::vec3 axis = axisLength > 1e-6f ? direction / axisLength : glm::vec3(0, 1, 0);
    Particle p;
    const glm::vec3 way = RandomInCone(axis, spreadAngle);
    const glm::vec3 offset = RandomInBall(spawnRadius);
    if (worldSpace) {
        // The pose is applied once, at birth, so later moves of the object do not drag the
        // particle along.
        p.position = t.Position() + t.Rotation() * offset;
        p.velocity = t.Rotation() * way * RandomIn(speed);
    } else {
        p.position = offset;
        p.velocity = way * RandomIn(speed);
    }
    const int colors = std::clamp(paletteCount, 0, MaxPalette);
    p.startColor =
        colors > 0 ? palette[static_cast<std::size_t>(Random::Range(0, colors))] : startColor;
    // The floor keeps the divisions by lifetime in SizeOf and ColorOf away from zero.
    p.lifetime = std::max(RandomIn(lifetime), 1e-3f);
    p.rotation = Random::Range(0.0f, glm::two_pi<float>());
    p.spin = RandomIn(spin);
    p.sizeScale = RandomIn(sizeVariation);
    _particles.push_back(p);
}

void ParticleSystem::Simulate(float deltaTime) {
    // Written as a negation so that NaN is turned away too.
    if (!(deltaTime > 0.0f)) return;
    // Drag 2 over 0.1 s keeps 0.8 of the velocity; without the clamp a long step would reverse it.
    const float keep = std::max(0.0f, 1.0f - drag * deltaTime);
    for (std::size_t i = 0; i < _particles.size();) {
        Particle& p = _particles[i];
        p.age += deltaTime;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap and has not been stepped yet, so i stays put.
            p = _particles.back();
            _particles.pop_back();
            continue;
        }
        p.velocity = (p.velocity + gravity * deltaTime) * keep;
        p.position += p.velocity * deltaTime;
        p.rotation += p.spin * deltaTime;
        ++i;
    }
    if (!_playing) return;
    _cycleTime += deltaTime;
    _emitCarry += std::max(emissionRate, 0.0f) * deltaTime;
    // At 30 per second and 0.016 s steps the carry goes 0.48, 0.96, 1.44: the third step emits one
    // and keeps 0.44.
    const int owed = static_cast<int>(_emitCarry);
    _emitCarry -= float(owed);
    Emit(owed);
    if (_cycleTime < std::max(duration, 1e-3f)) return;
    if (looping) {
        // Keeps the overshoot: 1.05 s into a 1 s cycle starts the next at 0.05. A step spanning
        // several cycles still bursts once.
        _cycleTime = std::fmod(_cycleTime, std::max(duration, 1e-3f));
        Emit(burstCount);
    } else {
        _playing = false;
    }
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    if (_playing || !_particles.empty()) return true;
    if (!withChildren) return false;
    bool alive = false;
    ForEachSystemBelow(GetTransform(),
                       [&alive](ParticleSystem& child) { alive = alive || child.IsAlive(false); });
    return alive;
}

float ParticleSystem::SizeOf(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return glm::mix(startSize, endSize, t) * p.sizeScale;
}

glm::vec4 ParticleSystem::ColorOf(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return p.startColor * glm::mix(glm::vec4(1.0f), endTint, t);
}

}  // namespace engine
