#pragma once
// A race save path over a real backend client that can fail a save on purpose
// (the service does not refuse one); the game's own path is the default.
#include <gtest/gtest.h>

#include "backend/player/PF_PlayerData.h"
#include "platform/backend/BackendClient.h"
#include "platform/json/JsonRecord.h"
#include "race/flow/RaceSavePath.h"

namespace racetest {

// `failNextSave` injects a failed save.
class LoopbackSavePath : public RaceSavePath {
public:
    explicit LoopbackSavePath(drift::BackendClient& c) : client(c) {}
    drift::BackendClient& client;
    bool failNextSave = false;
    int saves = 0, posts = 0;

    bool IsSignedIn() const override { return client.IsSignedIn(); }
    void UpdatePlayerDataRecord(const XJ_RacingResultData& result, std::function<void()> onSaved) override {
        ++saves;
        if (failNextSave) {
            failNextSave = false;
            return;
        }
        drift::UpdateUserDataRequest request;
        request.Data = drift::WireMap<std::string>{
            {"PlayerData", drift::DumpJson(drift::ToJson(PF_PlayerData::PlayerData))},
            {result.replayKey, drift::DumpJson(drift::ToJson(*result.myRecordindData))}};
        request.Permission = "Public";
        client.UpdateUserData(request, [onSaved](const drift::UpdateUserDataResult&) { onSaved(); },
                              [](const drift::BackendError& e) { ADD_FAILURE() << e.GenerateErrorReport(); });
    }
    void UpdateUserStatistics(const std::map<std::string, int>& statistics) override {
        ++posts;
        drift::UpdatePlayerStatisticsRequest request;
        for (const auto& [name, value] : statistics) request.Statistics.push_back({name, value, std::nullopt});
        client.UpdatePlayerStatistics(request, [statistics](const drift::UpdatePlayerStatisticsResult&) {
            for (const auto& [n, v] : statistics) PF_PlayerData::statistics[n] = v;
        }, [](const drift::BackendError& e) { ADD_FAILURE() << e.GenerateErrorReport(); });
    }
};

} // namespace racetest
