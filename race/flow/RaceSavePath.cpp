#include "race/flow/RaceSavePath.h"

#include "app/player/QV_PlayerData_Controller.h"
#include "backend/bridge/PF_Client.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/reset/ProcessReset.h"

namespace {

// The game's own path: the player-data controller's race save (one write of the record and
// the recording), then the statistics write. Signed out it saves nothing.
class PlayerDataPath : public RaceSavePath {
public:
    bool IsSignedIn() const override { return PF_Client::Get().IsSignedIn(); }
    void UpdatePlayerDataRecord(const XJ_RacingResultData& result, std::function<void()> onSaved) override {
        if (!IsSignedIn()) return;
        QV_PlayerData_Controller::UpdatePlayerDataRecord(result, [onSaved](const drift::UpdateUserDataResult&) {
            if (onSaved) onSaved();
        });
    }
    void UpdateUserStatistics(const std::map<std::string, int>& statistics) override {
        if (!IsSignedIn()) return;
        PF_PlayerData::UpdateUserStatistics(statistics);
    }
};

std::shared_ptr<RaceSavePath>& Slot() {
    static std::shared_ptr<RaceSavePath> slot;
    return slot;
}

[[maybe_unused]] const bool resetRegistered =
    drift::ProcessReset::Add(drift::ResetOrder::Services, +[] { Slot().reset(); });

} // namespace

RaceSavePath& RaceSavePath::Current() {
    static PlayerDataPath game;
    auto& slot = Slot();
    return slot ? *slot : game;
}

void RaceSavePath::SetCurrent(std::shared_ptr<RaceSavePath> path) { Slot() = std::move(path); }
