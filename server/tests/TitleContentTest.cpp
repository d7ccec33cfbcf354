#include "ServiceFixture.h"

#include <fstream>

#include "server/SqliteConnection.h"
#include "server/TitleContent.h"

namespace {

namespace fs = std::filesystem;

class TitleContentTest : public ServiceFixture {
protected:
    void StartService() override {
        content = dir / "content";
        fs::copy(std::string(DRIFT_CONTENT_DIR) + "/title", content,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        drift::server::LocalServiceOptions options;
        options.databasePath = DbPath();
        options.contentDir = content.string();
        service.Start(options);
        http = std::make_unique<httplib::Client>("127.0.0.1", service.Port());
    }
    void Write(const std::string& name, const std::string& text) { std::ofstream(content / name) << text; }
    fs::path content;
};

TEST_F(TitleContentTest, BrokenFileStopsTheSeedAndWritesNothing) {
    auto login = SignIn("content-1");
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
    EXPECT_TRUE(data.data()["Data"].contains("WiteList"));
}

TEST_F(TitleContentTest, ReseedReplacesContentAndKeepsPlayers) {
    auto login = SignIn("content-2");
    Call("/Client/UpdateUserData", Json{{"Data", {{"PlayerData", "{}"}}}}, login.ticket);
    Write("title-data.json", R"({"CarSpec": {"topSpeed": 60}, "Plain": "text"})");
    drift::server::SqliteConnection db(DbPath());
    EXPECT_TRUE(drift::server::TitleContent::Seed(db, content.string(), true));
    EXPECT_FALSE(drift::server::TitleContent::Seed(db, content.string(), false));
    auto data = Call("/Client/GetTitleData", Json::object(), login.ticket).data()["Data"];
    EXPECT_EQ(data["CarSpec"], R"({"topSpeed":60})");
    EXPECT_EQ(data["Plain"], "text");
    EXPECT_FALSE(data.contains("WiteList"));
    EXPECT_EQ(Call("/Client/GetUserData", Json::object(), login.ticket).data()["Data"].size(), 1u);
}

TEST_F(TitleContentTest, CatalogKeepsPriceOrderAndCustomDataAsText) {
    auto login = SignIn("content-3");
    auto catalog = Call("/Client/GetCatalogItems", Json{{"CatalogVersion", "Garage"}}, login.ticket).data()["Catalog"];
    Json parts;
    for (auto& item : catalog)
        if (item["ItemId"] == "CarParts_1") parts = item;
    ASSERT_FALSE(parts.is_null());
    auto prices = parts["VirtualCurrencyPrices"];
    ASSERT_EQ(prices.size(), 2u);
    EXPECT_EQ(prices.begin().key(), "GC");
    ASSERT_TRUE(parts["CustomData"].is_string());
    EXPECT_EQ(Json::parse(parts["CustomData"].get<std::string>())["category"], "Hotdeal");
    EXPECT_EQ(parts["Bundle"]["BundledItems"][0], "car_001");
}

TEST_F(TitleContentTest, DatabaseOfAnOlderContentFormatIsSeededAgainAtStart) {
    auto login = SignIn("format-1");
    Call("/Client/UpdateUserData", Json{{"Data", {{"PlayerData", "{}"}}}}, login.ticket);
    service.Stop();
    {
        drift::server::SqliteConnection db(DbPath());
        db.Exec("DELETE FROM statistic_rules");
        db.Exec("UPDATE meta SET value = '1' WHERE key = 'seeded'");
    }
    StartService();
    login = SignIn("format-1", false);
    auto post = Call("/Client/UpdatePlayerStatistics",
                     Json{{"Statistics", {{{"StatisticName", "league_point_01"}, {"Value", 5}}}}}, login.ticket);
    EXPECT_EQ(post.status, 200) << post.json.dump();
    EXPECT_EQ(Call("/Client/GetUserData", Json::object(), login.ticket).data()["Data"].size(), 1u);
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
    for (auto list = rows.begin(); list != rows.end(); ++list) {
        const Json& source = shipped[list.key()];
        if (list->is_object()) {
            for (auto field = list->begin(); field != list->end(); ++field)
                EXPECT_EQ(*field, source[field.key()]) << list.key() << "." << field.key();
            continue;
        }
        ASSERT_EQ(list->size(), source.size()) << list.key();
        for (size_t i = 0; i < list->size(); ++i)
            for (auto field = (*list)[i].begin(); field != (*list)[i].end(); ++field)
                EXPECT_EQ(*field, source[i][field.key()]) << list.key() << "[" << i << "]." << field.key();
    }
}

} // namespace
