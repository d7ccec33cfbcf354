/*
 * Saves one player's progress record several times and reads back which best tier the service
 * kept. The record travels as JSON text inside the PlayerData value, so Save dumps it on the way
 * in and Stored parses it on the way out.
 */
#include "server/tests/ServiceFixture.h"

// The progress record's season best tier only rises within a season.
class SeasonTierTest : public ServiceFixture {
protected:
    void Save(const Login& who, int seasonDate, int maxTier, const std::string& extra = "x") {
        Json record{{"nickName", extra}, {"seasonData", {{"seasonDate", seasonDate}, {"maxTier", maxTier}}}};
        ASSERT_EQ(Call("/Client/UpdateUserData", Json{{"Data", {{"PlayerData", record.dump()}}}}, who.ticket).status, 200);
    }
    Json Stored(const Login& who) {
        auto reply = Call("/Client/GetUserData", Json{{"Keys", {"PlayerData"}}}, who.ticket);
        return Json::parse(reply.data()["Data"]["PlayerData"]["Value"].get<std::string>());
    }
};

TEST_F(SeasonTierTest, ASavedBestTierNeverFallsWithinItsSeason) {
    auto player = SignIn("season-tier");
    Save(player, 202603, 3);
    struct Case { int seasonDate, maxTier, kept; const char* why; };
    // Each row builds on the tier the row before left behind: 3 holds against 2, gives way to 4, 4
    // holds against 1, and season 202604 lets 1 stand. Another order needs other expected values.
    for (const Case& c : {Case{202603, 2, 3, "a lower tier in the same season keeps the higher"},
                          Case{202603, 4, 4, "a higher tier is saved"},
                          Case{202603, 1, 4, "still the higher one"},
                          Case{202604, 1, 1, "a new season starts again from its own value"}}) {
        Save(player, c.seasonDate, c.maxTier, c.why);
        Json stored = Stored(player);
        EXPECT_EQ(stored["seasonData"]["maxTier"], c.kept) << c.why;
        EXPECT_EQ(stored["seasonData"]["seasonDate"], c.seasonDate) << c.why;
        EXPECT_EQ(stored["nickName"], c.why) << "the rest of the record is written as sent";
    }
    // Text that is no progress record is stored as it came.
    ASSERT_EQ(Call("/Client/UpdateUserData", Json{{"Data", {{"PlayerData", "not json"}}}}, player.ticket).status, 200);
    // Stored would try to parse this value as JSON, so the raw reply is read instead.
    auto raw = Call("/Client/GetUserData", Json{{"Keys", {"PlayerData"}}}, player.ticket);
    EXPECT_EQ(raw.data()["Data"]["PlayerData"]["Value"], "not json");
}
