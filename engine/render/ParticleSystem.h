// Bursts of small coloured bits: the upgrade sparkle, the correct-pick burst, the stamp puffs.
// Particles live in a pool sized once, so a burst allocates nothing after the first.
// Play, Stop and IsAlive reach the particle systems of child objects too, so one effect can be
// built from a few systems (sparks plus a puff).
#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <vector>

namespace engine {

enum class ParticleShape : std::uint8_t {
    Quad,  // a soft round dot facing the camera
    Bit,   // a tiny lit low-poly gem that tumbles
};

struct Particle {
    glm::vec3 position{0.0f};  // world space (or the object's space, see worldSpace)
    glm::vec3 velocity{0.0f};
    glm::vec4 startColor{1.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
    float rotation = 0.0f;   // radians
    float spin = 0.0f;       // radians per second
    float sizeScale = 1.0f;  // random factor on the size curve
};

class ParticleSystem : public Cloneable<ParticleSystem> {
public:
    static constexpr int MaxPalette = 6;

    // ---- emission --------------------------------------------------------------------------
    int maxParticles = 128;  // the pool; emissions past it are dropped
    bool playOnAwake = false;
    bool looping = false;
    float duration = 1.0f;      // one cycle of emission
    int burstCount = 24;        // emitted at the start of every cycle
    float emissionRate = 0.0f;  // particles per second during a cycle
    bool worldSpace = true;     // false: particles follow the object as it moves

    // ---- each particle ---------------------------------------------------------------------
    glm::vec2 lifetime{0.6f, 1.0f};         // seconds, random in [x, y]
    glm::vec2 speed{2.0f, 4.0f};            // units per second, random in [x, y]
    glm::vec3 direction{0.0f, 1.0f, 0.0f};  // centre of the cone particles fly out in
    float spreadAngle = 45.0f;              // half angle of the cone, degrees (180: every way)
    float spawnRadius = 0.0f;               // start anywhere inside this ball around the object
    glm::vec3 gravity{0.0f, -6.0f, 0.0f};
    float drag = 0.0f;            // fraction of velocity lost per second
    glm::vec2 spin{-6.0f, 6.0f};  // radians per second, random in [x, y]

    // ---- look over life --------------------------------------------------------------------
    ParticleShape shape = ParticleShape::Quad;
    float startSize = 0.3f;
    float endSize = 0.05f;
    glm::vec2 sizeVariation{0.8f, 1.2f};
    // Each particle starts with a random colour of the palette (startColor when it is empty).
    glm::vec4 startColor{1.0f, 0.95f, 0.6f, 1.0f};
    std::array<glm::vec4, MaxPalette> palette{};
    int paletteCount = 0;
    // Multiplies the start colour at the end of life; transparent white fades it out.
    glm::vec4 endTint{1.0f, 1.0f, 1.0f, 0.0f};

    ParticleSystem() = default;
    ParticleSystem(const ParticleSystem& other) = default;

    // Starts a cycle (a burst now, then the emission rate), on this and the child systems.
    void Play(bool withChildren = true);
    // No more emission; what is flying finishes its life, unless clear.
    void Stop(bool withChildren = true, bool clear = false);
    void Clear();
    // Emits count particles now, playing or not.
    void Emit(int count);
    // Palette helper: the first MaxPalette colours are kept.
    void SetPalette(std::initializer_list<glm::vec4> colors);

    bool IsPlaying() const { return _playing; }
    // Emitting, or any particle of this or a child system still alive.
    bool IsAlive(bool withChildren = true) const;
    int ParticleCount() const { return static_cast<int>(_particles.size()); }
    const std::vector<Particle>& Particles() const { return _particles; }

    // Size and colour of a particle at its age, for the renderer.
    float SizeOf(const Particle& p) const;
    glm::vec4 ColorOf(const Particle& p) const;

    // Advances emission and motion; Update calls this with the game's delta time.
    void Simulate(float deltaTime);

protected:
    void Awake() override;
    void Update() override;

private:
    void Reserve();
    void EmitOne();

    std::vector<Particle> _particles;  // live ones only, unordered
    bool _playing = false;
    float _cycleTime = 0.0f;
    float _emitCarry = 0.0f;  // fraction of a particle owed by the emission rate
};

}  // namespace engine
