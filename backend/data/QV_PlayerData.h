#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "backend/data/QV_MissionData.h"
#include "backend/data/SharedEnums.h"
#include "platform/json/JsonRecord.h"

struct QV_DriftShopItem;
struct data_BattlePassData;

// The selected car's summary inside the progress record, read by other players' clients.
struct QV_PlayerCarData {
    std::string Id = "car_033";
    int TS = 1;   // speed level
    int AC = 0;   // acceleration level
    int CH = 0;   // charge level
    int NT = 0;   // nitro-tank level
};
DRIFT_RECORD(QV_PlayerCarData, Id, TS, AC, CH, NT)

// League season progress: the season id (yyyymm, as title data names it) and the best tier in it.
struct QV_O_SeasonData {
    int seasonDate = 0;
    int maxTier = 1;
    void Reset(int curSeasonDate) {
        seasonDate = curSeasonDate;
        maxTier = 1;
    }
};
DRIFT_RECORD(QV_O_SeasonData, seasonDate, maxTier)

// The last time-reward claim: day of the year and time slot.
struct QV_O_TimeReward {
    int dayCount = 0;
    int timeCount = 0;
    void Clear() { dayCount = timeCount = 0; }
};
DRIFT_RECORD(QV_O_TimeReward, dayCount, timeCount)

// A timed entitlement or flag ("PlatformEvent", "<product>_Notify").
struct QV_StoredDataInfo {
    std::string Id;
    std::int64_t EndDate = 0;    // ticks at which it expires
    std::int64_t ExtraData = 0;  // ticks at which it was made
    // Id, and the backend date now plus addDay days / now.
    void NewData(const std::string& id, int addDay);
};
DRIFT_RECORD(QV_StoredDataInfo, Id, EndDate, ExtraData)

// Shop state: the hot deal on show, today's buy counts, one-time products bought.
struct QV_ShopData {
    static constexpr std::int64_t HOT_DEAL_TICKS = 288'000'000'000;   // 8 hours

    int displayHotDealIndex = 0;
    std::int64_t displayHotDealTicks = 0;
    std::map<std::string, int> buyCount;
    std::vector<std::string> purchasedItem;

    void Clear();
    QV_ShopData Clone() const { return *this; }
    bool FindPurchasedItemById(const std::string& id) const;
    bool RemovePurchasedItem(const std::string& id);
    int FindBuyCountById(const std::string& id) const;
    void AddBuyCount(const std::string& id);
    static const QV_DriftShopItem* FindDriftShopItem(const std::vector<QV_DriftShopItem>& items, int position);
    // The hot-deal rotation over the catalog's bundles of `category` not yet
    // bought: calls back with the deal to show (nothing for another category than
    // Hotdeal). A new or replaced deal is saved first (the busy progress save) and
    // called back only when that save succeeds.
    void InitDisplayContent(GameEnums::ProductCategory category, const std::function<void(const QV_DriftShopItem*)>& callback);
};
DRIFT_RECORD(QV_ShopData, displayHotDealIndex, displayHotDealTicks, buyCount, purchasedItem)

// Claimed tiers of one pass: bit i of a track is tier i of the pass's tiers sorted by condition.
struct BattlePassReceiveRewardData {
    std::string id;       // pass product id
    int rewardGold = 0;
    int rewardFree = 0;
};
DRIFT_RECORD(BattlePassReceiveRewardData, id, rewardGold, rewardFree)

// Battle-pass state: the month of the last reset (its ticks), both point counters, claimed tiers.
struct QV_BattlePassData {
    std::int64_t ticks = 0;
    int LPPoint = 0;
    int WPPoint = 0;
    std::vector<BattlePassReceiveRewardData> dataList;

    void Clear();
    void DeepCopy(const QV_BattlePassData& src) { *this = src; }
    QV_BattlePassData Clone() const { return *this; }
    BattlePassReceiveRewardData* Find(const std::string& id);
    BattlePassReceiveRewardData* Find(int month, const std::string& id) { (void)month; return Find(id); }
    void Remove(const std::string& id);
    void AddBattlePassReceiveRewardData(const BattlePassReceiveRewardData& entry) { dataList.push_back(entry); }
    int GetPoint(int type) const { return type == 0 ? LPPoint : WPPoint; }
    // Whether the backend date lies in another year or month than `ticks` (0 always does).
    bool CheckBattlePassDate() const;
};
DRIFT_RECORD(QV_BattlePassData, ticks, LPPoint, WPPoint, dataList)

// Attendance calendars.
struct QV_AttendationData {
    int mainAttendCount = 0;
    int subAttendCount = 0;
    int LevelUpAttend = 0;
    int lastMainAttendDay = 0;
    int lastsubAttendDay = 0;
    int lastTierAttendDay = 0;
    void Clear() { *this = QV_AttendationData{}; }
    QV_AttendationData Clone() const { return *this; }
};
DRIFT_RECORD(QV_AttendationData, mainAttendCount, subAttendCount, LevelUpAttend, lastMainAttendDay, lastsubAttendDay,
             lastTierAttendDay)

// The stored fields of the progress record, in their stored order.
struct QV_PlayerDataFields {
    enum class RacerType : int { User = 0, OfficialAI = 1, NoneOfficialAI = 2 };
    enum class RaceGrade : int { None = 0, Novice = 1, Pro = 2, Master = 3 };

    int tutorial = 0;          // main tutorial step; 1000 = finished; 0 = a corrupt record
    int _tutorialSub = 0;      // tutorial sub-step (also written as "tutorialSub")
    int racerType = 0;
    int raceWin = 0;
    int raceCount = 0;
    int raceGrade = 0;
    int exp = 0;
    int lastLevelUp = 0;
    int version = 0;
    int master = 0;
    int pro = 0;
    int novice = 0;
    int oldPosition = 0;
    int trophyTimeStamp = 0;
    int missionTimeStamp = 0;
    std::vector<int> playRecord;
    QV_PlayerCarData playerCarData;
    QV_O_SeasonData seasonData;
    QV_O_TimeReward timeReward;
    std::vector<QV_MissionData> missionList;
    std::vector<QV_StoredDataInfo> storedData;
    QV_ShopData shopData;
    QV_BattlePassData battlePassData;
    QV_AttendationData attendationData;
};
DRIFT_RECORD(QV_PlayerDataFields, tutorial, _tutorialSub, racerType, raceWin, raceCount, raceGrade, exp, lastLevelUp,
             version, master, pro, novice, oldPosition, trophyTimeStamp, missionTimeStamp, playRecord, playerCarData,
             seasonData, timeReward, missionList, storedData, shopData, battlePassData, attendationData)

// The player's saved progress, user data "PlayerData" (public: other players read
// its car summary). Written whole; the sub-step is written twice, "_tutorialSub"
// and right after it "tutorialSub", as other clients and server functions expect.
struct QV_PlayerData : QV_PlayerDataFields {
    int tutorialSub() const { return _tutorialSub; }
    void tutorialSub(int value) { _tutorialSub = value; }

    // Logout: every counter to 0, lists emptied, season and time reward reset,
    // shop, pass and attendance cleared; the car summary stays.
    void Clear();
    QV_MissionData* FindMissionData(int id);
    std::vector<QV_MissionData> DeepCopyMissionData() const { return missionList; }
    void DeepCopyMissionData(const std::vector<QV_MissionData>& src) { missionList = src; }
    QV_StoredDataInfo* FindStoredDataById(const std::string& id);
    void AddStoredData(const QV_StoredDataInfo& entry) { storedData.push_back(entry); }
    void RemoveStoredData(const std::string& id);

    // Daily reset pieces, in the order the new-day reset calls them.
    bool ResetMission();
    bool ResetShopData();
    // Removes every entry whose EndDate is earlier than the backend time now.
    bool ResetStoredData();
    bool ResetBattlePassData();
    bool ResetBattlePassData(const std::vector<const data_BattlePassData*>& battlePassDataList);
    // At the first check of a new month: new claim records for the passes, both counters 0.
    bool CheckBattlePass(const std::vector<const data_BattlePassData*>& battlePassDataList);
    bool ResetSeasonData();
    // Whether a tier of the pass can be claimed now (badge of the pass buttons).
    bool CheckNoticeBattlePass(int battlePassType, const QV_BattlePassData& battlePassData) const;
};

namespace drift {
template <>
struct JsonCodec<QV_PlayerData> {
    static bool Read(const Json& value, QV_PlayerData& out, JsonReadContext& ctx);
    static Json Write(const QV_PlayerData& value);
};
} // namespace drift

// One-time flags kept as bits of the progress record's playRecord: flag k is bit
// k mod 32 of word k div 32, three words.
class PF_PlayRecord {
public:
    enum class CheckKey : int { Reward_AR_Mail = 0, Max = 1 };
    static constexpr int CONST_LIST_SIZE = 3;

    static PF_PlayRecord& instance();
    // False while the list is empty.
    bool CheckPlayRecord(CheckKey checkKey) const;
    // Pads the list to three words, then sets the flag; the caller saves.
    void SetPlayRecord(CheckKey checkKey);
};
