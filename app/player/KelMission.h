#pragma once
#include <functional>

#include "backend/data/data_GameData.h"
#include "platform/backend/BackendModels.h"

// The missions dialog's static operations, kept below the lobby so the account layer's
// new-day checks can build the default mission list: the target look-up (which the
// progress record's mission sort reads too) and the default list.
class KelMission {
public:
    // The mission's target value (`qualify` of its row); 1000 without a row.
    static int GetMissionQualify(int id) { return data_MissionInfo::GetQualify(id); }
    // Claimed missions of the mission manager's working list; without allMission, mission 1
    // (the all-missions mission) is not counted.
    static int GetMissionCompeltedCount(bool allMission);
    // The same count over the stored list of the progress record.
    static int GetMissionCompeltedCount_PlayerData(bool allMission);
    // Tutorial 1000, the mission stamp := the rally day, one fresh entry per mission row of
    // the data table, then the plain save; the callback receives the save's result.
    static void MakeDefaultMission(std::function<void(const drift::UpdateUserDataResult&)> callback = nullptr);
    // The same list without the save, for a caller whose own save follows at once (two writes
    // of the record in flight could land in either order and lose the later change).
    static void MakeDefaultMissionList();
};
