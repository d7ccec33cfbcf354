/*
 * Offers static calls that send events and user properties to the analytics service, together with
 * the fixed texts they are sent under. A caller takes an event name, a parameter name and a value,
 * which may be a text picked from a `Type_` list by the number of an enum value, and passes them
 * to the LogEvent overload that fits the value's type. Only starting the service goes through the
 * single instance. The constants are inline statics, so the header alone defines them and the
 * whole program shares one copy of each.
 */
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>

// The game's wrapper of the analytics service: initialisation, user properties
// and events with at most one parameter, and the one table of every event,
// parameter and value name the game logs, so no screen spells a name itself.
// A fact with several values is logged as several events of the same name, one
// parameter each. Spellings are the game's ("game_play_bad " keeps its blank,
// "rece_result", "state_accelation", "SppedWay").
class MarlAnalytics {
public:
    // The one instance, made on first use (it holds no state).
    static MarlAnalytics& instance();

    // Event names (the field name without "event_", but for the exceptions the game keeps).
    static inline const std::string event_build_type = "event_build_type";
    // This name, like the ones just above and below it, keeps `event_` in the text that is sent;
    // from "earn_virtual_currency" on the prefix is dropped.
    static inline const std::string event_auth_type = "event_auth_type";
    static inline const std::string event_user_id = "event_user_id";
    static inline const std::string event_earn_virtual_currency = "earn_virtual_currency";
    static inline const std::string event_spend_virtual_currency = "spend_virtual_currency";
    static inline const std::string event_car_upgrade = "car_upgrade";
    static inline const std::string event_car_select = "car_select";
    static inline const std::string event_car_grant = "car_grant";
    static inline const std::string event_player_level_up = "player_level_up";
    static inline const std::string event_player_login = "player_login";
    static inline const std::string event_game_state_internet_access_fail = "game_state_internet_access_fail";
    static inline const std::string event_game_state_internet_disconnected = "game_state_internet_disconnected";
    static inline const std::string event_game_state_app_on = "game_state_app_on";
    static inline const std::string event_game_state_login = "game_state_login";
    // From here to `event_tutorial_option` the text starts with "v2_", which the field name does
    // not show; the tutorial names after that have no such prefix.
    static inline const std::string event_tutorial_first_racing_start = "v2_tutorial_first_racing_start";
    static inline const std::string event_tutorial_first_racing_finish = "v2_tutorial_first_racing_finish";
    static inline const std::string event_tutorial_nickname = "v2_tutorial_nickname";
    static inline const std::string event_tutorial_lootbox = "v2_tutorial_lootbox";
    static inline const std::string event_tutorial_car_upgrade = "v2_tutorial_car_upgrade";
    static inline const std::string event_tutorial_rally_mode = "v2_tutorial_rally_mode";
    // Differs from the text of `event_tutorial_go_option` below only by the prefix. The two are
    // separate events, and mixing up the fields still compiles.
    static inline const std::string event_tutorial_option = "v2_tutorial_go_option";
    static inline const std::string event_tutorial_rival_info = "tutorial_rival_info";
    static inline const std::string event_tutorial_go_lootbox = "tutorial_go_lootbox";
    static inline const std::string event_tutorial_rally_info = "tutorial_rally_info";
    static inline const std::string event_tutorial_rally_schedule = "tutorial_rally_schedule";
    static inline const std::string event_tutorial_go_option = "tutorial_go_option";
    static inline const std::string event_tutorial_play_option = "tutorial_play_option";
    static inline const std::string event_scene_lobby = "scene_lobby";
    static inline const std::string event_scene_option = "scene_option";
    static inline const std::string event_scene_faq = "scene_faq";
    static inline const std::string event_scene_rally = "scene_rally";
    static inline const std::string event_scene_garage = "scene_garage";
    static inline const std::string event_scene_upgrade = "scene_upgrade";
    static inline const std::string event_scene_shop = "scene_shop";
    static inline const std::string event_scene_mission = "scene_mission";
    static inline const std::string event_scene_lootbox = "scene_lootbox";
    // The text has 14 characters with the blank, so a comparison with "game_play_bad", which has
    // 13, is false; use the field rather than a typed copy.
    static inline const std::string event_game_play_bad = "game_play_bad ";
    static inline const std::string event_game_play_good = "game_play_good";
    static inline const std::string event_game_play_perfect = "game_play_perfect";
    static inline const std::string event_lootbox_open = "lootbox_open";
    static inline const std::string event_advertising = "advertising";
    static inline const std::string event_go_racing = "go_racing";
    static inline const std::string event_go_racing_rally = "go_racing_rally";
    static inline const std::string event_go_racing_tournament = "go_racing_tournament";
    static inline const std::string event_mission_complete = "mission_complete";
    static inline const std::string event_race_result = "rece_result";
    // The event text adds "race_", while `parameter_total_exp` is plain "total_exp", so the two
    // constants cannot stand in for each other.
    static inline const std::string event_total_exp = "race_total_exp";
    static inline const std::string event_error_cloud_script = "error_cloud_script";
    static inline const std::string event_error_playfab_packet = "error_playfab_packet";
    static inline const std::string event_terms_agree = "Terms_Agree";
    // The step number is not padded, so sorting these names as text puts "Qx_tuto_10" before
    // "Qx_tuto_2".
    static inline const std::string event_qx_tuto_1 = "Qx_tuto_1";
    static inline const std::string event_qx_tuto_2 = "Qx_tuto_2";
    static inline const std::string event_qx_tuto_3 = "Qx_tuto_3";
    static inline const std::string event_qx_tuto_4 = "Qx_tuto_4";
    static inline const std::string event_qx_tuto_5 = "Qx_tuto_5";
    static inline const std::string event_qx_tuto_6 = "Qx_tuto_6";
    static inline const std::string event_qx_tuto_7 = "Qx_tuto_7";
    static inline const std::string event_qx_tuto_8 = "Qx_tuto_8";
    static inline const std::string event_qx_tuto_9 = "Qx_tuto_9";
    static inline const std::string event_qx_tuto_10 = "Qx_tuto_10";
    static inline const std::string event_qx_player_create = "Qx_Player_Create";
    static inline const std::string event_qx_league_play = "Qx_LeaguePlay";
    static inline const std::string event_qx_rally_play = "Qx_RallyPlay";
    // Here the kind of ad is part of the event name. The kinds do not match `Type_Ad` one to one:
    // there is a lootbox event but no mission event, while the list has "mission" and no lootbox.
    static inline const std::string event_qx_ads_levelup = "Qx_ADs_Levelup";
    static inline const std::string event_qx_ads_ticket = "Qx_ADs_Ticket";
    static inline const std::string event_qx_ads_lootbox = "Qx_ADs_Lootbox";

    // Parameter names (the field name without "parameter_").
    static inline const std::string parameter_internet_disconnected = "internet_disconnected";
    static inline const std::string parameter_virtual_currency_name = "virtual_currency_name";
    static inline const std::string parameter_earn_value = "earn_value";
    static inline const std::string parameter_get_from = "get_from";
    static inline const std::string parameter_item_name = "item_name";
    static inline const std::string parameter_spend_value = "spend_value";
    static inline const std::string parameter_upgrade_parts = "upgrade_parts";
    static inline const std::string parameter_upgrade_value = "upgrade_value";
    static inline const std::string parameter_car_name = "car_name";
    static inline const std::string parameter_car_id = "car_id";
    static inline const std::string parameter_game_play = "game_play";
    // The `state_` names are not spelled like the car parts: "state_" joined to a `Type_CarParts`
    // text can give "state_Acceleration" or "state_NitroTank", neither of which is a parameter
    // here.
    static inline const std::string parameter_state_speed = "state_speed";
    static inline const std::string parameter_state_accelation = "state_accelation";
    static inline const std::string parameter_state_charge = "state_charge";
    static inline const std::string parameter_state_boost_tank = "state_boost_tank";
    static inline const std::string parameter_rarity = "rarity";
    static inline const std::string parameter_total_exp = "total_exp";
    static inline const std::string parameter_level_up = "level_up";
    static inline const std::string parameter_tutorial_id = "tutorial_id";
    static inline const std::string parameter_tutorial_begin = "tutorial_begin";
    static inline const std::string parameter_tutorial_complete = "tutorial_complete";
    static inline const std::string parameter_tutorial_type = "tutorial_type";
    static inline const std::string parameter_scene_name = "scene_name";
    static inline const std::string parameter_mission_name = "mission_name";
    static inline const std::string parameter_lootbox_type = "lootbox_type";
    static inline const std::string parameter_game_state = "game_state";
    static inline const std::string parameter_ad_watch = "ad_watch";
    static inline const std::string parameter_racing_type = "racing_type";
    static inline const std::string parameter_racing_track = "racing_track";
    static inline const std::string parameter_drift_distance = "drift_distance";
    static inline const std::string parameter_boost_count = "boost_count";
    static inline const std::string parameter_race_record = "race_record";
    static inline const std::string parameter_error_log = "error_log";

    // Value-name lists; entry i names value i of the enum of the same order.
    enum class AdType : int { ticket = 0, levelup = 1, mission = 2 };
    // The numbers serve as indexes into `Type_Product`, so a new value needs its text at the same
    // position there. Gold_1 is 6 here, and `Type_Product[6]` is "Gold_1".
    enum class ProductType : int { Gem_1 = 0, Gem_2 = 1, Gem_3 = 2, Gem_4 = 3, Gem_5 = 4, Gem_6 = 5, Gold_1 = 6, Gold_2 = 7, Gold_3 = 8, Gold_4 = 9, TodayDeal_1 = 10, TodayDeal_2 = 11, TodayDeal_3 = 12, TodayDeal_4 = 13, StarterPackage = 14 };
    // The gold entries have other numbers than in the enums around this one: Gold_1 is 11 here, 6
    // in `ProductType` and 0 in `SpendVirtualCurrency`. Once cast to int, an index used on the
    // wrong list still compiles; 11 in `Type_SpendVirtualCurrency` is "RareLootBoxX10".
    enum class EarnVirtualCurrency : int { mission_SuperBoost = 0, mission_Drift = 1, mission_PerfectDrift = 2, mission_Boost = 3, mission_Spin360 = 4, mission_DynamicDrift = 5, mission_RaceFinish = 6, mission_InstanceBoost = 7, mission_BoostDrift = 8, mission_RaceWin = 9, mission_Practice = 10, Gold_1 = 11, Gold_2 = 12, Gold_3 = 13, Gold_4 = 14, TournamentRace = 15 };
    enum class SpendVirtualCurrency : int { Gold_1 = 0, Gold_2 = 1, Gold_3 = 2, Gold_4 = 3, TodayDeal_1 = 4, TodayDeal_2 = 5, TodayDeal_3 = 6, TodayDeal_4 = 7, CommonLootBoxX1 = 8, CommonLootBoxX10 = 9, RareLootBoxX1 = 10, RareLootBoxX10 = 11, CarUpgrade_TS = 12, CarUpgrade_AC = 13, CarUpgrade_BC = 14, CarUpgrade_BT = 15 };
    // Not the `UB_RACE_TYPE` that the reward rules test: there is no Rally value here, so a race
    // type has to be mapped by meaning, not by casting its number.
    enum class RaceType : int { Tournament = 0, TimeAttack = 1, Practice = 2, Event = 3 };
    enum class TrackType : int { RacingPark = 0, Egypt = 1, SppedWay = 2, Quarry = 3, Monterosa = 4, Toscana = 5, RotaIsland = 6 };
    // Same names and numbers as `QV_CarStats::PartsType`, so casting between the two through int
    // keeps the part. Renumbering one side alone would break that.
    enum class CarParts : int { Speed = 0, Acceleration = 1, Charge = 2, NitroTank = 3 };
    // The array size is written by hand. Too many texts for it fail to compile, but too few leave
    // empty strings at the end, and `operator[]` does not check its index, so enum, size and texts
    // have to change together.
    static inline const std::array<std::string, 3> Type_Ad = {"ticket", "levelup", "mission"};
    static inline const std::array<std::string, 15> Type_Product = {"Gem_1", "Gem_2", "Gem_3", "Gem_4", "Gem_5", "Gem_6", "Gold_1", "Gold_2", "Gold_3", "Gold_4", "TodayDeal_1", "TodayDeal_2", "TodayDeal_3", "TodayDeal_4", "StarterPackage"};
    static inline const std::array<std::string, 16> Type_EarnVirtualCurrency = {"mission_SuperBoost", "mission_Drift", "mission_PerfectDrift", "mission_Boost", "mission_Spin360", "mission_DynamicDrift", "mission_RaceFinish", "mission_InstanceBoost", "mission_BoostDrift", "mission_RaceWin", "mission_Practice", "Gold_1", "Gold_2", "Gold_3", "Gold_4", "TournamentRace"};
    static inline const std::array<std::string, 16> Type_SpendVirtualCurrency = {"Gold_1", "Gold_2", "Gold_3", "Gold_4", "TodayDeal_1", "TodayDeal_2", "TodayDeal_3", "TodayDeal_4", "CommonLootBoxX1", "CommonLootBoxX10", "RareLootBoxX1", "RareLootBoxX10", "CarUpgrade_TS", "CarUpgrade_AC", "CarUpgrade_BC", "CarUpgrade_BT"};
    static inline const std::array<std::string, 4> Type_Race = {"Tournament", "TimeAttack", "Practice", "Event"};
    static inline const std::array<std::string, 7> Type_Track = {"RacingPark", "Egypt", "SppedWay", "Quarry", "Monterosa", "Toscana", "RotaIsland"};
    static inline const std::array<std::string, 4> Type_CarParts = {"Speed", "Acceleration", "Charge", "NitroTank"};
    // No enum in this class goes with this list, so the index has to be worked out by position:
    // the Common entries come first and x1 precedes x10, which makes "Rare_x1" index 2. The spend
    // list spells its loot boxes differently, as in "RareLootBoxX1".
    static inline const std::array<std::string, 4> Type_LootBox = {"Common_x1", "Common_x10", "Rare_x1", "Rare_x10"};
    // Currencies named by the member's name where a screen reports them so.
    enum class MoneyType : int { Gold = 0, Gem = 1, Ticket = 2, GoldTicket = 3 };

    // The user properties the game sets, and the service's standard sign-up method.
    static inline const std::string property_sign_up_method = "sign_up_method";

    // Starts the service: asks the platform to check its dependencies; when the
    // check answers "available" (on the platform's thread) collection goes on,
    // the sign-up method becomes "Google" and `onInitialize` runs there. Any
    // other answer, or none, never calls back: the caller bounds its wait, and
    // `onInitialize` only records that it came.
    void InitializeAnalytics(std::function<void()> onInitialize);

    static void SetUserProperty(const std::string& name, const std::string& value);
    static void LogEvent(const std::string& name);
    static void LogEvent(const std::string& name, const std::string& parameter, const std::string& value);
    // Exact match for a string literal, which spares the caller a temporary std::string for the
    // value.
    static void LogEvent(const std::string& name, const std::string& parameter, const char* value);
    // Also chosen for bool, char and short values, which promote to int, so `true` is passed on as
    // 1. A scoped enum does not convert by itself: cast it for its number or log its text from a
    // `Type_` list.
    static void LogEvent(const std::string& name, const std::string& parameter, std::int32_t value);
    // Keeps values beyond 2147483647 whole. An unsigned int or size_t argument fits no numeric
    // overload best, so the call is ambiguous without a cast.
    static void LogEvent(const std::string& name, const std::string& parameter, std::int64_t value);
    // A float argument promotes to double and lands here, for example the result of
    // `QV_Data::GetDriftGold`.
    static void LogEvent(const std::string& name, const std::string& parameter, double value);

private:
    // Private, so a plain declaration of an object outside the class does not compile and callers
    // use `instance()`, which only `InitializeAnalytics` needs.
    MarlAnalytics() = default;
};
