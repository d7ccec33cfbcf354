#pragma once
#include <array>

#include "platform/core/Core.h"

// The spark sequence while a car is worked on (three sparks from "AutoShop_SparksSource" under
// the three roots, 1.5 s of scaled time) and the upgrade glow ("FX_BlueBuff" under the glow
// parent). Both effects come from the pool "GarageUI"; a missing template spawns nothing.
class GarageExUpgradeWorking : public drift::Component {
public:
    static constexpr const char* PoolName = "GarageUI";
    static constexpr const char* SparksName = "AutoShop_SparksSource";
    static constexpr const char* GlowName = "FX_BlueBuff";

    std::array<drift::Ref<drift::GameObject>, 3> _effectRoots;
    drift::Ref<drift::GameObject> _trObejct;
    drift::RoutineHandle _IESTartWorking;

    // Restarts the spark sequence.
    void StartWorking();
    // The glow: "GetItem", the glow at local rotation (-90, 0, 0), returned after 2 s.
    void OnUpgrade();

private:
    drift::Routine IEStartWorking();
    drift::Routine DespawnAfter(drift::Ref<drift::GameObject> go, double seconds);
};
