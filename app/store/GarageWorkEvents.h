#pragma once
#include "app/overlay/GameplayChannels.h"
#include "app/util/KelConstants.h"
#include "backend/gameplay/PF_GamePlay.h"

// The end of a garage job (a part upgrade or an evolution) told to the garage scene: the car
// stops turning, and on success the upgrade shows on it.
inline void RaiseGarageWorkDone(bool succeeded) {
    using Types = PF_GamePlay::GameplayEventTypes;
    if (succeeded) {
        GarageChannel::RaiseGameplayEvent(Types::GarageStopRotateCar, KelConstants::GARAGE_EVENT_SUCCESS);
        GarageChannel::RaiseGameplayEvent(Types::GarageUpgradeCar, KelConstants::GARAGE_EVENT_SUCCESS);
    } else {
        GarageChannel::RaiseGameplayEvent(Types::GarageStopRotateCar, "Fail");
    }
}
