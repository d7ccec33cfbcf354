#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "backend/data/QV_CarSpecData.h"
#include "backend/data/QV_CarStats.h"
#include "backend/data/QV_GameContents.h"
#include "backend/data/QV_Garage.h"
#include "backend/data/QV_MailBox.h"
#include "backend/data/QV_MailInfo.h"
#include "backend/data/QV_O_CarSpecData.h"
#include "backend/data/QV_PlayerData.h"
#include "backend/data/QV_ShopItem.h"
#include "backend/data/QV_SpinData.h"
#include "backend/data/UB_TrackInfo.h"
#include "platform/backend/BackendModels.h"

// The process-wide store of everything loaded: the player's identity, progress
// record, garage, mailbox, balances, inventory and statistics (the account load
// and the saves fill them) and the title-data records (PF_GameData's title-data
// load). Created on first use with every record at its built-in default and never
// replaced; loads replace single slots, logout clears the player side in place.
// Read through the facades PF_PlayerData and PF_GameData.
class QV_Data {
public:
    static constexpr float NITRO_GAUGE_MAX = 1000.0f;   // a full nitro gauge, the cost of one boost

    static QV_Data& instance();

    std::string playerId;
    bool isNewlyCreated = false;
    std::string nationflag;
    std::string displayName;
    std::string playerCarId;
    int raceCount = 0;
    std::optional<drift::UserAccountInfo> accountInfo;
    QV_PlayerData playerData;
    QV_O_Garage garage;
    QV_Garage storedGarage;
    std::vector<QV_StoredDataInfo> storedDataList;   // not used by any operation
    std::vector<QV_Mail> mailList;                   // not used by any operation
    std::map<std::string, int> virtualCurrency;
    std::vector<drift::ItemInstance> playerInventory;
    std::map<std::string, int> userStatistics;
    QV_GameContents gameContents;
    QV_O_CarSpecData carSpecs;
    std::vector<QV_CarStats> carStatsList;
    std::vector<UB_TrackInfo> trackInfoList;
    QV_O_SpinData spinDatas;
    QV_O_ViewSpinData viewSpinData;
    std::vector<QV_MailInfo> mailInfoList;
    QV_ShopItem shopItem;
    QV_MailBox mailBox;
    QV_AttendationData attendationData;              // not used (the live copy is in playerData)
    QV_ShopData shopData;                            // not used (the live copy is in playerData)

    // Gold for finishing a race: 0 in guest mode or a Rally race; else the
    // victory or the defeat reward of "GameContents".
    int GetRewardRaceGold(bool isWin) const;
    // DriftToGold × distance; 0 in guest mode or a Rally race.
    float GetDriftGold(float driftDistance) const;
    // The parts count of a loot-box quantity id (the last matching row; 5 when none).
    int GetLBCount(int quantityId) const;
    // The quantity id of a parts count (the last matching row; 0 when none).
    int GetLBQuantityId(int partsCount) const;
    // A uniformly random quantity index in [0, LBIndex).
    int GetLBGrant() const;

    // Every slot back to its default (test reset; the store itself stays).
    static void ResetStatics();
};
