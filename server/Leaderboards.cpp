/*
 * Applies posted values to stored player statistics and reads ranked lists from them. An update
 * loads the statistic's rule, combines the posted value with the stored one, checks step and
 * range, and writes the result with a fresh sequence number. That number breaks ties in the
 * ranking queries, which also leave out banned players. The lists first collect plain rows and
 * then build one entry for each; the list around a player works out a start position and hands
 * over to the ordinary page.
 */
#include "server/Leaderboards.h"

#include <algorithm>
#include <limits>

#include "server/ApiError.h"
#include "server/PlayerAccounts.h"
#include "server/PlayerProfiles.h"
#include "server/TitleStore.h"

namespace drift::server {

namespace {
// The sort order here and the comparison in kBoardRank express the same ranking and must change
// together, or the window around a player is off centre.
const char* kBoardPage =
    "SELECT s.player_id, s.value FROM statistics s JOIN players p ON p.id = s.player_id "
    "WHERE s.name = ? AND p.banned = 0 ORDER BY s.value DESC, s.seq ASC LIMIT ? OFFSET ?";
// Must filter the same rows as kBoardPage, because the total serves as the position just past the
// last ranked player.
const char* kBoardCount =
    "SELECT COUNT(*) FROM statistics s JOIN players p ON p.id = s.player_id WHERE s.name = ? AND p.banned = 0";
// Counts the rows ahead of a given one, which is its 0-based position. With 50 (seq 3), 40 (seq 1)
// and 40 (seq 7), the last has two rows ahead and stands at position 2.
const char* kBoardRank =
    "SELECT COUNT(*) FROM statistics s JOIN players p ON p.id = s.player_id "
    "WHERE s.name = ? AND p.banned = 0 AND (s.value > ? OR (s.value = ? AND s.seq < ?))";
// The player id is bound twice: once for the player's own row and once to select the player's
// friends.
const char* kFriendsPage =
    "SELECT s.player_id, s.value FROM statistics s JOIN players p ON p.id = s.player_id "
    "WHERE s.name = ? AND p.banned = 0 AND (s.player_id = ? OR s.player_id IN "
    "(SELECT friend_id FROM friends WHERE player_id = ?)) ORDER BY s.value DESC, s.seq ASC LIMIT ? OFFSET ?";

// Saturates instead of wrapping: 2,147,483,600 plus 100 gives 2,147,483,647.
int32_t Clamp(int64_t v) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
} // namespace

std::optional<StatisticRule> Leaderboards::Rule(SqliteConnection& db, const std::string& statisticName) {
    auto q = db.Query("SELECT aggregation, min_value, max_value, max_step FROM statistic_rules WHERE name = ?",
                      statisticName);
    if (!q.Next()) return std::nullopt;
    return StatisticRule{q.Text(0), q.Int(1), q.Int(2), q.OptInt(3)};
}

// The stored value is read and written by separate statements. Unless the caller keeps other
// writers out between them, a sum could be built on an outdated value and lose a change.
int32_t Leaderboards::Update(SqliteConnection& db, const std::string& playerId, const std::string& statisticName,
                             int32_t value, bool developerMode) {
    auto rule = Rule(db, statisticName);
    if (!rule) {
        ApiError error(ErrorCode::StatisticNotFound, "The title has no statistic " + statisticName);
        error.Detail("StatisticName", "Only the title's declared statistics can be updated.");
        throw error;
    }
    std::optional<int64_t> old;
    {
        auto q = db.Query("SELECT value FROM statistics WHERE player_id = ? AND name = ?", playerId, statisticName);
        if (q.Next()) old = q.Int(0);
    }
    bool sums = rule->aggregation == "Sum";
    // A first value is taken as posted under every aggregation. Later, anything but Sum, Max and
    // Min falls through to the posted value, which is how "Last" works.
    int64_t next = value;
    if (old) {
        if (sums) next = *old + value;
        else if (rule->aggregation == "Max") next = std::max<int64_t>(*old, value);
        else if (rule->aggregation == "Min") next = std::min<int64_t>(*old, value);
    }
    // Always throws, so nothing after a call to it runs.
    auto refuse = [&](const std::string& why) {
        ApiError error(ErrorCode::InvalidUserStatistics, "Statistic " + statisticName + ": " + why);
        error.Detail("Statistics", why);
        throw error;
    };
    // A sum's posted value is its change; any other statistic's change counts from its stored value (0 when new).
    int64_t change = sums ? value : static_cast<int64_t>(value) - old.value_or(0);
    // The step also applies to a value that would not be kept: with a step of 100 and a Max
    // statistic at 500, posting 390 is a change of -110 and is refused, though 500 would have
    // stayed.
    if (!developerMode && rule->maxStep && (change > *rule->maxStep || change < -*rule->maxStep))
        refuse("a change of " + std::to_string(change) + " is more than " + std::to_string(*rule->maxStep) +
               " in one update");
    // A sum is judged by its new total, the others by the posted value itself, so a Max statistic
    // refuses an out-of-range post even when the stored value would win.
    int64_t checked = sums ? next : value;
    if (!developerMode && (checked < rule->min || checked > rule->max))
        refuse(std::to_string(checked) + " is outside " + std::to_string(rule->min) + " to " + std::to_string(rule->max));
    // Developer mode skips the range check, so a sum can leave the 32-bit range and needs the
    // clamp.
    int32_t stored = Clamp(next);
    if (old && *old == stored) return stored;   // unchanged: keeps its place among ties
    // A new number places the player behind those who already hold the same value.
    int64_t seq = TitleStore::NextSequence(db, "statistics");
    db.Run("INSERT INTO statistics(player_id, name, value, seq) VALUES(?, ?, ?, ?) "
           "ON CONFLICT(player_id, name) DO UPDATE SET value = excluded.value, seq = excluded.seq",
           playerId, statisticName, static_cast<int64_t>(stored), seq);
    return stored;
}

// No list means all statistics, while an empty list gives an empty array. Named ones come back in
// the order asked; those the player lacks are skipped.
Leaderboards::Json Leaderboards::PlayerStatistics(SqliteConnection& db, const std::string& playerId,
                                                  const std::optional<std::vector<std::string>>& names) {
    Json out = Json::array();
    auto add = [&](const SqliteQuery& q) {
        out.push_back({{"StatisticName", q.Text(0)}, {"Value", q.Int(1)}, {"Version", 0}});
    };
    if (!names) {
        auto q = db.Query("SELECT name, value FROM statistics WHERE player_id = ? ORDER BY name", playerId);
        while (q.Next()) add(q);
        return out;
    }
    for (const auto& name : *names) {
        auto q = db.Query("SELECT name, value FROM statistics WHERE player_id = ? AND name = ?", playerId, name);
        if (q.Next()) add(q);
    }
    return out;
}

// A player who cannot be found still gets an entry with value and position, only without name and
// profile.
Leaderboards::Json Leaderboards::Entry(SqliteConnection& db, const std::string& titleId, const std::string& playerId,
                                       int64_t value, int64_t position, const ProfileView* view) {
    Json entry;
    entry["PlayFabId"] = playerId;
    auto player = PlayerAccounts::Find(db, playerId);
    if (player && player->displayName) entry["DisplayName"] = *player->displayName;
    entry["StatValue"] = value;
    entry["Position"] = position;
    if (view && view->constraints && player) entry["Profile"] = PlayerProfiles::Profile(db, titleId, *player, *view);
    return entry;
}

Leaderboards::Json Leaderboards::Page(SqliteConnection& db, const std::string& titleId,
                                      const std::string& statisticName, int64_t start, int64_t count,
                                      const ProfileView* view) {
    // The rows are copied out first, so the board query is finished before Entry runs its own
    // queries on the same connection.
    std::vector<std::pair<std::string, int64_t>> rows;
    {
        auto q = db.Query(kBoardPage, statisticName, count, start);
        while (q.Next()) rows.emplace_back(q.Text(0), q.Int(1));
    }
    Json out = Json::array();
    // The offset was `start`, so with start 20 the third row gets position 22.
    for (size_t i = 0; i < rows.size(); ++i)
        out.push_back(Entry(db, titleId, rows[i].first, rows[i].second, start + static_cast<int64_t>(i), view));
    return out;
}

Leaderboards::Json Leaderboards::AroundPlayer(SqliteConnection& db, const std::string& titleId,
                                              const std::string& statisticName, const std::string& playerId,
                                              int64_t count, const ProfileView* view) {
    int64_t total = 0;
    {
        auto q = db.Query(kBoardCount, statisticName);
        if (q.Next()) total = q.Int(0);
    }
    // Empty for a player without a value, and also for a banned one.
    std::optional<std::pair<int64_t, int64_t>> own;   // value, seq
    {
        auto q = db.Query("SELECT s.value, s.seq FROM statistics s JOIN players p ON p.id = s.player_id "
                          "WHERE s.player_id = ? AND s.name = ? AND p.banned = 0",
                          playerId, statisticName);
        if (q.Next()) own = std::make_pair(q.Int(0), q.Int(1));
    }
    // An unranked player stands right after the last ranked one, and `length` below counts that
    // extra place.
    int64_t rank = total;
    if (own) {
        auto q = db.Query(kBoardRank, statisticName, own->first, own->first, own->second);
        if (q.Next()) rank = q.Int(0);
    }
    int64_t length = total + (own ? 0 : 1);
    // With count 5 and rank 10 the window starts at 8 and covers positions 8 to 12. If the board
    // has only 12 places, the next line pulls the start back to 7 so the page stays full. A board
    // shorter than the window starts at 0.
    int64_t start = std::max<int64_t>(0, rank - (count - 1) / 2);
    start = std::max<int64_t>(0, std::min(start, length - count));
    Json out = Page(db, titleId, statisticName, start, count, view);
    // Adds the unranked player only when the page reaches the end of the board and has room. With
    // 10 ranked players and count 5 the page starts at 6 and holds positions 6 to 9, and the
    // player follows at 10 with value 0.
    if (!own && static_cast<int64_t>(out.size()) < count && start + static_cast<int64_t>(out.size()) == total &&
        PlayerAccounts::Find(db, playerId))
        out.push_back(Entry(db, titleId, playerId, 0, total, view));
    return out;
}

Leaderboards::Json Leaderboards::Friends(SqliteConnection& db, const std::string& titleId,
                                         const std::string& statisticName, const std::string& playerId, int64_t start,
                                         int64_t count, const ProfileView* view) {
    std::vector<std::pair<std::string, int64_t>> rows;
    {
        // `start` and the positions count within this group, not on the full board. A player
        // without a value does not appear here, unlike in AroundPlayer.
        auto q = db.Query(kFriendsPage, statisticName, playerId, playerId, count, start);
        while (q.Next()) rows.emplace_back(q.Text(0), q.Int(1));
    }
    Json out = Json::array();
    for (size_t i = 0; i < rows.size(); ++i)
        out.push_back(Entry(db, titleId, rows[i].first, rows[i].second, start + static_cast<int64_t>(i), view));
    return out;
}

} // namespace drift::server
