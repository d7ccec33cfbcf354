/*
 * Plays the game's cloud script functions as a client would, over a seeded title, and checks both
 * what they grant and what they refuse. Nearly all calls pass through Run; Ok expects a result,
 * and ExpectRefused expects an error with the right reason and an unchanged database. State is
 * prepared through the admin interface and read back through the client API, while a fake clock
 * moves the tests across waits, days and expiry dates. Balances and claims build up within a test,
 * so its steps depend on their order. The last fixture starts the service on an edited copy of the
 * content to show that the title's files set the limits.
 */
#include "ServiceFixture.h"

#include <fstream>
#include <set>
#include <vector>

#include "platform/time/Calendar.h"
#include "server/SqliteConnection.h"
#include "server/TitleContent.h"
#include "server/TitleStore.h"

namespace {

// The epoch began at midnight UTC, so a multiple of this is the start of a UTC day.
constexpr int64_t kDayMs = 86400LL * 1000;
constexpr int64_t kHourMs = 3600LL * 1000;
// 2024-03-01 00:00 UTC: before the shipped pre-registration end ("2024-03-31").
constexpr int64_t kMarch2024 = 1709251200000LL;

class GameFunctionsTest : public ServiceFixture {
protected:
    // A function that returns nothing leaves both members null, so success is judged by the error
    // and never by the result.
    struct Outcome {
        Json result;
        Json error;   // the script error, null when the function succeeded
    };

    // Expects HTTP 200 in either case, as a refusing function answers through the "Error" member;
    // absent members are read as null.
    Outcome Run(const Login& login, const std::string& name, const Json& argument = Json()) {
        Json body{{"FunctionName", name}};
        // A null argument leaves the parameter out altogether instead of sending a JSON null.
        if (!argument.is_null()) body["FunctionParameter"] = argument;
        auto reply = Call("/Client/ExecuteCloudScript", body, login.ticket);
        EXPECT_EQ(reply.status, 200) << reply.json.dump();
        return Outcome{reply.data().value("FunctionResult", Json()), reply.data().value("Error", Json())};
    }
    // Reports an unexpected refusal with its text but does not stop the test; the result is then
    // null.
    Json Ok(const Login& login, const std::string& name, const Json& argument = Json()) {
        Outcome out = Run(login, name, argument);
        EXPECT_TRUE(out.error.is_null()) << name << " " << argument.dump() << ": " << out.error.dump();
        return out.result;
    }
    // Every player-side table of the database, as text.
    std::string Snapshot() {
        // A connection of its own reads the database file, so it sees what was committed and not
        // what a transaction still holds.
        drift::server::SqliteConnection db(DbPath());
        std::string out;
        for (const char* table : {"readonly_data", "user_data", "balances", "currency_log", "function_claims",
                                  "player_tags", "purchases", "coupon_redemptions", "coupons", "items"}) {
            std::string columns;
            // Column 1 of table_info is the column's name. Columns a and b give
            // quote(a)||','||quote(b); quote() turns NULL into text, where plain joining would
            // make the whole row NULL, and keeps it apart from the string 'NULL'.
            for (auto q = db.Query(std::string("PRAGMA table_info(") + table + ")"); q.Next();)
                columns += (columns.empty() ? "quote(" : "||','||quote(") + q.Text(1) + ")";
            out += std::string(table) + ":\n";
            // Sorting by the row's own text makes two snapshots comparable whatever order the rows
            // are stored in.
            for (auto q = db.Query("SELECT " + columns + " AS row FROM " + table + " ORDER BY row"); q.Next();)
                out += q.Text(0) + "\n";
        }
        return out;
    }
    // A refusal: a script error naming the function and the rule, and nothing written.
    void ExpectRefused(const Login& login, const std::string& name, const Json& argument, const std::string& why) {
        // Taken just before the call, so the comparison at the end covers this one call and what
        // earlier steps wrote does not matter.
        std::string before = Snapshot();
        Outcome out = Run(login, name, argument);
        // A failed ASSERT leaves only this helper; the calling test goes on with its next step.
        ASSERT_FALSE(out.error.is_null()) << name << " " << argument.dump() << " was granted: " << out.result.dump();
        std::string message = out.error.value("Message", "");
        // Searching backwards from position 0 can match only at the very start, so this tests that
        // the message begins with the function's name.
        EXPECT_EQ(message.rfind(name + ": ", 0), 0u) << message;
        EXPECT_NE(message.find(why), std::string::npos) << name << " " << argument.dump() << ": " << message;
        EXPECT_TRUE(out.result.is_null());
        // Whole tables are compared, so a partial write or a change to another player's rows fails
        // as well.
        EXPECT_EQ(Snapshot(), before) << name << " " << argument.dump() << " wrote on a refusal";
    }
    Login NewPlayer(const std::string& customId) {
        Login login = SignIn(customId);
        // The function a client calls after its first sign-in; the tests rely on the state it sets
        // up, such as the 5 TK that the ticket checks count from.
        Ok(login, "NewlyCreated");
        return login;
    }
    Json ReadOnly(const Login& login, const std::string& key) {
        auto data = Call("/Client/GetUserReadOnlyData", Json{{"Keys", {key}}}, login.ticket).data()["Data"];
        // A key never written is missing from the answer and comes back as null.
        if (!data.contains(key)) return Json();
        // The stored value is itself JSON text inside the reply, so it needs a second parse.
        return Json::parse(data[key]["Value"].get<std::string>());
    }
    Json Car(const Login& login, const std::string& carId) {
        // Returns null for a car not held. A player with no garage gives the same: indexing the
        // null value makes an empty list, and the loop runs zero times.
        Json garage = ReadOnly(login, "Garage");
        for (const auto& car : garage["carList"])
            if (car["carId"] == carId) return car;
        return Json();
    }
    Json Balances(const Login& login) {
        return Call("/Client/GetUserInventory", Json::object(), login.ticket).data()["VirtualCurrency"];
    }
    void SetGarage(const Login& login, const Json& cars) {
        // Replaces the whole garage, so cars not listed are gone afterwards.
        service.Admin().SetReadOnlyData(login.playerId, "Garage", Json{{"carList", cars}}.dump());
    }
    // The level goes into speed and tank, while acceleration and charge stay 0. CarItem("car_033",
    // 2, 10, 0) is thus at level 10 in two parts.
    static Json CarItem(const std::string& id, int star, int level, int parts) {
        return Json{{"carId", id}, {"star", star}, {"lvSpeed", level}, {"lvAccel", 0}, {"lvCharge", 0},
                    {"lvTank", level},    {"partsCount", parts}};
    }
    // Only the chosen part should be true; setting two makes the malformed request that the tests
    // need.
    static Json Flags(const std::string& id, bool speed, bool accel = false, bool charge = false, bool tank = false) {
        return Json{{"CarId", id}, {"IsSpeed", speed}, {"IsAccel", accel}, {"IsCharge", charge}, {"IsTank", tank}};
    }
};

TEST_F(GameFunctionsTest, UpgradeAndEvolutionStayWithinTheCapAndAreChargedInGold) {
    auto login = NewPlayer("garage-1");
    // car_001 is rarity 0 (cap 10 at star 1, 12 at star 2); car_065 is rarity 3.
    SetGarage(login, Json::array({CarItem("car_001", 1, 0, 19), CarItem("car_033", 2, 10, 0),
                                  CarItem("car_065", 0, 0, 0), CarItem("car_002", 1, 10, 0)}));
    // Enough for the first upgrade at 500, which leaves the 1100 checked below.
    service.Admin().SetCurrency(login.playerId, "GC", 1600);

    // Raises the charge part, which starts at 0, so the other three levels and the 19 parts must
    // come back unchanged.
    Json upgraded = Ok(login, "UpgradeCar", Flags("car_001", false, false, true));
    EXPECT_EQ(upgraded, (Json{{"upgradeCar", {{"carId", "car_001"}, {"star", 1}, {"lvSpeed", 0}, {"lvAccel", 0},
                                              {"lvCharge", 1}, {"lvTank", 0}, {"partsCount", 19}}},
                              {"resultBalance", {{"VirtualCurrency", "GC"}, {"Balance", 1100}}}}));
    // Level 10 of a star-2 rare car is below its cap 12+2: the next level costs 5500.
    service.Admin().SetCurrency(login.playerId, "GC", 5500);
    EXPECT_EQ(Ok(login, "UpgradeCar", Flags("car_033", true))["upgradeCar"]["lvSpeed"], 11);
    // Holding exactly the price is enough: 5500 less 5500 is 0.
    EXPECT_EQ(Balances(login)["GC"], 0);

    // Less than the 500 of a first level, so the first case fails on gold. The cases expecting
    // another reason show that it is reported although the gold is short too.
    service.Admin().SetCurrency(login.playerId, "GC", 400);
    // Each case breaks a rule of the garage set above: car_002 has its tank at 10 with a cap of
    // 10, car_065 is at star 0 and so not created, and car_001 holds 19 of the 20 parts. Two flags
    // and no flags fail the same way, and a number is no car id.
    const struct {
        const char* name;
        Json argument;
        const char* why;
    } refused[] = {
        {"UpgradeCar", Flags("car_001", true), "needs 500 GC"},
        {"UpgradeCar", Flags("car_002", false, false, false, true), "at its cap 10"},
        {"UpgradeCar", Flags("car_999", true), "no car car_999"},
        {"UpgradeCar", Flags("car_065", true), "not created"},
        {"UpgradeCar", Flags("car_001", true, true), "exactly one part"},
        {"UpgradeCar", Json{{"CarId", "car_001"}}, "exactly one part"},
        {"EvolutionCar", Json{{"CarId", "car_001"}, {"Rarity", 3}}, "needs 20 parts, it has 19"},
        {"EvolutionCar", Json{{"CarId", "car_999"}, {"Rarity", 0}}, "no car car_999"},
        {"EvolutionCar", Json{{"CarId", 7}}, "\"CarId\" must be a text"},
    };
    for (const auto& c : refused) ExpectRefused(login, c.name, c.argument, c.why);

    // Evolution by the service's own rarity: creating car_065 (rarity 3: the "S" table) takes 30
    // parts and 3000 gold whatever "Rarity" says.
    SetGarage(login, Json::array({CarItem("car_065", 0, 0, 35), CarItem("car_001", 3, 0, 99)}));
    // One gold short of the price, with parts to spare, so the gold alone decides.
    service.Admin().SetCurrency(login.playerId, "GC", 2999);
    ExpectRefused(login, "EvolutionCar", Json{{"CarId", "car_065"}, {"Rarity", 0}}, "needs 3000 GC");
    service.Admin().SetCurrency(login.playerId, "GC", 3000);
    // The client claims rarity 0, yet the price is that of rarity 3: 35 parts less 30 leave 5, and
    // 3000 gold less 3000 leave 0.
    Json evolved = Ok(login, "EvolutionCar", Json{{"CarId", "car_065"}, {"Rarity", 0}});
    EXPECT_EQ(evolved["evolutionCar"]["star"], 1);
    EXPECT_EQ(evolved["evolutionCar"]["partsCount"], 5);
    EXPECT_EQ(evolved["resultBalance"], (Json{{"VirtualCurrency", "GC"}, {"Balance", 0}}));
    // The answer and the stored garage must agree, since the client goes on with the car it was
    // sent.
    EXPECT_EQ(Car(login, "car_065"), evolved["evolutionCar"]);
    // 99 parts do not help: star 3 is the end, and that is the reason given rather than the
    // missing gold.
    ExpectRefused(login, "EvolutionCar", Json{{"CarId", "car_001"}, {"Rarity", 0}}, "highest star");
}

TEST_F(GameFunctionsTest, LootBoxGrantsTitleCarsByQuantityWithinTheMaxima) {
    auto login = NewPlayer("lootbox-1");
    // A quantity id is looked up by the service and is not itself the number of parts. The two
    // entries for car_065, with ids 5 and 0, add up to the 55 parts checked below.
    Json garage = Ok(login, "GrantLootBoxItem",
                     Json{{"ItemIds", {{{"carId", "car_001"}, {"quantityId", 1}}, {{"carId", "car_065"}, {"quantityId", 5}},
                                       {{"carId", "car_065"}, {"quantityId", 0}}}},
                          {"GemAmount", 50}});
    // The function answers the whole garage as stored, not just the cars it changed.
    EXPECT_EQ(garage, ReadOnly(login, "Garage"));
    EXPECT_EQ(Car(login, "car_001")["partsCount"], 10);
    EXPECT_EQ(Car(login, "car_065"), CarItem("car_065", 0, 0, 55)) << "a car not owned enters at star 0";
    EXPECT_EQ(Balances(login)["GM"], 50);

    // Repeats one item count times; 11 copies are one more than the ten allowed.
    auto items = [](const std::string& car, int quantity, size_t count = 1) {
        Json list = Json::array();
        for (size_t i = 0; i < count; ++i) list.push_back({{"carId", car}, {"quantityId", quantity}});
        return list;
    };
    // The gem amounts lie one step outside each end of the range, and the last case leaves out the
    // quantity id. One bad item is enough to refuse a call.
    const struct {
        Json argument;
        const char* why;
    } refused[] = {
        {Json{{"ItemIds", items("car_777", 1)}, {"GemAmount", 0}}, "no car car_777"},
        {Json{{"ItemIds", items("car_001", 99)}, {"GemAmount", 0}}, "no loot-box quantity id 99"},
        {Json{{"ItemIds", items("car_001", 1, 11)}, {"GemAmount", 0}}, "at most 10 items"},
        {Json{{"ItemIds", Json::array()}, {"GemAmount", 3001}}, "within 0 and 3000"},
        {Json{{"ItemIds", Json::array()}, {"GemAmount", -1}}, "within 0 and 3000"},
        {Json{{"ItemIds", Json::array({Json{{"carId", "car_001"}}})}, {"GemAmount", 0}}, "each item"},
    };
    for (const auto& c : refused) ExpectRefused(login, "GrantLootBoxItem", c.argument, c.why);

    // A car at its highest star takes no parts, the whole grant refused; its gem value alone is accepted.
    SetGarage(login, Json::array({CarItem("car_001", 3, 0, 7)}));
    // The car that could take parts comes first, so a function that wrote item by item would
    // already have changed the garage before reaching car_001.
    Json both = Json::array({Json{{"carId", "car_065"}, {"quantityId", 1}}, Json{{"carId", "car_001"}, {"quantityId", 1}}});
    ExpectRefused(login, "GrantLootBoxItem", Json{{"ItemIds", both}, {"GemAmount", 5}}, "car_001 has the highest star");
    EXPECT_EQ(Car(login, "car_001"), CarItem("car_001", 3, 0, 7));
    EXPECT_EQ(Balances(login)["GM"], 50) << "nothing changed";
    // An empty item list is valid when only gems are granted: 50 and 300 make 350.
    Ok(login, "GrantLootBoxItem", Json{{"ItemIds", Json::array()}, {"GemAmount", 300}});
    EXPECT_EQ(Balances(login)["GM"], 350);
}

TEST_F(GameFunctionsTest, CarAndRecordTagsNeedACreatedCarAndARecordMarker) {
    auto login = NewPlayer("tags-1");
    // car_065 has parts but star 0, so it is in the garage without being created, which the tag
    // rule tells apart.
    SetGarage(login, Json::array({CarItem("car_001", 1, 0, 0), CarItem("car_065", 0, 0, 10)}));
    // Reads the tags through the player profile, the way another client would see them, into a set
    // so that their order does not matter.
    auto tags = [&] {
        auto info = Call("/Client/GetPlayerCombinedInfo",
                         Json{{"InfoRequestParameters",
                               {{"GetPlayerProfile", true}, {"ProfileConstraints", {{"ShowTags", true}}}}}},
                         login.ticket);
        std::set<std::string> out;
        // A tag arrives as "title.<title id>.ms_4", so the prefix is cut off by its length. A
        // profile without tags gives an empty set.
        for (const auto& tag : info.data()["InfoResultPayload"]["PlayerProfile"].value("Tags", Json::array()))
            out.insert(tag["TagValue"].get<std::string>().substr(("title." + TitleId() + ".").size()));
        return out;
    };
    // The old car is not in the garage and the change is still accepted, so the rule looks at the
    // new car.
    EXPECT_TRUE(Ok(login, "ChangePlayerCar", Json{{"OldCar", "car_033"}, {"NewCar", "car_001"}}).is_null());
    // An empty old record adds a tag without removing one. The next call swaps ms_3 for ms_4, and
    // nv_12 is added beside it, which makes the set below.
    Ok(login, "ChangePlayerRecord", Json{{"OldRecord", ""}, {"NewRecord", "ms_3"}});
    Ok(login, "ChangePlayerRecord", Json{{"OldRecord", "ms_3"}, {"NewRecord", "ms_4"}});
    Ok(login, "ChangePlayerRecord", Json{{"OldRecord", ""}, {"NewRecord", "nv_12"}});
    EXPECT_EQ(tags(), (std::set<std::string>{"car_001", "ms_4", "nv_12"}));

    // Not created, not in the garage and no name at all are refused, each leaving the current tag
    // in place.
    ExpectRefused(login, "ChangePlayerCar", Json{{"OldCar", "car_001"}, {"NewCar", "car_065"}}, "not created");
    ExpectRefused(login, "ChangePlayerCar", Json{{"OldCar", "car_001"}, {"NewCar", "car_033"}}, "no car car_033");
    ExpectRefused(login, "ChangePlayerCar", Json{{"OldCar", "car_001"}, {"NewCar", ""}}, "no car");
    // A record tag needs a known marker and a number: a car id, an unknown marker, a missing
    // number and a trailing letter all fail.
    for (const char* record : {"car_002", "xx_3", "ms_", "pr_3a"})
        ExpectRefused(login, "ChangePlayerRecord", Json{{"OldRecord", ""}, {"NewRecord", record}}, "record tag");
}

TEST_F(GameFunctionsTest, RaceTicketAndMissionRewardsKeepTheirPaceAndDailyLimits) {
    // 08:00 on a whole UTC day, early enough that the ten tickets below fit into the same day.
    service.Clock().SetFakeTime(20000 * kDayMs + 8 * kHourMs);
    auto login = NewPlayer("rewards-1");
    // Four tickets are spent below; the fourth is the one that the refund gives back.
    service.Admin().SetCurrency(login.playerId, "GT", 3);
    // Spends through the client call, as the game does; a ticket count set by the admin interface
    // would not count as spending.
    auto spendTicket = [&] {
        auto reply = Call("/Client/SubtractUserVirtualCurrency", Json{{"VirtualCurrency", "GT"}, {"Amount", 1}},
                          login.ticket);
        ASSERT_EQ(reply.status, 200) << reply.json.dump();
    };
    const Json win{{"Distance", 100}, {"isWin", true}};
    // One race reward per race ticket spent since the last one, however long ago.
    ExpectRefused(login, "GrantRaceFinishReward", win, "no race ticket was spent");
    spendTicket();
    // Victory 420 + ⌊1.76 × 100⌋.
    EXPECT_EQ(Ok(login, "GrantRaceFinishReward", win), (Json{{"VirtualCurrency", "GC"}, {"Balance", 596}}));
    ExpectRefused(login, "GrantRaceFinishReward", win, "no race ticket was spent since the last race reward");
    // Waiting earns nothing: an hour later the same refusal comes back.
    service.Clock().Advance(std::chrono::hours(1));
    ExpectRefused(login, "GrantRaceFinishReward", win, "since the last race reward");
    // The distance counts up to the two laps of the longest track (2.58 km) × 0.5: 2580 m.
    spendTicket();
    // A lost race pays 240, and 90000 m count as 2580: 1.76 times 2580 is 4540.8, rounded down to
    // 4540.
    EXPECT_EQ(Ok(login, "GrantRaceFinishReward", Json{{"Distance", 90000}, {"isWin", false}})["Balance"],
              596 + 240 + 4540);
    // A refunded ticket was not spent.
    spendTicket();
    // After the refund the last reward again has no spent ticket behind it, so the next claim must
    // fail.
    Ok(login, "RefundItem", Json{{"Key", "GT"}, {"Amount", 1}});
    ExpectRefused(login, "GrantRaceFinishReward", win, "since the last race reward");
    spendTicket();
    // A ticket has been spent just before, so the negative distance is the only ground for
    // refusing.
    ExpectRefused(login, "GrantRaceFinishReward", Json{{"Distance", -5}, {"isWin", false}}, "negative");

    // Tickets: one per advert wait (60 minutes) less two minutes, ten a day.
    EXPECT_EQ(Ok(login, "GrantTicket", Json{{"ShowAd", true}}), (Json{{"VirtualCurrency", "TK"}, {"Balance", 6}}));
    // 57 minutes are 3420 seconds, still short of the 3480 required.
    service.Clock().Advance(std::chrono::minutes(57));
    ExpectRefused(login, "GrantTicket", Json{{"ShowAd", true}}, "one ticket per 3480 s");
    // Now exactly 58 minutes, or 3480 seconds, have passed, and the next grant succeeds: the wait
    // includes its last second.
    service.Clock().Advance(std::chrono::minutes(1));
    // Grants the second to the tenth ticket of the day. The player began with 5, so ticket i
    // leaves 5 + i, and the last one leaves 15. The clock moves after each grant, so the eleventh
    // try below has waited long enough and fails on the daily limit alone.
    for (int i = 2; i <= 10; ++i) {
        EXPECT_EQ(Ok(login, "GrantTicket", Json{{"ShowAd", true}})["Balance"], 5 + i);
        service.Clock().Advance(std::chrono::minutes(58));
    }
    ExpectRefused(login, "GrantTicket", Json{{"ShowAd", true}}, "10 tickets of the day");

    // Missions: the row's reward in its currency, five times with the advert, once a day.
    EXPECT_EQ(Ok(login, "ClaimMissionReward", Json{{"MissionId", 2}, {"ShowAd", true}}),
              (Json{{"VirtualCurrency", "GC"}, {"Balance", 596 + 240 + 4540 + 1500}}));
    // Another mission pays in another currency; without the advert the row's reward is paid once.
    EXPECT_EQ(Ok(login, "ClaimMissionReward", Json{{"MissionId", 1}, {"ShowAd", false}}),
              (Json{{"VirtualCurrency", "GM"}, {"Balance", 50}}));
    // Leaving out the advert does not make it a new claim.
    ExpectRefused(login, "ClaimMissionReward", Json{{"MissionId", 2}, {"ShowAd", false}}, "rewarded today");
    ExpectRefused(login, "ClaimMissionReward", Json{{"MissionId", 42}, {"ShowAd", false}}, "no mission 42");
    // From 08:00 the clock has moved 1 hour and ten times 58 minutes to 18:40; 16 hours more make
    // it 10:40 of the next day.
    service.Clock().Advance(std::chrono::hours(16));   // the next service day
    // A new sign-in gives the calls a fresh session ticket after the long jump.
    login = SignIn("rewards-1");
    // Without the advert mission 2 pays 300, a fifth of the 1500 it paid with it the day before.
    EXPECT_EQ(Ok(login, "ClaimMissionReward", Json{{"MissionId", 2}, {"ShowAd", false}})["Balance"],
              596 + 240 + 4540 + 1500 + 300);
    // The tenth ticket left 15, and the new day's first one makes 16.
    EXPECT_EQ(Ok(login, "GrantTicket", Json{{"ShowAd", false}})["Balance"], 16);
}

TEST_F(GameFunctionsTest, MailsArriveOnlyWhileTheirRuleAllows) {
    service.Clock().SetFakeTime(kMarch2024 + 10 * kHourMs);   // 10:00: time-reward slot 2
    auto login = NewPlayer("mail-1");
    // One call delivers three mails, numbered in the order of the list from 1 to 3.
    Json box = Ok(login, "SdM", Json{{"MailTypeList", {151, 152, 153}}});
    ASSERT_EQ(box["mailList"].size(), 3u);
    EXPECT_EQ(box["lastSeq"], 3);
    // Mail dates are stored in ticks and not in milliseconds, so the fake time is converted before
    // comparing. The clock stands still, which allows an exact match.
    int64_t ticks = drift::UnixEpochTicks + (kMarch2024 + 10 * kHourMs) * drift::TicksPerMillisecond;
    EXPECT_EQ(box["mailList"][1], (Json{{"seq", 2}, {"id", 152}, {"date", ticks}, {"arg1", 0}, {"alias", ""}}));
    EXPECT_EQ(ReadOnly(login, "MailBox"), box);

    // Each id fails for its own reason. In {102, 102} the first would be allowed at this hour, but
    // the second repeats it within the call, so neither is delivered.
    const struct {
        std::vector<int> ids;
        const char* why;
    } refused[] = {
        {{151}, "pre-registration mail 151 was sent"},
        {{101}, "not the time reward of slot 2"},
        {{102, 102}, "slot 2 was sent today"},
        {{201}, "not a pre-registration or time-reward mail"},
        {{9999}, "no mail template 9999"},
    };
    for (const auto& c : refused) ExpectRefused(login, "SdM", Json{{"MailTypeList", c.ids}}, c.why);
    // Number 4 shows that the refused calls used up no sequence numbers, and that the doubled
    // request did not count as today's reward.
    EXPECT_EQ(Ok(login, "SdM", Json{{"MailTypeList", {102}}})["lastSeq"], 4);
    ExpectRefused(login, "SdM", Json{{"MailTypeList", {102}}}, "slot 2 was sent today");
    // In slot 3 mail 101, refused in slot 2, is the right one; it becomes number 5.
    service.Clock().Advance(std::chrono::hours(3));   // 13:00: slot 3
    EXPECT_EQ(Ok(login, "SdM", Json{{"MailTypeList", {101}}})["mailList"].back()["id"], 101);
    // The same hour a day later: the slot is the same, but its reward may be sent again.
    service.Clock().Advance(std::chrono::hours(24));
    login = SignIn("mail-1");
    EXPECT_EQ(Ok(login, "SdM", Json{{"MailTypeList", {101}}})["lastSeq"], 6) << "the next day's slot 3";

    // Removes by sequence number. 77 does not exist and is passed over without an error, leaving
    // 2, 4, 5 and 6.
    Json left = Ok(login, "RmM", Json{{"MailList", {1, 3, 77}}});
    std::vector<int> seqs;
    for (const auto& mail : left["mailList"]) seqs.push_back(mail["seq"]);
    EXPECT_EQ(seqs, (std::vector<int>{2, 4, 5, 6}));
    EXPECT_EQ(left["lastSeq"], 6);
    EXPECT_EQ(ReadOnly(login, "MailBox"), left);

    // Past the event's end nobody gets the pre-registration mails; the live title sends no
    // customer-service mail.
    service.Clock().SetFakeTime(kMarch2024 + 31 * kDayMs);
    // A new player has received nothing yet, so the refusal can only come from the event's end.
    auto late = NewPlayer("mail-2");
    ExpectRefused(late, "SdM", Json{{"MailTypeList", {151}}}, "event is over");
    ExpectRefused(late, "SendMail", Json{{"mailType", 201}}, "cannot be sent by the client");
}

TEST_F(GameFunctionsTest, TheDevelopmentTitleSendsCustomerServiceMailsAndUpgradesCars) {
    // The sign-in is written out because it has to name the development title.
    auto reply = Call("/Client/LoginWithCustomID",
                      Json{{"TitleId", service.DevelopmentTitleId()}, {"CustomId", "dev-1"}, {"CreateAccount", true}});
    ASSERT_EQ(reply.status, 200);
    // Only the ticket and the player id are needed by the helpers, so the middle field stays
    // empty.
    Login dev{reply.data()["SessionTicket"], "", reply.data()["PlayFabId"]};
    Ok(dev, "NewlyCreated");
    // Answers the one mail sent, with its number, and not the whole mailbox as SdM does.
    Json mail = Ok(dev, "SendMail", Json{{"mailType", 201}});
    EXPECT_EQ(mail["seq"], 1);
    EXPECT_EQ(mail["id"], 201);
    EXPECT_EQ(Ok(dev, "SendMail", Json{{"mailType", 211}})["seq"], 2);
    // Takes a car straight to star 3 with all four parts at level 14, at no charge to a player who
    // was given no gold.
    Json car = Ok(dev, "CarUpgrade", Json{{"CarId", "car_002"}});
    EXPECT_EQ(car, (Json{{"carId", "car_002"}, {"star", 3}, {"lvSpeed", 14}, {"lvAccel", 14}, {"lvCharge", 14},
                         {"lvTank", 14}, {"partsCount", 0}}));
    ExpectRefused(dev, "CarUpgrade", Json{{"CarId", "car_999"}}, "no car car_999");

    // The live title knows the same function name and refuses it, so the title and not the name
    // decides.
    auto live = NewPlayer("live-1");
    ExpectRefused(live, "CarUpgrade", Json{{"CarId", "car_001"}}, "only the development title");
}

TEST_F(GameFunctionsTest, CouponsRedeemOncePerPlayerBeforeTheirExpiry) {
    // Well before the date sent with the code, so the first redemption is in time.
    service.Clock().SetFakeTime(kMarch2024);
    auto login = NewPlayer("coupon-1");
    EXPECT_EQ(Ok(login, "Redeem", Json{{"Code", "WELCOME"}, {"End", "03/31/2024"}}),
              (Json{{"VirtualCurrency", "GC"}, {"Balance", 1000}, {"Amount", 1000}}));
    // A second try by the same player is refused, and the snapshot check shows that it pays
    // nothing.
    ExpectRefused(login, "Redeem", Json{{"Code", "WELCOME"}, {"End", "03/31/2024"}}, "already been redeemed");
    ExpectRefused(login, "Redeem", Json{{"Code", "NO-SUCH"}, {"End", "03/31/2024"}}, "not found");
    // Text that is no coupon code is refused before any table is read, and pays nothing.
    auto odd = NewPlayer("coupon-odd");
    // Quotes, spaces, signs and an empty text are turned down for their form; the reason differs
    // from that of a well-formed but unknown code such as NO-SUCH.
    for (const char* code : {"WELCOME' OR '1'='1", "WELCOME\"", "", "WEL COME", "WELCOME;--"})
        ExpectRefused(odd, "Redeem", Json{{"Code", code}, {"End", "03/31/2024"}}, "Not a coupon code");
    // A balance of exactly 1000 means that this is the player's first payment, and that one
    // player's redemption does not block another's.
    EXPECT_EQ(Ok(odd, "Redeem", Json{{"Code", "WELCOME"}, {"End", "03/31/2024"}})["Balance"], 1000)
        << "the odd texts paid nothing and used up nothing";
    // The end date sent by the client lies later than this, so the refusal has to rest on the
    // coupon's own stored end.
    service.Clock().SetFakeTime(1830297600000LL);   // 2028-01-01, past the coupon's end
    ExpectRefused(NewPlayer("coupon-2"), "Redeem", Json{{"Code", "WELCOME"}, {"End", "01/31/2028"}}, "expired");
}

TEST_F(GameFunctionsTest, RefundsGiveBackOnlyTheLastRecentSubtraction) {
    service.Clock().SetFakeTime(kMarch2024);
    auto login = NewPlayer("refund-1");
    service.Admin().SetCurrency(login.playerId, "GM", 100);
    // Makes the subtraction through the client API, so that it leaves the record the refund
    // functions look for.
    auto subtract = [&](int amount) {
        auto reply = Call("/Client/SubtractUserVirtualCurrency", Json{{"VirtualCurrency", "GM"}, {"Amount", amount}},
                          login.ticket);
        ASSERT_EQ(reply.status, 200) << reply.json.dump();
    };
    subtract(30);
    // The amount has to match: 30 were taken, so asking for 20 fails. The next line shows the same
    // for the currency.
    ExpectRefused(login, "RefundItem", Json{{"Key", "GM"}, {"Amount", 20}}, "no subtraction of 20 GM");
    ExpectRefused(login, "RefundItem", Json{{"Key", "GC"}, {"Amount", 30}}, "no subtraction of 30 GC");
    EXPECT_EQ(Ok(login, "RefundItem", Json{{"Key", "GM"}, {"Amount", 30}}),
              (Json{{"VirtualCurrency", "GM"}, {"Balance", 100}}));
    // The refund itself is now the latest change, so the same subtraction cannot be given back
    // twice, not even through the other refund function.
    ExpectRefused(login, "RefundLootBoxItem", Json{{"Key", "GM"}, {"Amount", 30}}, "followed by a grant");

    subtract(40);
    // Nine minutes are within the time allowed for a refund and the eleven minutes below are past
    // it, so the limit lies between the two.
    service.Clock().Advance(std::chrono::minutes(9));
    EXPECT_EQ(Ok(login, "RefundLootBoxItem", Json{{"Key", "GM"}, {"Amount", 40}})["Balance"], 100);
    // The amount and currency match and no grant follows this time, which leaves the age as the
    // reason.
    subtract(40);
    service.Clock().Advance(std::chrono::minutes(11));
    ExpectRefused(login, "RefundLootBoxItem", Json{{"Key", "GM"}, {"Amount", 40}}, "no subtraction");
}

TEST_F(GameFunctionsTest, OnceOnlyRewardsPayTheirRulesAmountOnce) {
    auto login = NewPlayer("once-1");
    // Balances carry over from row to row, so the order matters: the two tutorial rewards of 5 LT
    // each end at 5 and then 10.
    const struct {
        const char* name;
        Json argument;
        Json result;
    } granted[] = {
        {"GrantTutorialCar", Json(), Json{{"VirtualCurrency", "GC"}, {"Balance", 0}}},
        {"GrantTutorialReward", Json{{"Type", "OptionInfo"}}, Json{{"VirtualCurrency", "LT"}, {"Balance", 5}}},
        {"GrantTutorialReward", Json{{"Type", "RallySchedule"}}, Json{{"VirtualCurrency", "LT"}, {"Balance", 10}}},
        {"GrantLvelUpReward", Json{{"Level", 2}}, Json{{"VirtualCurrency", "GM"}, {"Balance", 10}}},
        {"GrantTournamentReward", Json{{"Grade", 1}}, Json{{"VirtualCurrency", "GC"}, {"Balance", 5000}}},
    };
    for (const auto& c : granted) {
        EXPECT_EQ(Ok(login, c.name, c.argument), c.result) << c.name;
        // Each grant is repeated at once with the same argument; the two tutorial types show that
        // the once-only rule counts each type separately.
        ExpectRefused(login, c.name, c.argument, "was granted");
    }
    // The tutorial car arrives already created, at star 2 with one speed level, while the
    // function's answer shows only the balance.
    EXPECT_EQ(Car(login, "car_033"), (Json{{"carId", "car_033"}, {"star", 2}, {"lvSpeed", 1}, {"lvAccel", 0},
                                           {"lvCharge", 0}, {"lvTank", 0}, {"partsCount", 0}}));
    ExpectRefused(login, "GrantTutorialReward", Json{{"Type", "Drift"}}, "no reward for Drift");
    ExpectRefused(login, "GrantLvelUpReward", Json{{"Level", 3}}, "no reward for 3");

    // The rank-up reward reads the player's own position, never the one sent.
    ExpectRefused(login, "UpdateRankUpReward", Json{{"OldPosition", 50}, {"NowPosition", 0}}, "not on the leaderboard");
    // Posting a score puts the player on the leaderboard, which the refused call above was
    // missing.
    auto post = Call("/Client/UpdatePlayerStatistics",
                     Json{{"Statistics", {{{"StatisticName", "league_point_01"}, {"Value", 30}}}}}, login.ticket);
    ASSERT_EQ(post.status, 200) << post.json.dump();
    // The client sends position 900 and still gets the reward, where position 0 got nothing before
    // the score was posted.
    EXPECT_EQ(Ok(login, "UpdateRankUpReward", Json{{"OldPosition", 50}, {"NowPosition", 900}}),
              (Json{{"VirtualCurrency", "GC"}, {"Balance", 8000}}));
    // Sending another position does not open a second reward.
    ExpectRefused(login, "UpdateRankUpReward", Json{{"OldPosition", 50}, {"NowPosition", 0}}, "was granted");
    EXPECT_TRUE(Ok(login, "UpdateAIData").is_null());
}

TEST_F(GameFunctionsTest, BundleCarClaimsAPurchasedPartsBundleOnce) {
    auto login = NewPlayer("bundle-1");
    service.Admin().SetCurrency(login.playerId, "GC", 2000);
    // The gold is there but nothing has been bought, so there is no bundle to claim.
    ExpectRefused(login, "BundleCar", Json{{"CarId", "car_031"}, {"CarCount", 10}}, "no unclaimed parts bundle");
    auto bought = Call("/Client/PurchaseItem",
                       Json{{"ItemId", "CarParts_031"}, {"VirtualCurrency", "GC"}, {"Price", 2000}}, login.ticket);
    ASSERT_EQ(bought.status, 200) << bought.json.dump();
    // The parts came with the charge, in the same transaction: a car not held enters at star 0.
    EXPECT_EQ(Car(login, "car_031"), CarItem("car_031", 0, 0, 10));
    // Both the count and the car have to match the purchase: first the count is wrong, then the
    // car.
    ExpectRefused(login, "BundleCar", Json{{"CarId", "car_031"}, {"CarCount", 50}}, "no unclaimed parts bundle");
    ExpectRefused(login, "BundleCar", Json{{"CarId", "car_061"}, {"CarCount", 10}}, "no unclaimed parts bundle");
    // The claim marks the purchase as used and answers the garage; the parts were already added on
    // buying, so the count stays at 10.
    Json garage = Ok(login, "BundleCar", Json{{"CarId", "car_031"}, {"CarCount", 10}});
    EXPECT_EQ(garage, ReadOnly(login, "Garage"));
    EXPECT_EQ(Car(login, "car_031"), CarItem("car_031", 0, 0, 10)) << "the claim adds nothing";
    ExpectRefused(login, "BundleCar", Json{{"CarId", "car_031"}, {"CarCount", 10}}, "no unclaimed parts bundle");
}

TEST_F(GameFunctionsTest, ACarPartsBundleSellsThreeTimesAServiceDay) {
    // One hour into the day, so the four purchases fall on the same service day.
    service.Clock().SetFakeTime(kMarch2024 + 3'600'000);
    auto login = NewPlayer("bundle-2");
    // Three purchases at 2000 leave 4000, enough for a fourth, so that one can fail only on the
    // limit.
    service.Admin().SetCurrency(login.playerId, "GC", 10000);
    const Json buy{{"ItemId", "CarParts_031"}, {"VirtualCurrency", "GC"}, {"Price", 2000}};
    for (int i = 1; i <= 3; ++i) {
        auto bought = Call("/Client/PurchaseItem", buy, login.ticket);
        ASSERT_EQ(bought.status, 200) << i << bought.json.dump();
        EXPECT_EQ(Car(login, "car_031")["partsCount"], 10 * i);
    }
    EXPECT_EQ(Balances(login)["GC"], 4000);
    auto fourth = Call("/Client/PurchaseItem", buy, login.ticket);
    EXPECT_EQ(fourth.json.value("error", ""), "OverLimit") << fourth.json.dump();
    EXPECT_EQ(Balances(login)["GC"], 4000) << "a refused fourth purchase charges nothing";
    EXPECT_EQ(Car(login, "car_031")["partsCount"], 30);
    // Short of gold, the charge is refused before the limit is looked at.
    service.Admin().SetCurrency(login.playerId, "GC", 100);
    // The daily limit is used up as well, so the reason given shows which check comes first.
    EXPECT_EQ(Call("/Client/PurchaseItem", buy, login.ticket).json.value("error", ""), "InsufficientFunds");
    // A new service day reopens the three purchases.
    service.Clock().Advance(std::chrono::hours(24));
    login = SignIn("bundle-2");
    // The balance was set to 100 above, so the gold for one more bundle has to be supplied; it
    // brings the parts from 30 to 40.
    service.Admin().SetCurrency(login.playerId, "GC", 2000);
    EXPECT_EQ(Call("/Client/PurchaseItem", buy, login.ticket).status, 200);
    EXPECT_EQ(Car(login, "car_031")["partsCount"], 40);
}

TEST_F(GameFunctionsTest, EventCarsComeFromTheAttendanceTableOncePerDayAndType) {
    service.Clock().SetFakeTime(kMarch2024);
    auto login = NewPlayer("event-1");
    Json garage = Ok(login, "GrantEventCar", Json{{"carId", "car_031"}, {"quantityId", 5}});
    EXPECT_EQ(garage, ReadOnly(login, "Garage"));
    EXPECT_EQ(Car(login, "car_031"), CarItem("car_031", 0, 0, 10)) << "the row's parts, not the quantity sent";
    ExpectRefused(login, "GrantEventCar", Json{{"carId", "car_031"}, {"quantityId", 5}}, "granted today");
    // Another car on the same day is granted, because its row belongs to a different attendance
    // type.
    Ok(login, "GrantEventCar", Json{{"carId", "car_061"}, {"quantityId", 0}});   // another attendance type
    ExpectRefused(login, "GrantEventCar", Json{{"carId", "car_002"}, {"quantityId", 0}}, "no attendance reward");
    // Midnight to midnight, so the row can be granted again and the parts grow from 10 to 20.
    service.Clock().Advance(std::chrono::hours(24));
    login = SignIn("event-1");
    Ok(login, "GrantEventCar", Json{{"carId", "car_031"}, {"quantityId", 5}});
    EXPECT_EQ(Car(login, "car_031")["partsCount"], 20);
}

TEST_F(GameFunctionsTest, ALevelUpCarRowIsGrantedOncePerAccount) {
    service.Clock().SetFakeTime(kMarch2024);
    {
        // The title's table with a car at level 3 and at level 9 of the level-up rewards.
        drift::server::SqliteConnection db(DbPath());
        // The title's table is kept in the database as one JSON text, so it is read, extended and
        // written back whole.
        Json rows = Json::parse(*drift::server::TitleStore::Meta(db, "datatable"));
        rows["attendationInfoList"].push_back(
            Json{{"attendType", 2}, {"dayCount", 3}, {"rewardType", 1}, {"rewardSubId", "car_002"}, {"amount", 4}});
        rows["attendationInfoList"].push_back(
            Json{{"attendType", 2}, {"dayCount", 9}, {"rewardType", 1}, {"rewardSubId", "car_002"}, {"amount", 6}});
        // Written before any player exists; the block then closes this connection, so it is out of
        // the way when the functions run.
        drift::server::TitleStore::SetMeta(db, "datatable", rows.dump());
    }
    auto login = NewPlayer("event-levelup");
    Ok(login, "GrantEventCar", Json{{"carId", "car_002"}, {"quantityId", 0}});
    EXPECT_EQ(Car(login, "car_002")["partsCount"], 4) << "the first level's row";
    // A second call on the same day succeeds because it takes the row not granted yet: 4 parts and
    // 6 parts make 10.
    Ok(login, "GrantEventCar", Json{{"carId", "car_002"}, {"quantityId", 0}});
    EXPECT_EQ(Car(login, "car_002")["partsCount"], 10) << "the same day: the other level's row";
    ExpectRefused(login, "GrantEventCar", Json{{"carId", "car_002"}, {"quantityId", 0}}, "once");
    // A month later both rows are still used up, unlike the daily attendance rows, which return
    // the next day.
    service.Clock().Advance(std::chrono::hours(24 * 30));
    login = SignIn("event-levelup");
    ExpectRefused(login, "GrantEventCar", Json{{"carId", "car_002"}, {"quantityId", 0}}, "once");
}

TEST_F(GameFunctionsTest, OffersRedeemOnlyTheCallersOwnRemovedInstance) {
    auto owner = NewPlayer("offer-1");
    auto other = NewPlayer("offer-2");
    // Exactly the price of the item, so the purchase leaves no gems.
    service.Admin().SetCurrency(owner.playerId, "GM", 10);
    auto bought = Call("/Client/PurchaseItem", Json{{"ItemId", "Gold_1"}, {"VirtualCurrency", "GM"}, {"Price", 10}},
                       owner.ticket);
    ASSERT_EQ(bought.status, 200) << bought.json.dump();
    std::string instance = bought.data()["Items"][0]["ItemInstanceId"];
    Json offer{{"ItemId", "Gold_1"}, {"CatalogVersion", "Garage"}};

    // The caller names the owner's id and the right instance, yet is refused: the signed-in player
    // decides, not the id in the request.
    ExpectRefused(other, "RemoveOfferItem", Json{{"PFID", owner.playerId}, {"InstanceToRemove", instance}},
                  "no item instance");
    // The owner still holds the instance, and an offer can be redeemed only after it was removed.
    ExpectRefused(owner, "RedeemItemOffer", Json{{"PFID", owner.playerId}, {"Offer", offer}, {"SingleUse", true}},
                  "no removed instance");
    EXPECT_TRUE(Ok(owner, "RemoveOfferItem", Json{{"PFID", owner.playerId}, {"InstanceToRemove", instance}}).is_null());
    // Here the other player names itself, but the removed instance belongs to the owner, so it has
    // nothing to redeem.
    ExpectRefused(other, "RedeemItemOffer", Json{{"PFID", other.playerId}, {"Offer", offer}, {"SingleUse", true}},
                  "no removed instance");
    Json redeemed = Ok(owner, "RedeemItemOffer", Json{{"PFID", owner.playerId}, {"Offer", offer}, {"SingleUse", true}});
    EXPECT_EQ(redeemed["VirtualCurrency"], (Json{{"GC", 2000}})) << "the purchase's 1000 and the offer's";
    // One removal pays for one redemption; repeating it finds the instance used up.
    ExpectRefused(owner, "RedeemItemOffer", Json{{"PFID", owner.playerId}, {"Offer", offer}, {"SingleUse", true}},
                  "no removed instance");
}

// A title's own rules file and data-table rows change the bounds; broken ones stop the seed.
class GameRulesFileTest : public GameFunctionsTest {
protected:
    // The title's files are read when the service starts, so the edited copy has to be complete
    // before Start is called.
    void StartService() override {
        // A copy inside the test's folder keeps the edits away from the shipped content, which
        // other tests read.
        content = dir / "content";
        std::filesystem::copy(std::string(DRIFT_CONTENT_DIR) + "/title", content,
                              std::filesystem::copy_options::recursive);
        Write("rules.json", R"({"Ticket": {"IntervalSeconds": 0, "MaxPerDay": 2},
                                "LootBox": {"MaxItems": 1, "MaxGems": 5},
                                "SendMailTemplates": [202],
                                "TutorialRewards": {"Drift": {"VirtualCurrency": "GM", "Amount": 3}}})");
        // Adds a mission whose reward is a car, which the claim function must refuse by that
        // reason further down.
        Json rows = Json::parse(std::ifstream(content / "data-table.json"));
        rows["missionInfoList"].push_back(Json{{"id", 11}, {"reward", 5}, {"rewardType", 1}});
        Write("data-table.json", rows.dump());
        // The options are built here from scratch, so the values that other fixtures set in
        // Configure do not apply.
        drift::server::LocalServiceOptions options;
        options.databasePath = DbPath();
        options.contentDir = content.string();
        options.threads = 2;
        service.Start(options);
        // Made after the start, because the port is known only then.
        http = std::make_unique<httplib::Client>("127.0.0.1", service.Port());
    }
    // Replaces the file's whole text; the temporary stream is closed before the function returns.
    void Write(const std::string& name, const std::string& text) { std::ofstream(content / name) << text; }
    std::filesystem::path content;
};

TEST_F(GameRulesFileTest, TheTitlesRulesAndRowsBoundTheFunctions) {
    service.Clock().SetFakeTime(20000 * kDayMs + 8 * kHourMs);
    auto login = NewPlayer("rules-1");
    Ok(login, "GrantTicket", Json{{"ShowAd", true}});
    service.Clock().Advance(std::chrono::minutes(58));   // the title's advert wait less two minutes
    Ok(login, "GrantTicket", Json{{"ShowAd", true}});
    // The rules file sets no wait, but the title's advert wait still applies. Passing it leaves
    // the limit of two a day as the reason for the refusal.
    service.Clock().Advance(std::chrono::minutes(58));
    ExpectRefused(login, "GrantTicket", Json{{"ShowAd", true}}, "2 tickets of the day");
    // Two items against a maximum of one; the next call asks for 6 gems against 5.
    Json two = Json::array({Json{{"carId", "car_001"}, {"quantityId", 0}}, Json{{"carId", "car_001"}, {"quantityId", 0}}});
    ExpectRefused(login, "GrantLootBoxItem", Json{{"ItemIds", two}, {"GemAmount", 0}}, "at most 1 items");
    ExpectRefused(login, "GrantLootBoxItem", Json{{"ItemIds", Json::array()}, {"GemAmount", 6}}, "within 0 and 5");
    // The list of the rules file holds 202 only, so this mail can be sent on the live title while
    // 201 still cannot.
    EXPECT_EQ(Ok(login, "SendMail", Json{{"mailType", 202}})["id"], 202);
    ExpectRefused(login, "SendMail", Json{{"mailType", 201}}, "cannot be sent");
    EXPECT_EQ(Ok(login, "GrantTutorialReward", Json{{"Type", "Drift"}}), (Json{{"VirtualCurrency", "GM"}, {"Balance", 3}}));
    // A listed map replaces the default one.
    ExpectRefused(login, "GrantTutorialReward", Json{{"Type", "OptionInfo"}}, "no reward for OptionInfo");
    ExpectRefused(login, "ClaimMissionReward", Json{{"MissionId", 11}, {"ShowAd", false}}, "car mission");

    // Each text has one fault: a negative count, an unknown currency, a text in place of a number,
    // or an object in place of a list.
    for (const auto& [file, broken] : std::vector<std::pair<std::string, std::string>>{
             {"rules.json", R"({"LootBox": {"MaxItems": -1}})"},
             {"rules.json", R"({"TutorialRewards": {"Drift": {"VirtualCurrency": "GOLD", "Amount": 1}}})"},
             {"rules.json", R"({"SendMailTemplates": ["201"]})"},
             {"rules.json", R"({"RankUpReward": {"Brackets": {}}})"},
             {"data-table.json", R"({"mailInfoList": {}})"}}) {
        // The text is kept because every round must start from working files, with just one of
        // them broken.
        std::string kept = [&] {
            std::ifstream in(content / file);
            return std::string(std::istreambuf_iterator<char>(in), {});
        }();
        Write(file, broken);
        // A database apart from the running service's, so a failed seed cannot disturb it.
        drift::server::SqliteConnection db((dir / "seed.sqlite").string());
        drift::server::TitleStore::CreateSchema(db);
        try {
            drift::server::TitleContent::Seed(db, content.string(), true);
            // Records the failure without leaving the test, so the file is put back and the
            // remaining texts are still tried.
            ADD_FAILURE() << "seeded " << broken;
        } catch (const std::runtime_error& e) {
            // The error has to name the file, as that is how an operator finds the one to correct.
            EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
        }
        // Runs after success and failure alike, since the exception was caught; otherwise the next
        // round could fail on the wrong file.
        Write(file, kept);
    }
}

} // namespace
