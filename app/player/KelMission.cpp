#include "app/player/KelMission.h"

#include "app/controller/GameController.h"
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
    record.missionList.clear();
    for (const auto& row : data_GameData::Loaded().missionInfoList) record.missionList.push_back(QV_MissionData{row.id, 0, 0, 0});
}
