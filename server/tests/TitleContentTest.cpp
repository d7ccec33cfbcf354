/*
 * Covers how title content gets from JSON files into the database: when a start seeds it, what a
 * new seed replaces, and that players' own data outlives it. Each test works on a private copy of
 * the shipped files, changes it with Write, and then either calls Seed on a second connection or
 * restarts the service. The last test needs no service and compares two shipped tables with each
 * other.
 */
#include "ServiceFixture.h"

#include <fstream>

#include "server/SqliteConnection.h"
#include "server/TitleBots.h"
#include "server/TitleContent.h"

namespace {

namespace fs = std::filesystem;

class TitleContentTest : public ServiceFixture {
protected:
    // Replaces the base version as a whole, so Configure and the base options are not applied
    // here. RestartService and the base SetUp both arrive in this method.
    void StartService() override {
        content = dir / "content";
        // The shipped files once; a restart keeps what the test wrote.
        if (!fs::exists(content))
            fs::copy(std::string(DRIFT_CONTENT_DIR) + "/title", content, fs::copy_options::recursive);
        drift::server::LocalServiceOptions options;
        options.databasePath = DbPath();
        options.contentDir = content.string();
        options.seedBots = bots;
        service.Start(options);
        http = std::make_unique<httplib::Client>("127.0.0.1", service.Port());
    }
    // Overwrites the whole file. The temporary stream closes at the end of the statement, so the
    // text is on disk before a seed reads it.
    void Write(const std::string& name, const std::string& text) { std::ofstream(content / name) << text; }
    fs::path content;
    // Read at each start, so a test that wants bots sets it and starts the service again.
    bool bots = false;
};

TEST_F(TitleContentTest, BrokenFileStopsTheSeedAndWritesNothing) {
    auto login = SignIn("content-1");
    // This file is valid and only the next one is broken, so a seed that wrote file by file would
    // leave the new CarSpec behind.
    Write("title-data.json", R"({"CarSpec": {"topSpeed": 60}})");
    Write("catalogs.json", R"([{"CatalogVersion": "Garage", "Catalog": [{"DisplayName": "no id"}]}])");
    drift::server::SqliteConnection db(DbPath());
    try {
        drift::server::TitleContent::Seed(db, content.string(), true);
        FAIL() << "seed accepted a catalog item without ItemId";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("catalogs.json"), std::string::npos) << e.what();
    }
    auto data = Call("/Client/GetTitleData", Json{{"Keys", {"CarSpec", "WiteList"}}}, login.ticket);
    EXPECT_NE(data.data()["Data"].value("CarSpec", ""), R"({"topSpeed":60})");
    // The check above would also pass on an empty table; this one shows that the old content is
    // still there.
    EXPECT_TRUE(data.data()["Data"].contains("WiteList"));
}

TEST_F(TitleContentTest, ReseedReplacesContentAndKeepsPlayers) {
    auto login = SignIn("content-2");
    Call("/Client/UpdateUserData", Json{{"Data", {{"PlayerData", "{}"}}}}, login.ticket);
    Write("title-data.json", R"({"CarSpec": {"topSpeed": 60}, "Plain": "text"})");
    drift::server::SqliteConnection db(DbPath());
    // With true the files are seeded whatever the database holds; with false the same files,
    // already seeded, are left alone and the result is false.
    EXPECT_TRUE(drift::server::TitleContent::Seed(db, content.string(), true));
    EXPECT_FALSE(drift::server::TitleContent::Seed(db, content.string(), false));
    auto data = Call("/Client/GetTitleData", Json::object(), login.ticket).data()["Data"];
    // An object in the file is stored as compact JSON text, while a string is stored as it stands.
    EXPECT_EQ(data["CarSpec"], R"({"topSpeed":60})");
    EXPECT_EQ(data["Plain"], "text");
    // The key is missing from the new file, so it has to go: a seed replaces the set and does not
    // merge into it.
    EXPECT_FALSE(data.contains("WiteList"));
    EXPECT_EQ(Call("/Client/GetUserData", Json::object(), login.ticket).data()["Data"].size(), 1u);
}

TEST_F(TitleContentTest, CatalogKeepsPriceOrderAndCustomDataAsText) {
    auto login = SignIn("content-3");
    auto catalog = Call("/Client/GetCatalogItems", Json{{"CatalogVersion", "Garage"}}, login.ticket).data()["Catalog"];
    Json parts;
    // If no item matches, `parts` stays null and the assertion after the loop ends the test.
    for (auto& item : catalog)
        if (item["ItemId"] == "CarParts_1") parts = item;
    ASSERT_FALSE(parts.is_null());
    auto prices = parts["VirtualCurrencyPrices"];
    ASSERT_EQ(prices.size(), 2u);
    // ordered_json keeps the order of the reply, so begin() is the price that was sent first and
    // not the first by name.
    EXPECT_EQ(prices.begin().key(), "GC");
    // CustomData is JSON inside a string, so it takes a second parse to reach the category.
    ASSERT_TRUE(parts["CustomData"].is_string());
    EXPECT_EQ(Json::parse(parts["CustomData"].get<std::string>())["category"], "Hotdeal");
    EXPECT_EQ(parts["Bundle"]["BundledItems"][0], "car_001");
}

TEST_F(TitleContentTest, DatabaseOfAnOlderContentFormatIsSeededAgainAtStart) {
    auto login = SignIn("format-1");
    Call("/Client/UpdateUserData", Json{{"Data", {{"PlayerData", "{}"}}}}, login.ticket);
    // The service is stopped while its database is edited, and the inner block closes the editing
    // connection before the next start.
    service.Stop();
    {
        drift::server::SqliteConnection db(DbPath());
        // The content files stay the same, so only the lowered 'seeded' value can set off the new
        // seed. The statistics post below then tests that the deleted rules are back.
        db.Exec("DELETE FROM statistic_rules");
        db.Exec("UPDATE meta SET value = '1' WHERE key = 'seeded'");
    }
    StartService();
    // With create off this login succeeds only if the account survived the seed.
    login = SignIn("format-1", false);
    auto post = Call("/Client/UpdatePlayerStatistics",
                     Json{{"Statistics", {{{"StatisticName", "league_point_01"}, {"Value", 5}}}}}, login.ticket);
    EXPECT_EQ(post.status, 200) << post.json.dump();
    EXPECT_EQ(Call("/Client/GetUserData", Json::object(), login.ticket).data()["Data"].size(), 1u);
}

TEST_F(TitleContentTest, ChangedContentIsSeededAgainAtStartAndUnchangedIsLeftAlone) {
    auto login = SignIn("digest-1");
    Call("/Client/UpdateUserData", Json{{"Data", {{"PlayerData", "{}"}}}}, login.ticket);
    service.Stop();
    {   // Unchanged files: a restart does not seed (a hand-made row stays).
        drift::server::SqliteConnection db(DbPath());
        // This row exists only in the database and in no content file, so it works as a tracer: it
        // stays if the start leaves the content alone and disappears if the start seeds.
        db.Exec("INSERT INTO title_data(key, value) VALUES('Marker', 'kept')");
    }
    StartService();
    login = SignIn("digest-1", false);
    EXPECT_EQ(Call("/Client/GetTitleData", Json{{"Keys", {"Marker"}}}, login.ticket).data()["Data"].value("Marker", ""),
              "kept");
    service.Stop();
    // A changed file: the next start seeds the new set; the player's data stays.
    Write("news.json", R"([{"NewsId": "n-9", "Title": "GameNotice", "Timestamp": "2024-02-01T00:00:00Z",
                           "Body": {"id": 9, "title": "New season", "msg": "Seven tracks."}}])");
    StartService();
    login = SignIn("digest-1", false);
    auto news = Call("/Client/GetTitleNews", Json::object(), login.ticket).data()["News"];
    ASSERT_EQ(news.size(), 1u);
    EXPECT_EQ(news[0]["NewsId"], "n-9");
    EXPECT_FALSE(Call("/Client/GetTitleData", Json{{"Keys", {"Marker"}}}, login.ticket).data()["Data"].contains("Marker"));
    EXPECT_EQ(Call("/Client/GetUserData", Json::object(), login.ticket).data()["Data"].size(), 1u);
}

// The league's bots come with the game's own service: on every tier of the league, with a car
// and a public run per track another player can race; putting them again changes nothing.
TEST_F(TitleContentTest, TheLeagueBotsArePutOnceWithTheirRunsAndPoints) {
    // SetUp has already started the service without bots, so it is stopped, switched over and
    // started again on the same database.
    service.Stop();
    bots = true;
    StartService();
    Json file = Json::parse(std::ifstream(content / "bots.json"));
    const size_t count = file["Bots"].size();
    ASSERT_GE(count, 20u);
    auto login = SignIn("bots-1");
    auto board = Call("/Client/GetLeaderboard",
                      Json{{"StatisticName", "league_point_01"}, {"StartPosition", 0}, {"MaxResultsCount", 100}},
                      login.ticket)
                     .data()["Leaderboard"];
    // Holds as long as the file has no more than 100 bots, the number of entries asked for above.
    ASSERT_EQ(board.size(), count);   // the new player has posted nothing yet
    // Starting from the opposite extremes lets the first entry set both values.
    int lowest = INT32_MAX, highest = 0;
    for (const Json& entry : board) {
        lowest = std::min(lowest, entry["StatValue"].get<int>());
        highest = std::max(highest, entry["StatValue"].get<int>());
        EXPECT_NE(entry["DisplayName"].get<std::string>().find('#'), std::string::npos);
    }
    EXPECT_LT(lowest, 300);     // the first tier
    EXPECT_GE(highest, 2500);   // the top tier
    const Json& first = file["Bots"][0];
    // The board runs from the highest score down, so its back is the lowest. The checks below
    // compare that bot with Bots[0], so the first bot in the file must be the one with the fewest
    // points.
    const std::string botId = board.back()["PlayFabId"];   // the lowest bot
    auto data = Call("/Client/GetUserData", Json{{"PlayFabId", botId}}, login.ticket).data()["Data"];
    ASSERT_TRUE(data.contains("replay_011"));
    EXPECT_EQ(data["replay_011"]["Permission"], "Public");
    EXPECT_EQ(Json::parse(data["replay_011"]["Value"].get<std::string>())["displayName"], first["DisplayName"]);
    EXPECT_EQ(Json::parse(data["PlayerData"]["Value"].get<std::string>())["playerCarData"]["Id"], first["Car"]["carId"]);

    // Again (the command, and a restart): the same players with the same values.
    drift::server::SqliteConnection db(DbPath());
    auto players = [&] {
        // COUNT(*) gives one row even for an empty table, so the result of Next needs no check.
        auto q = db.Query("SELECT COUNT(*) FROM players");
        q.Next();
        return q.Int(0);
    };
    const int64_t before = players();
    // Seed returns the number of bots in the file even when all of them exist already; the player
    // count shows that none was added.
    EXPECT_EQ(drift::server::TitleBots::Seed(db, content.string(), 0), static_cast<int>(count));
    EXPECT_EQ(players(), before);
    service.Stop();
    StartService();
    login = SignIn("bots-1", false);
    auto again = Call("/Client/GetLeaderboard",
                      Json{{"StatisticName", "league_point_01"}, {"StartPosition", 0}, {"MaxResultsCount", 100}},
                      login.ticket)
                     .data()["Leaderboard"];
    // Compares the whole board, so order, names, ids and points must all come through the second
    // seed and the restart unchanged.
    EXPECT_EQ(again, board);
    EXPECT_EQ(players(), before);

    // A broken file stops the step and writes nothing.
    Write("bots.json", R"({"Bots": [{"CustomId": "bot-x"}]})");
    EXPECT_THROW(drift::server::TitleBots::Seed(db, content.string(), 0), std::runtime_error);
    EXPECT_EQ(players(), before);
}

// The service reads the data-table rows it bounds by from the title content, never the game's
// data table; the two must say the same (the game's table is what the client shows and asks for).
TEST(TitleDataTableRowsTest, TheRowsAreThoseOfTheShippedDataTable) {
    using Json = nlohmann::ordered_json;
    auto read = [](const std::string& path) {
        std::ifstream in(path);
        return Json::parse(in, nullptr, false);
    };
    Json shipped = read(std::string(DRIFT_CONTENT_DIR) + "/Resources/ES/DataTable.bytes")["TAG_GAME_DATA"];
    Json rows = read(std::string(DRIFT_CONTENT_DIR) + "/title/data-table.json");
    ASSERT_TRUE(shipped.is_object());
    ASSERT_TRUE(rows.is_object());
    // The walk follows the service's rows, so a field that only the shipped table has is not
    // compared. The service may carry fewer fields, but those it carries must be equal.
    for (auto list = rows.begin(); list != rows.end(); ++list) {
        const Json& source = shipped[list.key()];
        // A list here is either one record, compared field by field, or an array of records.
        if (list->is_object()) {
            for (auto field = list->begin(); field != list->end(); ++field)
                EXPECT_EQ(*field, source[field.key()]) << list.key() << "." << field.key();
            continue;
        }
        // Records are paired by position, [2] with [2], so both arrays need the same length and
        // the same order. The assertion also keeps the loop from indexing past the end of the
        // shipped array.
        ASSERT_EQ(list->size(), source.size()) << list.key();
        for (size_t i = 0; i < list->size(); ++i)
            for (auto field = (*list)[i].begin(); field != (*list)[i].end(); ++field)
                EXPECT_EQ(*field, source[i][field.key()]) << list.key() << "[" << i << "]." << field.key();
    }
}

} // namespace
