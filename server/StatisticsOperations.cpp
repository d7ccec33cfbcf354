/*
 * Handles the statistics and leaderboard requests of a signed-in player. Register binds each path
 * to a static handler that keeps no state of its own: it reads and checks its fields through the
 * request reader, calls Leaderboards with the context's database, and wraps the result as JSON.
 * The field checks come before Leaderboards is called and end the request by exception. The three
 * leaderboard handlers share the small field readers below, so their limits and defaults agree.
 */
#include "server/StatisticsOperations.h"

#include "server/ApiError.h"
#include "server/Leaderboards.h"
#include "server/OperationTable.h"
#include "server/TitleRules.h"
#include "server/TitleStore.h"
#include "server/PlayerAccounts.h"

namespace drift::server {

using Json = nlohmann::ordered_json;

namespace {
constexpr int32_t kMaxResults = 100;
constexpr size_t kMaxUpdates = 50;

// The length limit is given to both the reader and IsCleanText; a name that fails the text check
// is answered with its own error code rather than through InvalidField.
std::string StatisticName(const RequestReader& r, const std::string& field = "StatisticName") {
    std::string name = r.String(field, Leaderboards::kMaxNameLength);
    if (!IsCleanText(name, Leaderboards::kMaxNameLength))
        throw ApiError(ErrorCode::InvalidStatisticName, "Invalid statistic name");
    return name;
}

// An absent count means 10. Values outside 1 to 100 are refused, not clamped, so 0 and 101 both
// throw.
int32_t ResultCount(const RequestReader& r) {
    int32_t count = r.OptInt32("MaxResultsCount").value_or(10);
    if (count < 1 || count > kMaxResults)
        throw InvalidField("MaxResultsCount", "The MaxResultsCount field must be between 1 and 100.");
    return count;
}

int32_t StartPosition(const RequestReader& r) {
    int32_t start = r.OptInt32("StartPosition").value_or(0);
    if (start < 0) throw InvalidField("StartPosition", "The StartPosition field must not be negative.");
    return start;
}
// The answer of every leaderboard request: its rows, and version 0 (one version of every statistic is kept).
Json LeaderboardAnswer(Json rows) { return Json{{"Leaderboard", std::move(rows)}, {"Version", 0}}; }
} // namespace

void StatisticsOperations::Register(OperationTable& table) {
    using Auth = OperationTable::Auth;
    table.Add("/Client/UpdatePlayerStatistics", Auth::SessionTicket, true, UpdatePlayerStatistics);
    table.Add("/Client/GetPlayerStatistics", Auth::SessionTicket, false, GetPlayerStatistics);
    table.Add("/Client/GetLeaderboard", Auth::SessionTicket, false, GetLeaderboard);
    table.Add("/Client/GetLeaderboardAroundPlayer", Auth::SessionTicket, false, GetLeaderboardAroundPlayer);
    table.Add("/Client/GetFriendLeaderboard", Auth::SessionTicket, false, GetFriendLeaderboard);
}

Json StatisticsOperations::UpdatePlayerStatistics(OperationContext& ctx) {
    const Json* list = ctx.request.OptValue("Statistics");
    if (!list || !list->is_array() || list->empty())
        throw InvalidField("Statistics", "The Statistics field must be a non-empty array.");
    if (list->size() > kMaxUpdates)
        throw InvalidField("Statistics", "At most 50 statistics can be updated in one request.");
    // Entries are collected first and stored in a second loop, so a malformed entry at the end
    // stops the request before the first Update.
    std::vector<std::pair<std::string, int32_t>> updates;
    for (const auto& entry : *list) {
        if (!entry.is_object()) throw InvalidField("Statistics", "Each statistic update must be an object.");
        RequestReader u(entry);
        updates.emplace_back(StatisticName(u), u.Int32("Value"));
        // The version is read but its result is dropped: it does not influence what is stored.
        u.OptUInt32("Version");
    }
    // Updates run in request order, and a name listed twice is updated twice.
    for (const auto& [name, value] : updates) Leaderboards::Update(ctx.db, ctx.playerId, name, value, ctx.env.developerMode);
    return Json::object();
}

Json StatisticsOperations::GetPlayerStatistics(OperationContext& ctx) {
    auto& r = ctx.request;
    auto names = r.OptStringList("StatisticNames", 100, Leaderboards::kMaxNameLength);
    if (const Json* versions = r.OptValue("StatisticNameVersions")) {
        if (!versions->is_array())
            throw InvalidField("StatisticNameVersions", "The StatisticNameVersions field must be an array.");
        // Both fields feed one list. Without StatisticNames an empty list is created here, so even
        // an empty StatisticNameVersions array passes on a present, empty list rather than no
        // list.
        if (!names) names.emplace();
        for (const auto& entry : *versions) {
            if (!entry.is_object())
                throw InvalidField("StatisticNameVersions", "Each entry must be an object.");
            names->push_back(StatisticName(RequestReader(entry)));
        }
    }
    return Json{{"Statistics", Leaderboards::PlayerStatistics(ctx.db, ctx.playerId, names)}};
}

Json StatisticsOperations::GetLeaderboard(OperationContext& ctx) {
    auto& r = ctx.request;
    std::string name = StatisticName(r);
    int32_t start = StartPosition(r);
    int32_t count = ResultCount(r);
    ProfileView view{r.OptObject("ProfileConstraints"), ctx.playerId, TitleRules::Load(ctx.db)};
    return LeaderboardAnswer(Leaderboards::Page(ctx.db, ctx.title.TitleId(), name, start, count, &view));
}

Json StatisticsOperations::GetLeaderboardAroundPlayer(OperationContext& ctx) {
    auto& r = ctx.request;
    std::string name = StatisticName(r);
    int32_t count = ResultCount(r);
    ProfileView view{r.OptObject("ProfileConstraints"), ctx.playerId, TitleRules::Load(ctx.db)};
    std::string playerId = ctx.playerId;
    // An absent or empty id leaves the caller at the centre. Another player's id goes through
    // Require first; the view above keeps the caller's id either way.
    if (auto other = r.OptString("PlayFabId", 100); other && !other->empty()) {
        PlayerAccounts::Require(ctx.db, *other);
        playerId = *other;
    }
    return LeaderboardAnswer(
        Leaderboards::AroundPlayer(ctx.db, ctx.title.TitleId(), name, playerId, count, &view));
}

Json StatisticsOperations::GetFriendLeaderboard(OperationContext& ctx) {
    auto& r = ctx.request;
    std::string name = StatisticName(r);
    int32_t start = StartPosition(r);
    int32_t count = ResultCount(r);
    ProfileView view{r.OptObject("ProfileConstraints"), ctx.playerId, TitleRules::Load(ctx.db)};
    return LeaderboardAnswer(
        Leaderboards::Friends(ctx.db, ctx.title.TitleId(), name, ctx.playerId, start, count, &view));
}

} // namespace drift::server
