#include "backend/player/PF_PlayerData.h"

#include "platform/reset/ProcessReset.h"

int PF_PlayerData::PreviousRecord(const std::string& trackKey) {
    auto it = statistics.find(trackKey);
    return it == statistics.end() ? 0 : it->second;
}

bool PF_PlayerData::CheckLoginTracker() { return loginTrackerState == LoginTrackerState::Valid; }

void PF_PlayerData::UpdateLoginTracker(bool /*showMessage*/, const std::function<void()>& callback) {
    if (PlayerData.tutorial < 1000 || loginTrackerState == LoginTrackerState::Valid) {
        if (callback) callback();
    }
}

void PF_PlayerData::ResetStatics() {
    AccountInfo = AccountInfoData{};
    isOffLineMode = false;
    loginTrackerState = LoginTrackerState::Valid;
}

[[maybe_unused]] const bool resetRegistered = drift::ProcessReset::Add(drift::ResetOrder::Services, &PF_PlayerData::ResetStatics);
