#pragma once
#include <cstdint>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "server/SqliteConnection.h"

namespace drift::server {

// What one player may see of others and store, as the title sets it (content/title/players.json,
// kept in the title's database by the seed): the profile flags a request may turn on, and the
// storage caps per player, per event and per answer. A title without the file gets the defaults.
struct TitleRules {
    using Json = nlohmann::ordered_json;

    // PlayerProfileViewConstraints flags that are answered; any other flag is ignored.
    std::set<std::string> profileFlags = {"ShowDisplayName", "ShowTags",        "ShowCreated",
                                          "ShowLastLogin",   "ShowOrigination", "ShowStatistics",
                                          "ShowBannedUntil", "ShowLinkedAccounts"};
    int64_t userDataMaxKeys = 200;                  // user-data keys of one player
    int64_t userDataMaxBytes = 2 * 1024 * 1024;     // keys plus values of one player
    int64_t eventMaxBodyBytes = 16 * 1024;          // the JSON text of one player event's body
    int64_t answerMaxBytes = 4 * 1024 * 1024;       // one answer of the service
    static constexpr int64_t kSmallestAnswerCap = 1024;   // answers below it need no check

    bool Allows(const std::string& profileFlag) const { return profileFlags.count(profileFlag) > 0; }

    // From the file's JSON; throws std::invalid_argument naming what is wrong.
    static TitleRules FromContent(const Json& file);
    Json ToJson() const;

    // The rules stored by the last seed (the defaults when none were).
    static TitleRules Load(SqliteConnection& db);
    static void Store(SqliteConnection& db, const TitleRules& rules);
};

} // namespace drift::server
