// Loot-box grants and refunds that carry a roll id: paid rolls bound to their subtraction, free
// boxes spaced on the service clock, lost answers answered again.
#include "ServiceFixture.h"

#include "server/SqliteConnection.h"

namespace {

// Midnight UTC on 1 March 2024, in milliseconds.
constexpr int64_t kMarch2024 = 1709251200000LL;

class LootBoxRollsTest : public ServiceFixture {
protected:
    // What a function call came to: the member the answer lacks is null, and a non-null error
    // marks a refusal.
    struct Outcome {
        Json result;
        Json error;
    };
    // Checks just the HTTP status, which is 200 for a refusal too. Ok() and ExpectRefused() decide
    // whether an error was wanted.
    Outcome Run(const std::string& name, const Json& argument) {
        auto reply = Call("/Client/ExecuteCloudScript", Json{{"FunctionName", name}, {"FunctionParameter", argument}},
                          login.ticket);
        EXPECT_EQ(reply.status, 200) << reply.json.dump();
        return Outcome{reply.data().value("FunctionResult", Json()), reply.data().value("Error", Json())};
    }
    Json Ok(const std::string& name, const Json& argument) {
        Outcome out = Run(name, argument);
        EXPECT_TRUE(out.error.is_null()) << name << " " << argument.dump() << ": " << out.error.dump();
        return out.result;
    }
    // Dumps the four tables that a grant or refund may touch as text, so that two dumps are equal
    // exactly when their rows are. It opens its own connection and therefore sees committed data.
    std::string Snapshot() {
        drift::server::SqliteConnection db(DbPath());
        std::string out;
        for (const char* table : {"readonly_data", "balances", "currency_log", "function_claims"}) {
            std::string columns;
            // Builds one expression from the column names, such as quote(a)||','||quote(b).
            // Quoting keeps NULL apart from the text 'NULL' and 1 apart from '1', and a NULL
            // column does not turn the whole row into NULL.
            for (auto q = db.Query(std::string("PRAGMA table_info(") + table + ")"); q.Next();)
                columns += (columns.empty() ? "quote(" : "||','||quote(") + q.Text(1) + ")";
            out += std::string(table) + ":\n";
            for (auto q = db.Query("SELECT " + columns + " AS row FROM " + table + " ORDER BY row"); q.Next();)
                out += q.Text(0) + "\n";
        }
        return out;
    }
    // A refusal names the rule (and the error, when given) and writes nothing.
    void ExpectRefused(const std::string& name, const Json& argument, const std::string& why,
                       const std::string& error = "JavascriptException") {
        // Taken before the call and compared after it, so even a claim or log row written ahead of
        // the refusal is noticed.
        std::string before = Snapshot();
        Outcome out = Run(name, argument);
        ASSERT_FALSE(out.error.is_null()) << argument.dump() << " was accepted: " << out.result.dump();
        EXPECT_NE(out.error.value("Message", "").find(why), std::string::npos) << out.error.dump();
        EXPECT_EQ(out.error.value("Error", ""), error);
        EXPECT_EQ(Snapshot(), before) << argument.dump() << " wrote on a refusal";
    }
    // Pays for a box as the client does, ahead of the roll. This subtraction is what a later grant
    // or refund must find pending.
    void Subtract(const std::string& code, int amount) {
        auto reply = Call("/Client/SubtractUserVirtualCurrency", Json{{"VirtualCurrency", code}, {"Amount", amount}},
                          login.ticket);
        ASSERT_EQ(reply.status, 200) << reply.json.dump();
    }
    Json Balances() { return Call("/Client/GetUserInventory", Json::object(), login.ticket).data()["VirtualCurrency"]; }
    // Each pair is a car id and a quantity id; the second is a key into the quantity table, not a
    // number of parts.
    static Json Items(std::vector<std::pair<std::string, int>> items) {
        Json out = Json::array();
        for (auto& [car, q] : items) out.push_back(Json{{"carId", car}, {"quantityId", q}});
        return out;
    }
    // Roll names the offer and RollId identifies this one draw, so repeating the id means a retry
    // and a new id means a new roll.
    static Json Grant(const std::string& roll, const std::string& rollId, Json items, int gems) {
        return Json{{"ItemIds", std::move(items)}, {"GemAmount", gems}, {"RollId", rollId}, {"Roll", roll}};
    }
    // Repeats one character to the 32 digits a roll id needs; pass a hexadecimal digit, or the id
    // is refused for its form.
    static std::string Id(char c) { return std::string(32, c); }
    // The clock is fixed before the sign-in so that later times count from a known start. The
    // garage is then replaced by a lone car_001 at star 3, the highest, which makes the part
    // counts predictable and gives the tests a car that must be refused.
    void SetUpPlayer() {
        service.Clock().SetFakeTime(kMarch2024);
        login = SignIn("roll-player");
        Call("/Client/ExecuteCloudScript", Json{{"FunctionName", "NewlyCreated"}}, login.ticket);
        service.Admin().SetReadOnlyData(
            login.playerId, "Garage",
            Json{{"carList", Json::array({Json{{"carId", "car_001"}, {"star", 3}, {"partsCount", 0}}})}}.dump());
    }
    Login login;
};

TEST_F(LootBoxRollsTest, APaidRollIsBoundedByItsOfferAndItsSubtraction) {
    SetUpPlayer();
    service.Admin().SetCurrency(login.playerId, "GM", 2000);
    const std::string roll = Id('a');
    // Nothing subtracted yet: no pending roll.
    ExpectRefused("GrantLootBoxItem", Grant("LootBoxTen", roll, Items({{"car_002", 0}}), 0), "no pending paid roll");
    // 900 GM is the price of LootBoxTen, so this makes one roll of that offer pending.
    Subtract("GM", 900);
    // Seven draws, two of them the same car. The three left of the ten may be turned into gems,
    // which sets the gem limit used below.
    const Json ten = Items({{"car_002", 0}, {"car_002", 1}, {"car_031", 2}, {"car_032", 3}, {"car_033", 4},
                            {"car_034", 5}, {"car_035", 0}});
    Json eleven = ten;
    // Four more make eleven items, one above the offer's ten.
    for (int i = 0; i < 4; ++i) eleven.push_back(Json{{"carId", "car_003"}, {"quantityId", 0}});
    const struct {
        Json argument;
        const char* why;
    } refused[] = {
        {Grant("LootBoxTen", roll, eleven, 0), "at most 10 items"},
        {Grant("LootBoxTen", roll, Items({{"car_999", 0}}), 0), "car_999 is not in the Gem pool"},
        // Three draws turned into gems: at most 3 x 900 (car_065, the pool's dearest).
        {Grant("LootBoxTen", roll, ten, 2701), "within 0 and 2700"},
        {Grant("LootBoxTen", roll, Items({{"car_001", 0}}), 0), "car_001 has the highest star"},
        {Grant("LootBoxTen", roll, Items({{"car_002", 9}}), 0), "no loot-box quantity id 9"},
        {Grant("LootBoxOne", roll, Items({{"car_002", 0}}), 0), "no pending paid roll of LootBoxOne"},
        {Grant("LootBoxHundred", roll, Items({}), 0), "no loot-box offer LootBoxHundred"},
        {Grant("LootBoxTen", "not-hex", Items({}), 0), "32 hexadecimal digits"},
    };
    // Each refusal must leave the subtraction pending; the grant that follows would fail if one of
    // them had used it up.
    for (const auto& c : refused) ExpectRefused("GrantLootBoxItem", c.argument, c.why);

    Json garage = Ok("GrantLootBoxItem", Grant("LootBoxTen", roll, ten, 2700));
    // 2000 less the price of 900 plus 2700 gems, the most three converted draws allow, gives 3800.
    EXPECT_EQ(Balances()["GM"], 2000 - 900 + 2700);
    int car002 = 0;
    for (const auto& car : garage["carList"])
        if (car["carId"] == "car_002") car002 = car["partsCount"].get<int>();
    // Both draws of car_002 count: quantity ids 0 and 1 add 5 and 10 parts to a car the garage did
    // not hold, 15 in all.
    EXPECT_EQ(car002, 5 + 10);

    // The same roll id again (its answer was lost): answered as granted, nothing changes.
    std::string before = Snapshot();
    EXPECT_EQ(Ok("GrantLootBoxItem", Grant("LootBoxTen", roll, ten, 2700)), garage);
    EXPECT_EQ(Snapshot(), before);
    // The subtraction is used: neither a second roll nor a refund of it.
    ExpectRefused("GrantLootBoxItem", Grant("LootBoxTen", Id('b'), ten, 0), "no pending paid roll");
    // With the roll id the refund is refused because that roll was granted, under an error name of
    // its own. Without the id the request is matched by amount, and the one subtraction of 900 GM
    // is already used.
    ExpectRefused("RefundLootBoxItem", Json{{"Key", "GM"}, {"Amount", 900}, {"RollId", roll}}, "was granted", "RollGranted");
    ExpectRefused("RefundLootBoxItem", Json{{"Key", "GM"}, {"Amount", 900}}, "no subtraction of 900 GM");
}

TEST_F(LootBoxRollsTest, ARefundGivesBackAPendingRollOnceAndAnswersTheSameAgain) {
    SetUpPlayer();
    service.Admin().SetCurrency(login.playerId, "LT", 12);
    const std::string roll = Id('c');
    ExpectRefused("RefundLootBoxItem", Json{{"Key", "LT"}, {"Amount", 10}, {"RollId", roll}}, "no pending paid roll");
    // The amount has to equal the price of an offer, so 7 LT is refused before any subtraction is
    // looked for.
    ExpectRefused("RefundLootBoxItem", Json{{"Key", "LT"}, {"Amount", 7}, {"RollId", roll}}, "no loot-box offer costs 7 LT");
    Subtract("LT", 10);
    Json first = Ok("RefundLootBoxItem", Json{{"Key", "LT"}, {"Amount", 10}, {"RollId", roll}});
    // 12 less 10 and plus 10 again: the refund restores the starting balance.
    EXPECT_EQ(first, (Json{{"VirtualCurrency", "LT"}, {"Balance", 12}}));
    std::string before = Snapshot();
    // The retry gets the first answer back; a second payment would show as a balance of 22.
    EXPECT_EQ(Ok("RefundLootBoxItem", Json{{"Key", "LT"}, {"Amount", 10}, {"RollId", roll}}), first);
    EXPECT_EQ(Snapshot(), before);
    // A refunded roll is never granted, and its subtraction is no longer pending.
    ExpectRefused("GrantLootBoxItem", Grant("LootBoxTicketTen", roll, Items({}), 0), "was refunded");
    ExpectRefused("GrantLootBoxItem", Grant("LootBoxTicketTen", Id('d'), Items({}), 0), "no pending paid roll");
    // Older than the refund window: no longer pending.
    Subtract("LT", 1);
    // Eleven minutes carry the subtraction past the window, although its amount still fits
    // LootBoxTicketOne.
    service.Clock().Advance(std::chrono::minutes(11));
    ExpectRefused("GrantLootBoxItem", Grant("LootBoxTicketOne", Id('e'), Items({{"car_002", 0}}), 0), "no pending paid roll");
}

TEST_F(LootBoxRollsTest, FreeBoxesAreOneDrawSpacedByTheAdvertWaitAndOtherGrantsKeepTheirRules) {
    SetUpPlayer();
    // A free box needs no subtraction, but it is one draw: two items are too many, and its gems
    // stop at 1 x 900.
    ExpectRefused("GrantLootBoxItem", Grant("FreeLootbox", Id('1'), Items({{"car_002", 0}, {"car_003", 0}}), 0),
                  "at most 1 items");
    ExpectRefused("GrantLootBoxItem", Grant("FreeLootbox", Id('1'), Items({}), 901), "within 0 and 900");
    // Accepted with the id of the two refused calls and at the same clock time, so a refusal
    // neither claims the id nor starts the wait.
    Ok("GrantLootBoxItem", Grant("FreeLootbox", Id('1'), Items({{"car_002", 0}}), 0));
    // The lost answer's retry is answered as granted, even inside the spacing.
    Ok("GrantLootBoxItem", Grant("FreeLootbox", Id('1'), Items({{"car_002", 0}}), 0));
    // adWatchDelay 60: one free box per 58 minutes.
    service.Clock().Advance(std::chrono::minutes(57));
    ExpectRefused("GrantLootBoxItem", Grant("FreeLootbox", Id('2'), Items({}), 100), "less than 58 minutes ago");
    // This makes exactly 58 minutes since the grant, and the limit itself is accepted.
    service.Clock().Advance(std::chrono::minutes(1));
    Ok("GrantLootBoxItem", Grant("FreeLootbox", Id('2'), Items({}), 100));

    // A pool without the car: refused as not in the pool.
    {
        drift::server::SqliteConnection db(DbPath());
        // Changes the pool in the database under the running service, which must go by the new one
        // at its next grant.
        db.Run("UPDATE title_data SET value = ? WHERE key = 'SpinData'",
               Json{{"Gem", Json::array({Json{{"Id", "car_003"}, {"Weight", 10}}})},
                    {"Quantity", Json::array({Json{{"id", 0}, {"value", 5}}})}}
                   .dump());
    }
    // Moves beyond the 58 minutes, so that the pool and not the spacing is the reason for the
    // refusal.
    service.Clock().Advance(std::chrono::minutes(60));
    ExpectRefused("GrantLootBoxItem", Grant("FreeLootbox", Id('3'), Items({{"car_002", 0}}), 0), "not in the Gem pool");

    // Without a roll the grant keeps its own bounds (a mission's car, the level-up box).
    Ok("GrantLootBoxItem", Json{{"ItemIds", Items({{"car_002", 0}, {"car_003", 0}})}, {"GemAmount", 0}});
}

} // namespace
