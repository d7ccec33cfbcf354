/*
 * Signs in by custom id with and without an admin token and checks which accounts count as bots
 * and who may enter them. The base fixture sets the token, seeds the bots and logs into the test's
 * folder; two derived fixtures run the same setup and then change one option each, so the same
 * sign-ins get other answers. Requests go through real HTTP where the token header matters, and
 * straight to the service where both ways must share the rule. Accounts last for a whole test, so
 * the order of sign-ins counts: the one that creates an account settles its kind.
 */
#include "ServiceFixture.h"

#include <fstream>
#include <sstream>

#include "server/AdminCommands.h"
#include "server/RequestDispatcher.h"

namespace {

// The log check searches for this exact text, so nothing else a test sends may contain it.
constexpr const char* kToken = "tools-token-for-this-test";

// A service with the admin token set (developer mode off), the league's bots put, and the
// request log written at its most talkative into a file.
class BotAccountTest : public ServiceFixture {
protected:
    // Derived fixtures call this first and then change single options, so these values are their
    // starting point.
    void Configure(drift::server::LocalServiceOptions& options) override {
        options.adminToken = kToken;
        options.seedBots = true;
        options.logLevel = drift::server::RequestLog::Level::Debug;
        options.logToStderr = false;
        options.accessLogPath = (dir / "access.log").string();
    }

    // A custom-id sign-in over HTTP, with the token header when `token` is given.
    Reply LoginOverHttp(const std::string& customId, const std::string& token, bool create = true) {
        httplib::Headers headers;
        // An empty token sends no header at all, which is not the same as a header with an empty
        // value.
        if (!token.empty()) headers.emplace("X-Admin-Token", token);
        Json body{{"TitleId", TitleId()}, {"CustomId", customId}, {"CreateAccount", create}};
        auto res = http->Post("/Client/LoginWithCustomID", headers, body.dump(), "application/json");
        Reply reply;
        // Without a response there is nothing to read; the untouched Reply lets the caller's
        // status check fail instead of dereferencing an empty result.
        if (!res) return reply;
        reply.status = res->status;
        // With exceptions off, a body that is not JSON becomes a discarded value rather than a
        // throw.
        reply.json = Json::parse(res->body, nullptr, false);
        return reply;
    }
};

TEST_F(BotAccountTest, AccountsTheToolsCreateAreBotsThatOnlyTheTokenSignsInTo) {
    auto made = LoginOverHttp("ai001", kToken);
    ASSERT_EQ(made.status, 200) << made.json.dump();
    // Proves that the sign-in with the token created the account, which is what makes it a bot.
    EXPECT_TRUE(made.data()["NewlyCreated"].get<bool>());

    struct Case {
        const char* name;
        std::string token;
        int status;
        int code;
    };
    // The near misses differ only in the case of the last letter or stop early, so a comparison
    // that ignored case or accepted a prefix would let them in.
    const std::vector<Case> cases = {
        {"no token", "", 400, 1089},
        {"wrong token", "tools-token-for-this-tesT", 400, 1089},
        {"a prefix of the token", "tools-token", 400, 1089},
        {"the token", kToken, 200, 0},
    };
    for (const auto& c : cases) {
        auto reply = LoginOverHttp("ai001", c.token);
        EXPECT_EQ(reply.status, c.status) << c.name << ": " << reply.json.dump();
        EXPECT_EQ(reply.errorCode(), c.code) << c.name;
        if (c.status == 200) {
            // The same id shows that the token entered the existing account and did not make a
            // second one.
            EXPECT_EQ(reply.data()["PlayFabId"], made.data()["PlayFabId"]) << c.name;
        }
    }
    // An account a plain client made stays an ordinary one, whoever signs in to it later.
    LoginOverHttp("ai002", "");
    // The token sign-in stands between two plain ones: had it turned the account into a bot, the
    // last one would get 1089.
    EXPECT_EQ(LoginOverHttp("ai002", kToken).status, 200);
    EXPECT_EQ(LoginOverHttp("ai002", "").status, 200);
    // The token never reaches the log.
    service.Stop();
    std::ifstream log(dir / "access.log");
    std::stringstream text;
    text << log.rdbuf();
    // Finding the request first proves the log was written; without it the next check would pass
    // on an empty file.
    EXPECT_NE(text.str().find("LoginWithCustomID"), std::string::npos);
    EXPECT_EQ(text.str().find(kToken), std::string::npos);
}

TEST_F(BotAccountTest, TheLeaguesBotsAreBotsToo) {
    EXPECT_EQ(LoginOverHttp("bot-001", "").errorCode(), 1089);
    // The refusal is the same when no account may be created, so it does not depend on that flag.
    EXPECT_EQ(LoginOverHttp("bot-001", "", false).errorCode(), 1089);
    EXPECT_EQ(LoginOverHttp("bot-001", kToken).status, 200);
    // In process, the same rule.
    EXPECT_EQ(Call("/Client/LoginWithCustomID", Json{{"TitleId", TitleId()}, {"CustomId", "bot-001"}}).errorCode(),
              1089);
    // The token is the last argument here, in place of the HTTP header.
    auto answer = service.Dispatch("/Client/LoginWithCustomID", {}, {},
                                   Json{{"TitleId", TitleId()}, {"CustomId", "bot-001"}}.dump(), kToken);
    EXPECT_EQ(answer.status, 200) << answer.body;
}

TEST_F(BotAccountTest, TheTokenLiftsOnlyTheBotRefusal) {
    auto login = LoginOverHttp("ai003", kToken);
    ASSERT_EQ(login.status, 200);
    const std::string ticket = login.data()["SessionTicket"];
    for (const char* path : {"/Admin/SetMaintenance", "/Admin/BanUsers", "/Server/AddUserVirtualCurrency"}) {
        // Both a valid token and a valid session ticket are sent, so the 404 cannot come from a
        // missing credential.
        httplib::Headers headers{{"X-Admin-Token", kToken}, {"X-Authorization", ticket}};
        auto res = http->Post(path, headers, R"({"On":true})", "application/json");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 404) << path;
    }
    EXPECT_FALSE(service.Admin().MaintenanceOn());
}

// Without a token setting the path is closed: any header is a plain client's.
class ClosedAdminPathTest : public BotAccountTest {
protected:
    void Configure(drift::server::LocalServiceOptions& options) override {
        BotAccountTest::Configure(options);
        // Must follow the base call, which would otherwise set the token again.
        options.adminToken.clear();
    }
};

TEST_F(ClosedAdminPathTest, AnEmptySettingMatchesNoToken) {
    EXPECT_EQ(LoginOverHttp("bot-001", "").errorCode(), 1089);
    EXPECT_EQ(LoginOverHttp("bot-001", kToken).errorCode(), 1089);
    // A header on a closed path makes an ordinary account.
    LoginOverHttp("ai004", "x");
    // A plain sign-in succeeds only if the header "x" did not make ai004 a bot.
    EXPECT_EQ(LoginOverHttp("ai004", "").status, 200);
    // Two empty texts are equal but must not match, or a client without a header would count as
    // the tools whenever the setting is empty.
    EXPECT_FALSE(drift::server::RequestDispatcher::AdminTokenMatches("", ""));
}

class DeveloperModeBotTest : public BotAccountTest {
protected:
    void Configure(drift::server::LocalServiceOptions& options) override {
        BotAccountTest::Configure(options);
        options.developerMode = true;
    }
};

TEST_F(DeveloperModeBotTest, DeveloperModeLetsAnyoneSignInToBots) {
    EXPECT_EQ(LoginOverHttp("bot-001", "").status, 200);
    // Created with the token, like ai001 above, which refused a plain sign-in; here the next line
    // gets 200.
    LoginOverHttp("ai005", kToken);
    EXPECT_EQ(LoginOverHttp("ai005", "").status, 200);
}

} // namespace
