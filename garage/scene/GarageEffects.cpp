/*
 * Registers two particle templates with the pool that GarageExUpgradeWorking names, each as a
 * builder function that fills an empty root. Both builders take their shared settings from Base
 * and then set their own timing, size and shape. Base also attaches a component that restarts the
 * particles on each enable, so a reused object doesn't carry on with a half-finished effect.
 */
#include "garage/scene/GarageEffects.h"

#include "garage/scene/GarageExUpgradeWorking.h"
#include "platform/pool/Pools.h"
#include "platform/scene3d/Material.h"
#include "platform/scene3d/ParticleSystem.h"

using namespace drift;

namespace {
// Restarts the object's particles each time it is enabled (a pooled spawn).
class ReplayOnEnable : public Component {
public:
    void OnEnable() override {
        if (auto* p = gameObject()->GetComponent<ParticleSystem>()) {
            // Clears what is left from the previous use, so Play begins with no old particles.
            p->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
            p->Play();
        }
    }
};

ParticleSystem* Base(GameObject& root, Color color, MaterialBlend blend) {
    auto* p = root.AddComponent<ParticleSystem>();
    p->main.loop = false;
    p->main.playOnAwake = true;
    p->main.startColor = color;
    p->main.simulationSpace = ParticleSimulationSpace::World;
    p->main.maxParticles = 120;
    p->colorOverLifetime.enabled = true;
    p->material = Material::Create(Color::white(), MaterialShading::Unlit, blend);
    root.AddComponent<ReplayOnEnable>();
    return p;
}

void BuildSparks(GameObject& root) {
    ParticleSystem* p = Base(root, Color(1, 0.65f, 0.2f, 1), MaterialBlend::Additive);
    p->main.duration = 0.6f;
    p->main.startLifetime = {0.25f, 0.5f};
    p->main.startSpeed = {2.5f, 5.0f};
    p->main.startSize = {0.06f, 0.14f};
    p->main.gravityModifier = 1.2f;
    p->emission.rateOverTime = 0;
    // With a rate of 0 the bursts are the whole output: 30 at the start and 20 at 0.2 s, 50 in all
    // and under the cap of 120.
    p->emission.bursts = {{0.0f, 30}, {0.2f, 20}};
    p->shape.shape = ParticleShape::Sphere;
    p->shape.radius = 0.1f;
}

void BuildGlow(GameObject& root) {
    ParticleSystem* p = Base(root, Color(0.3f, 0.6f, 1, 0.8f), MaterialBlend::Additive);
    p->main.duration = 1.2f;
    p->main.startLifetime = {0.8f, 1.2f};
    p->main.startSpeed = {0.8f, 1.6f};
    p->main.startSize = {0.4f, 0.9f};
    // 40 a second over 1.2 s gives about 48 particles, also below the cap.
    p->emission.rateOverTime = 40;
    // The glow's object is turned -90 degrees about x, so the cone rises.
    p->shape.shape = ParticleShape::Cone;
    p->shape.angle = 15;
    p->shape.radius = 1.6f;
}
} // namespace

void GarageEffects::RegisterTemplates() {
    ObjectPool* pool = Pools::Create(GarageExUpgradeWorking::PoolName);
    // Because HasItem is tested first, a second call adds nothing and a name keeps the builder it
    // was first given.
    if (!pool->HasItem(GarageExUpgradeWorking::SparksName)) pool->AddItem(GarageExUpgradeWorking::SparksName, &BuildSparks);
    if (!pool->HasItem(GarageExUpgradeWorking::GlowName)) pool->AddItem(GarageExUpgradeWorking::GlowName, &BuildGlow);
}
