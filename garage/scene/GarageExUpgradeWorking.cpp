/*
 * Plays the effects of work on a car: a timed routine sounds the wrench and puts pooled sparks
 * under the three roots, and an upgrade puts a glow under its parent. Every spawned effect gets a
 * routine of its own that hands it back to the pool, so the spark sequence never waits for a
 * despawn.
 */
#include "garage/scene/GarageExUpgradeWorking.h"

#include "app/audio/AudioManager.h"
#include "platform/pool/Pools.h"

using namespace drift;
using Sound = AudioManager::SoundName;

void GarageExUpgradeWorking::StartWorking() {
    if (_IESTartWorking.IsRunning()) StopRoutine(_IESTartWorking);
    _IESTartWorking = StartRoutine(IEStartWorking());
}

Routine GarageExUpgradeWorking::IEStartWorking() {
    // The wait after each spark; with the first 0.3 s the sparks come at 0.3, 0.7 and 1.4 s and
    // the routine ends at 1.5 s.
    static constexpr double waits[3] = {0.4, 0.7, 0.1};
    co_await Seconds(0.3);
    for (int k = 0; k < 3; ++k) {
        AudioManager::Instance()->PlaySound(Sound::AirWrench);
        if (_effectRoots[k]) {
            if (GameObject* spark = Pools::Spawn(PoolName, SparksName, &_effectRoots[k]->transform())) {
                spark->transform().SetLocalPosition({0, 0, 0});
                StartRoutine(DespawnAfter(Ref<GameObject>(spark), 1.0));
            }
        }
        co_await Seconds(waits[k]);
    }
}

void GarageExUpgradeWorking::OnUpgrade() {
    AudioManager::Instance()->PlaySound(Sound::GetItem);
    if (!_trObejct) return;
    if (GameObject* glow = Pools::Spawn(PoolName, GlowName, &_trObejct->transform())) {
        glow->transform().SetLocalPosition({0, 0, 0});
        glow->transform().SetLocalEulerAngles({-90, 0, 0});
        StartRoutine(DespawnAfter(Ref<GameObject>(glow), 2.0));
    }
}

Routine GarageExUpgradeWorking::DespawnAfter(Ref<GameObject> go, double seconds) {
    co_await Seconds(seconds);
    if (go) Pools::Despawn(go.Get());
}
