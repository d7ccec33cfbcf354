/*
 * Builds the whole shipped data table in memory from literals and a few formulas, with no file or
 * other input, so each call yields the same rows. ShippedDataTable creates one data_GameData and
 * hands it by reference to a series of Add functions, each filling its own lists or constants. No
 * Add function reads what another one wrote, but they share values that must agree: car ids from
 * kCars, league point bounds, mail ids, track scene names and theme numbers. MakeDataTable.cpp
 * calls the result twice, once to save the full table and once to project the service's rows.
 */
#include "backend/tools/ShippedDataTable.h"

#include <array>
#include <cstdio>
#include <string>
#include <vector>


namespace {

using Item = data_ItemType::Type;
using PassType = GameEnums::BattlePassType;
using Language = GameEnums::LanguageType;

// Pads with a zero to at least two digits: 3 gives "03" and 12 gives "12". Product ids and FAQ
// aliases are built from it, so a changed width changes those keys.
std::string TwoDigits(int n) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

// Holds pointers to string literals, which lets kCars be constexpr. The array size is written out
// by hand: a row too many fails to compile, while a row too few leaves a last entry with null
// pointers that the string building in AddCars can't take. Change the count together with the
// rows.
struct Car {
    const char* id;
    const char* name;
    const char* rarity;
};
// The starter cars ("car_001", "car_033"), the featured pick-up car ("car_065")
// and every car of the customer-service mails, in garage order.
constexpr std::array<Car, 15> kCars{{
    {"car_001", "Pebble", "common"},   {"car_002", "Comet", "common"},     {"car_003", "Hornet", "common"},
    {"car_004", "Badger", "common"},   {"car_005", "Falcon", "common"},    {"car_031", "Meister", "rare"},
    {"car_032", "Vortex", "rare"},     {"car_033", "Striker", "rare"},     {"car_034", "Phantom", "rare"},
    {"car_035", "Raptor", "rare"},     {"car_061", "SunStorm", "epic"},    {"car_062", "Tempest", "epic"},
    {"car_063", "Nova", "epic"},       {"car_064", "Zenith", "epic"},      {"car_065", "Eclipse", "legendary"},
}};

// Writes each car twice, as a list row and as entries of the id-keyed dictionary, from the same
// kCars row so that both views agree. The index runs from 0 in kCars order, so inserting a car in
// the middle renumbers the ones after it.
void AddCars(data_GameData& d) {
    int index = 0;
    for (const Car& car : kCars) {
        std::string alias = std::string("Car/str_") + car.id;
        d.carInfoList.push_back({index++, car.id, car.name, alias, car.rarity});
        d.carInfoDictionary.carIdList.push_back(car.id);
        d.carInfoDictionary.carIdToName[car.id] = car.name;
        d.carInfoDictionary.carIdToAlias[car.id] = alias;
        d.carInfoDictionary.carIdToRarity[car.id] = car.rarity;
    }
}

void AddConstants(data_GameData& d) {
    data_ConstData& c = d.constData;
    c.webClientId = "000000000000-placeholder.apps.googleusercontent.com";
    c.platformEvent = "car_034";
    // WriteServiceRows copies the four time counts, the first two mail ids and the cycle into
    // data-table.json by field name, so renaming one of these fields means changing its list too.
    c.timeRewardTimeCount1 = 1;
    c.timeRewardTimeCount2 = 2;
    c.timeRewardTimeCount3 = 3;
    c.timeRewardTimeCount4 = 4;
    // These four ids are those of the TimeReward1 to TimeReward4 rows in AddMails (101 to 104).
    // Change both places together.
    c.timeRewardMailId1 = 101;
    c.timeRewardMailId2 = 102;
    c.timeRewardMailId3 = 103;
    c.timeRewardMailId4 = 104;
    c.timeRewardCycle = 6;
    // The four bounds repeat the minimum points of the tiers above Bronze in AddLeague: 300, 800,
    // 1500 and 2500. The default of 0 below falls in Bronze, which covers 0 to 299.
    c.lpSliver = 300;
    c.lpGold = 800;
    c.lpPlatinum = 1500;
    c.lpDiamond = 2500;
    c.defaultLp = 0;
}

// One row per item type, with the None row carrying empty strings. The short codes recur
// elsewhere: AddShop writes "GM" and "GC" in its product rows, so a code changed here has to be
// changed there as well.
void AddItemTypes(data_GameData& d) {
    d.itemTypeList = {
        {Item::None, "", "", "", "", ""},
        {Item::Car, "CAR", "item_car", "icon_car", "Mail/str_Car", "Item/str_CarParts"},
        {Item::Gem, "GM", "item_gem", "icon_gem", "Mail/str_Gem", "Item/str_Gem"},
        {Item::Gold, "GC", "item_gold", "icon_gold", "Mail/str_Gold", "Item/str_Gold"},
        {Item::LootBoxTicket, "LT", "item_lootbox_ticket", "icon_lootbox_ticket", "Mail/str_LootBoxTicket",
         "Item/str_LootBoxTicket"},
        {Item::LootBox, "LB", "item_lootbox", "icon_lootbox", "Mail/str_LootBox", "Item/str_LootBox"},
        {Item::Ticket, "TK", "item_ticket", "icon_ticket", "Mail/str_Ticket", "Item/str_Ticket"},
    };
}

void AddTracks(data_GameData& d) {
    // One row per race scene; the ids run from 0 (the rally list shows the
    // track of id i in cell i, and the rally key is a remainder of the count).
    // Lengths are the splines' (race/data/make_tracks.py prints them); the
    // grade times follow the shipped drivers' two-lap runs.
    struct Track {
        const char* scene;
        const char* key;
        float master, pro, novice, length;
        bool obstacle;
        std::vector<float> angles;
    };
    // In each row the three grade times rise from master to pro to novice, so a faster run earns
    // the better grade. AddTutorial refers to ScKVD_011, ScKVD_021 and ScKVD_031 by scene name, so
    // renaming one of those means updating its steps.
    const Track tracks[] = {
        {"ScKVD_011", "011", 88.0f, 94.0f, 110.0f, 2.31f, true, {90, 135, 60, 180}},
        {"ScKVD_021", "021", 77.0f, 84.0f, 100.0f, 2.12f, false, {120, 45, 90, 160}},
        {"ScKVD_031", "031", 92.0f, 100.0f, 120.0f, 2.58f, true, {60, 150, 100, 30}},
        {"ScKVD_041", "041", 76.0f, 83.0f, 100.0f, 2.10f, false, {135, 90, 45, 180}},
        {"ScKVD_051", "051", 88.0f, 95.0f, 115.0f, 2.35f, true, {30, 90, 150, 210}},
        {"ScKVD_061", "061", 81.0f, 89.0f, 110.0f, 2.35f, true, {75, 165, 255, 345}},
        {"ScKVD_071", "071", 88.0f, 97.0f, 115.0f, 2.47f, false, {45, 135, 225, 315}},
    };
    // Ids come from the row's position, so the order of the table above is part of the data:
    // moving a row changes its id and its theme.
    int id = 0;
    for (const Track& t : tracks) {
        data_TrackInfo row;
        row.id = id++;
        row.trackName = t.scene;
        row.titleAlias = std::string("Track/str_Track") + t.key;
        // Cycles through themes 1 to 3: ids 0 to 6 get 1, 2, 3, 1, 2, 3, 1. AddScreensContent
        // supplies parallax rows for exactly these three themes, so a larger divisor needs more
        // rows there.
        row.thema = row.id % 3 + 1;
        row.lbKey = std::string("track_") + t.key;
        row.rpKey = std::string("replay_") + t.key;
        row.trackOverview = std::string("Track/str_Overview") + t.key;
        row.coverPath = std::string("cover_") + t.key;
        row.master = t.master;
        row.pro = t.pro;
        row.novice = t.novice;
        row.angleList = t.angles;
        row.obstacle = t.obstacle;
        row.length = t.length;
        row.minimapName = std::string("minimap_") + t.key;
        d.trackInfoList.push_back(row);
    }
}

// Fills the tiers first and then derives the tier-up rewards by reading them back from
// d.leagueTierInfoList, so the two loops can't be swapped. Five tiers over twelve months give 60
// reward rows, grouped by month.
void AddLeague(data_GameData& d) {
    using Tier = data_LeagueTierInfo::Type;
    struct Row {
        Tier tier;
        int min, max, down, top, gems;
        const char* name;
    };
    // The point ranges join without gap or overlap: each minimum is the previous maximum plus one,
    // as in 299 and 300. Moving a bound means editing two neighbouring rows and the matching lp
    // constant in AddConstants. The name column goes into the icon and alias keys, so it is more
    // than a display text.
    const Row rows[] = {
        {Tier::Bronze, 0, 299, 0, 20, 50, "Bronze"},
        {Tier::Sliver, 300, 799, 10, 20, 100, "Silver"},
        {Tier::Gold, 800, 1499, 15, 25, 150, "Gold"},
        {Tier::Platinum, 1500, 2499, 20, 30, 200, "Platinum"},
        {Tier::Diamond, 2500, 999999, 30, 0, 300, "Diamond"},
    };
    int id = 1;
    for (const Row& r : rows) {
        data_LeagueTierInfo tier;
        tier.id = id++;
        tier.tierType = r.tier;
        tier.minValue = r.min;
        tier.maxValue = r.max;
        tier.downSearch = r.down;
        tier.topSearch = r.top;
        tier.winPoint = 30;
        tier.losePoint = 15;
        tier.rewardType = Item::Gem;
        tier.rewardAmount = r.gems;
        tier.icon = std::string("tier_") + r.name;
        tier.color = "#FFFFFF";
        tier.alias = std::string("League/str_") + r.name;
        d.leagueTierInfoList.push_back(tier);
    }
    // A reward for reaching each tier in every season month.
    for (int month = 1; month <= 12; ++month)
        for (const data_LeagueTierInfo& tier : d.leagueTierInfoList) {
            // Tiers with ids 1 to 4 give gems, 100 times the id, so Gold (id 3) gives 300. The
            // fifth, Diamond, gives 10 of car_065 instead. The test is on the id, so adding a tier
            // or changing their order shifts who gets the car.
            data_TierUpInfo up;
            up.id = tier.id;
            up.month = month;
            up.rewardType = tier.id < 5 ? Item::Gem : Item::Car;
            up.rewardSubId = tier.id < 5 ? "" : "car_065";
            up.rewardAmount = tier.id < 5 ? 100 * tier.id : 10;
            up.icon = tier.icon;
            up.color = tier.color;
            up.alias = "League/str_TierUp";
            d.tierUpInfoList.push_back(up);
        }
}

// The all-missions row carries 9, the number of the other rows (ids 2 to 10), so adding or
// dropping a mission calls for a new number there. The reward item is passed as an int, hence the
// casts.
void AddMissions(data_GameData& d) {
    // The daily missions: a row's id is the race counter it counts
    // (QV_MissionData::MissionType); id 1 is the all-missions mission.
    d.missionInfoList = {
        {1, "Mission/str_AllMission", "Mission/str_AllMissionDesc", "icon_mission_all", 50, 9, int(Item::Gem)},
        {2, "Mission/str_SuperBoost", "Mission/str_SuperBoostDesc", "icon_mission_superboost", 300, 5, int(Item::Gold)},
        {3, "Mission/str_Drift", "Mission/str_DriftDesc", "icon_mission_drift", 300, 1500, int(Item::Gold)},
        {4, "Mission/str_PerfectDrift", "Mission/str_PerfectDriftDesc", "icon_mission_perfect", 400, 10, int(Item::Gold)},
        {5, "Mission/str_Boost", "Mission/str_BoostDesc", "icon_mission_boost", 300, 10, int(Item::Gold)},
        {6, "Mission/str_DynamicDrift", "Mission/str_DynamicDriftDesc", "icon_mission_dynamic", 300, 20, int(Item::Gold)},
        {7, "Mission/str_RaceFinish", "Mission/str_RaceFinishDesc", "icon_mission_race", 10, 3, int(Item::Gem)},
        {8, "Mission/str_InstanceBoost", "Mission/str_InstanceBoostDesc", "icon_mission_instant", 1, 1, int(Item::LootBoxTicket)},
        {9, "Mission/str_BoostDrift", "Mission/str_BoostDriftDesc", "icon_mission_boostdrift", 400, 5, int(Item::Gold)},
        {10, "Mission/str_RaceWin", "Mission/str_RaceWinDesc", "icon_mission_win", 20, 2, int(Item::Gem)},
    };
}

// Puts three reward calendars into one list, told apart by their type: 28 rows of Day30, 7 of Day7
// and 15 of LevelUp. In the LevelUp rows the day position holds the level, and the ticket amount
// uses integer division: levels 1 to 4 give 1, 5 to 9 give 2, 10 to 14 give 3 and 15 gives 4.
void AddAttendance(data_GameData& d) {
    using Type = data_AttendationInfo::Type;
    // The weekly pattern comes from the day's remainder by 7: car_031 on days 7, 14, 21 and 28,
    // gems on days 3, 10, 17 and 24, a loot box ticket on days 5, 12, 19 and 26. The other days
    // give gold that grows by 100 at each multiple of 7, so day 1 gives 500, day 8 gives 600 and
    // day 27 gives 800.
    for (int day = 1; day <= 28; ++day) {
        if (day % 7 == 0) d.attendationInfoList.push_back({Type::Day30, day, Item::Car, "car_031", 10});
        else if (day % 7 == 3) d.attendationInfoList.push_back({Type::Day30, day, Item::Gem, "", 50});
        else if (day % 7 == 5) d.attendationInfoList.push_back({Type::Day30, day, Item::LootBoxTicket, "", 1});
        else d.attendationInfoList.push_back({Type::Day30, day, Item::Gold, "", 500 + 100 * (day / 7)});
    }
    // Gems rise by 20 a day, from 20 on day 1 to 120 on day 6, and day 7 gives 10 of car_061
    // instead.
    for (int day = 1; day <= 7; ++day)
        d.attendationInfoList.push_back(day == 7 ? data_AttendationInfo{Type::Day7, day, Item::Car, "car_061", 10}
                                                 : data_AttendationInfo{Type::Day7, day, Item::Gem, "", 20 * day});
    // One level-up row per level 1 to 15 (claim bit n is level n + 1).
    for (int level = 1; level <= 15; ++level)
        d.attendationInfoList.push_back({Type::LevelUp, level, Item::Ticket, "", level / 5 + 1});
    d.lobbyEventInfoList = {
        {data_LobbyEventInfo::EventType::Day30, 1, "Event/str_Attend28", "Event/str_Attend28Sub"},
        {data_LobbyEventInfo::EventType::NewUser, 2, "Event/str_Attend7", "Event/str_Attend7Sub"},
        {data_LobbyEventInfo::EventType::LevelUp, 3, "Event/str_LevelUp", "Event/str_LevelUpSub"},
    };
}

void AddMails(data_GameData& d) {
    using Name = data_MailInfo::MailName;
    using Kind = data_MailInfo::MailRewardType;
    // This assignment replaces the whole list, so it has to come before the car mails are
    // appended. The fourth value is the mail id; the rows here stay below 211, where the car mails
    // begin.
    d.mailInfoList = {
        {Name::Gold1000, Kind::Victory, Item::Gold, 1, 1000, ""},
        {Name::Gem1000, Kind::Victory, Item::Gem, 2, 1000, ""},
        {Name::TimeReward1, Kind::TimeReward, Item::Gold, 101, 300, ""},
        {Name::TimeReward2, Kind::TimeReward, Item::Gem, 102, 10, ""},
        {Name::TimeReward3, Kind::TimeReward, Item::Gold, 103, 500, ""},
        {Name::TimeReward4, Kind::TimeReward, Item::LootBoxTicket, 104, 1, ""},
        {Name::AR_Gold1600, Kind::AR, Item::Gold, 151, 1600, ""},
        {Name::AR_Meister5, Kind::AR, Item::Car, 152, 5, "car_031"},
        {Name::AR_LootboxTicket10, Kind::AR, Item::LootBoxTicket, 153, 10, ""},
        {Name::CS_Gem, Kind::CS, Item::Gem, 201, 100, ""},
        {Name::CS_Gold, Kind::CS, Item::Gold, 202, 1000, ""},
        {Name::CS_LootBoxTicket, Kind::CS, Item::LootBoxTicket, 203, 1, ""},
        {Name::CS_Ticket, Kind::CS, Item::Ticket, 204, 5, ""},
    };
    // One customer-service car mail per car of the dictionary, in MailName order.
    int name = static_cast<int>(Name::CS_Car_001);
    // Name and id advance together with kCars: car_001 gets 211, car_031, the sixth car, gets 216
    // and car_065 gets 225. The cast checks nothing, so the MailName values from CS_Car_001 on
    // must be consecutive and follow kCars order, or a mail carries the wrong name.
    int id = 211;
    for (const Car& car : kCars)
        d.mailInfoList.push_back({static_cast<Name>(name++), Kind::CS, Item::Car, id++, 10, car.id});
}

// Writes a league pass and a win pass for each month, 24 rows, then the tier lists they refer to.
// There are only three pairs of tier lists, so months share them in rotation.
void AddBattlePass(data_GameData& d) {
    for (int month = 1; month <= 12; ++month)
        for (PassType type : {PassType::LeaguePoint, PassType::WinPoint}) {
            bool league = type == PassType::LeaguePoint;
            // The remainder starts at 1 in January, not 0: months 1, 4, 7 and 10 use list 1,
            // months 2, 5, 8 and 11 use list 2, and months 3, 6, 9 and 12 use list 0.
            int list = month % 3;   // the tier list of the month
            data_BattlePassData row;
            row.month = month;
            // January gives "battlepass_lp_01" and "battlepass_wp_01", the ids of the two battle
            // pass packages in AddShop.
            row.productId = std::string(league ? "battlepass_lp_" : "battlepass_wp_") + TwoDigits(month);
            row.type = type;
            // Even numbers are league lists and odd ones win lists: January has 2 and 3, February
            // 4 and 5, March 0 and 1. The cast relies on InfoListType numbering its values in that
            // interleaved order.
            row.infoListType = static_cast<GameEnums::InfoListType>(2 * list + (league ? 0 : 1));
            // Sprite names count from 1 while lists count from 0, so January, on list 1, draws
            // "pass_lp_gold_2".
            row.goldSprite = std::string(league ? "pass_lp_gold_" : "pass_wp_gold_") + std::to_string(list + 1);
            row.blueSprite = std::string(league ? "pass_lp_blue_" : "pass_wp_blue_") + std::to_string(list + 1);
            d.battlePassDataList.push_back(row);
        }
    // Indexed by the same list number as above, so car_032 belongs to months 3, 6, 9 and 12,
    // car_062 to months 1, 4, 7 and 10, and car_035 to the rest.
    const char* carsOfList[3] = {"car_032", "car_062", "car_035"};
    for (int list = 0; list < 3; ++list) {
        std::vector<data_BattlePassInfo> leagueTiers, winTiers;
        for (int tier = 1; tier <= 30; ++tier) {
            // Tiers 10, 20 and 30 give 10 of the list's car on the gold side; the others give
            // gems, 20, 25 or 30 for lists 0, 1 and 2. The free side gives a loot box ticket at
            // every fifth tier and 200 gold otherwise, so tier 10 has both a car and a ticket.
            bool carTier = tier % 10 == 0;
            data_BattlePassInfo row;
            row.index = tier - 1; // the rank by points, from 0 (the claim bit)
            row.condition = 40 * tier;
            row.rewardGold = carTier ? Item::Car : Item::Gem;
            row.rewardSubIdGold = carTier ? carsOfList[list] : "";
            row.rewardGoldAmount = carTier ? 10 : 20 + 5 * list;
            row.rewardFree = tier % 5 == 0 ? Item::LootBoxTicket : Item::Gold;
            row.rewardFreeAmount = tier % 5 == 0 ? 1 : 200;
            leagueTiers.push_back(row);
            // The win list reuses the row for its first 20 tiers and changes only the condition,
            // to 2 per tier, so it ends at 40 while the league list ends at 1200. The league copy
            // must be pushed before this, or it would take the win condition.
            if (tier <= 20) {
                row.condition = 2 * tier;
                winTiers.push_back(row);
            }
        }
        d.battlePassLeagueInfoList.push_back(leagueTiers);
        d.battlePassWinInfoList.push_back(winTiers);
    }
}

// The two code columns differ only for Chinese, where zh-CN pairs with zh-Hans and zh-TW with
// zh-Hant, so one can't stand in for the other.
void AddLanguages(data_GameData& d) {
    // `name` is the language's name (the localisation table's and the native-name map's key).
    d.languageCodeInfoList = {
        {Language::English, "en", "English", "en"},         {Language::Korean, "ko", "Korean", "ko"},
        {Language::Japanese, "ja", "Japanese", "ja"},       {Language::Simplified, "zh-CN", "Simplified", "zh-Hans"},
        {Language::Traditional, "zh-TW", "Traditional", "zh-Hant"}, {Language::Russian, "ru", "Russian", "ru"},
        {Language::French, "fr", "French", "fr"},           {Language::Spanish, "es", "Spanish", "es"},
        {Language::Portuguese, "pt", "Portuguese", "pt"},   {Language::German, "de", "German", "de"},
    };
}

void AddTutorial(data_GameData& d) {
    // Lesson rows keyed by the story tutorial's sub-step names; the race steps
    // name their track, the rival races their opponent's replay too.
    struct Step {
        const char* key;
        const char* track;
        const char* replay;
        const char* prefab;
    };
    // Each key also becomes part of the message aliases and, for race steps, the lecture name, so
    // renaming a step changes those lookups too. An empty track marks a step without a race.
    const Step steps[] = {
        {"RaceLobby_1_1_WaitStart", "", "", "TutoriaNpcType1Popup"},
        {"RaceLobby_1_1_Controll", "ScKVD_011", "", "TutoriaNpcType2Popup"},
        {"RaceLobby_1_1_Drift1", "", "", "TutoriaNpcType2Popup"},
        {"RaceLobby_1_1_Drift2", "", "", "TutoriaNpcType2Popup"},
        {"RaceLobby_1_1_PerfectDrift1", "", "", "TutoriaNpcType2Popup"},
        {"RaceLobby_1_1_PerfectDrift2", "", "", "TutoriaNpcType2Popup"},
        {"RaceLobby_1_2_WaitStart", "", "", "TutoriaNpcType1Popup"},
        {"RaceLobby_1_2_SuperBoost1", "ScKVD_011", "", "TutoriaNpcType2Popup"},
        {"RaceLobby_1_2_SuperBoost2", "", "", "TutoriaNpcType2Popup"},
        {"RaceLobby_1_3_FirstRacing_Waiting", "ScKVD_021", "", "TutoriaNpcType1Popup"},
        {"RaceLobby_1_3_FirstRacing1", "", "", "TutoriaNpcType2Popup"},
        {"RaceLobby_1_4_1_WaitStart", "", "", "TutoriaNpcType1Popup"},
        {"RaceLobby_1_4_1_RivalRacing1", "ScKVD_021", "Tutorial_Rival_1", "TutoriaNpcType3Popup"},
        {"RaceLobby_1_4_2_LootBox1", "", "", "TutoriaNpcType1Popup"},
        {"RaceLobby_1_4_2_LootBox2", "", "", "TutoriaNpcType1Popup"},
        {"RaceLobby_1_4_3_Garage1", "", "", "TutoriaNpcType1Popup"},
        {"RaceLobby_1_4_3_Garage1_LevelUp", "", "", "TutoriaNpcType1Popup"},
        {"RaceLobby_1_4_3_Garage1_LevelUp_Info", "", "", "TutoriaNpcType1Popup"},
        {"RaceLobby_1_4_3_Garage1_Improve", "", "", "TutoriaNpcType1Popup"},
        {"RaceLobby_1_4_3_Garage1_Improve_Info", "", "", "TutoriaNpcType1Popup"},
        {"RaceLobby_1_4_3_Garage2", "", "", "TutoriaNpcType1Popup"},
        {"RaceLobby_1_5_WaitFor_Race", "ScKVD_031", "Tutorial_Rival_2", "TutoriaNpcType3Popup"},
        {"RaceLobby_1_5_Revenge_Result", "", "", "TutoriaNpcType3Popup"},
        {"RaceLobby_1_5_Revenge_NickName", "", "", "TutoriaNpcType1Popup"},
        {"Create_Driver1", "", "", "TutoriaNpcType1Popup"},
    };
    for (const Step& s : steps) {
        data_Tutorial row;
        row.key = s.key;
        row.trackName = s.track;
        row.replay = s.replay;
        // Only steps that name a track get a lecture, as in "Lecture_RaceLobby_1_1_Controll"; the
        // others keep an empty string. It reads row.key and row.trackName, so both must be set
        // first.
        row.lecture = row.trackName.empty() ? "" : "Lecture_" + row.key;
        row.msgOwner = {0, 0};
        // Every step gets exactly two messages, suffixed _1 and _2, and the owner list above has
        // two entries to match. A step with a third message would need both lists extended.
        row.msgList = {std::string("str_") + s.key + "_1", std::string("str_") + s.key + "_2"};
        row.prefab = s.prefab;
        d.tutorialInfoList.push_back(row);
    }
}

// Fills three separate lists: package pictures, single products and loot box bundles. The fourth
// value of a package row is a running number from 1 to 11, so a row put in the middle shifts those
// after it.
void AddShop(data_GameData& d) {
    using Package = data_ShopPackageInfo::PackageType;
    d.shopPackageInfoList = {
        {"package_special_01", Package::SpecialPackage, "Shop/str_SpecialPackage01", 1, "package_special_01"},
        {"package_limited_01", Package::LimitedPackage, "Shop/str_LimitedPackage01", 2, "package_limited_01"},
        {"battlepass_lp_01", Package::BattlePassPackage, "Shop/str_BattlePassLP", 3, "package_battlepass_lp"},
        {"battlepass_wp_01", Package::BattlePassPackage, "Shop/str_BattlePassWP", 4, "package_battlepass_wp"},
        {"gem_pack_01", Package::GemPackage, "Shop/str_GemPack01", 5, "package_gem_01"},
        // One picture per deal of the shop's first two rows, by catalog product id.
        {"Hotdeal_1", Package::SpecialPackage, "Shop/str_Package_Hotdeal_1", 6, "Shop/Package/Hotdeal_1"},
        {"Hotdeal_2", Package::SpecialPackage, "Shop/str_Package_Hotdeal_2", 7, "Shop/Package/Hotdeal_2"},
        {"Hotdeal_3", Package::SpecialPackage, "Shop/str_Package_Hotdeal_3", 8, "Shop/Package/Hotdeal_3"},
        {"CarParts_1", Package::SpecialPackage, "Shop/str_Package_CarParts_1", 9, "Shop/Package/CarParts_1"},
        {"Limited_1", Package::LimitedPackage, "Shop/str_Package_Limited_1", 10, "Shop/Package/Limited_1"},
        {"Limited_2", Package::LimitedPackage, "Shop/str_Package_Limited_2", 11, "Shop/Package/Limited_2"},
    };
    d.shopProductList = {
        {1, "gem_pack_01", "Shop/str_GemPack01", "shop_gem_01", "", "GM", 0, 0, 0},
        {2, "gold_pack_01", "Shop/str_GoldPack01", "shop_gold_01", "", "GC", 1, 0, 10},
    };
    using Box = data_LootBoxBundleInfo::LootBoxType;
    using Gacha = data_LootBoxBundleInfo::GachaType;
    // Single draws and ticket rows carry the same number twice. The ten-draw gem rows differ: 900
    // beside 1000, ten times the single 100, and 1350 beside 1500, ten times 150. Changing a
    // single price therefore means recomputing its ten-draw row.
    d.lootBoxBundleInfoList = {
        {"lootbox_ticket_rare", Box::LootBoxTicketOne, Gacha::LootBox, Item::LootBoxTicket, 1, 1,
         "LootBox/str_TicketOne"},
        {"lootbox_ticket_rare_ten", Box::LootBoxTicketTen, Gacha::LootBox, Item::LootBoxTicket, 10, 10,
         "LootBox/str_TicketTen"},
        {"lootbox_rare", Box::LootBoxOne, Gacha::LootBox, Item::Gem, 100, 100, "LootBox/str_BoxOne"},
        {"lootbox_rare_ten", Box::LootBoxTen, Gacha::LootBox, Item::Gem, 900, 1000, "LootBox/str_BoxTen"},
        {"pickup_box", Box::PickUpBoxOne, Gacha::PickUpBox, Item::Gem, 150, 150, "LootBox/str_PickUpOne"},
        {"pickup_box_ten", Box::PickUpBoxTen, Gacha::PickUpBox, Item::Gem, 1350, 1500, "LootBox/str_PickUpTen"},
    };
}

void AddScreensContent(data_GameData& d) {
    // This row belongs to the data table alone; the words of filter.txt go to Filter.bytes through
    // WriteFilter.
    d.filterList = {{"badword"}};
    // The garage banner draws the "Garage" rows, the lobby guide the "MainLobby" rows; the
    // guide's race comments take the first "Race" row naming "Win", "WinResult" (with the
    // league points for {0}) or "Defeat", so the plain "Win" row comes first.
    for (int tip = 1; tip <= 12; ++tip) {
        // Twelve tips split into three groups of four, each numbered from 01: tip 4 is
        // "Tip/str_Garage04", tip 5 "Tip/str_MainLobby01" and tip 9 "Tip/str_Race01". The longest
        // alias has 19 characters, so 32 leaves room; a longer prefix would be cut off without an
        // error.
        char alias[32];
        std::snprintf(alias, sizeof alias, "Tip/str_%s%02d", tip <= 4 ? "Garage" : tip <= 8 ? "MainLobby" : "Race",
                      tip <= 4 ? tip : tip <= 8 ? tip - 4 : tip - 8);
        d.gameTipList.push_back({tip, alias});
    }
    d.gameTipList.push_back({13, "Tip/str_RaceWin01"});
    d.gameTipList.push_back({14, "Tip/str_RaceWinResult01"});
    d.gameTipList.push_back({15, "Tip/str_RaceDefeat01"});
    for (int faq = 1; faq <= 6; ++faq)
        d.faqList.push_back({faq, "FAQ/str_Title" + TwoDigits(faq), "FAQ/str_Desc" + TwoDigits(faq)});
    // Two layers for each of the themes 1 to 3 that AddTracks hands out, named like
    // "Parallax/thema1_0".
    for (int thema = 1; thema <= 3; ++thema)
        for (int index = 0; index < 2; ++index)
            d.parallaxInfoList.push_back({thema, index, "Parallax/thema" + std::to_string(thema) + "_" + std::to_string(index)});
    d.parallaxSlotList = {{0, 0.0f}, {1, 120.0f}};
    d.aiInfoList = {{"AI000000000001"}, {"AI000000000002"}};
}

} // namespace

// Returns a fresh table by value, so a caller may change its copy without affecting the next call.
// Each Add function must run once: those that append would otherwise double their rows.
data_GameData ShippedDataTable() {
    data_GameData d;
    AddScreensContent(d);
    AddConstants(d);
    AddMissions(d);
    AddAttendance(d);
    AddLeague(d);
    AddTutorial(d);
    AddTracks(d);
    AddMails(d);
    AddCars(d);
    AddBattlePass(d);
    AddItemTypes(d);
    AddLanguages(d);
    AddShop(d);
    return d;
}
