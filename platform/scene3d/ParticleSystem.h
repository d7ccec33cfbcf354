#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/random/SeededStream.h"
#include "platform/scene3d/Material.h"
#include "platform/scene3d/ParticleEffect.h"

namespace drift {

// A value picked uniformly between min and max for each new particle.
struct MinMaxFloat {
    float min = 0, max = 0;
    MinMaxFloat() = default;
    MinMaxFloat(float v) : min(v), max(v) {}
    MinMaxFloat(float lo, float hi) : min(lo), max(hi) {}
};

enum class ParticleSimulationSpace { Local, World };
enum class ParticleShape { Point, Sphere, Cone };
enum class ParticleStopBehavior { StopEmitting, StopEmittingAndClear };

// Simple CPU particles drawn as camera-facing quads: smoke, sparks, dirt.
// Simulated in LateUpdate with the scaled frame time, with its own seeded
// random source so effects never disturb the game's random sequence.
class ParticleSystem : public Component, public ParticleEffect {
public:
    ParticleSystem();

    struct Particle {
        Vector3 position; // in the system's simulation space
        Vector3 velocity;
        float age = 0, lifetime = 1;
        float size = 1;
        Color color;
    };

    struct MainModule {
        float duration = 5.0f;
        bool loop = true;
        float startDelay = 0.0f;
        MinMaxFloat startLifetime{1.0f};
        MinMaxFloat startSpeed{5.0f};
        MinMaxFloat startSize{1.0f};
        Color startColor = Color::white();
        float gravityModifier = 0.0f;
        ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
        int maxParticles = 1000;
        bool playOnAwake = true;
    } main;

    struct Burst {
        float time = 0;
        int count = 10;
    };
    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10.0f;
        float rateOverDistance = 0.0f; // per unit the emitter moves
        std::vector<Burst> bursts;
    } emission;

    struct ShapeModule {
        ParticleShape shape = ParticleShape::Cone;
        float angle = 25.0f; // cone half angle, degrees; emits along the object's forward
        float radius = 0.5f;
    } shape;

    struct ForceOverLifetimeModule {
        bool enabled = false;
        float x = 0, y = 0, z = 0; // acceleration
        ParticleSimulationSpace space = ParticleSimulationSpace::Local;
    } forceOverLifetime;

    struct ColorOverLifetimeModule {
        bool enabled = false;
        Color start = Color::white(), end = Color::white().WithAlpha(0); // multiplies the start colour
    } colorOverLifetime;

    struct SizeOverLifetimeModule {
        bool enabled = false;
        float start = 1, end = 1; // multiplies the start size
    } sizeOverLifetime;

    std::shared_ptr<Material> material; // null: soft white additive dots
    uint32_t randomSeed = 0;           // 0: from the object's name

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    void Emit(int count);
    // Moves the simulation on by `seconds` (LateUpdate does this each frame).
    void Simulate(float seconds);

    bool isPlaying() const { return playing_ && !paused_; }

    // The effect interface: the whole family, as Play() and Stop() do.
    void PlayEffect() override { Play(); }
    void StopEffect() override { Stop(); }
    void SetStartDelay(float seconds) override { main.startDelay = seconds; }
    bool IsEffectPlaying() const override { return isPlaying(); }
    bool isPaused() const { return paused_; }
    bool isStopped() const { return !playing_ && particles_.empty(); }
    bool isEmitting() const;
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    float time() const { return time_; }
    const std::vector<Particle>& particles() const { return particles_; }
    // Colour and size of a particle now, with the over-lifetime modules applied.
    Color ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

private:
    float Range(const MinMaxFloat& r) { return rng_.Range(r.min, r.max); }
    void SpawnOne();
    std::vector<ParticleSystem*> Family(bool withChildren);

    std::vector<Particle> particles_;
    bool playing_ = false, paused_ = false, started_ = false;
    float time_ = 0;        // since play, after the start delay
    float delayLeft_ = 0;
    float emitCarry_ = 0;   // fractional particles owed by the rate
    float distanceCarry_ = 0;
    size_t nextBurst_ = 0;
    bool havePrev_ = false;
    Vector3 prevPosition_;
    SeededStream rng_; // seeded in Awake: the system's seed, else its name
};

} // namespace drift
