/*
 * Reads the bots file and puts its players into the database in one write transaction. Seed parses
 * the text, then for each bot checks the fields, finds or creates the player through its custom id
 * link, and writes name, statistics and player data. The digest of the same text is stored last,
 * inside that transaction; IsCurrent compares it with the file to tell whether the two still
 * match. A thrown error unwinds the transaction, so the earlier bots of that run are undone too.
 */
#include "server/TitleBots.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/crypto/Md5.h"
#include "server/Leaderboards.h"
#include "server/PlayerAccounts.h"
#include "server/SqliteTransaction.h"
#include "server/TitleContent.h"
#include "server/TitleStore.h"
#include "server/UserDataStore.h"

namespace drift::server {

namespace {
using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

const char* kMetaKey = "bots.digest";

// `exists` separates a missing file from an empty one, since both answer an empty text.
std::string ReadText(const std::string& contentDir, bool& exists) {
    std::ifstream in(fs::path(contentDir) / TitleContent::kBotsFile, std::ios::binary);
    exists = static_cast<bool>(in);
    std::stringstream text;
    if (in) text << in.rdbuf();
    return text.str();
}

std::runtime_error Broken(const std::string& why) {
    return std::runtime_error(std::string("bots ") + TitleContent::kBotsFile + ": " + why);
}

// The type must match exactly, which suits strings and objects; integers are checked elsewhere
// because the parser has separate signed and unsigned types.
const Json& Field(const Json& bot, const char* key, Json::value_t type) {
    auto it = bot.find(key);
    if (it == bot.end() || it->type() != type)
        throw Broken(std::string("a bot without a valid \"") + key + "\"");
    return *it;
}

// Sets a statistic to `value` through its rule (a sum takes the change from what is stored).
void SetStatistic(SqliteConnection& db, const std::string& playerId, const std::string& name, int32_t value) {
    auto rule = Leaderboards::Rule(db, name);
    if (!rule) throw Broken("statistic " + name + " is not declared in statistics.json");
    int32_t posted = value;
    // A Sum statistic is moved by the difference: with 1200 stored and 1500 wanted it posts 300,
    // and with 1500 already stored it posts nothing. No stored row counts as 0.
    if (rule->aggregation == "Sum") {
        auto q = db.Query("SELECT value FROM statistics WHERE player_id = ? AND name = ?", playerId, name);
        posted = value - (q.Next() ? static_cast<int32_t>(q.Int(0)) : 0);
        if (posted == 0) return;
    }
    Leaderboards::Update(db, playerId, name, posted);
}

} // namespace

bool TitleBots::IsCurrent(SqliteConnection& db, const std::string& contentDir) {
    bool exists = false;
    std::string text = ReadText(contentDir, exists);
    return TitleStore::Meta(db, kMetaKey) == (exists ? Md5::Hex(text) : std::string());
}

int TitleBots::Seed(SqliteConnection& db, const std::string& contentDir, int64_t nowMs) {
    bool exists = false;
    const std::string text = ReadText(contentDir, exists);
    if (!exists) return 0;
    Json file = Json::parse(text, nullptr, false);
    if (file.is_discarded() || !file.is_object() || !file.contains("Bots") || !file["Bots"].is_array())
        throw Broken("not {\"Bots\": [...]}");
    // Opened only after the file has parsed, so unreadable JSON is reported without taking the
    // write lock.
    SqliteTransaction tx(db, SqliteTransaction::Kind::Write);
    int count = 0;
    for (const Json& bot : file["Bots"]) {
        if (!bot.is_object()) throw Broken("a bot that is not an object");
        const std::string customId = Field(bot, "CustomId", Json::value_t::string).get<std::string>();
        const std::string name = Field(bot, "DisplayName", Json::value_t::string).get<std::string>();
        // A missing value becomes null here and fails the next check. is_number_integer takes both
        // 1200, which the parser stores as unsigned, and -5, which it stores as signed.
        const Json& points = bot.contains("LeaguePoints") ? bot["LeaguePoints"] : Json();
        if (!points.is_number_integer()) throw Broken(customId + ": \"LeaguePoints\" must be an integer");
        const Json& car = Field(bot, "Car", Json::value_t::object);
        const Json& recordings = Field(bot, "Recordings", Json::value_t::object);
        const Json& records = Field(bot, "Records", Json::value_t::object);
        // Lengths count bytes, not characters: 3 to 25 for the whole name, '#' included.
        if (customId.empty() || name.size() < 3 || name.size() > 25 || name.find('#') == std::string::npos)
            throw Broken(customId + ": a custom id and a display name \"nickname#CC\" are needed");

        std::string playerId;
        if (auto found = PlayerAccounts::FindByLink(db, PlayerAccounts::kCustomId, customId)) {
            playerId = *found;
        } else {
            // Linking the new player at once is what lets the next run find it by custom id
            // instead of creating a second one.
            playerId = PlayerAccounts::Create(db, "Custom", nowMs).id;
            PlayerAccounts::Link(db, playerId, PlayerAccounts::kCustomId, customId);
        }
        PlayerAccounts::MarkBot(db, playerId);
        db.Run("UPDATE players SET display_name = ? WHERE id = ?", name, playerId);
        SetStatistic(db, playerId, "league_point_01", points.get<int32_t>());
        for (auto it = records.begin(); it != records.end(); ++it) {
            if (!it->is_number_integer()) throw Broken(customId + ": record " + it.key() + " must be an integer");
            SetStatistic(db, playerId, it.key(), it->get<int32_t>());
        }
        // What another player reads of a rival: its car (the progress record's car) and its runs.
        Json playerData = {{"playerCarData",
                            {{"Id", car.value("carId", "car_001")},
                             {"TS", car.value("lvSpeed", 1)},
                             {"AC", car.value("lvAccel", 1)},
                             {"CH", car.value("lvCharge", 1)},
                             {"NT", car.value("lvTank", 1)}}}};
        std::vector<std::pair<std::string, std::optional<std::string>>> publicData{{"PlayerData", playerData.dump()}};
        for (auto it = recordings.begin(); it != recordings.end(); ++it) publicData.push_back({it.key(), it->dump()});
        UserDataStore::Write(db, UserDataStore::Kind::User, playerId, publicData, "Public", nowMs);
        // A list holding this one car, in the shape StoredGarage expects when it loads the record.
        UserDataStore::Write(db, UserDataStore::Kind::ReadOnly, playerId,
                             {{"Garage", Json{{"carList", Json::array({car})}}.dump()}}, "Public", nowMs);
        ++count;
    }
    TitleStore::SetMeta(db, kMetaKey, Md5::Hex(text));
    tx.Commit();
    return count;
}

} // namespace drift::server
