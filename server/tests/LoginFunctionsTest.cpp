/*
 * Runs the cloud functions a client calls around login and checks both their answers and what they
 * leave in the player's stored data. GoodMorning hands out a changing login number, NewlyCreated
 * gives the starting garage, mailbox and tag, and CheckIn pays a daily reward. The helpers call a
 * function through ExecuteCloudScript and then read the read-only data or tags back through the
 * client API, so a result counts when a client can see it. The last test starts the service
 * itself, because its rules file has to exist first.
 */
#include "ServiceFixture.h"

#include <fstream>
#include <set>

#include "server/LoginFunctions.h"
#include "server/SqliteConnection.h"
#include "server/TitleContent.h"
#include "server/TitleStore.h"

namespace {

constexpr int64_t kDayMs = 86400LL * 1000;

class LoginFunctionsTest : public ServiceFixture {
protected:
    // A function that fails still answers with status 200 and reports in the Error member, so both
    // are checked. A function without a result yields null.
    Json RunFunction(const Login& login, const std::string& name) {
        auto reply = Call("/Client/ExecuteCloudScript", Json{{"FunctionName", name}}, login.ticket);
        EXPECT_EQ(reply.status, 200) << reply.json.dump();
        EXPECT_FALSE(reply.data().contains("Error")) << reply.json.dump();
        return reply.data().value("FunctionResult", Json());
    }
    // Read-only values are stored as JSON text inside the JSON answer, hence the second parse. An
    // absent key gives null, which lets a comparison fail instead of throwing.
    Json ReadOnly(const Login& login, const std::string& key) {
        auto data = Call("/Client/GetUserReadOnlyData", Json{{"Keys", {key}}}, login.ticket).data()["Data"];
        if (!data.contains(key)) return Json();
        return Json::parse(data[key]["Value"].get<std::string>());
    }
    Json Tags(const Login& login) {
        auto info = Call("/Client/GetPlayerCombinedInfo",
                         Json{{"InfoRequestParameters",
                               {{"GetPlayerProfile", true}, {"ProfileConstraints", {{"ShowTags", true}}}}}},
                         login.ticket);
        return info.data()["InfoResultPayload"]["PlayerProfile"].value("Tags", Json::array());
    }
};

TEST_F(LoginFunctionsTest, GoodMorningGivesEveryLoginANewNumberThatTheClientCannotWrite) {
    auto first = SignIn("morning-1");
    std::set<int> seen;
    // The set catches a number that returns after several logins, not just one equal to its
    // predecessor. The value 1 is set apart for the operator and must not be handed out.
    for (int i = 0; i < 20; ++i) {
        Json result = RunFunction(first, "GoodMorning");
        int number = result["loginTracker"];
        EXPECT_NE(number, 1);
        EXPECT_FALSE(seen.count(number)) << "the stored number came back";
        seen.insert(number);
        EXPECT_EQ(ReadOnly(first, "LoginTracker"), (Json{{"loginTracker", number}}));
        EXPECT_EQ(result["mainTenanceIos"], false);
        EXPECT_EQ(result["mainTenanceAos"], false);
    }
    // The operator's 1 is replaced by the next login too.
    service.Admin().SetLoginTracker(first.playerId, 1);
    EXPECT_NE(RunFunction(first, "GoodMorning")["loginTracker"], 1);

    // The write is accepted, but it lands in the user data, a separate record under the same key;
    // the read-only number stays as the service set it.
    auto write = Call("/Client/UpdateUserData", Json{{"Data", {{"LoginTracker", "{\"loginTracker\":5}"}}}}, first.ticket);
    ASSERT_EQ(write.status, 200);
    EXPECT_NE(ReadOnly(first, "LoginTracker")["loginTracker"], 5) << "user data is not the read-only record";

    // A white-listed player signs in during maintenance and hears the switch.
    auto named = SignIn("morning-2");
    // The white list is matched by display name, so the player needs this name before the list
    // entry can apply.
    ASSERT_EQ(Call("/Client/UpdateUserTitleDisplayName", Json{{"DisplayName", "Boss#KR"}}, named.ticket).status, 200);
    service.Admin().AddToWhiteList("Boss#KR");
    service.Admin().SetMaintenance(true);
    Json during = RunFunction(SignIn("morning-2"), "GoodMorning");
    EXPECT_EQ(during["mainTenanceAos"], true);
    EXPECT_EQ(during["mainTenanceIos"], true);
}

TEST_F(LoginFunctionsTest, ASecondDevicesGoodMorningEndsTheFirstDevicesNumber) {
    auto first = SignIn("two-devices");
    auto second = SignIn("two-devices");
    ASSERT_EQ(first.playerId, second.playerId);
    // The order matters: the first device takes its number before the second one does, so the
    // stored value must be the later of the two.
    int mine = RunFunction(first, "GoodMorning")["loginTracker"];
    int theirs = RunFunction(second, "GoodMorning")["loginTracker"];
    EXPECT_NE(theirs, mine);
    // What either device reads is the second one's number: the first one's guard stops matching.
    EXPECT_EQ(ReadOnly(first, "LoginTracker"), (Json{{"loginTracker", theirs}}));
}

TEST_F(LoginFunctionsTest, NewlyCreatedGivesTheStartingGarageOnce) {
    auto login = SignIn("new-1");
    EXPECT_TRUE(RunFunction(login, "NewlyCreated").is_null());
    Json garage = ReadOnly(login, "Garage");
    // Asserted rather than expected, since the lines below index both cars.
    ASSERT_EQ(garage["carList"].size(), 2u);
    EXPECT_EQ(garage["carList"][0]["carId"], "car_001");
    EXPECT_EQ(garage["carList"][1]["carId"], "car_033");
    EXPECT_EQ(garage["carList"][1]["star"], 2);
    EXPECT_EQ(garage["carList"][1]["lvSpeed"], 1);
    EXPECT_EQ(ReadOnly(login, "MailBox"), (Json{{"lastSeq", 0}, {"mailList", Json::array()}}));
    EXPECT_EQ(Tags(login), (Json::array({Json{{"TagValue", "title." + TitleId() + ".car_033"}}})));

    // A second call (the first-login fetch of an account that has its garage) adds nothing and
    // keeps what the account has since.
    service.Admin().SetReadOnlyData(login.playerId, "Garage", R"({"carList":[{"carId":"car_001"}]})");
    service.Admin().SetReadOnlyData(login.playerId, "MailBox", R"({"lastSeq":3,"mailList":[]})");
    RunFunction(login, "NewlyCreated");
    // One car and a sequence of 3 differ from the starting values of two cars and 0, so a repeated
    // grant would show here.
    EXPECT_EQ(ReadOnly(login, "Garage")["carList"].size(), 1u);
    EXPECT_EQ(ReadOnly(login, "MailBox")["lastSeq"], 3);
    EXPECT_EQ(Tags(login).size(), 1u);
}

TEST_F(LoginFunctionsTest, CheckInRewardsOncePerServiceDay) {
    // Day 20000 at 23:00 puts midnight an hour away. The steps then reach 23:59, still refused,
    // and 00:01, rewarded only 61 minutes after the first claim: the calendar day in UTC decides,
    // not 24 elapsed hours.
    service.Clock().SetFakeTime(20000 * kDayMs + 23 * 3600 * 1000);  // 23:00 UTC
    auto login = SignIn("checkin-1");
    EXPECT_EQ(RunFunction(login, "CheckIn"), (Json{{"VirtualCurrency", "GC"}, {"Balance", 100}}));
    // A repeat on the same day answers false instead of a balance; it is not an error, so
    // RunFunction accepts it.
    EXPECT_EQ(RunFunction(login, "CheckIn"), Json(false));
    service.Clock().Advance(std::chrono::minutes(59));
    EXPECT_EQ(RunFunction(login, "CheckIn"), Json(false));
    service.Clock().Advance(std::chrono::minutes(2));  // 00:01 the next day
    EXPECT_EQ(RunFunction(login, "CheckIn"), (Json{{"VirtualCurrency", "GC"}, {"Balance", 200}}));
    // Reads the balance back through the inventory: two rewards of 100 were stored and the two
    // refused calls added nothing.
    EXPECT_EQ(Call("/Client/GetUserInventory", Json::object(), login.ticket).data()["VirtualCurrency"]["GC"], 200);
    // Another player's day is their own.
    EXPECT_EQ(RunFunction(SignIn("checkin-2"), "CheckIn")["Balance"], 100);
}

class LoginRulesFileTest : public LoginFunctionsTest {
protected:
    // Left empty so that the fixture starts no service; the test must first write the rules file
    // and then start one with its own content directory.
    void StartService() override {}
};

TEST_F(LoginRulesFileTest, TheRulesFileIsSeededAndABrokenOneStopsTheSeed) {
    std::filesystem::path content = dir / "content";
    std::filesystem::create_directories(content);
    std::filesystem::copy_file(std::string(DRIFT_CONTENT_DIR) + "/title/title.json", content / "title.json");
    std::filesystem::copy_file(std::string(DRIFT_CONTENT_DIR) + "/title/currencies.json", content / "currencies.json");
    // The temporary stream truncates the file and closes at the end of the statement, so the text
    // is on disk before the service or the seed reads it.
    auto write = [&](const std::string& text) { std::ofstream(content / "rules.json") << text; };

    write(R"({"StartingCar": "car_002", "CheckInReward": {"VirtualCurrency": "GM", "Amount": 7}})");
    drift::server::LocalServiceOptions options;
    options.databasePath = DbPath();
    options.contentDir = content.string();
    options.threads = 2;
    service.Start(options);
    // The client can be made only now, as the port is known once the service has started.
    http = std::make_unique<httplib::Client>("127.0.0.1", service.Port());
    auto login = SignIn("rules-1");
    EXPECT_EQ(RunFunction(login, "CheckIn"), (Json{{"VirtualCurrency", "GM"}, {"Balance", 7}}));
    RunFunction(login, "NewlyCreated");
    EXPECT_EQ(ReadOnly(login, "Garage")["carList"][0]["carId"], "car_001") << "absent keys keep the defaults";
    // StartingCar decides the tag alone: the garage keeps its default first car, car_001, while
    // the tag names car_002.
    EXPECT_EQ(Tags(login)[0]["TagValue"], "title." + TitleId() + ".car_002");
    service.Stop();

    for (const char* broken : {R"({"CheckInReward": {"VirtualCurrency": "GOLD", "Amount": 1}})",
                               R"({"CheckInReward": {"VirtualCurrency": "GC", "Amount": -1}})",
                               R"({"StartingGarage": {"carList": [{"star": 1}]}})", R"({"StartingCar": 3})", "[1]"}) {
        write(broken);
        // The rounds share one database file, so a rules record left behind by one broken text
        // would also be seen by the next.
        drift::server::SqliteConnection db((dir / "seed.sqlite").string());
        drift::server::TitleStore::CreateSchema(db);
        try {
            drift::server::TitleContent::Seed(db, content.string(), true);
            ADD_FAILURE() << "seeded " << broken;
        } catch (const std::runtime_error& e) {
            // The message has to name the file, so that an operator knows which one to correct.
            EXPECT_NE(std::string(e.what()).find("rules.json"), std::string::npos) << e.what();
        }
        // A refused file must not leave its rules in the database, even though the seed had begun.
        EXPECT_FALSE(drift::server::TitleStore::Meta(db, "rules")) << broken;
    }
}

} // namespace
