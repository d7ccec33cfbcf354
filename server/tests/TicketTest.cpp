/*
 * Checks what makes a session ticket valid: an unaltered text, a time before its expiry and a
 * player who is not banned. GetTime serves as the probe, since it needs nothing but a ticket. The
 * tests move the service's clock instead of waiting, and the last one signs in from many threads
 * at once to see that each caller gets its own result.
 */
#include "ServiceFixture.h"

#include <set>
#include <thread>
#include <vector>

#include "server/SqliteConnection.h"

namespace {

using namespace std::chrono_literals;

class TicketTest : public ServiceFixture {
protected:
    int StatusWith(const std::string& ticket) { return Call("/Client/GetTime", Json::object(), ticket).status; }
    int CodeWith(const std::string& ticket) { return Call("/Client/GetTime", Json::object(), ticket).errorCode(); }
};

TEST_F(TicketTest, ForgedAndForeignTicketsAreRefused) {
    auto login = SignIn("ticket-owner");
    auto other = SignIn("ticket-other");
    ASSERT_EQ(StatusWith(login.ticket), 200);
    std::string flipped = login.ticket;
    // Swapping between '0' and '1' guarantees a different last character whatever it was.
    flipped.back() = flipped.back() == '0' ? '1' : '0';
    std::string otherPlayer = login.ticket;
    // The player's id stands in the ticket as plain text, so it can be exchanged while the MAC
    // stays that of the first player.
    otherPlayer.replace(otherPlayer.find(login.playerId), login.playerId.size(), other.playerId);
    std::string laterExpiry = login.ticket;
    {
        // The inner find gives the first dash, the outer one the second, and + 1 steps past it. In
        // "AB-12-c0" the dashes are at 2 and 5, so index 6, the 'c', is changed.
        auto first = laterExpiry.find('-', laterExpiry.find('-') + 1) + 1;   // the expiry field
        laterExpiry[first] = laterExpiry[first] == 'f' ? 'e' : 'f';
    }
    // Everything from the first dash on is kept; only the title before it is exchanged.
    std::string devTitle = service.DevelopmentTitleId() + login.ticket.substr(login.ticket.find('-'));
    const std::vector<std::pair<const char*, std::string>> forged = {
        {"a changed MAC", flipped},
        {"another player's id", otherPlayer},
        {"a later expiry", laterExpiry},
        {"the other title", devTitle},
        {"the entity token as a ticket", login.entityToken},
        {"too many fields", login.ticket + "-00"},
        {"random text after the title", TitleId() + "-" + std::string(80, 'a')},
    };
    for (const auto& [name, ticket] : forged) {
        EXPECT_EQ(StatusWith(ticket), 401) << name;
        EXPECT_EQ(CodeWith(ticket), 1100) << name;
    }
    // The reverse mix-up: a session ticket handed in as the entity token, with no ticket beside
    // it.
    auto asEntity = Call("/Profile/SetProfileLanguage", Json{{"Language", "en"}}, {}, login.ticket);
    EXPECT_EQ(asEntity.errorCode(), 1335);
}

TEST_F(TicketTest, TicketsExpireAreCheckedAgainstBansAndOutliveARestart) {
    // Set before the sign-ins, so the tickets' life is counted from this moment.
    service.Clock().SetFakeTime(1'700'000'000'000);
    auto login = SignIn("ticket-life");
    auto banned = SignIn("ticket-banned");
    service.Admin().SetBanned(banned.playerId, true);
    // This ticket was issued before the ban, so the ban is looked up on use; the same ticket works
    // again once it is lifted.
    EXPECT_EQ(CodeWith(banned.ticket), 1002);
    service.Admin().SetBanned(banned.playerId, false);
    EXPECT_EQ(StatusWith(banned.ticket), 200);

    RestartService();
    // 3600'000 ms is one hour after sign-in. The 24 hours added below make it 25, when the same
    // ticket is refused.
    service.Clock().SetFakeTime(1'700'000'000'000 + 3600'000);
    EXPECT_EQ(StatusWith(login.ticket), 200);
    EXPECT_EQ(Call("/Profile/SetProfileLanguage", Json{{"Language", "en"}}, {}, login.entityToken).status, 200);
    service.Clock().Advance(24h);
    EXPECT_EQ(CodeWith(login.ticket), 1100);
}

TEST_F(TicketTest, LastLoginIsWrittenAMomentLaterAndAnsweredAtOnce) {
    service.Clock().SetFakeTime(1'704'067'200'000);   // 2024-01-01T00:00:00Z
    auto login = SignIn("ticket-times");
    service.Clock().Advance(1min);
    auto again = Call("/Client/LoginWithCustomID", Json{{"TitleId", TitleId()}, {"CustomId", "ticket-times"}});
    // The answer names the login before this one: the second, at 00:01, is told 00:00, and the
    // third, at 00:02, is told 00:01.
    EXPECT_EQ(again.data()["LastLoginTime"], "2024-01-01T00:00:00.000Z");
    service.Clock().Advance(1min);
    again = Call("/Client/LoginWithCustomID", Json{{"TitleId", TitleId()}, {"CustomId", "ticket-times"}});
    EXPECT_EQ(again.data()["LastLoginTime"], "2024-01-01T00:01:00.000Z");
    // The login time is written with a delay, so it is forced out before the database is read
    // directly.
    service.FlushLogins();
    drift::server::SqliteConnection db(DbPath());
    auto q = db.Query("SELECT first_login, last_login FROM players WHERE id = ?", login.playerId);
    ASSERT_TRUE(q.Next());
    EXPECT_EQ(q.Int(0), 1'704'067'200'000);
    // 120'000 ms are the two minutes advanced, so this is the third login, while first_login has
    // not moved.
    EXPECT_EQ(q.Int(1), 1'704'067'200'000 + 120'000);
}

TEST_F(TicketTest, RegistrationsCommitTogetherAndEachRefusalStaysItsOwn) {
    // Many new accounts at once, two of them the same custom id, one refused by its name.
    std::vector<std::thread> threads;
    // Sized up front so that each thread writes only its own slot and needs no lock; the slots are
    // read after the join.
    std::vector<ServiceFixture::Reply> replies(24);
    for (size_t i = 0; i < replies.size(); ++i)
        threads.emplace_back([&, i] {
            std::string customId = i == 1 ? "group-0" : "group-" + std::to_string(i);
            if (i == 2) customId = std::string(101, 'x');   // too long: refused
            replies[i] = Call("/Client/LoginWithCustomID",
                              Json{{"TitleId", TitleId()}, {"CustomId", customId}, {"CreateAccount", true}});
        });
    for (auto& t : threads) t.join();
    std::set<std::string> players;
    for (size_t i = 0; i < replies.size(); ++i) {
        if (i == 2) {
            EXPECT_EQ(replies[i].status, 400);
            continue;
        }
        ASSERT_EQ(replies[i].status, 200) << i << ": " << replies[i].json.dump();
        players.insert(replies[i].data()["PlayFabId"].get<std::string>());
        EXPECT_EQ(StatusWith(replies[i].data()["SessionTicket"]), 200);
    }
    // Of 24 replies one is refused and two share a player, which leaves 22.
    EXPECT_EQ(players.size(), replies.size() - 2);   // group-0 twice is one player
    EXPECT_EQ(replies[0].data()["PlayFabId"], replies[1].data()["PlayFabId"]);
    // Either thread may win the race, so the test asks only that exactly one of the two created
    // the account.
    EXPECT_NE(replies[0].data()["NewlyCreated"], replies[1].data()["NewlyCreated"]);
}

} // namespace
