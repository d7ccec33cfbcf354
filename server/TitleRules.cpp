/*
 * Turns a title's rules from JSON into a checked TitleRules and keeps them as one JSON text under
 * a single meta key. FromContent starts from the struct's defaults and overrides what the JSON
 * sets. Store writes the output of ToJson and Load passes it through FromContent again, so the
 * section and field names in ToJson and FromContent have to stay the same.
 */
#include "server/TitleRules.h"

#include <stdexcept>

#include "server/TitleStore.h"

namespace drift::server {

namespace {
const char* kMetaKey = "rules.players";

const std::set<std::string>& KnownFlags() {
    static const std::set<std::string> flags = {
        "ShowAvatarUrl",      "ShowBannedUntil",     "ShowCampaignAttributions",
        "ShowContactEmailAddresses", "ShowCreated",  "ShowDisplayName",
        "ShowExperimentVariants", "ShowLastLogin",   "ShowLinkedAccounts",
        "ShowLocations",      "ShowMemberships",     "ShowOrigination",
        "ShowPushNotificationRegistrations", "ShowStatistics", "ShowTags",
        "ShowTotalValueToDateInUsd", "ShowValuesToDate"};
    return flags;
}

// A missing or null key gives the fallback, but a section that is not an object throws, even when
// it is null. 0, -5, 2.0 and "200" are all refused; the smallest value accepted is 1.
int64_t Cap(const TitleRules::Json& section, const char* key, int64_t fallback, const std::string& where) {
    if (!section.is_object()) throw std::invalid_argument("\"" + where + "\" must be an object");
    auto it = section.find(key);
    if (it == section.end() || it->is_null()) return fallback;
    if (!it->is_number_integer() || it->get<int64_t>() < 1)
        throw std::invalid_argument("\"" + where + "." + key + "\" must be a positive integer");
    return it->get<int64_t>();
}
} // namespace

TitleRules TitleRules::FromContent(const Json& file) {
    TitleRules rules;
    if (!file.is_object()) throw std::invalid_argument("must be an object");
    if (auto flags = file.find("ProfileConstraints"); flags != file.end()) {
        if (!flags->is_array()) throw std::invalid_argument("\"ProfileConstraints\" must list flag names");
        // The list replaces the default flags instead of adding to them: an empty array allows no
        // flag at all, while leaving the field out keeps the defaults.
        rules.profileFlags.clear();
        for (const auto& flag : *flags) {
            if (!flag.is_string() || !KnownFlags().count(flag.get<std::string>()))
                throw std::invalid_argument("\"ProfileConstraints\" holds an unknown flag " + flag.dump());
            rules.profileFlags.insert(flag.get<std::string>());
        }
    }
    // The lambda returns a reference, so the empty object has to outlive each call. For an absent
    // section Cap finds no key in it and returns the default.
    Json none = Json::object();
    auto section = [&](const char* name) -> const Json& {
        auto it = file.find(name);
        return it == file.end() ? none : *it;
    };
    rules.userDataMaxKeys = Cap(section("UserData"), "MaxKeys", rules.userDataMaxKeys, "UserData");
    rules.userDataMaxBytes = Cap(section("UserData"), "MaxTotalBytes", rules.userDataMaxBytes, "UserData");
    rules.eventMaxBodyBytes = Cap(section("PlayerEvents"), "MaxBodyBytes", rules.eventMaxBodyBytes, "PlayerEvents");
    rules.answerMaxBytes = Cap(section("Answers"), "MaxBytes", rules.answerMaxBytes, "Answers");
    // Cap accepts anything from 1 up, so 1023 gets through it and is refused here.
    if (rules.answerMaxBytes < kSmallestAnswerCap)
        throw std::invalid_argument("\"Answers.MaxBytes\" must be at least " + std::to_string(kSmallestAnswerCap));
    return rules;
}

TitleRules::Json TitleRules::ToJson() const {
    return Json{{"ProfileConstraints", Json(std::vector<std::string>(profileFlags.begin(), profileFlags.end()))},
                {"UserData", {{"MaxKeys", userDataMaxKeys}, {"MaxTotalBytes", userDataMaxBytes}}},
                {"PlayerEvents", {{"MaxBodyBytes", eventMaxBodyBytes}}},
                {"Answers", {{"MaxBytes", answerMaxBytes}}}};
}

TitleRules TitleRules::Load(SqliteConnection& db) {
    auto stored = TitleStore::Meta(db, kMetaKey);
    if (!stored) return TitleRules{};
    // With exceptions off, malformed text parses to a discarded value. That is not an object, so
    // FromContent throws invalid_argument and the catch below covers this case too.
    Json json = Json::parse(*stored, nullptr, false);
    try {
        return FromContent(json);
    } catch (const std::invalid_argument&) {
        return TitleRules{};   // written by Store, so only a hand-edited database gets here
    }
}

void TitleRules::Store(SqliteConnection& db, const TitleRules& rules) {
    TitleStore::SetMeta(db, kMetaKey, rules.ToJson().dump());
}

} // namespace drift::server
