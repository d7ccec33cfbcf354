/*
 * Turns the title's stored rules and data-table texts into checked structures for the server
 * functions. Each Load fetches its text and hands it to the matching FromJson, which throws at the
 * first wrong shape, so no half-read result is returned. Rules start from the defaults and are
 * overridden section by section, while the data table stays JSON and is searched on demand.
 * Without a stored text, Load answers the default rules or an empty table.
 */
#include "server/GameRules.h"

#include <stdexcept>

#include "server/TitleStore.h"

namespace drift::server {

namespace {

using Json = nlohmann::ordered_json;

// Leaves `out` untouched when the key is absent, which is how a default survives. A key present
// with null is refused, not treated as absent.
void ReadCount(const Json& object, const char* key, const std::string& where, int64_t& out) {
    auto it = object.find(key);
    if (it == object.end()) return;
    // The type test has to come first: get<int64_t> on a text would throw the JSON library's own
    // exception instead of the one naming the key.
    if (!it->is_number_integer() || it->get<int64_t>() < 0)
        throw std::invalid_argument("\"" + where + "\": \"" + key + "\" must be a whole number >= 0");
    out = it->get<int64_t>();
}

// Null means the section is absent and the defaults stay. Otherwise the pointer leads into `rules`
// and is valid only as long as that object is.
const Json* Section(const Json& rules, const char* key) {
    auto it = rules.find(key);
    if (it == rules.end()) return nullptr;
    if (!it->is_object()) throw std::invalid_argument(std::string("\"") + key + "\" must be an object");
    return &*it;
}

RewardAmount ReadReward(const Json& value, const std::string& where) {
    // Each test guards the read after it, so the order matters. The code must be exactly two bytes
    // long, such as "GC"; an amount of 0 is accepted.
    if (!value.is_object() || !value.contains("VirtualCurrency") || !value["VirtualCurrency"].is_string() ||
        value["VirtualCurrency"].get<std::string>().size() != 2 || !value.contains("Amount") ||
        !value["Amount"].is_number_integer() || value["Amount"].get<int64_t>() < 0)
        throw std::invalid_argument("\"" + where + "\" must be {\"VirtualCurrency\": code, \"Amount\": n >= 0}");
    return RewardAmount{value["VirtualCurrency"].get<std::string>(), value["Amount"].get<int64_t>()};
}

void ReadRewardMap(const Json& rules, const char* key, std::map<std::string, RewardAmount>& out) {
    const Json* section = Section(rules, key);
    if (!section) return;
    // A section that is present replaces the whole map, built-in entries included:
    // "TutorialRewards" with one lesson drops the default "OptionInfo" and "RallySchedule", and an
    // empty object leaves no rewards.
    out.clear();
    for (auto it = section->begin(); it != section->end(); ++it)
        out[it.key()] = ReadReward(*it, std::string(key) + "." + it.key());
}

} // namespace

GameRules GameRules::FromJson(const Json& rules) {
    // Starts with the member defaults; the steps below change only what the rules mention.
    GameRules r;
    if (!rules.is_object()) throw std::invalid_argument("the rules must be an object");
    if (const Json* s = Section(rules, "LootBox")) {
        ReadCount(*s, "MaxItems", "LootBox", r.lootBoxMaxItems);
        ReadCount(*s, "MaxGems", "LootBox", r.lootBoxMaxGems);
    }
    if (const Json* s = Section(rules, "RaceFinishReward")) {
        ReadCount(*s, "Laps", "RaceFinishReward", r.raceLaps);
    }
    // Keys are independent within a section: {"MaxPerDay": 5} alone keeps the interval at 180
    // seconds.
    if (const Json* s = Section(rules, "Ticket")) {
        ReadCount(*s, "IntervalSeconds", "Ticket", r.ticketIntervalSeconds);
        ReadCount(*s, "MaxPerDay", "Ticket", r.ticketMaxPerDay);
    }
    if (const Json* s = Section(rules, "Mission")) ReadCount(*s, "AdMultiplier", "Mission", r.missionAdMultiplier);
    if (const Json* s = Section(rules, "Refund")) ReadCount(*s, "WindowSeconds", "Refund", r.refundWindowSeconds);
    // Read without Section because this value is a list, not an object. The default is empty, so
    // appending yields just the listed ids.
    if (auto it = rules.find("SendMailTemplates"); it != rules.end()) {
        if (!it->is_array()) throw std::invalid_argument("\"SendMailTemplates\" must be a list of mail ids");
        for (const auto& id : *it) {
            if (!id.is_number_integer()) throw std::invalid_argument("\"SendMailTemplates\" must be a list of mail ids");
            r.sendMailTemplates.push_back(id.get<int64_t>());
        }
    }
    if (const Json* s = Section(rules, "TutorialCar")) {
        if (auto car = s->find("Car"); car != s->end()) {
            // "carId" is required even when only other fields change, since GrantTutorialCar reads
            // it as a text.
            if (!car->is_object() || !car->contains("carId") || !(*car)["carId"].is_string())
                throw std::invalid_argument("\"TutorialCar\": \"Car\" needs a \"carId\"");
            for (const char* field : {"star", "lvSpeed", "lvAccel", "lvCharge", "lvTank", "partsCount"})
                if (car->contains(field) && !(*car)[field].is_number_integer())
                    throw std::invalid_argument(std::string("\"TutorialCar\": \"") + field + "\" must be a number");
            // Lays the given fields over the default car: a "Car" with only a "carId" keeps star 2
            // and lvSpeed 1. Keys outside the checked list are copied as they are.
            Json full = r.tutorialCar;
            for (auto it = car->begin(); it != car->end(); ++it) full[it.key()] = *it;
            r.tutorialCar = full;
        }
        // Either key starts the check, but both are needed: the absent one is passed as null,
        // which ReadReward refuses. With neither, the default reward stays.
        if (s->contains("VirtualCurrency") || s->contains("Amount"))
            r.tutorialCarReward = ReadReward(Json{{"VirtualCurrency", s->value("VirtualCurrency", Json())},
                                                  {"Amount", s->value("Amount", Json())}},
                                             "TutorialCar");
    }
    ReadRewardMap(rules, "TutorialRewards", r.tutorialRewards);
    ReadRewardMap(rules, "LevelUpRewards", r.levelUpRewards);
    ReadRewardMap(rules, "TournamentRewards", r.tournamentRewards);
    if (const Json* s = Section(rules, "RankUpReward")) {
        if (auto stat = s->find("Statistic"); stat != s->end()) {
            if (!stat->is_string() || stat->get<std::string>().empty())
                throw std::invalid_argument("\"RankUpReward\": \"Statistic\" must be a statistic name");
            r.rankUpStatistic = stat->get<std::string>();
        }
        if (auto list = s->find("Brackets"); list != s->end()) {
            if (!list->is_array()) throw std::invalid_argument("\"RankUpReward\": \"Brackets\" must be a list");
            for (const auto& b : *list) {
                if (!b.is_object()) throw std::invalid_argument("\"RankUpReward\": each bracket must be an object");
                // A key the bracket leaves out stays 0, so {"Amount": 50} gets a maxPosition of 0.
                RankUpBracket bracket;
                ReadCount(b, "MaxPosition", "RankUpReward", bracket.maxPosition);
                ReadCount(b, "Amount", "RankUpReward", bracket.amount);
                // Brackets keep the order of the list; nothing here sorts them or checks that they
                // run best first.
                r.rankUpRewards.push_back(bracket);
            }
        }
    }
    return r;
}

GameRules GameRules::Load(SqliteConnection& db) {
    auto text = TitleStore::Meta(db, "rules");
    if (!text) return GameRules();
    // Text that is no JSON makes parse throw the library's parse error, not std::invalid_argument;
    // it does not fall back to the defaults.
    return FromJson(Json::parse(*text));
}

// A missing list answers a shared empty array, so callers can loop without a null check. Otherwise
// the reference leads into `table`, so this object must outlive it and any row taken from it, as
// GrantEventCar's `chosen` row needs.
const nlohmann::ordered_json& DataTableRows::List(const std::string& name) const {
    static const Json empty = Json::array();
    auto it = table.find(name);
    return it == table.end() ? empty : *it;
}

const nlohmann::ordered_json* DataTableRows::Find(const std::string& list, const std::string& field,
                                                  const Json& value) const {
    // The comparison is on JSON values, so a number never matches the same digits held as text. A
    // row without the field is passed over.
    for (const auto& row : List(list))
        if (auto it = row.find(field); it != row.end() && *it == value) return &row;
    return nullptr;
}

// Lenient, unlike the readers of the rules: a missing constant and one that is no whole number,
// such as 2.5, both give the fallback.
int64_t DataTableRows::Const(const std::string& name, int64_t fallback) const {
    auto consts = table.find("constData");
    if (consts == table.end()) return fallback;
    auto it = consts->find(name);
    return it != consts->end() && it->is_number_integer() ? it->get<int64_t>() : fallback;
}

// An unknown type, type 1 and a row without "vcKey" all answer "", so the caller cannot tell them
// apart.
std::string DataTableRows::CurrencyOfItemType(int64_t type) const {
    const Json* row = Find("itemTypeList", "type", Json(type));
    if (!row || type == 1) return "";   // a car is parts, no currency
    return row->value("vcKey", "");
}

DataTableRows DataTableRows::FromJson(const Json& rows) {
    if (!rows.is_object()) throw std::invalid_argument("the data-table rows must be an object");
    // Only the lists named here are checked; other members are copied unchecked. A list read
    // through List or Find by new code belongs here too, so that its rows are known to be objects.
    for (const char* list : {"itemTypeList", "missionInfoList", "attendationInfoList", "mailInfoList", "trackInfoList",
                             "lootBoxBundleInfoList"}) {
        auto it = rows.find(list);
        // An absent list is accepted, because List answers an empty array for it.
        if (it == rows.end()) continue;
        if (!it->is_array()) throw std::invalid_argument(std::string("\"") + list + "\" must be a list");
        for (const auto& row : *it)
            if (!row.is_object()) throw std::invalid_argument(std::string("\"") + list + "\": rows must be objects");
    }
    // Refused at load, since Const would otherwise find nothing in a wrongly shaped value and
    // quietly answer its fallbacks.
    if (auto it = rows.find("constData"); it != rows.end() && !it->is_object())
        throw std::invalid_argument("\"constData\" must be an object");
    DataTableRows out;
    out.table = rows;
    return out;
}

DataTableRows DataTableRows::Load(SqliteConnection& db) {
    auto text = TitleStore::Meta(db, "datatable");
    if (!text) return DataTableRows();
    return FromJson(Json::parse(*text));
}

} // namespace drift::server
