#pragma once
#include <functional>
#include <string>

#include "backend/gameplay/XJ_ReservePacket.h"
#include "platform/backend/BackendModels.h"

// The validated saves of the progress record that follow a game event: plain, level-up,
// tutorial step and race record. Each writes through the one user-data writer (which asks the
// multi-device guard first); the callback gets the write's result and runs only when the
// write went through.
class QV_PlayerData_Controller {
public:
    using SaveCallback = std::function<void(const drift::UpdateUserDataResult&)>;

    // A record whose tutorial is 0 (cleared, or never loaded) is never written: for 0 the
    // notice "Notice/str_NetworkFail" (with 0) is shown and, 0.1 s of real time after it
    // closed, the game reloads from the login scene; the answer is false.
    static bool isValidPlayerData(int tutorial);
    // The plain save: guard, valid record, raceCount := RaceCount, the record as "PlayerData".
    // `failed` runs after a refusal (guard or invalid record) or a failed write.
    static void UpdatePlayerData(SaveCallback callback = nullptr, std::function<void()> failed = nullptr);
    // lastLevelUp := nowLevel, then the plain write; `failed` after an invalid record or a failed write.
    static void UpdatePlayerDataLevel(int nowLevel, SaveCallback callback = nullptr, std::function<void()> failed = nullptr);
    // tutorial := completedTutorial + 1; written unless in guest mode.
    static void UpdatePlayerDataTutorial(int completedTutorial, SaveCallback callback = nullptr);
    // The race save: RaceCount + 1, both reservation flags, then one write of the record and
    // the recording under the track's replay key (refused when the recording is too long).
    static void UpdatePlayerDataRecord(const XJ_RacingResultData& racingResultData, SaveCallback callback = nullptr);
    // The record with a given recording under `replayKey`.
    static void UpdatePlayerDataRecord(const std::string& replayKey, const std::string& replayData,
                                       SaveCallback callback = nullptr);
};
