#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/SqliteConnection.h"

namespace drift::server {

// A currency amount a rule grants.
struct RewardAmount {
    std::string currency;
    int64_t amount = 0;
};

// The bounds of the game's server functions, from the same content/title/rules.json as the
// login rules (format in content/title/README.md). Keys that are absent keep these defaults.
struct GameRules {
    using Json = nlohmann::ordered_json;

    // "GrantLootBoxItem": at most this many cars and gems in one call.
    int64_t lootBoxMaxItems = 10;
    int64_t lootBoxMaxGems = 3000;
    // "GrantRaceFinishReward": the laps of a race; the drift distance counts at most half of them
    // around the data table's longest track.
    int64_t raceLaps = 2;
    // "GrantTicket": one "TK" per interval, at most this many per service day.
    int64_t ticketIntervalSeconds = 180;
    int64_t ticketMaxPerDay = 10;
    // "ClaimMissionReward": the reward times this with "ShowAd".
    int64_t missionAdMultiplier = 5;
    // "RefundItem", "RefundLootBoxItem": how far back a subtraction may be refunded.
    int64_t refundWindowSeconds = 600;
    // "SendMail": the mail templates a client may send itself (none by default).
    std::vector<int64_t> sendMailTemplates;
    // "GrantTutorialCar": the car it gives (raised to at least these values when owned) and a
    // currency grant beside it.
    Json tutorialCar = Json{{"carId", "car_033"}, {"star", 2}, {"lvSpeed", 1}, {"lvAccel", 0},
                            {"lvCharge", 0},      {"lvTank", 0}, {"partsCount", 0}};
    RewardAmount tutorialCarReward{"GC", 0};
    // "GrantTutorialReward" by lesson name, "GrantLvelUpReward" by level, "GrantTournamentReward"
    // by grade: once per account per key.
    std::map<std::string, RewardAmount> tutorialRewards{{"OptionInfo", {"LT", 5}}, {"RallySchedule", {"LT", 5}}};
    std::map<std::string, RewardAmount> levelUpRewards;
    std::map<std::string, RewardAmount> tournamentRewards;
    // "UpdateRankUpReward": brackets of the caller's own position (0-based) on this statistic's
    // leaderboard, best first; each paid once per account, in "GC".
    struct RankUpBracket {
        int64_t maxPosition = 0;
        int64_t amount = 0;
    };
    std::string rankUpStatistic = "league_point_01";
    std::vector<RankUpBracket> rankUpRewards;

    // Throws std::invalid_argument naming the key when a value has the wrong shape.
    static GameRules FromJson(const Json& rules);
    // The seeded rules of the title (the defaults when none were seeded).
    static GameRules Load(SqliteConnection& db);
};

// The rows of the game's data table the service bounds by (content/title/data-table.json, the
// same field names as the client's table): missions, attendance, mail templates, item types and
// the time-reward constants.
struct DataTableRows {
    using Json = nlohmann::ordered_json;
    Json table = Json::object();

    const Json& List(const std::string& name) const;
    // The first row of `list` whose `field` equals `value`, or null.
    const Json* Find(const std::string& list, const std::string& field, const Json& value) const;
    int64_t Const(const std::string& name, int64_t fallback) const;
    // The currency code of an item type ("GM" for 2), "" for none.
    std::string CurrencyOfItemType(int64_t type) const;

    // Throws std::invalid_argument when a list or row has the wrong shape.
    static DataTableRows FromJson(const Json& rows);
    static DataTableRows Load(SqliteConnection& db);
};

} // namespace drift::server
