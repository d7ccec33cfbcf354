/*
 * Runs signed-in clients against the backend to check how posted statistics combine and how
 * leaderboards rank them. The fixture's two helpers wrap one post and one read, and the tests
 * build on them. League points add up, while track records keep the highest value. The leaderboard
 * tests then read positions, names and profile tags back through windows around a player, whole
 * pages and friend lists. Expected positions are zero-based and follow from the points posted
 * earlier in the same test.
 */
#include "BackendFixture.h"

namespace {

using namespace drift;
using Client = BackendClient;


class StatisticsTest : public BackendFixture {
protected:
    void PostStat(Client& client, const std::string& name, int value) {
        UpdatePlayerStatisticsRequest r;
        // A single-entry update per call, so values posted in a loop reach the backend one after
        // another and their order is part of the test.
        r.Statistics = {StatisticUpdate{name, value, std::nullopt}};
        Run(client, &Client::UpdatePlayerStatistics, r).Ok();
    }
    int Stat(Client& client, const std::string& name) {
        GetPlayerStatisticsRequest r;
        r.StatisticNames = std::vector<std::string>{name};
        auto out = Run(client, &Client::GetPlayerStatistics, r).Ok();
        // The -1 stands for "no such statistic", so a stored value of -1 could not be told apart
        // from a missing one.
        return out.Statistics.empty() ? -1 : out.Statistics[0].Value;
    }
};

TEST_F(StatisticsTest, LeaguePointsSumAndTrackRecordsKeepTheBest) {
    auto& a = SignedIn("stats-a");
    // The deltas accumulate and a negative one subtracts: 100 - 30 + 50 = 120.
    for (int delta : {100, -30, 50}) PostStat(a, "league_point_01", delta);
    EXPECT_EQ(Stat(a, "league_point_01"), 120);
    // 300 and 650 arrive after a better record and change nothing, so 700 remains even though it
    // was not the last value posted.
    for (int record : {500, 300, 700, 650}) PostStat(a, "TR_RacingPark", record);
    EXPECT_EQ(Stat(a, "TR_RacingPark"), 700);
    EXPECT_EQ(Stat(a, "never_posted"), -1);

    UpdatePlayerStatisticsRequest bad;
    // An empty statistic name is answered with code 1000. Reading the points again afterwards
    // shows that the refused update left the earlier sum at 120.
    bad.Statistics = {StatisticUpdate{"", 1, std::nullopt}};
    EXPECT_EQ(Run(a, &Client::UpdatePlayerStatistics, bad).Code(), 1000);
    EXPECT_EQ(Stat(a, "league_point_01"), 120);
}

TEST_F(StatisticsTest, LeaderboardAroundPlayerHasPositionsNamesAndTags) {
    // Seven players; two share 300 points, the one who got there first ranks higher.
    std::vector<std::pair<std::string, int>> players = {
        {"P0#KR", 900}, {"P1#KR", 700}, {"P2#KR", 300}, {"P3#KR", 300}, {"P4#KR", 200}, {"P5#KR", 100}, {"P6#KR", 50}};
    // Index i holds the client of player Pi. The pointers are used after all seven sign-ins, so
    // the references from SignedIn must stay valid while more clients are added.
    std::vector<Client*> clients;
    for (const auto& [name, points] : players) {
        auto& c = SignedIn("lb-" + name, name);
        PostStat(c, "league_point_01", points);
        // substr(1, 1) takes the digit out of the name, so "P3#KR" gets a tag ending in ".car_003"
        // and each player's tag can be told from the others.
        service.Admin().AddProfileTag(c.Session().playFabId, "title." + settings.liveTitleId + ".car_00" + name.substr(1, 1));
        clients.push_back(&c);
        // Moves time on between posts so that P2 and P3 reach 300 at different moments. Without
        // the step the tie would have no earlier player to put first.
        service.Clock().Advance(std::chrono::seconds(1));
    }
    PlayerProfileViewConstraints constraints;
    constraints.ShowDisplayName = constraints.ShowTags = true;

    GetLeaderboardAroundPlayerRequest around;
    around.StatisticName = "league_point_01";
    around.MaxResultsCount = 3;
    around.ProfileConstraints = constraints;
    // P3 stands at position 3, behind 900, 700 and the earlier 300. A window of three puts one
    // neighbour on each side, giving positions 2, 3 and 4.
    auto board = Run(*clients[3], &Client::GetLeaderboardAroundPlayer, around).Ok().Leaderboard;
    ASSERT_EQ(board.size(), 3u);
    std::vector<int> positions;
    for (const auto& e : board) positions.push_back(e.Position);
    EXPECT_EQ(positions, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(board[0].DisplayName.value_or(""), "P2#KR");
    EXPECT_EQ(board[1].PlayFabId.value_or(""), clients[3]->Session().playFabId);
    EXPECT_EQ(board[1].StatValue, 300);
    ASSERT_TRUE(board[1].Profile);
    EXPECT_EQ(board[1].Profile->DisplayName.value_or(""), "P3#KR");
    ASSERT_EQ(board[1].Profile->Tags.size(), 1u);
    EXPECT_EQ(board[1].Profile->Tags[0].TagValue.value_or(""), "title." + settings.liveTitleId + ".car_003");

    // At the top the window starts at position 0; at the bottom it ends with the last player.
    around.MaxResultsCount = 4;
    board = Run(*clients[0], &Client::GetLeaderboardAroundPlayer, around).Ok().Leaderboard;
    EXPECT_EQ(board.front().Position, 0);
    // The last of seven players is at position 6, so a window of four is shifted up to cover 3 to
    // 6 instead of being cut short.
    board = Run(*clients[6], &Client::GetLeaderboardAroundPlayer, around).Ok().Leaderboard;
    EXPECT_EQ(board.back().Position, 6);
    EXPECT_EQ(board.front().Position, 3);

    GetLeaderboardRequest page;
    page.StatisticName = "league_point_01";
    page.StartPosition = 0;
    page.MaxResultsCount = 20;
    // The page size of 20 exceeds the seven ranked players, so the whole board comes back. Its
    // order matches the players list because that list is already sorted by points, with the tie
    // in posting order.
    auto top = Run(*clients[5], &Client::GetLeaderboard, page).Ok().Leaderboard;
    ASSERT_EQ(top.size(), 7u);
    for (size_t i = 0; i < top.size(); ++i) {
        EXPECT_EQ(top[i].Position, static_cast<int>(i));
        EXPECT_EQ(top[i].DisplayName.value_or(""), players[i].first);
        EXPECT_FALSE(top[i].Profile);   // no profile asked for
    }
    // A new player without points stands after the last ranked one.
    auto& newcomer = SignedIn("lb-new", "New#DF");
    around.MaxResultsCount = 3;
    // The seven ranked players fill positions 0 to 6, so the newcomer is reported at 7 with a
    // value of 0 although nothing was ever posted for that account.
    board = Run(newcomer, &Client::GetLeaderboardAroundPlayer, around).Ok().Leaderboard;
    ASSERT_FALSE(board.empty());
    EXPECT_EQ(board.back().PlayFabId.value_or(""), newcomer.Session().playFabId);
    EXPECT_EQ(board.back().Position, 7);
    EXPECT_EQ(board.back().StatValue, 0);
}

TEST_F(StatisticsTest, FriendLeaderboardRanksFriendsAmongThemselves) {
    auto& a = SignedIn("fr-a", "Alpha#KR");
    auto& b = SignedIn("fr-b", "Bravo#KR");
    auto& c = SignedIn("fr-c", "Charlie#KR");
    PostStat(a, "league_point_01", 10);
    PostStat(b, "league_point_01", 30);
    // Charlie is never added as a friend. With 20 points that player would fall between Bravo's 30
    // and Alpha's 10, so a board that let in strangers would have three rows.
    PostStat(c, "league_point_01", 20);
    AddFriendRequest add;
    add.FriendTitleDisplayName = "Bravo#KR";
    EXPECT_TRUE(Run(a, &Client::AddFriend, add).Ok().Created);
    // Adding the same friend again is an error, code 1183, not a quiet success.
    EXPECT_EQ(Run(a, &Client::AddFriend, add).Code(), 1183);
    GetFriendLeaderboardRequest friends;
    friends.StatisticName = "league_point_01";
    friends.StartPosition = 0;
    // The board includes the caller as well as the friends, hence two rows: Bravo at position 0
    // and Alpha at 1.
    auto board = Run(a, &Client::GetFriendLeaderboard, friends).Ok().Leaderboard;
    ASSERT_EQ(board.size(), 2u);
    EXPECT_EQ(board[0].DisplayName.value_or(""), "Bravo#KR");
    EXPECT_EQ(board[1].Position, 1);

    SetFriendTagsRequest tags;
    tags.FriendPlayFabId = b.Session().playFabId;
    tags.Tags = {"rival"};
    EXPECT_TRUE(Run(a, &Client::SetFriendTags, tags).result);
    RemoveFriendRequest remove;
    remove.FriendPlayFabId = b.Session().playFabId;
    EXPECT_TRUE(Run(a, &Client::RemoveFriend, remove).result);
    // The first removal ended the friendship, so repeating it answers 1272. The tags had to be set
    // before that, while Bravo was still a friend.
    EXPECT_EQ(Run(a, &Client::RemoveFriend, remove).Code(), 1272);
}

} // namespace
