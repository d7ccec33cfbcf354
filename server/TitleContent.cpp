/*
 * Loads the title's JSON files into the database tables the service reads. Seed takes the write
 * lock, returns early if the stored format and digest still match, and otherwise hands each parsed
 * file to its own function, which checks it and refills its tables or its meta entry. The format
 * tag and content digest are written last, in the same transaction, so they appear together with
 * the content they describe. A broken file throws ContentError with its name, and everything done
 * so far is rolled back. ReadTitleIds works without the database.
 */
#include "server/TitleContent.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <optional>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/GameRules.h"
#include "platform/crypto/Md5.h"
#include "server/LoginFunctions.h"
#include "server/SqliteTransaction.h"
#include "server/TitleRules.h"
#include "server/TitleStore.h"
#include "server/WireTime.h"

namespace drift::server {

namespace {
using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// Raised whenever the tables the seed fills change shape.
const std::string kContentFormat = "3";

// Puts the content file's name in front of each message, so the error points to what must be
// edited.
class ContentError : public std::runtime_error {
public:
    ContentError(const std::string& file, const std::string& message)
        : std::runtime_error("title content " + file + ": " + message) {}
};

// Missing optional files read as `fallback`.
Json ReadFile(const std::string& dir, const std::string& name, const Json& fallback, bool required = false) {
    fs::path path = fs::path(dir) / name;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (required) throw ContentError(name, "cannot open " + path.string());
        return fallback;
    }
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions off, a syntax error gives a discarded value, which becomes a ContentError
    // that names the file.
    Json value = Json::parse(text.str(), nullptr, false);
    if (value.is_discarded()) throw ContentError(name, "not valid JSON");
    return value;
}

std::string Text(const Json& object, const char* key, const std::string& file, bool required = true,
                 const std::string& fallback = {}) {
    // An explicit null counts as absent. A value of another type throws even when the key is
    // optional, and an empty string is accepted.
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        if (required) throw ContentError(file, std::string("missing \"") + key + "\"");
        return fallback;
    }
    if (!it->is_string()) throw ContentError(file, std::string("\"") + key + "\" must be a string");
    return it->get<std::string>();
}

// Only whole-number JSON passes: 3 is accepted, 3.0 and "3" are refused. Absent and null give the
// fallback.
int64_t Integer(const Json& object, const char* key, const std::string& file, int64_t fallback = 0) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return fallback;
    if (!it->is_number_integer()) throw ContentError(file, std::string("\"") + key + "\" must be an integer");
    return it->get<int64_t>();
}

// Prices are optional, so no key is fine, but null is refused because it is not an object. A price
// of 0 is allowed.
void CheckPrices(const Json& item, const char* key, const std::string& file) {
    auto it = item.find(key);
    if (it == item.end()) return;
    if (!it->is_object()) throw ContentError(file, std::string("\"") + key + "\" must be an object");
    for (const auto& price : *it)
        if (!price.is_number_integer() || price.get<int64_t>() < 0)
            throw ContentError(file, std::string("\"") + key + "\" prices must be non-negative integers");
}

void SeedTitleData(SqliteConnection& db, const Json& data) {
    if (!data.is_object()) throw ContentError("title-data.json", "must be an object of keys");
    // Clearing first makes the table mirror the file: a key dropped from it disappears, and a
    // missing file leaves the table empty.
    db.Exec("DELETE FROM title_data");
    // Strings are stored without their JSON quotes, other values as JSON text, so "on" is stored
    // as on and [1, 2] as [1,2].
    for (auto it = data.begin(); it != data.end(); ++it)
        db.Run("INSERT INTO title_data(key, value) VALUES(?, ?)", it.key(),
               it->is_string() ? it->get<std::string>() : it->dump());
}

void SeedCurrencies(SqliteConnection& db, const Json& list) {
    const std::string file = "currencies.json";
    if (!list.is_array()) throw ContentError(file, "must be an array");
    // Both tables are refilled together, so a currency that lost its ClientGrant also loses its
    // grant row.
    db.Exec("DELETE FROM currencies");
    db.Exec("DELETE FROM currency_grants");
    int64_t position = 0;
    for (const auto& c : list) {
        if (!c.is_object()) throw ContentError(file, "each currency must be an object");
        std::string code = Text(c, "Code", file);
        if (code.size() != 2) throw ContentError(file, "currency codes have two characters: " + code);
        int64_t rate = Integer(c, "RechargeRate", file), max = Integer(c, "RechargeMax", file);
        if (rate < 0 || max < 0) throw ContentError(file, "recharge values of " + code + " must not be negative");
        // `position` counts from 0 in file order, keeping the order of the list in the table.
        db.Run("INSERT INTO currencies(code, display_name, initial, recharge_rate, recharge_max, position) "
               "VALUES(?, ?, ?, ?, ?, ?)",
               code, Text(c, "DisplayName", file, false, code), Integer(c, "InitialDeposit", file), rate, max,
               position++);
        // Only codes with a "ClientGrant" may be added by the client (AddUserVirtualCurrency).
        if (auto grant = c.find("ClientGrant"); grant != c.end() && !grant->is_null()) {
            if (!grant->is_object()) throw ContentError(file, "\"ClientGrant\" of " + code + " must be an object");
            int64_t perCall = Integer(*grant, "MaxPerCall", file), perDay = Integer(*grant, "MaxPerDay", file);
            // Limits left out read as 0 and fail the first test. As perCall is at most perDay, the
            // one upper bound covers both: 100 per call with 500 per day passes, 500 with 100 does
            // not.
            if (perCall < 1 || perDay < perCall || perDay > INT32_MAX)
                throw ContentError(file, "\"ClientGrant\" of " + code +
                                             " needs 1 <= MaxPerCall <= MaxPerDay (32-bit integers)");
            db.Run("INSERT INTO currency_grants(code, max_per_call, max_per_day) VALUES(?, ?, ?)", code, perCall,
                   perDay);
        }
    }
}

void SeedCatalogs(SqliteConnection& db, const Json& list) {
    const std::string file = "catalogs.json";
    if (!list.is_array()) throw ContentError(file, "must be an array of catalogs");
    db.Exec("DELETE FROM catalog_items");
    for (const auto& catalog : list) {
        if (!catalog.is_object()) throw ContentError(file, "each catalog must be an object");
        std::string version = Text(catalog, "CatalogVersion", file);
        auto items = catalog.find("Catalog");
        if (items == catalog.end() || !items->is_array()) throw ContentError(file, "\"Catalog\" must be an array");
        int64_t position = 0;
        for (Json item : *items) {
            if (!item.is_object()) throw ContentError(file, "each item must be an object");
            std::string id = Text(item, "ItemId", file);
            // The enclosing catalog's version replaces any version the item carries itself, so the
            // JSON and the table's column agree.
            item["CatalogVersion"] = version;
            // Custom data is text on the wire; content may write it as JSON for readability.
            if (auto cd = item.find("CustomData"); cd != item.end() && !cd->is_string() && !cd->is_null())
                *cd = cd->dump();
            CheckPrices(item, "VirtualCurrencyPrices", file);
            CheckPrices(item, "RealCurrencyPrices", file);
            // Flags are filled in only where absent, so the stored item has them all and a value
            // from the file stays.
            for (const char* flag : {"CanBecomeCharacter", "IsLimitedEdition", "IsStackable", "IsTradable"})
                if (!item.contains(flag)) item[flag] = false;
            if (!item.contains("InitialLimitedEditionCount")) item["InitialLimitedEditionCount"] = 0;
            // Duplicates are found by the insert itself: its SqliteError is rethrown as a
            // ContentError with the item and catalog.
            try {
                db.Run("INSERT INTO catalog_items(catalog_version, item_id, position, item) VALUES(?, ?, ?, ?)",
                       version, id, position++, item.dump());
            } catch (const SqliteError&) {
                throw ContentError(file, "item " + id + " appears twice in catalog " + version);
            }
        }
    }
}

void SeedStores(SqliteConnection& db, const Json& list) {
    const std::string file = "stores.json";
    if (!list.is_array()) throw ContentError(file, "must be an array of stores");
    db.Exec("DELETE FROM stores");
    for (const auto& store : list) {
        if (!store.is_object()) throw ContentError(file, "each store must be an object");
        std::string id = Text(store, "StoreId", file);
        std::string version = Text(store, "CatalogVersion", file, false, "Garage");
        auto items = store.find("Store");
        if (items == store.end() || !items->is_array()) throw ContentError(file, "\"Store\" must be an array");
        for (const auto& entry : *items) {
            if (!entry.is_object()) throw ContentError(file, "each store item must be an object");
            // Called for its check alone: it throws when ItemId is missing or not a string. The
            // whole store is kept as one JSON text.
            Text(entry, "ItemId", file);
            CheckPrices(entry, "VirtualCurrencyPrices", file);
        }
        db.Run("INSERT INTO stores(catalog_version, store_id, store) VALUES(?, ?, ?)", version, id, store.dump());
    }
}

void SeedNews(SqliteConnection& db, const Json& list) {
    const std::string file = "news.json";
    if (!list.is_array()) throw ContentError(file, "must be an array");
    db.Exec("DELETE FROM news");
    for (const auto& n : list) {
        if (!n.is_object()) throw ContentError(file, "each news item must be an object");
        auto when = ParseWireTime(Text(n, "Timestamp", file));
        if (!when) throw ContentError(file, "\"Timestamp\" must be an ISO 8601 date and time");
        auto body = n.find("Body");
        // No body gives an empty text, a string is taken as it is, and structured content is
        // stored as its JSON text.
        std::string text = body == n.end() ? "" : body->is_string() ? body->get<std::string>() : body->dump();
        db.Run("INSERT INTO news(news_id, timestamp, title, body) VALUES(?, ?, ?, ?)", Text(n, "NewsId", file), *when,
               Text(n, "Title", file), text);
    }
}

void SeedCoupons(SqliteConnection& db, const Json& list) {
    const std::string file = "coupons.json";
    if (!list.is_array()) throw ContentError(file, "must be an array");
    // Codes with redemptions stay even when the file drops them; the insert below then updates
    // those that are still listed.
    db.Exec("DELETE FROM coupons WHERE code NOT IN (SELECT code FROM coupon_redemptions)");
    // A code listed twice is not an error here: the later entry overwrites the earlier one through
    // the ON CONFLICT clause.
    for (const auto& c : list) {
        if (!c.is_object()) throw ContentError(file, "each coupon must be an object");
        auto ids = c.find("ItemIds");
        if (ids == c.end() || !ids->is_array()) throw ContentError(file, "\"ItemIds\" must be an array");
        for (const auto& id : *ids)
            if (!id.is_string()) throw ContentError(file, "\"ItemIds\" must hold strings");
        // Stays empty without the key and is then bound as NULL. An explicit null is an error,
        // because Text treats it as missing.
        std::optional<int64_t> expires;
        if (c.contains("Expires")) {
            expires = ParseWireTime(Text(c, "Expires", file));
            if (!expires) throw ContentError(file, "\"Expires\" must be an ISO 8601 date and time");
        }
        // Keeps the use count of a coupon that was already redeemed.
        db.Run("INSERT INTO coupons(code, catalog_version, item_ids, max_uses, expires) VALUES(?, ?, ?, ?, ?) "
               "ON CONFLICT(code) DO UPDATE SET catalog_version = excluded.catalog_version, "
               "item_ids = excluded.item_ids, max_uses = excluded.max_uses, expires = excluded.expires",
               Text(c, "CouponCode", file), Text(c, "CatalogVersion", file, false, "Garage"), ids->dump(),
               Integer(c, "MaxUses", file, 1), expires);
    }
}

void SeedStatistics(SqliteConnection& db, const Json& config) {
    const std::string file = "statistics.json";
    if (!config.is_object()) throw ContentError(file, "must be an object");
    db.Exec("DELETE FROM statistic_rules");
    auto stats = config.find("Statistics");
    if (stats == config.end()) return;
    if (!stats->is_object()) throw ContentError(file, "\"Statistics\" must map names to their rules");
    for (auto it = stats->begin(); it != stats->end(); ++it) {
        const std::string& name = it.key();
        if (!it->is_object()) throw ContentError(file, "the rule of " + name + " must be an object");
        std::string aggregation = Text(*it, "Aggregation", file);
        if (aggregation != "Sum" && aggregation != "Max" && aggregation != "Min" && aggregation != "Last")
            throw ContentError(file, "aggregation of " + name + " must be Sum, Max, Min or Last, not " + aggregation);
        // Presence is checked separately because Integer would silently read an absent bound as 0.
        for (const char* key : {"Min", "Max"})
            if (!it->contains(key)) throw ContentError(file, name + " needs \"" + key + "\"");
        int64_t min = Integer(*it, "Min", file), max = Integer(*it, "Max", file);
        // Values are read as 64-bit so an oversized bound is caught instead of wrapped: 3000000000
        // exceeds 2147483647 and is refused.
        auto int32 = [](int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; };
        if (!int32(min) || !int32(max) || min > max)
            throw ContentError(file, "the range of " + name + " must be 32-bit integers with Min <= Max");
        // No MaxStep is bound as NULL. When the key is there it must be 1 or more, so 0 and null,
        // which reads as 0, are both refused.
        std::optional<int64_t> step;
        if (it->contains("MaxStep")) {
            step = Integer(*it, "MaxStep", file);
            if (*step < 1 || !int32(*step)) throw ContentError(file, "MaxStep of " + name + " must be positive");
        }
        db.Run("INSERT INTO statistic_rules(name, aggregation, min_value, max_value, max_step) VALUES(?, ?, ?, ?, ?)",
               name, aggregation, min, max, step);
    }
}

// FromContent runs before Store, so a config it refuses stores nothing; its invalid_argument is
// rethrown with the file's name.
void SeedPlayerRules(SqliteConnection& db, const Json& config) {
    try {
        TitleRules::Store(db, TitleRules::FromContent(config));
    } catch (const std::invalid_argument& e) {
        throw ContentError("players.json", e.what());
    }
}

// The login-time rules, checked now so a broken file stops the seed; absent keys keep the
// defaults in code (LoginRules).
void SeedRules(SqliteConnection& db, const Json& rules) {
    // The parsed rules are dropped: these calls only test the JSON, and both read the same object.
    // What is stored below is the file's own content as text.
    try {
        LoginRules::FromJson(rules);
        GameRules::FromJson(rules);
    } catch (const std::invalid_argument& e) {
        throw ContentError("rules.json", e.what());
    }
    TitleStore::SetMeta(db, "rules", rules.dump());
}

// The data-table rows the server functions bound by (missions, attendance, mail templates).
void SeedDataTable(SqliteConnection& db, const Json& rows) {
    try {
        DataTableRows::FromJson(rows);
    } catch (const std::invalid_argument& e) {
        throw ContentError("data-table.json", e.what());
    }
    TitleStore::SetMeta(db, "datatable", rows.dump());
}

} // namespace

TitleContent::TitleIds TitleContent::ReadTitleIds(const std::string& contentDir) {
    Json title = ReadFile(contentDir, "title.json", Json::object(), true);
    if (!title.is_object()) throw ContentError("title.json", "must be an object");
    auto ids = title.find("TitleIds");
    if (ids == title.end() || !ids->is_object()) throw ContentError("title.json", "missing \"TitleIds\"");
    TitleIds out{Text(*ids, "Live", "title.json"), Text(*ids, "Development", "title.json")};
    if (out.live.empty() || out.development.empty() || out.live == out.development ||
        out.live.find('-') != std::string::npos || out.development.find('-') != std::string::npos)
        throw ContentError("title.json", "the live and development title ids must differ and contain no '-'");
    return out;
}

// A tag from another table format does not match, so such a database counts as not seeded and Seed
// fills it again.
bool TitleContent::IsSeeded(SqliteConnection& db) { return TitleStore::Meta(db, "seeded") == kContentFormat; }

std::string TitleContent::ContentDigest(const std::string& contentDir) {
    std::vector<fs::path> files;
    std::error_code ec;
    // With the error code, a directory that cannot be opened gives no entries instead of an
    // exception. The bots file is left out because TitleBots keeps its own digest; subdirectories
    // are not entered.
    for (const auto& entry : fs::directory_iterator(contentDir, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json" && entry.path().filename() != kBotsFile)
            files.push_back(entry.path());
    // Directory order is unspecified; sorting gives the same files the same digest on every run.
    std::sort(files.begin(), files.end());
    std::string all;
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const std::string bytes = text.str();
        // Name and size frame each file's bytes: a.json holding {} adds a.json, 2 and {} on
        // separate lines. A rename, or content moved between files, therefore changes the digest.
        all += file.filename().string() + '\n' + std::to_string(bytes.size()) + '\n' + bytes;
    }
    return Md5::Hex(all);
}

bool TitleContent::IsCurrent(SqliteConnection& db, const std::string& contentDir) {
    return IsSeeded(db) && TitleStore::Meta(db, "content.digest") == ContentDigest(contentDir);
}

bool TitleContent::Seed(SqliteConnection& db, const std::string& contentDir, bool force) {
    // The write lock comes before the check, so a second process starting at the same time can
    // only check after the first has finished, when it sees what that one stored. The early return
    // below ends in a rollback with nothing written.
    SqliteTransaction tx(db, SqliteTransaction::Kind::Write);
    if (!force && IsCurrent(db, contentDir)) return false;
    Json title = ReadFile(contentDir, "title.json", Json::object(), true);
    TitleStore::SetMeta(db, "catalog.primary", Text(title, "PrimaryCatalog", "title.json", false, "Garage"));
    // From here on a missing file is treated like one without entries, so deleting a file also
    // removes what it had seeded, apart from redeemed coupons. Only title.json must exist.
    SeedTitleData(db, ReadFile(contentDir, "title-data.json", Json::object()));
    SeedCurrencies(db, ReadFile(contentDir, "currencies.json", Json::array()));
    SeedCatalogs(db, ReadFile(contentDir, "catalogs.json", Json::array()));
    SeedStores(db, ReadFile(contentDir, "stores.json", Json::array()));
    SeedNews(db, ReadFile(contentDir, "news.json", Json::array()));
    SeedCoupons(db, ReadFile(contentDir, "coupons.json", Json::array()));
    SeedStatistics(db, ReadFile(contentDir, "statistics.json", Json::object()));
    SeedRules(db, ReadFile(contentDir, "rules.json", Json::object()));
    SeedDataTable(db, ReadFile(contentDir, "data-table.json", Json::object()));
    SeedPlayerRules(db, ReadFile(contentDir, "players.json", Json::object()));
    TitleStore::SetMeta(db, "seeded", kContentFormat);
    TitleStore::SetMeta(db, "content.digest", ContentDigest(contentDir));
    tx.Commit();
    return true;
}

} // namespace drift::server
