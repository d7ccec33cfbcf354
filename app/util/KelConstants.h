#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "backend/data/QV_CarStats.h"
#include "backend/data/QV_O_CarItem.h"
#include "backend/data/QV_O_CarSpecData.h"
#include "backend/data/data_GameData.h"

// Shared constants and formulas of the game: race time and leaderboard value,
// experience and level, the part-level cap of an owned car, the car look-ups of
// the data table, the tutorial car's set-ups and the ids several screens name.
// MaxLevel and the tutorial set-ups read and write the data store; their
// argument forms hold the rules.
class KelConstants {
public:
    static constexpr int GACHA_COUNT_1 = 1;
    static constexpr int GACHA_COUNT_10 = 10;
    static constexpr int STAGE_TUTIRIAL = 1;
    static constexpr int MAX_LEADERBOARD_COUNT = 20;
    static constexpr int MAX_AROUND_PLAYER_COUNT = 30;
    static constexpr int MIN_LEADERBOARD_FOR_RACETIME = 8;
    static constexpr float EXP_COEF = 1.2f;
    static constexpr int COMPLETE_CURRENCY = 10;
    static constexpr int NEWBIE_COUNT_FOR_VS = 7;
    static constexpr int NEWBIE_COUNT_FOR_NEWBEIDECTION = 7;
    static constexpr int CHARGE_HELPER_COUNT = 30;
    static constexpr float BOOST_TIME_FOR_LONG = 1.5f;
    static constexpr float BOOST_TIME_FOR_SHORT = 0.5f;
    static constexpr int LEADERBOARD_MAX_ITEM_IN_SCREEN = 6;
    static constexpr float LEADERBOARD_ITEM_HEIGHT = 250;
    static constexpr int TUTORIAL_GOLD_REWARD = 1000;
    static constexpr int MAX_RECORD_DATA = 1200000;   // leaderboard value of a zero race time
    static constexpr int MAX_EVOLUTION_LEVEL = 3;
    static constexpr int UPGRADE_OPEN_BY_EVOLUTION = 2;
    static constexpr float CAMERA_DISTANCE = 40;
    static constexpr float CAMERA_HEIGHT = 65;
    static constexpr int BOX_COMMON_PRICE = 1000;
    // The text arguments of the garage's gameplay-event channel: most codes carry none; the
    // upgrade and evolution flows end theirs (GarageStopRotateCar, GarageUpgradeCar) with
    // "Success"; EvolutionStart carries the car id.
    static constexpr const char* GARAGE_EVENT_NO_ARG = "";
    static constexpr const char* GARAGE_EVENT_SUCCESS = "Success";
    static constexpr int BOX_RARE_PRICE = 1000;
    static constexpr float SPEC_DISPLAY_PERLEVEL_TS = 28;
    static constexpr float SPEC_DISPLAY_PERLEVEL_AC = 8.4f;
    static constexpr float SPEC_DISPLAY_PERLEVEL_CH = 1.2f;
    static constexpr float SPEC_DISPLAY_PERLEVEL_NT = 1.0f;
    static constexpr float _EXP_PER_LEVEL = 198;
    static constexpr int ROUGH_LEAGUE_POINT = 40;
    static constexpr float START_LINE = 0.99f;                                  // spline position of the start line
    static constexpr std::int64_t MAIL_EXPIRY_DATE_TICKS_7_DAYS = 6048000000000;   // seven days of 100 ns ticks
    static constexpr float RACE_ONE_COUNT_MIN_TIME = 20;
    static constexpr int TUTORIAL_PART_DEFAULT = 40;
    static constexpr int TUTORIAL_PART_AFTER_STAR1 = 30;
    static constexpr int TUTORIAL_PART_AFTER_STAR2 = 0;

    static constexpr const char* DEFAULT_CAR_ID = data_CarInfoDictionary::DEFAULT_CAR_ID;   // a car id missing or unknown
    static constexpr const char* BOX_COMMON = "lootbox_common";
    static constexpr const char* BOX_COMMON_10 = "lootbox_common_ten";
    static constexpr const char* BOX_RARE = "lootbox_rare";
    static constexpr const char* BOX_RARE_10 = "lootbox_rare_ten";
    static constexpr const char* BOX_TICKET_RARE = "lootbox_ticket_rare";
    static constexpr const char* BOX_TICKET_RARE_10 = "lootbox_ticket_rare_ten";
    static constexpr const char* SPIN_COMMON = "spin_common";
    static constexpr const char* SPIN_RARE = "spin_rare";
    static constexpr const char* ITEM_ID_CAR = "item_car";
    static constexpr const char* ITEM_ID_GOLD = "item_gold";
    static constexpr const char* ITEM_ID_GEM = "item_gem";
    static constexpr const char* CAR_LOOTBOX_PICKUP = "car_065";   // the featured pick-up car
    static constexpr int MAX_MAIN_EVENT_DAY = 28;                  // length of the main attendance cycle
    static constexpr const char* TUTORIAL_CAR_ID = "car_033";      // the car of the garage lesson

    // "title." + the title id the game's client uses + ".": the prefix of player-tag values
    // as the backend answers them (cut off to get the tag's own text).
    static std::string PREFIX_TAG();
    // The game's page in the app store (the update gates open it); a deployment setting.
    static inline std::string Market_URL = "https://play.google.com/store/apps/details?id=drift.game";

    // A race time as a leaderboard value: 1,200,000 − (seconds × 10,000 to the
    // nearest integer, halves to even). Larger is faster. The product is taken
    // in float, as the time is a float.
    static int GetLeaderBoardValue(float seconds);
    // The race time of a leaderboard value, to the nearest hundredth (halves to even).
    static float GetRecordTime(int record);

    // Experience of a level: 198 for every level.
    static float GetMaxExp(int level);
    // Level floor(total ÷ 198) + 1 and the points inside it, floor(total mod 198).
    static void GetLevel(float totalExp, int& level, float& curExp);
    static void GetLevel(float totalExp, int& level);
    static int GetLevel(float totalExp);

    // The car's part-level cap: 0 when the car is not in the garage; otherwise the
    // rarity's maximum level (of the car's stats row, the default row when it has
    // none) plus max(0, 2 × stars − 2).
    static int MaxLevel(const std::string& carId);   // the player's garage, "CarStats" and car spec
    static int MaxLevel(const std::string& carId, const std::vector<QV_O_CarItem>& garage,
                        const std::vector<QV_CarStats>& carStatsList, const QV_O_CarSpecData& carSpecs);

    // The car's model and sprite name from the data table's car dictionary; an
    // empty or unknown id gives the name of "car_001" (empty when that is missing too).
    static std::string GetCarName(const std::string& carId);
    static std::string GetCarName(const std::string& carId, const std::map<std::string, std::string>& carIdToName);
    // The car's rarity text; "common" for an empty or unknown id.
    static std::string GetCarRarity(const std::string& carId);
    // The car's alias (a localisation key); empty for an unknown id.
    static std::string GetCarAlias(const std::string& carId);

    // The tutorial car's scripted states in the in-memory garage: "car_033" gets
    // star 1, speed level 0, 30 parts (Improve1); star 1, speed level 1, 30 parts
    // (LevelUp); star 2, speed level 1, no parts (Improve2, which also makes it
    // the player's car). The other levels are 0; a garage without the car is left alone.
    // The player's in-memory garage (Improve2 also selects the car in the store).
    static void Make_Tutorial_Improve1();
    static void Make_Tutorial_LevelUp();
    static void Make_Tutorial_Improve2();
    static void Make_Tutorial_Improve1(std::vector<QV_O_CarItem>& garage);
    static void Make_Tutorial_LevelUp(std::vector<QV_O_CarItem>& garage);
    static void Make_Tutorial_Improve2(std::vector<QV_O_CarItem>& garage, std::string& playerCarId);
};
