#pragma once
#include <map>
#include <string>
#include <vector>

#include "backend/data/SharedEnums.h"
#include "backend/data/data_GameTip.h"
#include "platform/json/JsonRecord.h"

// The rows of the local data table ("ES/DataTable.bytes", key "TAG_GAME_DATA")
// and its root, data_GameData. Field names are the stored keys, in stored
// order. The static finders search the loaded table (data_GameData::Loaded(),
// the data table's own once it exists) from its first row and answer the first
// match, or null.

// The kind of every reward and price of the table.
struct data_ItemType {
    enum class Type : int { None = 0, Car = 1, Gem = 2, Gold = 3, LootBoxTicket = 4, LootBox = 5, Ticket = 6 };

    Type type = Type::None;
    std::string vcKey;       // currency code ("GC")
    std::string res;
    std::string iconRes;
    std::string mailAlias;
    std::string nameAlias;

    static const data_ItemType* Find(const std::string& vcKey);
    static const data_ItemType* Find(Type type);
};
DRIFT_RECORD(data_ItemType, type, vcKey, res, iconRes, mailAlias, nameAlias)

struct data_filterInfo {
    std::string id;
};
DRIFT_RECORD(data_filterInfo, id)

// The table's constants.
struct data_ConstData {
    std::string webClientId;     // handed to Google Sign-In
    std::string ironKeyAndroid;
    std::string ironKeyiOS;
    std::string platformEvent;   // car granted for linking a platform account
    std::string cdnImagePath;
    std::string cdnTutorialPath;
    std::string aes;
    int timeRewardTimeCount1 = 0;
    int timeRewardTimeCount2 = 0;
    int timeRewardTimeCount3 = 0;
    int timeRewardTimeCount4 = 0;
    int timeRewardMailId1 = 0;
    int timeRewardMailId2 = 0;
    int timeRewardMailId3 = 0;
    int timeRewardMailId4 = 0;
    int timeRewardCycle = 1;     // hours per time-reward slot
    int lpSliver = 0;
    int lpGold = 0;
    int lpPlatinum = 0;
    int lpDiamond = 0;
    int defaultLp = 0;           // league points of a new account
};
DRIFT_RECORD(data_ConstData, webClientId, ironKeyAndroid, ironKeyiOS, platformEvent, cdnImagePath, cdnTutorialPath,
             aes, timeRewardTimeCount1, timeRewardTimeCount2, timeRewardTimeCount3, timeRewardTimeCount4,
             timeRewardMailId1, timeRewardMailId2, timeRewardMailId3, timeRewardMailId4, timeRewardCycle, lpSliver,
             lpGold, lpPlatinum, lpDiamond, defaultLp)

struct data_MissionInfo {
    int id = 0;
    std::string alias;
    std::string desc;
    std::string icon;
    int reward = 0;
    int qualify = 0;              // target value
    int rewardType = 0;           // a data_ItemType::Type value

    static const data_MissionInfo* FindById(int id);
    // The mission's target value; 1000 when the table has no such mission.
    static int GetQualify(int id);
};
DRIFT_RECORD(data_MissionInfo, id, alias, desc, icon, reward, qualify, rewardType)

struct data_AttendationInfo {
    enum class Type : int { Day30 = 0, Day7 = 1, LevelUp = 2 };

    Type attendType = Type::Day30;
    int dayCount = 0;
    data_ItemType::Type rewardType = data_ItemType::Type::None;
    std::string rewardSubId;      // a car id for car rewards
    int amount = 0;

    // The number of rows of that attendance type.
    static int GetEventCount(Type type);
};
DRIFT_RECORD(data_AttendationInfo, attendType, dayCount, rewardType, rewardSubId, amount)

struct data_LobbyEventInfo {
    enum class EventType : int { Day30 = 0, NewUser = 1, LevelUp = 2 };

    EventType eventType = EventType::Day30;
    int priority = 0;
    std::string titleAlias;
    std::string subAlias;
};
DRIFT_RECORD(data_LobbyEventInfo, eventType, priority, titleAlias, subAlias)

struct data_LeagueTierInfo {
    enum class Type : int { Bronze = 0, Sliver = 1, Gold = 2, Platinum = 3, Diamond = 4 };

    int id = 0;
    Type tierType = Type::Bronze;
    int minValue = 0;             // league points, both ends included
    int maxValue = 0;
    int downSearch = 0;           // competitor search window below and above the player
    int topSearch = 0;
    int winPoint = 0;
    int losePoint = 0;
    data_ItemType::Type rewardType = data_ItemType::Type::None;
    int rewardAmount = 0;
    std::string icon;
    std::string color;
    std::string alias;

    // The first tier holding the points (negative points count as 0); null in a gap or above the top.
    static const data_LeagueTierInfo* GetTierInfo(int points);
    static const data_LeagueTierInfo* FindByType(Type type);
};
DRIFT_RECORD(data_LeagueTierInfo, id, tierType, minValue, maxValue, downSearch, topSearch, winPoint, losePoint,
             rewardType, rewardAmount, icon, color, alias)

struct data_FAQ {
    int id = 0;
    std::string titleAlias;
    std::string descAlias;
};
DRIFT_RECORD(data_FAQ, id, titleAlias, descAlias)

struct data_ShopProduct {
    int index = 0;
    std::string id;
    std::string alias;
    std::string image;
    std::string require;
    std::string receiveType;
    int popular = 0;
    int bestPrice = 0;
    int bonus = 0;
};
DRIFT_RECORD(data_ShopProduct, index, id, alias, image, require, receiveType, popular, bestPrice, bonus)

// A story lesson: its key is a tutorial sub-step's name.
struct data_Tutorial {
    std::string key;
    std::string trackName;
    std::string replay;
    int npcPosition = 0;
    std::string lecture;
    std::vector<int> msgOwner;    // speaker of each line: 0 guide, 1 rival
    std::vector<std::string> msgList;
    std::string prefab;           // the lesson dialog's class name
};
DRIFT_RECORD(data_Tutorial, key, trackName, replay, npcPosition, lecture, msgOwner, msgList, prefab)

struct data_TrackInfo {
    int id = 0;                   // also the rally key
    std::string trackName;        // the race scene
    std::string titleAlias;
    int thema = 0;
    std::string lbKey;            // statistic and leaderboard of the track's record
    std::string rpKey;            // user-data key of a player's replay on the track
    std::string trackOverview;
    std::string coverPath;
    float master = 0;
    float pro = 0;
    float novice = 0;
    std::vector<float> angleList;
    bool obstacle = false;
    float length = 0;             // kilometres
    std::string minimapName;
};
DRIFT_RECORD(data_TrackInfo, id, trackName, titleAlias, thema, lbKey, rpKey, trackOverview, coverPath, master, pro,
             novice, angleList, obstacle, length, minimapName)

struct data_ParallaxInfo {
    int thema = 0;
    int index = 0;
    std::string path;
};
DRIFT_RECORD(data_ParallaxInfo, thema, index, path)

struct data_ParallaxSlot {
    int index = 0;
    float posY = 0;
};
DRIFT_RECORD(data_ParallaxSlot, index, posY)

struct data_MailInfo {
    enum class MailRewardType : int { None = 0, Victory = 1, TimeReward = 2, AR = 3, CS = 4 };
    enum class MailName : int {
        None = 0,
        Gold1000 = 1,
        Gold1500 = 2,
        Gem1000 = 3,
        Gem1500 = 4,
        LootboxTicket5 = 5,
        LootboxTicket8 = 6,
        Meister8 = 7,
        SunStorm8 = 8,
        TimeReward1 = 9,
        TimeReward2 = 10,
        TimeReward3 = 11,
        TimeReward4 = 12,
        AR_Gold1600 = 13,
        AR_Meister5 = 14,
        AR_LootboxTicket10 = 15,
        CS_Gem = 16,
        CS_Gold = 17,
        CS_LootBoxTicket = 18,
        CS_Ticket = 19,
        CS_Car_001 = 20,
        CS_Car_002 = 21,
        CS_Car_003 = 22,
        CS_Car_004 = 23,
        CS_Car_005 = 24,
        CS_Car_031 = 25,
        CS_Car_032 = 26,
        CS_Car_033 = 27,
        CS_Car_034 = 28,
        CS_Car_035 = 29,
        CS_Car_061 = 30,
        CS_Car_062 = 31,
        CS_Car_063 = 32,
        CS_Car_064 = 33,
        CS_Car_065 = 34,
    };

    MailName mailName = MailName::None;
    MailRewardType mailRewardType = MailRewardType::None;
    data_ItemType::Type rewardType = data_ItemType::Type::None;
    int id = 0;
    int amount = 0;
    std::string rewardSubId;      // a car id for car rewards

    static const data_MailInfo* Find(int id);
    // Appends every row of that reward type, in table order.
    static void FindAllByRewardType(std::vector<const data_MailInfo*>& list, MailRewardType type);
};
DRIFT_RECORD(data_MailInfo, mailName, mailRewardType, rewardType, id, amount, rewardSubId)

struct data_AIInfo {
    std::string id;
};
DRIFT_RECORD(data_AIInfo, id)

struct data_CarInfo {
    int index = 0;
    std::string carId;
    std::string carName;
    std::string carAlias;
    std::string carRarity;
};
DRIFT_RECORD(data_CarInfo, index, carId, carName, carAlias, carRarity)

// The cars by id: the garage's order, and each car's name (its model and
// sprite), alias (a localisation key) and rarity text.
struct data_CarInfoDictionary {
    static constexpr const char* DEFAULT_CAR_ID = "car_001";

    std::vector<std::string> carIdList;
    std::map<std::string, std::string> carIdToName;
    std::map<std::string, std::string> carIdToAlias;
    std::map<std::string, std::string> carIdToRarity;

    // The car's name; an empty or unknown id gives the name of "car_001" (empty when that is missing too).
    std::string CarName(const std::string& carId) const { return NameIn(carIdToName, carId); }
    // The car's rarity text; "common" for an empty or unknown id.
    std::string CarRarity(const std::string& carId) const;
    // The car's alias; empty for an unknown id.
    std::string CarAlias(const std::string& carId) const;
    // The name look-up over any name map.
    static std::string NameIn(const std::map<std::string, std::string>& carIdToName, const std::string& carId);
};
DRIFT_RECORD(data_CarInfoDictionary, carIdList, carIdToName, carIdToAlias, carIdToRarity)

// A league tier's reward for reaching it in a season month.
struct data_TierUpInfo {
    int id = 0;                   // the league tier id
    int month = 0;                // season month, 1 to 12
    data_ItemType::Type rewardType = data_ItemType::Type::None;
    std::string rewardSubId;
    int rewardAmount = 0;
    std::string icon;
    std::string color;
    std::string alias;

    // The month of a season id (year × 100 + month): 1 to 12, December 12; 0
    // for an id naming no month (0, or a remainder above 12), which no row carries.
    static int GetMonth(int seasonId);
    // The first row of the tier in the season's month.
    static const data_TierUpInfo* Find(int tierId, int seasonId);
    // Appends every row of the season's month.
    static void FindAllByMonth(std::vector<const data_TierUpInfo*>& list, int seasonId);
};
DRIFT_RECORD(data_TierUpInfo, id, month, rewardType, rewardSubId, rewardAmount, icon, color, alias)

// A month's pass product and sprites, per pass type, by calendar month 1 to 12.
struct data_BattlePassData {
    int month = 0;
    std::string productId;
    GameEnums::BattlePassType type = GameEnums::BattlePassType::LeaguePoint;
    GameEnums::InfoListType infoListType = GameEnums::InfoListType::LeaguePoint1;
    std::string goldSprite;
    std::string blueSprite;

    static const data_BattlePassData* Find(GameEnums::BattlePassType type, int month);
};
DRIFT_RECORD(data_BattlePassData, month, productId, type, infoListType, goldSprite, blueSprite)

// One tier of a pass: the points it needs, the gold track's and the free track's reward.
struct data_BattlePassInfo {
    int index = 0;
    int condition = 0;
    data_ItemType::Type rewardGold = data_ItemType::Type::None;
    std::string rewardSubIdGold;
    int rewardGoldAmount = 0;
    data_ItemType::Type rewardFree = data_ItemType::Type::None;
    std::string rewardSubIdFree;
    int rewardFreeAmount = 0;

    // The tier lists rotate over three months: `monthIndex` 0 to 2 picks one of
    // the three league (LeaguePoint) or win (WinPoint) lists; another type or an
    // index without a list gives nothing.
    static void FindAll(std::vector<const data_BattlePassInfo*>& list, int monthIndex, GameEnums::BattlePassType type);
    static const data_BattlePassInfo* Find(int tierIndex, int monthIndex, GameEnums::BattlePassType type);
};
DRIFT_RECORD(data_BattlePassInfo, index, condition, rewardGold, rewardSubIdGold, rewardGoldAmount, rewardFree,
             rewardSubIdFree, rewardFreeAmount)

struct data_LanguageCodeInfo {
    GameEnums::LanguageType languageType = GameEnums::LanguageType::None;
    std::string code;
    std::string name;
    std::string playfabCode;      // the language code of the backend profile

    static const data_LanguageCodeInfo* FindByCode(const std::string& code);
    static const data_LanguageCodeInfo* FindByType(GameEnums::LanguageType type);
};
DRIFT_RECORD(data_LanguageCodeInfo, languageType, code, name, playfabCode)

struct data_ShopPackageInfo {
    enum class PackageType : int { SpecialPackage = 0, LimitedPackage = 1, BattlePassPackage = 2, GemPackage = 3 };

    std::string id;
    PackageType packageType = PackageType::SpecialPackage;
    std::string titleAlias;
    int commonId = 0;
    std::string res;

    static const data_ShopPackageInfo* FindById(const std::string& id);
    static void FindAll(std::vector<const data_ShopPackageInfo*>& list, PackageType type);
};
DRIFT_RECORD(data_ShopPackageInfo, id, packageType, titleAlias, commonId, res)

struct data_LootBoxBundleInfo {
    enum class LootBoxType : int {
        None = 0,
        LootBoxTicketOne = 1,
        LootBoxTicketTen = 2,
        LootBoxOne = 3,
        LootBoxTen = 4,
        PickUpBoxOne = 5,
        PickUpBoxTen = 6,
    };
    enum class GachaType : int { None = 0, LootBox = 1, PickUpBox = 2 };

    std::string productId;
    LootBoxType lootBoxType = LootBoxType::None;
    GachaType gachaType = GachaType::None;
    data_ItemType::Type itemType = data_ItemType::Type::None;   // what the price is paid in
    int price = 0;
    int priceOriginal = 0;
    std::string nameAlias;

    static const data_LootBoxBundleInfo* Find(LootBoxType type);
};
DRIFT_RECORD(data_LootBoxBundleInfo, productId, lootBoxType, gachaType, itemType, price, priceOriginal, nameAlias)

// The whole table, in stored order.
struct data_GameData {
    // Where the game ships it: the key of the read-only keyed save file.
    static constexpr const char* TAG_GAME_DATA = "TAG_GAME_DATA";
    static constexpr const char* DATA_FILE = "ES/DataTable.bytes";

    // The table the finders search: the one the data table installs (its own
    // `data`), an empty table before one is installed.
    static const data_GameData& Loaded();
    static void SetLoaded(const data_GameData* table);

    std::vector<data_filterInfo> filterList;
    data_ConstData constData;
    std::vector<data_MissionInfo> missionInfoList;
    std::vector<data_AttendationInfo> attendationInfoList;
    std::vector<data_LobbyEventInfo> lobbyEventInfoList;
    std::vector<data_LeagueTierInfo> leagueTierInfoList;
    std::vector<data_GameTip> gameTipList;
    std::vector<data_FAQ> faqList;
    std::vector<data_ShopProduct> shopProductList;
    std::vector<data_Tutorial> tutorialInfoList;
    std::vector<data_TrackInfo> trackInfoList;
    std::vector<data_ParallaxInfo> parallaxInfoList;
    std::vector<data_ParallaxSlot> parallaxSlotList;
    std::vector<data_MailInfo> mailInfoList;
    std::vector<data_AIInfo> aiInfoList;
    std::vector<data_CarInfo> carInfoList;
    std::vector<data_TierUpInfo> tierUpInfoList;
    std::vector<data_BattlePassData> battlePassDataList;
    std::vector<data_ItemType> itemTypeList;
    std::vector<data_LanguageCodeInfo> languageCodeInfoList;
    data_CarInfoDictionary carInfoDictionary;
    std::vector<data_ShopPackageInfo> shopPackageInfoList;
    std::vector<std::vector<data_BattlePassInfo>> battlePassLeagueInfoList;   // three tier lists
    std::vector<std::vector<data_BattlePassInfo>> battlePassWinInfoList;      // three tier lists
    std::vector<data_LootBoxBundleInfo> lootBoxBundleInfoList;
};
DRIFT_RECORD(data_GameData, filterList, constData, missionInfoList, attendationInfoList, lobbyEventInfoList,
             leagueTierInfoList, gameTipList, faqList, shopProductList, tutorialInfoList, trackInfoList,
             parallaxInfoList, parallaxSlotList, mailInfoList, aiInfoList, carInfoList, tierUpInfoList,
             battlePassDataList, itemTypeList, languageCodeInfoList, carInfoDictionary, shopPackageInfoList,
             battlePassLeagueInfoList, battlePassWinInfoList, lootBoxBundleInfoList)
