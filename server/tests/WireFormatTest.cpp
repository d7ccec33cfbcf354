/*
 * Checks over HTTP what a client gets back when a request is malformed, signed in wrongly or aimed
 * at an operation clients do not have. The later tests use the service's own clock to expire
 * sign-ins and to fix the time it reports, and then check that two titles keep separate players.
 * Each test signs in through the shared fixture and passes the ticket on to its requests. Error
 * answers are judged by both the HTTP status and the service's own error code, since several
 * faults share one status.
 */
#include "ServiceFixture.h"

#include <chrono>

namespace {

TEST_F(ServiceFixture, BadRequestsGetClearErrorAnswers) {
    auto login = SignIn("wire-1");
    struct Case {
        const char* name;
        std::string path;
        std::string body;
        std::string ticket;
        int status;
        int code;
    };
    // Ten bytes over 1 MiB, and not valid JSON either: the 413 expected below means that size is
    // judged before the body is parsed.
    const std::string big(1024 * 1024 + 10, 'x');
    // No ticket at all gives 1074, while a ticket that matches no session gives 1100, whatever its
    // shape. The deeply nested body is well-formed JSON, yet it is refused with the same 1071 as
    // broken JSON.
    std::vector<Case> cases = {
        {"unknown operation", "/Client/NoSuchOperation", "{}", login.ticket, 404, 1131},
        {"read-only data has no client write", "/Client/UpdateUserReadOnlyData", R"({"Data":{"a":"b"}})",
         login.ticket, 404, 1131},
        {"malformed JSON", "/Client/GetUserData", "{\"Keys\": [", login.ticket, 400, 1071},
        {"not an object", "/Client/GetUserData", "[1,2]", login.ticket, 400, 1071},
        {"wrong field type", "/Client/GetUserData", R"({"Keys": "PlayerData"})", login.ticket, 400, 1000},
        {"missing ticket", "/Client/GetUserData", "{}", "", 401, 1074},
        {"unknown ticket", "/Client/GetUserData", "{}", "D71F7-00000000000000000000000000000000", 401, 1100},
        {"ticket of no title", "/Client/GetUserData", "{}", "garbage", 401, 1100},
        {"unknown title", "/Client/LoginWithCustomID", R"({"TitleId":"NOPE","CustomId":"x"})", "", 400, 1004},
        {"missing title", "/Client/LoginWithCustomID", R"({"CustomId":"x"})", "", 400, 1000},
        {"oversize body", "/Client/GetUserData", big, login.ticket, 413, 1068},
        {"deep nesting", "/Client/ExecuteCloudScript",
         R"({"FunctionName":"TestEcho","FunctionParameter":)" + std::string(100, '[') + std::string(100, ']') + "}",
         login.ticket, 400, 1071},
    };
    for (const auto& c : cases) {
        auto reply = Post(c.path, c.body, c.ticket);
        EXPECT_EQ(reply.status, c.status) << c.name;
        EXPECT_EQ(reply.errorCode(), c.code) << c.name << ": " << reply.json.dump();
        // The body repeats the HTTP status in "code". If the field is missing, the default of 0
        // fails the check.
        EXPECT_EQ(reply.json.value("code", 0), c.status) << c.name;
        EXPECT_TRUE(reply.json.contains("error") && reply.json["errorMessage"].is_string()) << c.name;
    }
    // A field of the wrong type must be named in errorDetails, so that a client can tell which one
    // to correct.
    auto invalid = Post("/Client/GetUserData", std::string(R"({"Keys": 5})"), login.ticket);
    EXPECT_TRUE(invalid.json["errorDetails"].contains("Keys")) << invalid.json.dump();
}

TEST_F(ServiceFixture, OperatorCommandsHaveNoClientPath) {
    auto login = SignIn("wire-admin");
    const Json before = Call("/Client/GetUserInventory", Json::object(), login.ticket).data()["VirtualCurrency"];
    const std::string id = login.playerId;
    struct Attempt {
        std::string path;
        Json body;
    };
    const std::vector<Attempt> attempts = {
        {"/Admin/SetMaintenance", Json{{"On", true}}},
        {"/Admin/AddToWhiteList", Json{{"DisplayName", "Sneaky#KR"}}},
        {"/Admin/BanUsers", Json{{"Bans", {{{"PlayFabId", id}}}}}},
        {"/Server/BanUsers", Json{{"Bans", {{{"PlayFabId", id}}}}}},
        {"/Admin/AddUserVirtualCurrency", Json{{"PlayFabId", id}, {"VirtualCurrency", "GM"}, {"Amount", 999}}},
        {"/Server/AddUserVirtualCurrency", Json{{"PlayFabId", id}, {"VirtualCurrency", "GM"}, {"Amount", 999}}},
        {"/Server/UpdateUserReadOnlyData", Json{{"PlayFabId", id}, {"Data", {{"LoginTracker", "1"}}}}},
        {"/Client/SetMaintenance", Json{{"On", true}}},
    };
    // Every attempt carries a valid session ticket, so the 404 comes from the path and not from a
    // missing sign-in.
    for (const auto& a : attempts) {
        auto reply = Post(a.path, a.body, login.ticket);
        EXPECT_EQ(reply.status, 404) << a.path;
        EXPECT_EQ(reply.errorCode(), 1131) << a.path;
    }
    // Nothing moved: no maintenance, no ban, the same balances, no read-only data.
    auto again = SignIn("wire-admin", false);
    ASSERT_FALSE(again.ticket.empty());
    // Equal balances show that neither of the 999 GM grants went through.
    EXPECT_EQ(Call("/Client/GetUserInventory", Json::object(), again.ticket).data()["VirtualCurrency"], before);
    EXPECT_TRUE(Call("/Client/GetUserReadOnlyData", Json::object(), again.ticket).data()["Data"].empty());
}

TEST_F(ServiceFixture, SessionTicketsExpire) {
    // The fake time is set before signing in, so that the ticket is issued on the same clock that
    // is moved forward below.
    service.Clock().SetFakeTime(1'700'000'000'000);
    auto login = SignIn("wire-2");
    EXPECT_EQ(Call("/Client/GetTime", Json::object(), login.ticket).status, 200);
    service.Clock().Advance(std::chrono::hours(25));
    auto reply = Call("/Client/GetTime", Json::object(), login.ticket);
    EXPECT_EQ(reply.status, 401);
    // An expired ticket is answered just like an unknown one.
    EXPECT_EQ(reply.errorCode(), 1100);
    // The entity token is sent without a session ticket, so this answer depends on the token
    // alone. It runs out as well, but with its own code.
    auto entity = Call("/Profile/SetProfileLanguage", Json{{"Language", "en"}}, {}, login.entityToken);
    EXPECT_EQ(entity.errorCode(), 1336);
}

TEST_F(ServiceFixture, ServiceClockDrivesGetTime) {
    // The clock counts milliseconds: 1,704,067,200 seconds times 1000.
    service.Clock().SetFakeTime(1'704'067'200'000);   // 2024-01-01T00:00:00Z
    auto login = SignIn("wire-3");
    EXPECT_EQ(Call("/Client/GetTime", Json::object(), login.ticket).data()["Time"], "2024-01-01T00:00:00.000Z");
}

TEST_F(ServiceFixture, DevelopmentTitleKeepsItsOwnPlayers) {
    auto live = SignIn("same-id");
    auto dev = Call("/Client/LoginWithCustomID",
                    Json{{"TitleId", service.DevelopmentTitleId()}, {"CustomId", "same-id"}, {"CreateAccount", false}});
    // The live title already has this custom id. The development title must not find that account
    // when told not to create one.
    EXPECT_EQ(dev.errorCode(), 1001);
    // Stored before the development account exists, so the empty answer at the end also rules out
    // that a new account starts with a copy of the live player's data.
    Call("/Client/UpdateUserData", Json{{"Data", {{"k", "live"}}}}, live.ticket);
    auto devLogin = Call("/Client/LoginWithCustomID",
                         Json{{"TitleId", service.DevelopmentTitleId()}, {"CustomId", "same-id"}, {"CreateAccount", true}});
    ASSERT_EQ(devLogin.status, 200);
    auto data = Call("/Client/GetUserData", Json::object(), devLogin.data()["SessionTicket"]);
    EXPECT_TRUE(data.data()["Data"].empty());
}

} // namespace
