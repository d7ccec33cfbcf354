// What one signed-in player may see of another and change: each rule driven through the client
// layer against the real service, with the stored state checked after every refusal.
#include "BackendFixture.h"

#include "platform/standins/GameCenterStandIn.h"
#include "platform/standins/GoogleSignInStandIn.h"

#include <map>
#include <set>

namespace {

using namespace drift;
using Client = BackendClient;

// Adds two kinds of helper to the backend fixture. Statistics and Balances read the stored state
// back as plain containers that compare with ==, so a test can take a copy before a call and
// compare it afterwards. Post and Add send one change and return only its error code, where 0
// means it was accepted.
class PlayerRulesTest : public BackendFixture {
protected:
    // Keeps the order in which the service lists the statistics; the rules test below relies on it
    // when it picks an entry by index.
    std::vector<std::pair<std::string, int>> Statistics(Client& client) {
        std::vector<std::pair<std::string, int>> out;
        // The answer is held in a local so that it outlives the loop, even if Ok() hands out a
        // reference into it.
        auto answer = Run(client, &Client::GetPlayerStatistics, GetPlayerStatisticsRequest{});
        for (const auto& s : answer.Ok().Statistics)
            out.emplace_back(s.StatisticName.value_or(""), s.Value);
        return out;
    }
    std::map<std::string, int> Balances(Client& client) {
        std::map<std::string, int> out;
        auto answer = Run(client, &Client::GetUserInventory, GetUserInventoryRequest{});
        for (const auto& [code, value] : answer.Ok().VirtualCurrency)
            out[code] = value;
        return out;
    }
    int Post(Client& client, const std::string& name, int value) {
        UpdatePlayerStatisticsRequest r;
        r.Statistics = {StatisticUpdate{name, value, std::nullopt}};
        return Run(client, &Client::UpdatePlayerStatistics, r).Code();
    }
    int Add(Client& client, const std::string& code, int amount) {
        AddUserVirtualCurrencyRequest r;
        r.VirtualCurrency = code;
        r.Amount = amount;
        return Run(client, &Client::AddUserVirtualCurrency, r).Code();
    }
};

// The second player tries one route after another to the first player's sign-in ids: account info
// by name, then leaderboard profiles. The owner's own reads must still show the ids, which proves
// that they are stored and only held back from others.
TEST_F(PlayerRulesTest, AnotherPlayersAnswersNeverCarryTheirSignInIds) {
    auto& victim = SignedIn("victim-secret-device-id", "Victim#KR");
    LinkGoogleAccountRequest google;
    google.ServerAuthCode = GoogleSignInStandIn::MakeServerAuthCode("victim-google-id");
    Run(victim, &Client::LinkGoogleAccount, google).Ok();
    auto& attacker = SignedIn("attacker-device", "Attacker#KR");

    // 1. Account info by display name: the id, never the victim's links.
    GetAccountInfoRequest byName;
    byName.TitleDisplayName = "Victim#KR";
    auto info = Run(attacker, &Client::GetAccountInfo, byName).Ok();
    ASSERT_TRUE(info.AccountInfo);
    std::string victimId = info.AccountInfo->PlayFabId.value_or("");
    EXPECT_EQ(victimId, victim.Session().playFabId);
    EXPECT_FALSE(info.AccountInfo->CustomIdInfo);
    EXPECT_FALSE(info.AccountInfo->GoogleInfo);
    EXPECT_FALSE(info.AccountInfo->GameCenterInfo);

    // 2. The leaderboard around the victim (nobody has posted yet) with every profile flag.
    PlayerProfileViewConstraints everything;
    everything.ShowLinkedAccounts = everything.ShowDisplayName = everything.ShowOrigination = true;
    everything.ShowTags = everything.ShowStatistics = everything.ShowCreated = true;
    GetLeaderboardAroundPlayerRequest around;
    around.StatisticName = "league_point_01";
    around.PlayFabId = victimId;
    around.ProfileConstraints = everything;
    auto board = Run(attacker, &Client::GetLeaderboardAroundPlayer, around).Ok().Leaderboard;
    // The requested player gets an entry even without a posted value, so the board has one row and
    // its profile can be examined.
    ASSERT_EQ(board.size(), 1u);
    ASSERT_TRUE(board[0].Profile);
    const auto& profile = *board[0].Profile;
    std::vector<std::string> platforms;
    for (const auto& linked : profile.LinkedAccounts) {
        platforms.push_back(linked.Platform.value_or(""));
        // The streamed dereference is evaluated only when the expectation fails, which is exactly
        // when PlatformUserId holds a value.
        EXPECT_FALSE(linked.PlatformUserId) << *linked.PlatformUserId;
    }
    EXPECT_EQ(platforms, (std::vector<std::string>{"Custom", "GooglePlay"}));
    EXPECT_EQ(profile.Origination.value_or(""), "Custom");   // LoginIdentityProvider, not "CustomId"
    EXPECT_EQ(profile.DisplayName.value_or(""), "Victim#KR");

    // 3. So there is no custom id to sign in with; the owner still signs in and reads its own.
    LoginWithCustomIDRequest login;
    login.CustomId = "victim-secret-device-id";
    // Without creation the login can only find an existing account, so a match with victimId shows
    // that the custom id still belongs to the same player.
    login.CreateAccount = false;
    auto& again = NewClient();
    EXPECT_EQ(Run(again, &Client::LoginWithCustomID, login).Ok().PlayFabId.value_or(""), victimId);
    auto own = Run(again, &Client::GetAccountInfo, GetAccountInfoRequest{}).Ok();
    ASSERT_TRUE(own.AccountInfo && own.AccountInfo->CustomIdInfo && own.AccountInfo->GoogleInfo);
    EXPECT_EQ(own.AccountInfo->CustomIdInfo->CustomId.value_or(""), "victim-secret-device-id");
    EXPECT_EQ(own.AccountInfo->GoogleInfo->GoogleId.value_or(""), "victim-google-id");
    EXPECT_EQ(own.AccountInfo->TitleInfo->Origination.value_or(""), "CustomId");   // UserOrigination

    // The victim's own entry shows the victim its ids; the top page shows the attacker none.
    around.PlayFabId.reset();
    board = Run(victim, &Client::GetLeaderboardAroundPlayer, around).Ok().Leaderboard;
    ASSERT_TRUE(!board.empty() && board[0].Profile && !board[0].Profile->LinkedAccounts.empty());
    EXPECT_EQ(board[0].Profile->LinkedAccounts[0].PlatformUserId.value_or(""), "victim-secret-device-id");
    // The top page is built from posted values, so the victim needs one before the page is read.
    EXPECT_EQ(Post(victim, "league_point_01", 10), 0);
    GetLeaderboardRequest top;
    top.StatisticName = "league_point_01";
    top.MaxResultsCount = 10;
    top.ProfileConstraints = everything;
    auto page = Run(attacker, &Client::GetLeaderboard, top);
    for (const auto& entry : page.Ok().Leaderboard)
        for (const auto& linked : entry.Profile->LinkedAccounts) EXPECT_FALSE(linked.PlatformUserId);
}

// The rows run in order against one player and build on each other. League points add up: 500 +
// 10000 - 30 = 10470. The race record is not a sum: 1200000 takes the place of 900000.
TEST_F(PlayerRulesTest, StatisticUpdatesOutsideTheTitlesRulesChangeNothing) {
    auto& a = SignedIn("stats-rules");
    ASSERT_EQ(Post(a, "league_point_01", 500), 0);
    ASSERT_EQ(Post(a, "TR_RacingPark", 900000), 0);
    struct Case {
        const char* name;
        const char* statistic;
        int value;
        int code;   // 0: allowed
    };
    // The limits are tested from both sides: a league delta of 10000 passes and 10001 does not, a
    // record of 1200000 passes and 1200001 does not. The extreme ints must be refused as well,
    // with no wrap-around in the range check or the sum. The smallest int is written as a
    // subtraction because 2147483648 does not fit an int literal.
    const Case cases[] = {
        {"league delta within the step", "league_point_01", 10000, 0},
        {"negative league delta within the step", "league_point_01", -30, 0},
        {"undeclared statistic", "free_points", 5, 1195},
        {"league delta beyond the step", "league_point_01", 10001, 1073},
        {"largest int as a delta", "league_point_01", 2147483647, 1073},
        {"smallest int as a delta", "league_point_01", -2147483647 - 1, 1073},
        {"record above the largest race value", "TR_RacingPark", 1200001, 1073},
        {"negative record", "TR_RacingPark", -1, 1073},
        {"record at the largest race value", "TR_RacingPark", 1200000, 0},
    };
    for (const auto& c : cases) {
        // Taken anew for every row, since the accepted rows change the state that a refused row
        // must leave alone.
        auto before = Statistics(a);
        EXPECT_EQ(Post(a, c.statistic, c.value), c.code) << c.name;
        if (c.code != 0) {
            EXPECT_EQ(Statistics(a), before) << c.name;
        }
    }
    // The race record is listed first although the league points were posted first, so the list is
    // not in posting order. Index 1 below is therefore the league entry.
    EXPECT_EQ(Statistics(a), (std::vector<std::pair<std::string, int>>{{"TR_RacingPark", 1200000},
                                                                       {"league_point_01", 10470}}));

    // One refused entry refuses the whole update.
    UpdatePlayerStatisticsRequest mixed;
    // The valid entry stands first on purpose: if entries were applied one by one, its 10 points
    // would already be stored when the second is refused, and the total would be 10480.
    mixed.Statistics = {StatisticUpdate{"league_point_01", 10, std::nullopt},
                        StatisticUpdate{"free_points", 1, std::nullopt}};
    EXPECT_EQ(Run(a, &Client::UpdatePlayerStatistics, mixed).Code(), 1195);
    EXPECT_EQ(Statistics(a)[1].second, 10470);
}

// Three limits meet here: a maximum for one call, a total for one day, and the recharge maximum
// for tickets. The rows share one wallet, so their order matters.
TEST_F(PlayerRulesTest, CurrencyAddsFollowTheTitlesClientGrants) {
    auto& a = SignedIn("wallet-rules");
    struct Case {
        const char* name;
        const char* code;
        int amount;
        int error;   // 0: allowed
    };
    // The accepted gems are 9000 + 9000 + 1000 + 500 + 500 = 20000, the day's total, after which
    // even 1 more is refused. The 9001 refused earlier does not count towards that total. A new
    // wallet already holds its 5 tickets, so one more is too many.
    const Case cases[] = {
        {"gold within the per-call maximum", "GC", 100000, 0},
        {"gold over the per-call maximum", "GC", 100001, 1214},
        {"free offers are not client-grantable", "FC", 1, 1082},
        {"gems over the per-call maximum", "GM", 9001, 1214},
        {"gems up to the day's total", "GM", 9000, 0},
        {"gems up to the day's total", "GM", 9000, 0},
        {"gems up to the day's total", "GM", 1000, 0},
        {"gems up to the day's total", "GM", 500, 0},
        {"gems up to the day's total", "GM", 500, 0},
        {"gems over the day's total", "GM", 1, 1214},
        {"tickets over the recharge maximum", "TK", 1, 1214},
        {"the largest int of gems", "GM", 2147483647, 1214},
    };
    for (const auto& c : cases) {
        auto before = Balances(a);
        EXPECT_EQ(Add(a, c.code, c.amount), c.error) << c.name;
        if (c.error != 0) {
            EXPECT_EQ(Balances(a), before) << c.name;
        }
    }
    EXPECT_EQ(Balances(a)["GM"], 20000);

    // A new UTC day of the service clock allows the next gems; spent tickets can be refilled.
    service.Clock().Advance(std::chrono::hours(24));
    LoginWithCustomIDRequest login;   // the day's session has expired with it
    login.CustomId = "wallet-rules";
    Run(a, &Client::LoginWithCustomID, login).Ok();
    EXPECT_EQ(Add(a, "GM", 1), 0);
    SubtractUserVirtualCurrencyRequest spend;
    spend.VirtualCurrency = "TK";
    spend.Amount = 2;
    Run(a, &Client::SubtractUserVirtualCurrency, spend).Ok();
    // Spending 2 of 5 tickets leaves 3. Adding 3 would make 6, over the maximum of 5, while adding
    // 2 fills it exactly.
    EXPECT_EQ(Add(a, "TK", 3), 1214);
    EXPECT_EQ(Add(a, "TK", 2), 0);

    // Every change is in the currency log, refusals are not.
    auto log = service.Admin().CurrencyLog(a.Session().playFabId);
    // Oldest first: one gold add, five gem adds, the next day's gem, the ticket spend and the
    // ticket refill, 1 + 5 + 1 + 1 + 1 = 9. The spend is therefore at index 7, with a negative
    // amount.
    ASSERT_EQ(log.size(), 9u);
    EXPECT_EQ(log[0].code, "GC");
    EXPECT_EQ(log[0].amount, 100000);
    EXPECT_EQ(log[0].reason, "AddUserVirtualCurrency");
    EXPECT_EQ(log[0].time, kStartMs);
    EXPECT_EQ(log[7].code, "TK");
    EXPECT_EQ(log[7].amount, -2);
    EXPECT_EQ(log[7].reason, "SubtractUserVirtualCurrency");
}

// Two clocks are at work: service.Clock() is the time the service judges by, and the static Clock
// is the time GameCenterStandIn signs with. Moving them separately makes a signature too old or
// too early. Six minutes is outside the accepted window in both directions.
TEST_F(PlayerRulesTest, GameCenterSignaturesMustBeFresh) {
    auto& gc = GameCenterStandIn::Shared();
    gc.Reset();
    gc.SetPlayerId("G:fresh");
    // Fetches a newly signed identity and waits for its callback. EXPECT is used because ASSERT
    // returns without a value and would not compile in a lambda that returns one; after a failed
    // wait the caller gets an empty identity.
    auto identity = [&] {
        std::optional<GameCenterIdentity> out;
        gc.FetchIdentity([&](const GameCenterIdentity& id) { out = id; });
        EXPECT_TRUE(Pump([&] { return out.has_value(); }));
        return out.value_or(GameCenterIdentity{});
    };
    auto login = [&](const GameCenterIdentity& id) {
        LoginWithGameCenterRequest r;
        r.PlayerId = id.playerID;
        r.PublicKeyUrl = id.publicKeyUrl;
        r.Salt = id.salt;
        r.Signature = id.signature;
        r.Timestamp = std::to_string(id.timestamp);
        r.CreateAccount = true;
        return Run(NewClient(), &Client::LoginWithGameCenter, r).Code();
    };
    auto fresh = identity();
    EXPECT_EQ(login(fresh), 0);
    // The same signature works twice while it is fresh. The first login creates the player and
    // this one finds it.
    EXPECT_EQ(login(fresh), 0);   // still fresh a moment later

    service.Clock().Advance(std::chrono::minutes(6));   // the same signature, now too old
    EXPECT_EQ(login(fresh), 1429);
    // Both clocks have now moved six minutes and agree again, so a new signature is accepted.
    Clock::Advance(6 * 60);                              // the stand-in signs anew
    EXPECT_EQ(login(identity()), 0);
    Clock::Advance(6 * 60);                              // signed in the future of the service
    EXPECT_EQ(login(identity()), 1429);
}

// The ticket works at 24 hours less one millisecond and is refused at exactly 24 hours, so the end
// of the lifetime is exclusive. The successful call just before the end does not extend it.
TEST_F(PlayerRulesTest, TicketPastItsLifetimeIsRefused) {
    auto& a = SignedIn("expiring");
    service.Clock().Advance(std::chrono::hours(24) - std::chrono::milliseconds(1));
    EXPECT_TRUE(Run(a, &Client::GetTime, GetTimeRequest{}).result);
    service.Clock().Advance(std::chrono::milliseconds(1));
    auto out = Run(a, &Client::GetTime, GetTimeRequest{});
    ASSERT_TRUE(out.error);
    EXPECT_EQ(out.error->httpCode, 401);
    EXPECT_EQ(out.Code(), 1100);   // InvalidSessionTicket
    LoginWithCustomIDRequest login;
    login.CustomId = "expiring";
    // The same client can sign in again after the refusal, and the new ticket replaces the expired
    // one.
    Run(a, &Client::LoginWithCustomID, login).Ok();
    EXPECT_TRUE(Run(a, &Client::GetTime, GetTimeRequest{}).result);
}

// Signing in twice with one custom id gives two clients with sessions on the same player. Their
// writes overlap, and none may be lost or share a version with another.
TEST_F(PlayerRulesTest, TwoClientsWritingOnePlayerAtOnceBothLand) {
    auto& phone = SignedIn("two-devices");
    auto& tablet = SignedIn("two-devices");
    ASSERT_EQ(phone.Session().playFabId, tablet.Session().playFabId);
    constexpr int kRounds = 10;
    int answered = 0, failed = 0;
    std::set<uint32_t> versions;
    // Nothing is pumped inside the loop, so all 20 calls are issued before the test starts waiting
    // for answers.
    for (int i = 0; i < kRounds; ++i) {
        for (auto* client : {&phone, &tablet}) {
            UpdateUserDataRequest write;
            // Each write brings one key of its own, such as phone3, plus the key both clients
            // fight over. A lost update would show as a missing key.
            std::string key = std::string(client == &phone ? "phone" : "tablet") + std::to_string(i);
            write.Data = WireMap<std::string>{{key, "v"}, {"shared", key}};
            client->UpdateUserData(
                write,
                [&](const UpdateUserDataResult& r) {
                    ++answered;
                    versions.insert(r.DataVersion);
                },
                [&](const BackendError&) { ++failed; });
        }
    }
    ASSERT_TRUE(Pump([&] { return answered + failed == 2 * kRounds; }));
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(versions.size(), static_cast<size_t>(2 * kRounds));   // every write its own version
    auto data = Run(phone, &Client::GetUserData, GetUserDataRequest{}).Ok();
    // One step per write from an empty store gives version 20, and 20 own keys plus the shared one
    // give 21 entries.
    EXPECT_EQ(data.DataVersion, static_cast<uint32_t>(2 * kRounds));
    EXPECT_EQ(data.Data.size(), static_cast<size_t>(2 * kRounds + 1));
}

} // namespace
