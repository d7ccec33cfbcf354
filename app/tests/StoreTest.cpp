// The data store's loads against the real service on loopback, with the title
// content each test writes for itself.
#include "BridgeFixture.h"

#include <fstream>
#include <set>

#include "app/boot/LoadingBarController.h"
#include "app/store/PF_GameData.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/standins/AnalyticsRecorder.h"

namespace {

namespace fs = std::filesystem;
using drift::Json;

// Gives each test its own copy of the title content and a service that can be seeded again from
// it. Loading steps and bridge successes are written as text to one list, order, so a test can
// check how the two kinds of signal interleave. Edits to the content reach the store after Reseed
// and a new load, not before.
class StoreTest : public BridgeTest {
protected:
    void SetUp() override {
        BridgeTest::SetUp();
        content = dir / "content";
        fs::copy(std::string(DRIFT_CONTENT_DIR) + "/title", content, fs::copy_options::recursive);
        steps = LoadingBarController::OnLoadingEvent().Subscribe(
            [this](LoadingBarController::LoadingEventType type) { order.push_back("step " + std::to_string(int(type))); });
        // Method and style are written as numbers, so an expected text ends in something like "15
        // 0".
        successes = PF_Bridge::OnPlayfabCallbackSuccess.Subscribe(
            [this](const std::string& details, PlayFabAPIMethods method, MessageDisplayStyle style) {
                order.push_back("success " + details + " " + std::to_string(int(method)) + " " +
                                std::to_string(int(style)));
            });
    }
    void TearDown() override {
        // Both handlers capture this fixture, so they are dropped before the bridge is taken down
        // and cannot write to order afterwards.
        steps.Reset();
        successes.Reset();
        BridgeTest::TearDown();
    }

    // The temporary stream closes at the end of the statement, so the file is complete before a
    // Reseed reads it.
    void Write(const std::string& name, const Json& value) { std::ofstream(content / name) << value.dump(); }
    void EditTitleData(const std::function<void(Json&)>& edit) {
        Json data = Json::parse(std::ifstream(content / "title-data.json"));
        edit(data);
        Write("title-data.json", data);
    }
    // Seeds the content as it is now and signs the game's client in again.
    void Reseed(const std::string& customId = "store-player") {
        // The running service is stopped before it is started again on the same database file with
        // the edited content.
        service.Stop();
        drift::server::LocalServiceOptions options;
        options.databasePath = (dir / "backend.sqlite").string();
        options.contentDir = content.string();
        options.reseed = true;
        options.threads = 2;
        service.Start(options);
        drift::BackendSettings settings;
        // Address and title ids are read after Start, from the service that is now running.
        settings.baseAddress = service.BaseAddress();
        settings.liveTitleId = service.LiveTitleId();
        settings.developmentTitleId = service.DevelopmentTitleId();
        // The new client has no session yet, so the sign-in has to follow before any load can
        // succeed.
        PF_Client::Use(std::make_unique<drift::BackendClient>(settings));
        SignIn(customId);
    }
    bool PumpUntil(const std::function<bool()>& done) { return Pump(done); }
    // Steps a few frames for answers that should not come.
    static void Settle() {
        // The sleeps matter: 30 frames alone could pass before a background answer arrives, while
        // these give it about 60 ms of real time.
        for (int i = 0; i < 30; ++i) {
            drift::Engine::StepFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    fs::path content;
    std::vector<std::string> order;
    drift::Subscription steps, successes;
};

// The text the fixture's success handler writes for this load: details, method number, display
// style.
const std::string kTitleDataLoaded = "success Title Data Loaded 15 0";
const std::string kTitleDataStep = "step 5";

TEST_F(StoreTest, TitleDataFillsEverySlotAndAReloadKeepsOrResetsAsEachKeyWants) {
    EditTitleData([](Json& d) {
        // Chosen to differ from the defaults 55 and 40 checked further down, so a loaded value
        // cannot be mistaken for a default.
        d["CarSpec"]["topSpeed"] = 70;
        d["CarSpec"]["boostSpeed"] = 50;
        d["GameContents"]["seasonDate"] = 202409;
    });
    Reseed();
    bool called = false;
    PF_GameData::GetTitleData([&] {
        order.push_back("callback");
        called = true;
    });
    ASSERT_TRUE(PumpUntil([&] { return called; }));
    // The success event comes first, then the caller's callback, and the loading step last.
    EXPECT_EQ(order, (std::vector<std::string>{kTitleDataLoaded, "callback", kTitleDataStep}));
    QV_Data& store = QV_Data::instance();
    EXPECT_EQ(store.gameContents.seasonDate, 202409);
    EXPECT_FLOAT_EQ(store.carSpecs.topSpeed, 70);
    EXPECT_EQ(store.carSpecs.raritySpecs.size(), 4u);
    EXPECT_EQ(store.carStatsList.size(), 15u);
    EXPECT_EQ(store.trackInfoList.size(), 7u);
    EXPECT_EQ(store.spinDatas.Quantity.size(), 6u);
    EXPECT_GT(store.spinDatas.totalWeightGem, 0);
    EXPECT_FALSE(store.viewSpinData.LootBox.empty());
    EXPECT_EQ(store.mailInfoList.size(), 6u);
    EXPECT_EQ(store.shopItem.saleItems.size(), 2u);
    EXPECT_EQ(&PF_GameData::GameContents, &store.gameContents);   // the live record

    // Without "CarSpec" the car data falls back to its defaults; without "GameContents" the old one stays.
    EditTitleData([](Json& d) {
        d.erase("CarSpec");
        d.erase("GameContents");
        // Present but not valid JSON, which is a different case from the two erased keys: the spin
        // tables end up empty instead of keeping the earlier load.
        d["SpinData"] = "{broken";
    });
    Reseed();
    order.clear();
    called = false;
    PF_GameData::GetTitleData([&] { called = true; });
    ASSERT_TRUE(PumpUntil([&] { return called; }));
    EXPECT_FLOAT_EQ(store.carSpecs.topSpeed, 55);
    EXPECT_FLOAT_EQ(store.carSpecs.boostSpeed, 40);
    EXPECT_FLOAT_EQ(store.carSpecs.boostShortSpeed, 25);
    EXPECT_TRUE(store.spinDatas.Quantity.empty());   // broken: empty tables
    EXPECT_EQ(store.gameContents.seasonDate, 202409);
    EXPECT_EQ(store.carStatsList.size(), 15u);

    // A refused load (no ticket) is reported once and changes nothing.
    PF_Client::Use(std::make_unique<drift::BackendClient>(PF_Client::Get().Settings()));
    drift::AnalyticsRecorder::Shared().Reset();
    order.clear();
    called = false;
    PF_GameData::GetTitleData([&] { called = true; });
    // Waits on the error report, since the load's own callback is not expected. The frames after
    // it give a second report or a late callback time to show up.
    ASSERT_TRUE(PumpUntil([&] { return !AnalyticsEvents("error_playfab_packet").empty(); }));
    Settle();
    EXPECT_FALSE(called);
    EXPECT_EQ(AnalyticsEvents("error_playfab_packet").size(), 1u);
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(store.carStatsList.size(), 15u);
    EXPECT_EQ(store.gameContents.seasonDate, 202409);
}

TEST_F(StoreTest, CatalogBundlesBecomeShopItemsByTheirCustomData) {
    // The custom data goes in as given, so a test can pass an object, an empty string or broken
    // text.
    auto bundle = [](const std::string& id, const Json& customData) {
        return Json{{"ItemId", id}, {"ItemClass", "Bundle"}, {"Bundle", {{"BundledVirtualCurrencies", {{"GC", 1}}}}},
                    {"VirtualCurrencyPrices", {{"GM", 1}}}, {"CustomData", customData}};
    };
    // The position is text, as the loader has to read it, while the amount is a number.
    auto custom = [](const std::string& category, const std::string& position) {
        return Json{{"category", category}, {"position", position}, {"icon", "i"}, {"dc", "10"}, {"amount", 7}};
    };
    // Ten items, of which five become shop items. The two cars and "plain" are not bundles,
    // "empty" has no custom data, and the custom data of "bad" cannot be parsed.
    Json items = Json::array({
        Json{{"ItemId", "car_gc"}, {"ItemClass", "Car"}, {"VirtualCurrencyPrices", {{"GC", 100}, {"GM", 5}}}},
        Json{{"ItemId", "car_gm"}, {"ItemClass", "Car"}, {"VirtualCurrencyPrices", {{"GM", 300}, {"GC", 5}}}},
        Json{{"ItemId", "plain"}, {"ItemClass", "Consumable"}, {"CustomData", custom("Gem", "1")}},
        bundle("empty", ""),
        bundle("posX", custom("Gem", "x")),
        bundle("max", custom("Max", "2")),
        bundle("lower", custom("hotdeal", "3")),
        bundle("limited", custom("LimitedDeal", "4")),
        bundle("bad", "{not json"),
        bundle("later", custom("Ticket", "5")),
    });
    Write("catalogs.json", Json::array({Json{{"CatalogVersion", "Garage"}, {"Catalog", items}}}));
    Write("stores.json", Json::array());
    Write("coupons.json", Json::array());
    Reseed();
    PF_GameData::GetCatalogInfo();
    ASSERT_TRUE(PumpUntil([&] { return !order.empty(); }));
    EXPECT_EQ(order, std::vector<std::string>{"step 6"});   // no bridge event for the catalog
    EXPECT_EQ(PF_GameData::catalogItems.size(), 10u);
    // Unreadable custom data costs the item its place in the shop list, not in the catalog.
    EXPECT_TRUE(PF_GameData::GetCatalogItem("bad"));

    using C = GameEnums::ProductCategory;
    struct Expect {
        const char* id;
        C category;
        int position;
    };
    // In catalog order. The position "x" is read as 0, the category "Max" is filed under Hotdeal,
    // and the lower-case "hotdeal" is accepted.
    std::vector<Expect> expected{{"posX", C::Gem, 0}, {"max", C::Hotdeal, 2}, {"lower", C::Hotdeal, 3},
                                 {"limited", C::LimitedDeal, 4}, {"later", C::Ticket, 5}};
    ASSERT_EQ(PF_GameData::bundleCataogItems.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const QV_DriftShopItem& item = PF_GameData::bundleCataogItems[i];
        SCOPED_TRACE(expected[i].id);
        EXPECT_EQ(item.productId, expected[i].id);
        EXPECT_EQ(item.category, expected[i].category);
        EXPECT_EQ(item.position, expected[i].position);
        EXPECT_EQ(item.icon, "i");
        EXPECT_EQ(item.dc, "10");
        EXPECT_EQ(item.amount, 7);
    }
    // The gem price counts when it is listed first: car_gc starts with GC, so its second price of
    // 5 GM is ignored and the answer is 0, while car_gm starts with 300 GM. An unknown id answers
    // 0 as well.
    EXPECT_EQ(PF_GameData::GetQuantity("car_gc"), 0);
    EXPECT_EQ(PF_GameData::GetQuantity("car_gm"), 300);
    EXPECT_EQ(PF_GameData::GetQuantity("car_none"), 0);

    PF_GameData::ResetData();
    EXPECT_TRUE(PF_GameData::catalogItems.empty());
    EXPECT_TRUE(PF_GameData::bundleCataogItems.empty());
}

TEST_F(StoreTest, TheShippedContentLoadsCoherently) {
    Reseed();
    // The three loads the title-data refresh starts together, answering in any order.
    bool titleData = false;
    // None of the three loads waits for another, so the test waits for the callback and for the
    // number of signals, not for a fixed order.
    PF_GameData::GetTitleData([&] { titleData = true; });
    PF_GameData::GetCatalogInfo();
    PF_GameData::GetTitleNews();
    // Five signals: title data (success, step), catalog (step), news (step, success).
    ASSERT_TRUE(PumpUntil([&] { return titleData && order.size() == 5; }));
    // Every car item lists its gem price first.
    for (const auto& [id, item] : PF_GameData::catalogItems) {
        if (item.ItemClass.value_or("") != "Car") continue;
        // This would be 0 for a car whose first price is not in gems, so it checks the order of
        // the prices too.
        EXPECT_GT(PF_GameData::GetQuantity(id), 0) << id;
    }
    std::set<int> hotdeals;
    for (const auto& item : PF_GameData::bundleCataogItems)
        if (item.category == GameEnums::ProductCategory::Hotdeal) hotdeals.insert(item.position);
    // A set, so the order in the catalog does not matter; what counts is that positions 0 to 3 are
    // all taken and no others.
    EXPECT_EQ(hotdeals, (std::set<int>{0, 1, 2, 3}));
    // Newest first: a notice and a patch note of each kind.
    ASSERT_EQ(PF_GameData::TitleNewsItemList.size(), 4u);
    EXPECT_EQ(PF_GameData::TitleNewsItemList[0].Title.value_or(""), "GameNotice");
    EXPECT_EQ(PF_GameData::TitleNewsItemList[1].Title.value_or(""), "PatchNote");
}

TEST_F(StoreTest, NewsLoadsFifteenAndAnEmptyAnswerKeepsTheOldList) {
    Json news = Json::array();
    // One item more than the load keeps. The days run from 01 to 16, and the zero is added below
    // ten: i = 8 gives "09", i = 9 gives "10".
    for (int i = 0; i < 16; ++i)
        news.push_back(Json{{"NewsId", "n" + std::to_string(i)}, {"Title", i % 2 ? "PatchNote" : "GameNotice"},
                            {"Timestamp", "2024-01-" + std::string(i + 1 < 10 ? "0" : "") + std::to_string(i + 1) + "T09:00:00Z"},
                            {"Body", Json{{"id", i}, {"title", "t"}, {"msg", "m"}}}});
    Write("news.json", news);
    Reseed();
    PF_GameData::GetTitleNews();
    ASSERT_TRUE(PumpUntil([&] { return order.size() == 2; }));
    // Here the loading step comes before the success event, the reverse of the title data load.
    EXPECT_EQ(order, (std::vector<std::string>{"step 4", "success Title News Loaded 18 0"}));
    EXPECT_EQ(PF_GameData::TitleNewsItemList.size(), 15u);

    Write("news.json", Json::array());
    Reseed();
    order.clear();
    PF_GameData::GetTitleNews();
    ASSERT_TRUE(PumpUntil([&] { return order.size() == 2; }));
    // Both signals came again although the answer was empty, so they do not prove that the list is
    // new.
    EXPECT_EQ(PF_GameData::TitleNewsItemList.size(), 15u);
}

TEST_F(StoreTest, WhiteListAndAnotherPlayersCarAnswerOnlyWhenThereIsSomethingToHandOver) {
    Reseed();
    std::optional<QV_WhiteListData> list;
    int answers = 0;
    PF_GameData::GetWhiteList([&](const std::optional<QV_WhiteListData>& l) {
        // Copied out, so the value can be checked after the callback has returned.
        list = l;
        ++answers;
    });
    ASSERT_TRUE(PumpUntil([&] { return answers == 1; }));
    ASSERT_TRUE(list);
    EXPECT_FALSE(list->mainTenance);

    // Another player's car from their stored record; an unreadable record hands over nothing.
    auto other = [&](const std::string& customId, const std::string& playerData) {
        // A client of its own, so the game's signed-in session is not touched. The callbacks write
        // to locals of this lambda, so each request is pumped to its end before the next step or
        // the return.
        drift::BackendClient client(PF_Client::Get().Settings());
        bool done = false;
        drift::LoginWithCustomIDRequest login;
        login.CustomId = customId;
        login.CreateAccount = true;
        std::string id;
        // A failed login ends the wait as well and leaves the id empty.
        client.LoginWithCustomID(login, [&](const drift::LoginResult& r) { id = r.PlayFabId.value_or(""); done = true; },
                                 [&](const drift::BackendError&) { done = true; });
        EXPECT_TRUE(PumpUntil([&] { return done; }));
        done = false;
        drift::UpdateUserDataRequest write;
        write.Data = drift::WireMap<std::string>{{"PlayerData", playerData}};
        // The game's client signs in as a different player, so the record has to be readable by
        // others.
        write.Permission = "Public";
        client.UpdateUserData(write, [&](const drift::UpdateUserDataResult&) { done = true; },
                              [&](const drift::BackendError& e) { ADD_FAILURE() << e.GenerateErrorReport(); done = true; });
        EXPECT_TRUE(PumpUntil([&] { return done; }));
        return id;
    };
    QV_PlayerData theirs;
    theirs.playerCarData = {"car_061", 4, 3, 2, 1};
    std::string good = other("other-good", drift::ToJsonText(theirs));
    // A record cut off in the middle, with its outer brace missing.
    std::string bad = other("other-bad", "{\"playerCarData\": 12");
    std::optional<QV_PlayerCarData> car;
    int cars = 0;
    // Both answers raise the same counter. It must stop at 1, and the frames stepped afterwards
    // would reveal a late callback for the bad record.
    PF_GameData::GetOtherCarInfoData(bad, [&](const QV_PlayerCarData& c) { car = c, ++cars; });
    PF_GameData::GetOtherCarInfoData(good, [&](const QV_PlayerCarData& c) { car = c, ++cars; });
    ASSERT_TRUE(PumpUntil([&] { return cars == 1; }));
    Settle();
    EXPECT_EQ(cars, 1);
    // The four numbers all differ, so two swapped fields would show.
    EXPECT_EQ(drift::ToJsonText(*car), R"({"Id":"car_061","TS":4,"AC":3,"CH":2,"NT":1})");

    // Without "WiteList" nothing is called back.
    EditTitleData([](Json& d) { d.erase("WiteList"); });
    Reseed();
    answers = 0;
    bool loaded = false;
    PF_GameData::GetWhiteList([&](const std::optional<QV_WhiteListData>&) { ++answers; });
    PF_GameData::GetTitleData([&] { loaded = true; });   // answered after the white list
    ASSERT_TRUE(PumpUntil([&] { return loaded; }));
    Settle();
    EXPECT_EQ(answers, 0);
}

TEST_F(StoreTest, TheLeagueCacheHoldsTheWindowAroundThePlayerAndTheTopPage) {
    // The other players sign in as "league-100" to "league-139", so this id cannot clash with
    // theirs.
    Reseed("league-00");
    const std::string stat = "league_point_01";
    // Names the client's player and then posts the score, waiting for each answer so that the
    // standings are complete before they are read.
    auto post = [&](drift::BackendClient& client, const std::string& name, int points) {
        bool done = false;
        drift::UpdateUserTitleDisplayNameRequest rename;
        rename.DisplayName = name;
        client.UpdateUserTitleDisplayName(rename, [&](const drift::UpdateUserTitleDisplayNameResult&) { done = true; },
                                          [&](const drift::BackendError& e) { ADD_FAILURE() << e.GenerateErrorReport(); done = true; });
        EXPECT_TRUE(PumpUntil([&] { return done; }));
        done = false;
        drift::UpdatePlayerStatisticsRequest stats;
        stats.Statistics.push_back({stat, points, std::nullopt});
        client.UpdatePlayerStatistics(stats, [&](const drift::UpdatePlayerStatisticsResult&) { done = true; },
                                      [&](const drift::BackendError& e) { ADD_FAILURE() << e.GenerateErrorReport(); done = true; });
        EXPECT_TRUE(PumpUntil([&] { return done; }));
    };
    // 40 players at 4000, 3990, ... points: position i has 4000 − 10 i. The game's player is position 22.
    std::vector<std::unique_ptr<drift::BackendClient>> others;
    for (int i = 0; i < 40; ++i) {
        // Place 22 is left free for the game's own player, who posts 4000 - 220 = 3780 points
        // below.
        if (i == 22) continue;
        auto client = std::make_unique<drift::BackendClient>(PF_Client::Get().Settings());
        bool done = false;
        drift::LoginWithCustomIDRequest login;
        login.CustomId = "league-" + std::to_string(100 + i);
        login.CreateAccount = true;
        client->LoginWithCustomID(login, [&](const drift::LoginResult&) { done = true; },
                                  [&](const drift::BackendError& e) { ADD_FAILURE() << e.GenerateErrorReport(); done = true; });
        ASSERT_TRUE(PumpUntil([&] { return done; }));
        post(*client, "Racer" + std::to_string(i), 4000 - 10 * i);
        others.push_back(std::move(client));
    }
    post(PF_Client::Get(), "MyRacer", 4000 - 220);
    // Both the id and the display name are needed before the load; without a name the player's
    // position would stay unknown.
    QV_Data::instance().playerId = PF_Client::Get().Session().playFabId;
    QV_Data::instance().displayName = "MyRacer";

    bool window = false;
    PF_GameData::GetLeaderboardAroundPlayer(stat, [&] { window = true; });
    ASSERT_TRUE(PumpUntil([&] { return window; }));
    // Thirty entries, positions 8 to 37: 14 places above the player and 15 below.
    EXPECT_EQ(PF_GameData::LeaderBoard().size(), 30u);
    EXPECT_EQ(PF_GameData::positionTopPlayer, 8);
    EXPECT_EQ(PF_GameData::positionBottomPlayer, 37);
    EXPECT_EQ(PF_GameData::myPosition, 22);

    std::optional<std::pair<int, int>> page;
    int top = PF_GameData::positionTopPlayer;
    // The third argument is min(8, 20) = 8, yet the answer below tells of 20 entries ending at
    // position 19. The callback reports the page as received, not the eight entries the cache
    // keeps of it.
    PF_GameData::GetTotalLeaderboard(stat, 0, std::min(top, 20), [&](int count, int last) { page = {count, last}; });
    ASSERT_TRUE(PumpUntil([&] { return page.has_value(); }));
    EXPECT_EQ(*page, std::make_pair(20, 19));
    const auto& cache = PF_GameData::LeaderBoard();
    ASSERT_EQ(cache.size(), 38u);   // 8 of the page kept: positions 37 down to 0, each once
    for (size_t i = 0; i < cache.size(); ++i) EXPECT_EQ(cache[i].Position, 37 - static_cast<int>(i));
    EXPECT_EQ(PF_GameData::positionTopPlayer, 0);
    EXPECT_EQ(PF_GameData::myPosition, 22);
    ASSERT_TRUE(PF_GameData::GetMyLBEntry());
    EXPECT_EQ(PF_GameData::GetMyLBEntry()->StatValue, 3780);
    // The cache runs downwards from 37, so position 22 sits at index 37 - 22 = 15. A position that
    // is not cached, such as 99, gives the last index, 37.
    EXPECT_EQ(PF_GameData::GetLBIndex(22), 15);
    EXPECT_EQ(PF_GameData::GetLBIndex(99), 37);

    // A ranked-race rival near the player.
    const auto* rival = PF_GameData::GetCompetitorLBEntry();
    ASSERT_TRUE(rival);
    EXPECT_NE(rival->Position, 22);
    // The draw is not scripted here, so the test checks the bounds and not one exact place. Five
    // is the reach of the default window.
    EXPECT_LE(std::abs(rival->Position - 22), 5);
    // The pick is remembered by id, so later look-ups find the same rival instead of drawing
    // again.
    EXPECT_EQ(PF_GameData::GetCompetitorInfo(), rival->PlayFabId.value_or(""));
}

} // namespace
