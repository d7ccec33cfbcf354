/*
 * Fills the progress record with a default mission list and counts claimed missions, with one
 * counting rule shared by the manager's working list and the record's stored list.
 */
#include "app/player/KelMission.h"

#include "app/controller/GameController.h"
#include "app/economy/PF_MissionManager.h"
#include "app/player/QV_PlayerData_Controller.h"
#include "backend/player/PF_PlayerData.h"

void KelMission::MakeDefaultMission(std::function<void(const drift::UpdateUserDataResult&)> callback) {
    MakeDefaultMissionList();
    QV_PlayerData_Controller::UpdatePlayerData(std::move(callback));
}

void KelMission::MakeDefaultMissionList() {
    QV_PlayerData& record = PF_PlayerData::PlayerData;
    record.tutorial = 1000;
    record.missionTimeStamp = GameController::Instance()->RallyNumber();
    // Clearing first keeps a repeated call from appending a second set of rows.
    record.missionList.clear();
    for (const auto& row : data_GameData::Loaded().missionInfoList) record.missionList.push_back(QV_MissionData{row.id, 0, 0, 0});
}

namespace {
// With missions 1, 2 and 5 claimed, the count is 3 with allMission and 2 without it.
int Claimed(const std::vector<QV_MissionData>& list, bool allMission) {
    int n = 0;
    for (const auto& m : list)
        if (m.receivedMission != 0 && (allMission || m.id != 1)) ++n;
    return n;
}
} // namespace

int KelMission::GetMissionCompeltedCount(bool allMission) {
    return Claimed(PF_PlayerData::missionManager.missionDataList(), allMission);
}

int KelMission::GetMissionCompeltedCount_PlayerData(bool allMission) {
    return Claimed(PF_PlayerData::PlayerData.missionList, allMission);
}
