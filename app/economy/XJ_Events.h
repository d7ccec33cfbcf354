#pragma once
#include <string>
#include <vector>

#include "app/economy/PF_BattlePassManager.h"
#include "app/economy/PF_MailManager.h"
#include "app/economy/PF_MissionManager.h"
#include "app/economy/PF_VisitLogs.h"
#include "backend/data/QV_Garage.h"
#include "platform/backend/WireMap.h"
#include "platform/json/JsonRecord.h"

// The audit-event sender: builds each economy event's body (keys in their written order,
// records by field name, enums as integers) and hands it to PF_Bridge::SendCustomEvent.
// Fire and forget: nothing waits for a send and nothing is retried. One lives in the
// application controller (GameController::bkEvents).
class XJ_Events {
public:
    using Body = drift::WireMap<drift::Json>;

    // What the race result event reads of the result dialog's argument.
    struct RaceResult {
        bool isWinner = false;   // the race report's winner flag
        int gettingExp = 0;      // experience the race gave
        int driftDistance = 0;   // metres drifted
        bool rewarded = true;    // the service paid the race reward
    };

    // "PlayerData" → FirstEnter_Player with the progress record; "Garage" → FirstEnter_Garage
    // with the stored garage; any other key sends nothing.
    void FirstEnterPlayerData(const std::string& key);
    void ChangeGarage(const PF_GarageManager::JobInfo& job);
    void ChangeAttned(const PF_AttendManager::JobInfo& job);
    void ChangeMail(const PF_MailManager::JobInfo& job);
    void ChangeShop(const PF_ShopManager::JobInfo& job);
    void ChangeMission(const PF_MissionManager::JobInfo& job);
    void ChangeBattlePass(const PF_BattlePassManager::JobInfo& job);
    void ResultRootBoxLog(const PF_LootBoxManager::JobInfo& job);
    void SendPlayerDataLog();
    void SendAdminCommand(const std::string& adminCommand);
    // Result_Race_Victory or Result_Race_Defeat with the gold, league-point and experience
    // texts and both recordings without their input events.
    void ResultRace(const RaceResult& result);

    // The bodies as sent (the senders above build them here).
    static Body ChangeGarageBody(const PF_GarageManager::JobInfo& job);
    static Body ChangeAttendBody(const PF_AttendManager::JobInfo& job);
    static Body ChangeMailBody(const PF_MailManager::JobInfo& job);
    static Body ChangeShopBody(const PF_ShopManager::JobInfo& job);
    static Body ChangeMissionBody(const PF_MissionManager::JobInfo& job);
    static Body ChangeBattlePassBody(const PF_BattlePassManager::JobInfo& job);
    static Body ResultLootBoxBody(const PF_LootBoxManager::JobInfo& job);
    static Body ResultRaceBody(const RaceResult& result);

    // Car id (first appearance order) → the summed parts counts of its grants (QV_Data::GetLBCount).
    static drift::Json GetCarList(const std::vector<QV_Car>& carList);
    // A float in the general number format: whole values without decimals ("420", "12.5").
    static std::string FormatGeneral(float value);
};

DRIFT_RECORD(PF_BattlePassManager::JobItem, index, productId, isGold, rewardType, carId, rewardAmount)
