/*
 * Ages, moves and spawns particles on the CPU. Play, Stop and Pause mostly set flags and counters,
 * for this system alone or its whole family, and Simulate acts on them once LateUpdate hands it
 * the frame time. Each step moves and removes old particles first, then uses up the start delay,
 * then emits by rate, by distance moved and by burst, all through SpawnOne. Whatever reads the
 * particles gets their current look from ColorOf and SizeOf, which work it out from age and store
 * nothing.
 */
#include "platform/scene3d/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/random/NameHash.h"

namespace drift {

// With no seed set, two systems on objects of the same name draw the same random sequence.
void ParticleSystem::Awake() { rng_.Seed(randomSeed != 0 ? randomSeed : NameHash(gameObject()->name())); }

void ParticleSystem::Start() {
    // Play and Stop both set started_, so a call made before Start wins over play-on-awake.
    if (main.playOnAwake && !started_) Play(false);
}

std::vector<ParticleSystem*> ParticleSystem::Family(bool withChildren) {
    if (!withChildren) return {this};
    return gameObject()->GetComponentsInChildren<ParticleSystem>(true);
}

void ParticleSystem::Play(bool withChildren) {
    for (ParticleSystem* p : Family(withChildren)) {
        p->started_ = true;
        // Resuming from a pause skips the resets below, so time, delay and carries go on where
        // they were.
        if (p->paused_) {
            p->paused_ = false;
            continue;
        }
        if (p->playing_) continue;
        p->playing_ = true;
        p->time_ = 0;
        p->delayLeft_ = p->main.startDelay;
        p->emitCarry_ = 0;
        p->distanceCarry_ = 0;
        p->nextBurst_ = 0;
        p->havePrev_ = false;
    }
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
    for (ParticleSystem* p : Family(withChildren)) {
        p->started_ = true; // a stop before the first frame also cancels play-on-awake
        p->playing_ = false;
        // Simulate does nothing while paused, so the flag must go or the remaining particles would
        // freeze instead of fading out.
        p->paused_ = false;
        if (behavior == ParticleStopBehavior::StopEmittingAndClear) p->particles_.clear();
    }
}

void ParticleSystem::Pause(bool withChildren) {
    for (ParticleSystem* p : Family(withChildren))
        if (p->playing_) p->paused_ = true;
}

void ParticleSystem::Clear(bool withChildren) {
    for (ParticleSystem* p : Family(withChildren)) p->particles_.clear();
}

bool ParticleSystem::isEmitting() const {
    return playing_ && !paused_ && emission.enabled && delayLeft_ <= 0 && (main.loop || time_ < main.duration);
}

void ParticleSystem::SpawnOne() {
    // At the cap the particle is dropped, not postponed: Simulate has already taken it off the
    // carry.
    if (static_cast<int>(particles_.size()) >= main.maxParticles) return;
    Particle p;
    Vector3 dir{0, 0, 1}, offset;
    switch (shape.shape) {
    case ParticleShape::Point:
        dir = Vector3{rng_.Unit() * 2 - 1, rng_.Unit() * 2 - 1, rng_.Unit() * 2 - 1}.Normalized();
        break;
    case ParticleShape::Sphere:
        dir = Vector3{rng_.Unit() * 2 - 1, rng_.Unit() * 2 - 1, rng_.Unit() * 2 - 1}.Normalized();
        offset = dir * (shape.radius * rng_.Unit());
        break;
    case ParticleShape::Cone: {
        // The square root spreads points evenly over the disc instead of crowding its middle. The
        // same a and r set both direction and offset, so outer particles lean out most: at 25
        // degrees and r = 1 the spread is about 0.47 sideways per unit forward.
        float a = rng_.Unit() * 2 * Mathf::PI, r = std::sqrt(rng_.Unit());
        float spread = std::tan(shape.angle * Mathf::Deg2Rad);
        dir = Vector3{std::cos(a) * r * spread, std::sin(a) * r * spread, 1}.Normalized();
        offset = Vector3{std::cos(a) * r * shape.radius, std::sin(a) * r * shape.radius, 0};
        break;
    }
    }
    p.velocity = dir * Range(main.startSpeed);
    p.position = offset;
    if (main.simulationSpace == ParticleSimulationSpace::World) {
        Transform& t = transform();
        p.position = t.TransformPoint(offset);
        // Only the rotation is applied, so the object's scale moves the spawn point but leaves the
        // speed alone.
        p.velocity = t.rotation() * p.velocity;
    }
    // The floor keeps age / lifetime in ColorOf and SizeOf from dividing by zero.
    p.lifetime = std::max(0.001f, Range(main.startLifetime));
    p.size = Range(main.startSize);
    p.color = main.startColor;
    particles_.push_back(p);
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) SpawnOne();
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    if (!colorOverLifetime.enabled) return p.color;
    Color k = Color::Lerp(colorOverLifetime.start, colorOverLifetime.end, p.age / p.lifetime);
    return {p.color.r * k.r, p.color.g * k.g, p.color.b * k.b, p.color.a * k.a};
}

float ParticleSystem::SizeOf(const Particle& p) const {
    if (!sizeOverLifetime.enabled) return p.size;
    return p.size * Mathf::Lerp(sizeOverLifetime.start, sizeOverLifetime.end, p.age / p.lifetime);
}

void ParticleSystem::Simulate(float dt) {
    if (paused_ || dt <= 0) return;
    // Age and move what exists.
    Vector3 force{forceOverLifetime.x, forceOverLifetime.y, forceOverLifetime.z};
    bool worldSim = main.simulationSpace == ParticleSimulationSpace::World;
    // True only when the force and the particles use different spaces, so the force is turned just
    // when it must be.
    if (forceOverLifetime.enabled && (forceOverLifetime.space == ParticleSimulationSpace::Local) == worldSim)
        force = worldSim ? transform().rotation() * force : transform().rotation().Inverse() * force;
    Vector3 gravity{0, -9.81f * main.gravityModifier, 0};
    if (!worldSim) gravity = transform().rotation().Inverse() * gravity;
    for (auto& p : particles_) {
        p.age += dt;
        if (forceOverLifetime.enabled) p.velocity += force * dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    // Removal comes before emission, so the dead free their places under maxParticles and new
    // particles start at age 0.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (!playing_) return;
    if (delayLeft_ > 0) {
        delayLeft_ -= dt;
        if (delayLeft_ > 0) return;
        // The part of the step left after the delay still emits: 0.010 s of delay and a 0.016 s
        // step leave 0.006 s.
        dt = -delayLeft_;
        delayLeft_ = 0;
    }
    float before = time_;
    time_ += dt;
    // A one-shot system stops earning rate particles at its duration: from 4.99 to 5.006 with a
    // duration of 5, only 0.01 s counts.
    float activeEnd = main.loop ? time_ : std::min(time_, main.duration);
    if (emission.enabled) {
        float span = std::max(0.0f, activeEnd - before);
        emitCarry_ += emission.rateOverTime * span;
        // Whole particles are emitted and the fraction is kept. At 10 per second and 0.016 s steps
        // each step adds 0.16, so the seventh reaches 1.12, emits one and carries 0.12.
        int n = static_cast<int>(emitCarry_);
        emitCarry_ -= static_cast<float>(n);
        Emit(n);
        Vector3 pos = transform().position();
        if (emission.rateOverDistance > 0 && havePrev_) {
            distanceCarry_ += Vector3::Distance(pos, prevPosition_) * emission.rateOverDistance;
            int m = static_cast<int>(distanceCarry_);
            distanceCarry_ -= static_cast<float>(m);
            Emit(m);
        }
        prevPosition_ = pos;
        havePrev_ = true;
        // Bursts at their time within each cycle.
        float cycle = main.duration > 0 ? main.duration : 1;
        // A looping step can wrap: with a cycle of 5, going from 4.99 to 5.006 becomes 4.99 to
        // 0.006, and the test below then takes bursts at either end. The start is included and the
        // end is not, so a burst at 0 fires on the first step.
        float localBefore = main.loop ? std::fmod(before, cycle) : before;
        float localNow = main.loop ? std::fmod(time_, cycle) : time_;
        for (const Burst& b : emission.bursts) {
            bool crossed = localNow >= localBefore ? (b.time >= localBefore && b.time < localNow)
                                                   : (b.time >= localBefore || b.time < localNow);
            if (crossed && (main.loop || b.time <= main.duration)) Emit(b.count);
        }
    }
    if (!main.loop && time_ >= main.duration) {
        // Finished emitting: the system stops once its last particle is gone.
        if (particles_.empty()) playing_ = false;
    }
}

void ParticleSystem::LateUpdate() { Simulate(Time::deltaTime()); }

} // namespace drift
