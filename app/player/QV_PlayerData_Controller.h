#pragma once
#include <functional>

#include "platform/backend/BackendModels.h"

// The validated saves of the progress record that follow a game event. So far the check
// and the plain save; the level, tutorial and race saves join here.
class QV_PlayerData_Controller {
public:
    // A record whose tutorial is 0 (cleared, or never loaded) is never written: for 0 the
    // notice "Notice/str_NetworkFail" is shown and the answer is false.
    static bool isValidPlayerData(int tutorial);
    // The plain save: guard (a refusal sends nothing), valid record, raceCount := RaceCount,
    // the record's JSON as "PlayerData" without a recording; the callback gets the result.
    // `failed` runs after a refusal (guard or invalid record) or a failed write.
    static void UpdatePlayerData(std::function<void(const drift::UpdateUserDataResult&)> callback = nullptr,
                                 std::function<void()> failed = nullptr);
};
