#pragma once
#include <climits>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "backend/data/QV_Data.h"
#include "backend/data/QV_DriftShopItem.h"
#include "backend/data/QV_WhiteListData.h"
#include "platform/backend/BackendModels.h"

// A car's name, alias and rarity from the data table.
struct CarInfo {
    std::string name;
    std::string alias;
    std::string rarity;
};

// The static facade over the configuration side of the data store: the
// title-data load into QV_Data's slots, the catalog "Garage" with the drift-shop
// bundles, title news, the white list, another player's car, small look-ups, and
// the league leaderboard cache with the competitor pick. Hands out the live
// records; a reload replaces what later readers get. Main thread only.
class PF_GameData {
public:
    using Entry = drift::PlayerLeaderboardEntry;

    // ---- title-data records (live slots of QV_Data) ----
    static inline QV_GameContents& GameContents = QV_Data::instance().gameContents;
    static inline QV_O_CarSpecData& CarSpecs = QV_Data::instance().carSpecs;
    static inline std::vector<QV_CarStats>& CarStatsList = QV_Data::instance().carStatsList;
    static inline std::vector<UB_TrackInfo>& TrackInfoList = QV_Data::instance().trackInfoList;
    static inline QV_O_SpinData& SpinDatas = QV_Data::instance().spinDatas;
    static inline QV_O_ViewSpinData& viewSpinData = QV_Data::instance().viewSpinData;
    static inline std::vector<QV_MailInfo>& MailInfoList = QV_Data::instance().mailInfoList;
    static inline QV_ShopItem& ShopItem = QV_Data::instance().shopItem;
    // The car's "CarStats" row, or none.
    static std::optional<QV_CarStats> FindCarStats(const std::string& carId);
    // The title-data track row with that id, or null.
    static const UB_TrackInfo* FindTrackInfo(int id);

    static inline std::vector<drift::TitleNewsItem> TitleNewsItemList;
    static inline std::vector<QV_DriftShopItem> bundleCataogItems;
    static inline std::map<std::string, drift::CatalogItem> catalogItems;

    // Loads the seven title-data keys into their slots (GameContents, CarStats,
    // TrackInfo, MailInfo, ShopItem, CarSpec, SpinData, then the odds), raises
    // "Title Data Loaded", calls back, then raises the loading step.
    static void GetTitleData(const std::function<void()>& callback = nullptr);
    static void GetTitleData(const std::vector<std::string>& keys, const std::function<void()>& callback);
    // The seven keys, unparsed.
    static void WriteTitleData(const std::function<void(const drift::GetTitleDataResult&)>& callback);
    // Catalog "Garage" into catalogItems and bundleCataogItems.
    static void GetCatalogInfo();
    static const drift::CatalogItem* GetCatalogItem(const std::string& itemId);
    static const drift::CatalogItem* GetCatalogItemById(const std::string& itemId);
    static bool IsContainer(const std::string& itemId);
    // The car's gem value: its catalog price when the first listed price is "GM"; else 0.
    static int GetQuantity(const std::string& carId);
    // Whether the owned car is at the top star or the parts (plus the extra) reach the rest.
    static bool CheckMaxStar(const std::string& carId, int additionalParts);
    // Up to 15 news items; an empty answer keeps the old list.
    static void GetTitleNews();
    // Title data "WiteList"; never calls back when the key is absent.
    static void GetWhiteList(const std::function<void(const std::optional<QV_WhiteListData>&)>& onResult);
    // Another player's selected car from their "PlayerData"; nothing when absent or unreadable.
    static void GetOtherCarInfoData(const std::string& playFabId, const std::function<void(const QV_PlayerCarData&)>& result);
    static std::optional<CarInfo> FindCarInfo(const std::string& carId);
    static std::optional<std::string> FindCarName(const std::string& carId);
    static std::optional<std::string> FindCarAlias(const std::string& carId);
    static std::optional<std::string> FindCarRarity(const std::string& carId);
    static void GetServerTime(const std::function<void(std::int64_t ticks)>& callback);
    // Logout: forgets the rival, clears the leaderboard cache, the catalog, bundles and news.
    static void ResetData();

    // ---- leaderboard cache and competitor pick ----
    static inline int _myPosition = INT_MAX;
    static inline int _positionTopPlayer = INT_MAX;
    static inline int _positionBottomPlayer = INT_MAX;
    static inline std::string _competitorPlayFabId;
    static inline bool allLeaderBoardDone = false;
    static inline std::vector<Entry> totalLeaderboard;
    static inline std::vector<Entry> friendsLB;

    static inline int& myPosition = _myPosition;
    static inline int& positionTopPlayer = _positionTopPlayer;
    static inline int& positionBottomPlayer = _positionBottomPlayer;
    static std::vector<Entry>& LeaderBoard() { return totalLeaderboard; }

    static void LeaderBoardReset() { totalLeaderboard.clear(); }
    // Up to 30 entries around the player, appended to the cache.
    static void GetLeaderboardAroundPlayer(const std::string& statisticName, const std::function<void()>& callback);
    // A page from `start` of max(end − start, 20) entries merged in front of the cache;
    // calls back (page count, position of the last entry when more than one, else start).
    static void GetTotalLeaderboard(const std::string& statisticName, int start, int end,
                                    const std::function<void(int, int)>& callback);
    static void MergeWithoutDuplicate(const std::vector<Entry>& page, const drift::GetLeaderboardRequest& request);
    static void SetLeaderboardAround(const std::vector<Entry>& entries);
    static void TopPositionSort();
    static void UpdateMyPosition();
    static void UpdateTopAndBottomPosition();
    static const Entry* GetMyLBEntry();
    static int GetMyLBIndex();
    static int GetLBIndex(int position);
    static int GetLBIndexByRecord(int statValue);
    static void SetCompetitorInfo(const std::string& playFabId) { _competitorPlayFabId = playFabId; }
    static const std::string& GetCompetitorInfo() { return _competitorPlayFabId; }
    static void ResetCompetitorInfo() { _competitorPlayFabId.clear(); }
    // The remembered rival's entry (none when no longer cached); with none remembered, a new pick.
    static const Entry* GetCompetitorLBEntry();
    static const Entry* GetCompetitorLBEntry(const std::string& playFabId);
    // Picks a rival near the player within the tier's window and remembers it.
    static const Entry* UpdateNewCompetitorLBEntry();
    static void GetLeaderboardForMyRank(const std::string& statisticName,
                                        const std::function<void(const std::optional<Entry>&)>& callback);
    static void GetFriendsLeaderboard(const std::string& statisticName, const std::function<void()>& callback);

    static void ResetStatics();
};
