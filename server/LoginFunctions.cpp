/*
 * Answers the server functions a client calls around login and reads the title rules they work by.
 * Each handler finds out from stored player data whether its work was already done, and then
 * writes its result through the context's database. NewlyCreated and CheckIn return early on a
 * repeat, while GoodMorning stores a fresh number on each call. The rules come from the title's
 * settings on each load, so a change to them applies from the next call that gets that far.
 */
#include "server/LoginFunctions.h"

#include <stdexcept>

#include <openssl/rand.h>

#include "server/CloudScriptRegistry.h"
#include "server/FunctionRules.h"
#include "server/PlayerAccounts.h"
#include "server/TitleStore.h"
#include "server/Wallet.h"

namespace drift::server {

namespace {

using Json = nlohmann::ordered_json;
using functions::kDayMs;
using functions::ReadOnlyValue;
using functions::WriteReadOnly;

// A login number from OpenSSL: never 1 (the operator's "every login invalid") and never the
// number stored now, so every other device's number stops matching.
int32_t NewLoginNumber(int64_t stored) {
    for (;;) {
        uint32_t raw = 0;
        if (RAND_bytes(reinterpret_cast<unsigned char*>(&raw), sizeof raw) != 1)
            throw CloudScriptError("no random source for the login number", "InternalServerError");
        // The mask clears the sign bit, leaving 0 to 2147483647. 0, 1 and the stored number are
        // drawn again, so at most three values are rejected and the loop rarely runs twice.
        int32_t number = static_cast<int32_t>(raw & 0x7fffffffu);
        if (number >= 2 && number != stored) return number;
    }
}

Json GoodMorning(CloudScriptContext& ctx) {
    // 0 stands for no stored number; it excludes nothing extra, since candidates start at 2.
    int64_t stored = 0;
    if (auto value = ReadOnlyValue(ctx, "LoginTracker"); value && value->is_object())
        stored = value->value("loginTracker", int64_t(0));
    int32_t number = NewLoginNumber(stored);
    WriteReadOnly(ctx, "LoginTracker", Json{{"loginTracker", number}});
    bool maintenance = PlayerAccounts::MaintenanceOn(ctx.Db());
    return Json{{"loginTracker", number}, {"mainTenanceIos", maintenance}, {"mainTenanceAos", maintenance}};
}

// The garage marks the account as set up, so a repeated call changes nothing and a garage the
// player has since improved is kept. Both paths answer null.
Json NewlyCreated(CloudScriptContext& ctx) {
    if (ReadOnlyValue(ctx, "Garage")) {
        ctx.Log("Info", "the account has its garage");
        return Json();
    }
    // Loaded ahead of the first write, so rules that fail to parse leave the account without a
    // garage and a later call can still set it up.
    LoginRules rules = LoginRules::Load(ctx.Db());
    WriteReadOnly(ctx, "Garage", rules.startingGarage);
    // A mailbox that already exists is kept, because resetting it would drop its mail and restart
    // lastSeq.
    if (!ReadOnlyValue(ctx, "MailBox")) WriteReadOnly(ctx, "MailBox", Json{{"lastSeq", 0}, {"mailList", Json::array()}});
    ctx.Db().Run("INSERT OR IGNORE INTO player_tags(player_id, tag) VALUES(?, ?)", ctx.PlayerId(),
                 "title." + ctx.TitleId() + "." + rules.startingCar);
    return Json();
}

Json CheckIn(CloudScriptContext& ctx) {
    int64_t day = ctx.Now() / kDayMs;
    auto q = ctx.Db().Query("SELECT day FROM player_checkins WHERE player_id = ?", ctx.PlayerId());
    // With day 20000 stored, a call on day 20000 or 19999 answers false and one on 20001 pays.
    // Comparing with >= keeps a clock that was set back from paying twice.
    if (q.Next() && q.Int(0) >= day) return Json(false);
    LoginRules rules = LoginRules::Load(ctx.Db());
    ctx.Db().Run("INSERT INTO player_checkins(player_id, day) VALUES(?, ?) "
                 "ON CONFLICT(player_id) DO UPDATE SET day = excluded.day",
                 ctx.PlayerId(), day);
    int32_t balance =
        Wallet::Change(ctx.Db(), ctx.PlayerId(), rules.checkInCurrency, rules.checkInAmount, ctx.Now(), "CheckIn");
    return Json{{"VirtualCurrency", rules.checkInCurrency}, {"Balance", balance}};
}

} // namespace

LoginRules LoginRules::FromJson(const Json& rules) {
    LoginRules result;
    if (!rules.is_object()) throw std::invalid_argument("the rules must be an object");
    if (auto it = rules.find("StartingGarage"); it != rules.end()) {
        // find on a value that is not an object gives end(), so looking up the key ahead of the
        // is_object test is harmless.
        auto cars = it->find("carList");
        if (!it->is_object() || cars == it->end() || !cars->is_array())
            throw std::invalid_argument("\"StartingGarage\" must be {\"carList\": [...]}");
        for (const auto& car : *cars)
            if (!car.is_object() || !car.contains("carId") || !car["carId"].is_string())
                throw std::invalid_argument("\"StartingGarage\": every car needs a \"carId\"");
        // The object replaces the default garage whole; the two default cars are not merged in.
        result.startingGarage = *it;
    }
    if (auto it = rules.find("StartingCar"); it != rules.end()) {
        if (!it->is_string() || it->get<std::string>().empty())
            throw std::invalid_argument("\"StartingCar\" must be a car id");
        result.startingCar = it->get<std::string>();
    }
    if (auto it = rules.find("CheckInReward"); it != rules.end()) {
        const Json& reward = *it;
        // The tests run left to right, so each value's presence and type are known before it is
        // read. An amount of 0 passes; 1.5 does not, being no integer.
        if (!reward.is_object() || !reward.contains("VirtualCurrency") || !reward["VirtualCurrency"].is_string() ||
            reward["VirtualCurrency"].get<std::string>().size() != 2 || !reward.contains("Amount") ||
            !reward["Amount"].is_number_integer() || reward["Amount"].get<int64_t>() < 0)
            throw std::invalid_argument("\"CheckInReward\" must be {\"VirtualCurrency\": code, \"Amount\": n >= 0}");
        result.checkInCurrency = reward["VirtualCurrency"].get<std::string>();
        result.checkInAmount = reward["Amount"].get<int64_t>();
    }
    return result;
}

LoginRules LoginRules::Load(SqliteConnection& db) {
    auto text = TitleStore::Meta(db, "rules");
    if (!text) return LoginRules();
    // Text that is not JSON throws the parser's own exception, not the std::invalid_argument of
    // FromJson.
    return FromJson(Json::parse(*text));
}

void RegisterLoginFunctions(CloudScriptRegistry& registry) {
    registry.Register("GoodMorning", &GoodMorning);
    registry.Register("NewlyCreated", &NewlyCreated);
    registry.Register("CheckIn", &CheckIn);
}

} // namespace drift::server
