/*
 * These tests open the player card through the dialog manager and read its fields to check who can
 * be raced, what the bars show and how a race starts. The fixture builds small tables and a cached
 * board that holds only the player at place 20. Each test hands the card a board entry, steps
 * frames until it has shown, then reads the widgets or clicks the race button. Where the card
 * needs another player's data, a second client signs in and uploads it before the card opens,
 * because the card fetches it from the service. Much of the state is static, so the fixture sets
 * it anew for each test.
 */
#include <climits>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/popup/InstanceToastPopup.h"
#include "app/tests/BoardEntry.h"
#include "app/scene/SceneController.h"
#include "app/store/PF_GameData.h"
#include "app/store/TicketController.h"
#include "app/widget/FlagAtlas.h"
#include "app/util/KelConstants.h"
#include "backend/gameplay/PF_GamePlay.h"
#include "lobby/playercard/PlayerInfoPopup.h"
#include "lobby/tests/HudFixture.h"
#include "platform/device/Device.h"
#include "platform/render/testing/ScreenshotWindow.h"
#include "platform/time/NumberFormat.h"
#include "platform/ui/UIMaterial.h"

using namespace drift;
using PartsType = QV_CarStats::PartsType;
using Scenes = SceneController::GameScenes;

namespace {

// A dialog that only notes that it was opened.
struct OpenedProbe : KelDialog {
    // The counter is static and outlives a single test, so SetUp puts it back to 0.
    static inline int opened = 0;
    void OnShow() override { ++opened; }
};

// A signed-in player in the main lobby (20th on the league board with 500 points), two cars
// (car_007 not in the player's garage), two tiers, one track, the card on its real template, and
// other players of the same service who upload their runs and progress records.
class PlayerCardTest : public HudWorld {
protected:
    // The base fixture must run first: the controller's game object and the lobby that the lines
    // below use come from it.
    void SetUp() override {
        HudWorld::SetUp();
        GameObject* app = GameController::Instance()->gameObject();
        scenes = app->AddComponent<SceneController>();
        // The fixture loaded the lobby without the switcher: through it once, so it knows.
        EnterScene("ScGarageEx", Scenes::ScGarageEx);
        EnterScene("ScMainLobby", Scenes::ScMainLobby);

        // The tiers meet without a gap: 0 to 99 points is tier_Bronze and 100 to 100000 is
        // tier_Sliver, so a 0-point rival and a 300-point rival show different icons.
        for (int id = 1; id <= 2; ++id) {
            data_LeagueTierInfo t;
            t.id = id;
            t.minValue = id == 1 ? 0 : 100;
            t.maxValue = id == 1 ? 99 : 100000;
            t.icon = id == 1 ? "tier_Bronze" : "tier_Sliver";
            table.leagueTierInfoList.push_back(t);
        }
        auto& data = DataTable::Instance()->data;
        // The two maps feed different things on the card: for car_007 the name "Comet" is the
        // icon's sprite, and the alias "Car/car_007" is what _carName holds.
        data.carInfoDictionary.carIdToName = {{"car_001", "Pebble"}, {"car_007", "Comet"}};
        data.carInfoDictionary.carIdToAlias = {{"car_001", "Car/car_001"}, {"car_007", "Car/car_007"}};
        data_TrackInfo track;
        track.id = 3;
        // With one track in the list the race test can expect track 3. The rpKey is the user data
        // key under which a rival's run is uploaded.
        track.trackName = "ScKVD_011";
        track.lbKey = "LB_ScKVD_011";
        track.rpKey = "RP_ScKVD_011";
        data.trackInfoList = {track};
        PF_GameData::GameContents.RecordVersion = 3;
        // After the id come the rarity and the base levels of speed, acceleration, nitro charge
        // and nitro tank. The bar widths expected below depend on these: car_007 has rarity 1 and
        // bases 2, 1, 0 and 3.
        PF_GameData::CarStatsList = {{"car_001", 0, 1, 1, 2, 1}, {"car_007", 1, 2, 1, 0, 3}};
        // Upgrade cap by rarity: 5 for rarity 0 and 8 for rarity 1. For a car in the garage the
        // stars add to it, so car_001 with star 2 reaches 5 + 2 = 7.
        PF_GameData::CarSpecs.raritySpecs = {{0, 5}, {1, 8}};
        // Star 2, then the upgrade levels 3, 1, 0 and 2 in the same order as the base levels.
        // car_007 is left out, so its bars can't come from the garage.
        PF_PlayerData::carList = {QV_O_CarItem{"car_001", 2, 3, 1, 0, 2, 0}};
        PF_PlayerData::PlayerCarId = "car_001";

        PlayerInfoPopup::RegisterTemplate();
        // Opening the ticket shop builds an OpenedProbe, so a test can tell from the counter that
        // the shop was shown.
        DialogRegistry::Register("TicketShopPopup", [](GameObject& root) {
            root.EnsureRectTransform();
            root.AddComponent<OpenedProbe>()->SetDialogType(KelDialog::Type::Popup);
        });
        OpenedProbe::opened = 0;
        PF_PlayerData::DisplayName = "Me";
        Board(20, 500);
        PF_GamePlay::isRaceTime = false;
        // The recording is static too. The race tests wait for it to become non-null, and one left
        // by an earlier test would end that wait at once.
        PF_GamePlay::UpdateRecordingDataCompetitor(nullptr);
    }
    // One test leaves isRaceTime set. Clearing it here also covers a test that stopped early at a
    // failed ASSERT.
    void TearDown() override {
        PF_GamePlay::isRaceTime = false;
        HudWorld::TearDown();
    }
    // The change takes several frames, so this steps until the scene is reported, 600 steps at
    // most. A failed ASSERT leaves only this helper; the caller runs on.
    void EnterScene(const std::string& name, Scenes scene) {
        ASSERT_TRUE(scenes->RequestSceneChange(name, 0));
        for (int i = 0; i < 600 && scenes->nowScene() != scene; ++i) Step();
        ASSERT_EQ(scenes->nowScene(), scene);
        Step(3);
    }
    // The cached board holds only the player's own entry.
    void Board(int position, int points) {
        // The entry is also kept in `me`, so that a test can open the own card with it or change
        // its tags first. UpdateMyPosition has to follow the new board, as the card measures a
        // rival's distance from the position it works out.
        me = BoardEntryWithProfile(PF_PlayerData::PlayerId, "Me#KR", position, points);
        PF_GameData::totalLeaderboard = {me};
        PF_GameData::UpdateMyPosition();
    }
    // Returns null when the manager has no such dialog or component. It does not check that the
    // card is open; Open and the tests do that with IsOpen.
    PlayerInfoPopup* Card() {
        GameObject* root = manager->GetDialog(PlayerInfoPopup::DialogName);
        return root ? root->GetComponent<PlayerInfoPopup>() : nullptr;
    }
    // Opens the card with that entry and steps through its show.
    PlayerInfoPopup* Open(const std::any& entry) {
        // A card still open from the last case is hidden first, so each call goes through a
        // complete show with its own argument.
        if (IsOpen(PlayerInfoPopup::DialogName)) {
            manager->DoHideMe(PlayerInfoPopup::DialogName, true);
            Step(4);
        }
        manager->DoShow(PlayerInfoPopup::DialogName, entry, true);
        Step(4);
        // Null here means that the card did not stay open, which callers check before reading any
        // field.
        return IsOpen(PlayerInfoPopup::DialogName) ? Card() : nullptr;
    }
    // Another player of the service, signed in on a client of its own; its id.
    std::string OtherPlayer(const std::string& customId) {
        auto& client = NewClient();
        LoginWithCustomIDRequest login;
        login.CustomId = customId;
        login.CreateAccount = true;
        std::string id;
        // The callbacks write to these locals by reference, so the function waits for an answer
        // before it returns. The error path sets the flag as well, so a refused login is reported
        // right away instead of running out the wait.
        bool done = false;
        client.LoginWithCustomID(
            login,
            [&](const LoginResult& r) {
                id = r.PlayFabId.value_or("");
                done = true;
            },
            [&](const BackendError& e) {
                ADD_FAILURE() << e.GenerateErrorReport();
                done = true;
            });
        EXPECT_TRUE(StepUntil([&] { return done; }));
        // Upload writes as this player, so the latest OtherPlayer call decides whose data it
        // changes.
        other = &client;
        return id;
    }
    // What the other player's game uploads: public user data.
    void Upload(const std::string& key, const std::string& value) {
        UpdateUserDataRequest request;
        request.Data = WireMap<std::string>{{key, value}};
        // The card reads this data under the viewer's login, and PlayFab gives a player another
        // player's keys only when they are public.
        request.Permission = "Public";
        bool done = false;
        other->UpdateUserData(
            request, [&](const UpdateUserDataResult&) { done = true; },
            [&](const BackendError& e) {
                ADD_FAILURE() << e.GenerateErrorReport();
                done = true;
            });
        EXPECT_TRUE(StepUntil([&] { return done; }));
    }
    // A call of `client` that must go through.
    template <class Request, class Result>
    void Must(BackendClient& client, void (BackendClient::*call)(const Request&, BackendClient::template Success<Result>, BackendClient::Failure),
              const Request& request) {
        // Request and Result are deduced from the member pointer, so one helper serves calls with
        // different types. An error is recorded as a failure and still ends the wait.
        bool done = false;
        (client.*call)(
            request, [&](const Result&) { done = true; },
            [&](const BackendError& e) {
                ADD_FAILURE() << e.GenerateErrorReport();
                done = true;
            });
        EXPECT_TRUE(StepUntil([&] { return done; }));
    }
    // The statistic name must match the one the board test asks GetTotalLeaderboard for, or these
    // points would not appear on that board.
    static UpdatePlayerStatisticsRequest Points(int points) {
        UpdatePlayerStatisticsRequest request;
        request.Statistics.push_back(StatisticUpdate{"league_point_01", points, std::nullopt});
        return request;
    }
    // The widths are small whole multiples of 15, which a float holds exactly, so the tests can
    // compare them with EXPECT_EQ.
    static float Width(const Ref<GameObject>& bar) { return bar->rectTransform()->sizeDelta.x; }
    // A missing image or sprite gives an empty string, so a comparison with a sprite name fails
    // instead of crashing.
    static std::string SpriteOf(const Ref<Image>& image) {
        return image && image->sprite ? image->sprite->name() : std::string();
    }
    // Grey is only the look of a refused race. The button stays interactable, because the click is
    // what brings up the reason.
    static bool Grey(PlayerInfoPopup* card) { return card->_imageButtonRacing->material == UIMaterial::Grayscale(); }
    std::string ToastText() {
        GameObject* root = manager->GetDialog(InstanceToastPopup::DialogName);
        InstanceToastPopup* toast = root ? root->GetComponent<InstanceToastPopup>() : nullptr;
        return IsOpen(InstanceToastPopup::DialogName) && toast ? toast->_strContents : std::string();
    }

    // Neither pointer owns anything: the component belongs to the controller's game object, and
    // `other` points at a client obtained from NewClient.
    SceneController* scenes = nullptr;
    BackendClient* other = nullptr;
    PlayerLeaderboardEntry me;
};

// Distance counts from the player's place 20. Places 35 and 5 are 15 away and pass, while 36 and 4
// are 16 away and do not. A near rival with 0 points still counts as a rival but can't be raced,
// so the two flags are checked apart.
TEST_F(PlayerCardTest, ARivalFewerThanSixteenPlacesAwayWithPointsCanBeRacedTheOwnCardNever) {
    struct Case {
        const char* what;
        int position, points;
        bool canRace, rival;
    } cases[] = {
        {"16 below", 36, 300, false, false}, {"15 below", 35, 300, true, true}, {"15 above", 5, 300, true, true},
        {"16 above", 4, 300, false, false},  {"15 below, no points", 35, 0, false, true},
    };
    for (const Case& c : cases) {
        PlayerInfoPopup* card = Open(BoardEntryWithProfile("rival", "Kim#KR", c.position, c.points));
        ASSERT_NE(card, nullptr) << c.what;
        EXPECT_EQ(card->_canRace, c.canRace) << c.what;
        EXPECT_EQ(card->_isRival, c.rival) << c.what;
        EXPECT_FALSE(card->_isMine) << c.what;
        EXPECT_EQ(Grey(card), !c.canRace) << c.what;
        EXPECT_EQ(SpriteOf(card->bG), "DialogCompetitor") << c.what;
        EXPECT_TRUE(card->_buttonRacing->interactable()) << c.what;
    }
    // The 0-point rival after a 300-point one: "0" and the 0-point tier, nothing left over.
    PlayerInfoPopup* card = Open(BoardEntryWithProfile("rival", "Kim#KR", 30, 300));
    EXPECT_EQ(SpriteOf(card->_imageTier), "tier_Sliver");
    card = Open(BoardEntryWithProfile("rival", "Kim#KR", 30, 0));
    EXPECT_EQ(card->Value->text, "0");
    EXPECT_EQ(SpriteOf(card->_imageTier), "tier_Bronze");

    // The own card (the top HUD's name block): the player's background, never a race.
    manager->DoHideMe(PlayerInfoPopup::DialogName, true);
    // The rival's card gets time to close, so what is read next comes from the name block's click.
    Step(4);
    GameController::Instance()->OnClickMyInfo();
    Step(8);
    card = Card();
    ASSERT_TRUE(IsOpen(PlayerInfoPopup::DialogName));
    EXPECT_TRUE(card->_isMine);
    EXPECT_FALSE(card->_canRace);
    EXPECT_TRUE(Grey(card));
    EXPECT_EQ(SpriteOf(card->bG), "DialogMine");
    EXPECT_EQ(card->Value->text, "500");

    // A refused race keeps the button and tells why; nothing is fetched or spent.
    const size_t calls = CallCount();
    // The own card is still open, so this click is the refused one. The call count was taken just
    // before it and must not have moved.
    card->OnClickGoRace();
    Step(3);
    EXPECT_EQ(ToastText(), "You can race only rivals close to your rank.");
    EXPECT_TRUE(card->_buttonRacing->interactable());
    EXPECT_EQ(CallCount(), calls);

    // No own entry on the board: no position to measure from, so no race.
    PF_GameData::totalLeaderboard.clear();
    // The position is worked out from the board and has to be refreshed after the clear. The rival
    // at place 3 is a telling choice: if a missing own position counted as 0, they would be only 3
    // places away and could be raced.
    PF_GameData::UpdateMyPosition();
    card = Open(BoardEntryWithProfile("rival", "Kim#KR", 3, 300));
    EXPECT_FALSE(card->_canRace);
    EXPECT_TRUE(Grey(card));
}

TEST_F(PlayerCardTest, TagsNameTheCarAndTheRecordCountsAndTheNameSplitsAtTheHash) {
    const std::string prefix = KelConstants::PREFIX_TAG();
    PlayerInfoPopup* card = Open(BoardEntryWithProfile("rival", "Kim#KR", 25, 300,
                                       {prefix + "car_007", prefix + "ms_12", prefix + "pr_x", "nv_", prefix + "ms_y"}));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->_carId, "car_007");
    EXPECT_EQ(card->_carName, "Car/car_007");
    EXPECT_EQ(SpriteOf(card->_iconCar), "Comet");
    // The later ms_y tag has no number and must not wipe out the 12 read before it.
    EXPECT_EQ(card->valueMaster->text, "x 12");
    EXPECT_EQ(card->valuePro->text, "x 0");
    // The "nv_" tag lacks the prefix and has no digits, so the count stays 0.
    EXPECT_EQ(card->valueNovice->text, "x 0");
    EXPECT_EQ(card->Name->text, "Kim");
    EXPECT_EQ(SpriteOf(card->_iconFlag), FlagAtlas::SpriteName("KR"));

    // No tags and no name before the "#": the default car, the player id, three "x 0".
    card = Open(BoardEntryWithProfile("rival-id", "#US", 25, 300));
    EXPECT_EQ(card->_carId, "car_001");
    EXPECT_EQ(card->Name->text, "rival-id");
    EXPECT_EQ(SpriteOf(card->_iconFlag), FlagAtlas::SpriteName("US"));
    for (Text* count : {card->valueMaster.Get(), card->valuePro.Get(), card->valueNovice.Get()})
        EXPECT_EQ(count->text, "x 0");

    // A count is taken only from a prefixed tag whose rest is a whole, non-negative number that
    // fits an int. An empty rest, "x", "-3", "3a" and 99999999999 (past 2147483647) all give 0,
    // and so does "nv_3" without the prefix.
    struct Count {
        std::string tag;
        int count;
    } counts[] = {{prefix + "ms_12", 12}, {prefix + "pr_x", 0}, {prefix + "nv_", 0}, {"nv_3", 0},
                  {prefix + "ms_-3", 0},  {prefix + "ms_3a", 0}, {prefix + "ms_99999999999", 0}};
    for (const Count& c : counts) EXPECT_EQ(PlayerInfoPopup::RecordCount(c.tag, prefix), c.count) << c.tag;

    // The own card shows the player's current car whatever the tags say.
    PF_PlayerData::PlayerCarId = "car_001";
    me.Profile = PlayerProfileModel{};
    // The tag names car_007 while the player drives car_001, so the two sources disagree and the
    // check shows which one wins.
    me.Profile->Tags.push_back(TagModel{prefix + "car_007"});
    card = Open(me);
    EXPECT_EQ(card->_carId, "car_001");
    EXPECT_EQ(card->Name->text, "Me");

    // Anything else as the argument: no entry, nothing to race, nothing of the last card.
    card = Open(BoardEntryWithProfile("rival", "Kim#KR", 25, 300, {prefix + "ms_12"}));
    // The std::any now holds a string instead of an entry. The card before it showed "Kim", "x 12"
    // and 300, so the blank values below prove that those fields were reset.
    card = Open(std::string("not an entry"));
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->_lbEntry.has_value());
    EXPECT_FALSE(card->_canRace);
    EXPECT_EQ(card->Name->text, "");
    EXPECT_EQ(card->valueMaster->text, "x 0");
    EXPECT_EQ(card->Value->text, "0");
}

TEST_F(PlayerCardTest, ABarIsFifteenPerLevelAfterFiveAndShowsThePartsValue) {
    PlayerInfoPopup* card = Open(me);
    ASSERT_NE(card, nullptr);
    // The per-level steps are read from the spec table, so the expected texts follow it. The
    // "0.##" format keeps at most two decimals and drops trailing zeros.
    const QV_O_CarSpecData& spec = PF_GameData::CarSpecs;
    struct Case {
        PlayerInfoCarStatItem* bar;
        std::string value, name;
    } cases[] = {
        {card->_statsSpeed.Get(), NumberFormat::Format(spec.topSpeed + 60 + 3 * spec.tsPerLevel * 28, "0.##"),
         "Top Speed Lv.3"},
        {card->_statsAcceletion.Get(), NumberFormat::Format(spec.acceleration + 3 * spec.acPerLevel * 8.4f, "0.##"),
         "Acceleration Lv.3"},
        {card->_statsNitroCharge.Get(), NumberFormat::Format(spec.nitroCharge + 3 * spec.chPerLevel * 1.2f, "0.##"),
         "Nitro Charge Lv.3"},
        {card->_statsNitroTank.Get(), "1352", "Nitro Tank Lv.3"}, // 2 × 176 + 1000: the car's base level does not count
    };
    for (const Case& c : cases) {
        // The arguments are upgrade level 2, base level 1 and cap 5. All four bars get the same
        // ones, so their widths agree and only the value formula and the name differ.
        c.bar->UpdateDataPlayerInfoStat(2, 1, 5);
        EXPECT_EQ(Width(c.bar->_rtPerformancePotential), 165); // (5 + 1 + 5) × 15
        EXPECT_EQ(Width(c.bar->_rtPerformance), 120);          // (5 + 2 + 1) × 15
        EXPECT_EQ(c.bar->_rtPerformance->rectTransform()->sizeDelta.y, 38);
        EXPECT_EQ(c.bar->_textSpec->text, c.value);
        EXPECT_EQ(c.bar->_textNameLevel->text, c.name);
    }

    // The own card: the garage's levels of the car (3, 1, 0, 2) under its cap (rarity 5 + star 2's 2).
    card = Open(me);
    // Speed has level 3 and base 1: (5 + 3 + 1) × 15 = 135, with a potential of (5 + 1 + 7) × 15 =
    // 195. Nitro charge is at level 0 and still shows 105, because its base of 2 and the fixed 5
    // count.
    EXPECT_EQ(Width(card->_statsSpeed->_rtPerformance), (5 + 3 + 1) * 15);
    EXPECT_EQ(Width(card->_statsSpeed->_rtPerformancePotential), (5 + 1 + 7) * 15);
    EXPECT_EQ(Width(card->_statsNitroCharge->_rtPerformance), (5 + 0 + 2) * 15);
    EXPECT_EQ(card->_statsNitroTank->_textSpec->text, "1352");
}

// A record is used whole or not at all. In "card-negative" only the acceleration is bad, yet the
// speed and tank bars are expected empty too. Level 10 is accepted although it is past the cap of
// 8, while level 13 is refused.
TEST_F(PlayerCardTest, ARivalsBarsComeFromTheirStoredRecordWithTheRaritysCap) {
    struct Case {
        const char* who;
        std::optional<std::string> record;
        bool bars;
        float speedPotential, tankPotential;
    } cases[] = {
        // car_007 (rarity 1: cap 8), not in the viewer's garage; the speed level 10 is past the
        // rarity's cap (stars unknown), so its potential bar reaches the level.
        {"card-rival", R"({"playerCarData":{"Id":"car_007","TS":10,"AC":2,"CH":0,"NT":1}})", true, (5 + 2 + 10) * 15.0f,
         (5 + 3 + 8) * 15.0f},
        {"card-unknown-car", R"({"playerCarData":{"Id":"car_999","TS":1,"AC":1,"CH":1,"NT":1}})", false, 0, 0},
        {"card-level-13", R"({"playerCarData":{"Id":"car_007","TS":13,"AC":1,"CH":1,"NT":1}})", false, 0, 0},
        {"card-negative", R"({"playerCarData":{"Id":"car_007","TS":1,"AC":-1,"CH":1,"NT":1}})", false, 0, 0},
        {"card-no-record", std::nullopt, false, 0, 0},
    };
    for (const Case& c : cases) {
        // Each case signs in under its own custom id, so no case sees a record uploaded by an
        // earlier one.
        const std::string id = OtherPlayer(c.who);
        if (c.record) Upload("PlayerData", *c.record);
        // The card before showed the own bars: none of them stay.
        Open(me);
        PlayerInfoPopup* card = Open(BoardEntryWithProfile(id, "Kim#KR", 25, 300));
        ASSERT_NE(card, nullptr) << c.who;
        // The bars are filled from the service's answer, so they are read only once it has come in
        // and two more frames have run.
        ASSERT_TRUE(Settle()) << c.who;
        Step(2);
        EXPECT_EQ(Width(card->_statsSpeed->_rtPerformancePotential), c.speedPotential) << c.who;
        EXPECT_EQ(Width(card->_statsNitroTank->_rtPerformancePotential), c.tankPotential) << c.who;
        if (c.bars) {
            EXPECT_EQ(Width(card->_statsSpeed->_rtPerformance), (5 + 10 + 2) * 15.0f) << c.who;
            // The label is the upgrade level plus one, not plus the car's base level: 10 + 1 = 11,
            // where the base of 2 would give 12. The bar above does count the base.
            EXPECT_EQ(card->_statsSpeed->_textNameLevel->text, "Top Speed Lv.11") << c.who;
            EXPECT_EQ(Width(card->_statsAcceletion->_rtPerformancePotential), (5 + 1 + 8) * 15.0f) << c.who;
        } else {
            EXPECT_EQ(card->_statsSpeed->_textSpec->text, "") << c.who;
        }
    }
}

TEST_F(PlayerCardTest, OutsideTheMainLobbyTheCardClosesAtOnce) {
    EnterScene("ScGarageEx", Scenes::ScGarageEx);
    // At place 25 with 300 points this rival could be raced from the lobby, so only the scene can
    // be the reason for closing.
    manager->DoShow(PlayerInfoPopup::DialogName, BoardEntryWithProfile("rival", "Kim#KR", 25, 300), true);
    Step(6);
    EXPECT_FALSE(IsOpen(PlayerInfoPopup::DialogName));
}

TEST_F(PlayerCardTest, RacingARivalStartsARankedRaceAgainstTheirUploadedRun) {
    // The tickets are set on the service and then fetched into the client's copy. The click checks
    // the copy, and the ranked start spends from the service, so both must hold 3.
    service.Admin().SetCurrency(PF_PlayerData::PlayerId, "TK", 3);
    bool loaded = false;
    PF_PlayerData::GetUserInventory([&](bool) { loaded = true; });
    ASSERT_TRUE(StepUntil([&] { return loaded; }));
    ASSERT_EQ(TicketController::GetCurTicketCount(), 3);

    // The run names car_007 while the entry's tag below names car_001, so the carId check shows
    // that the uploaded run decides the rival's car.
    const std::string run =
        R"({"totalTime":50,"carId":"car_007","lvSpeed":2,"lvAccel":3,"record":700000,"version":3,"displayName":"Ann#US","frames":[{"t":1,"i":1,"d":0}]})";
    const std::string id = OtherPlayer("card-racer");
    Upload("RP_ScKVD_011", run);
    const std::string prefix = KelConstants::PREFIX_TAG();
    PlayerInfoPopup* card = Open(BoardEntryWithProfile(id, "Ann#US", 30, 300, {prefix + "car_001"}));
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(Settle());
    // Only the events of the click should be counted, so those from opening the card are dropped
    // after its fetch has settled.
    overlayEvents.clear();
    card->OnClickGoRace();
    // No frame has run since the click. The button is already off, so a second click can't start
    // another race while the run is being fetched, and the track and competitor are already
    // chosen.
    EXPECT_FALSE(card->_buttonRacing->interactable());
    EXPECT_EQ(Count(Events::EnterLoadingBusy), 1);
    EXPECT_EQ(PF_GamePlay::selectedTrackKey, 3);
    EXPECT_EQ(PF_GameData::GetCompetitorInfo(), id);
    ASSERT_TRUE(StepUntil([] { return PF_GamePlay::RecordingDataCompetitor() != nullptr; }));
    const auto rival = PF_GamePlay::RecordingDataCompetitor();
    EXPECT_EQ(rival->carId, "car_007");
    EXPECT_EQ(rival->displayName, "Ann#US");
    EXPECT_EQ(rival->lvAccel, 3);
    EXPECT_EQ(rival->frames.size(), 1u);
    // The ranked start: a ticket spent on the service, the race scene requested.
    ASSERT_TRUE(Settle());
    EXPECT_EQ(ServiceBalance("TK"), 2);
    EXPECT_EQ(PF_GamePlay::RaceType, UB_RACE_TYPE::Tournament);
    // The scene change runs over many frames; the bound of 1200 steps turns a change that never
    // comes into a failed check instead of an endless loop.
    for (int i = 0; i < 1200 && scenes->nowScene() != Scenes::ScKVD; ++i) Step();
    EXPECT_EQ(scenes->nowScene(), Scenes::ScKVD);
    // This compares the pointers, so even an equal copy made during the start would fail.
    EXPECT_EQ(PF_GamePlay::RecordingDataCompetitor(), rival) << "the race keeps the rival's run";
}

TEST_F(PlayerCardTest, WithoutAUsableRunTheRivalsCarRacesWithoutInput) {
    // The balance is set only in the client's copy. That gets the click past the ticket check, and
    // the refused start never spends a ticket.
    PF_PlayerData::VirtualCurrency["TK"] = 5;
    // The start itself is refused (a race is running), so each case leaves the recording to look at.
    PF_GamePlay::isRaceTime = true;
    const std::string good =
        R"({"totalTime":50,"carId":"car_007","lvSpeed":2,"lvAccel":3,"record":700000,"version":3,"displayName":"Ann#US","frames":[{"t":1,"i":1,"d":0}]})";
    const std::string prefix = KelConstants::PREFIX_TAG();
    // Each run fails for one reason. The too-long one is the good run padded with spaces to 9901
    // characters, which is still valid JSON, so only its length can rule it out. The bad-code one
    // differs in its frame's "i" of 9. The rival's name is the part before the "#", or "Rival"
    // when that is empty.
    struct Case {
        const char* who;
        std::optional<std::string> run;
        const char* displayName;
        const char* name;
    } cases[] = {
        {"run-none", std::nullopt, "Kim#KR", "Kim"},
        {"run-none-noname", std::nullopt, "#KR", "Rival"},
        {"run-malformed", std::string("{\"frames\": [1, 2"), "Kim#KR", "Kim"},
        {"run-too-long", good + std::string(9901 - good.size(), ' '), "Kim#KR", "Kim"},
        {"run-unknown-car", std::string(R"({"carId":"car_999","version":3,"frames":[{"t":1,"i":1,"d":0}]})"), "Kim#KR",
         "Kim"},
        {"run-bad-code", std::string(R"({"carId":"car_007","version":3,"frames":[{"t":1,"i":9,"d":0}]})"), "Kim#KR",
         "Kim"},
    };
    for (const Case& c : cases) {
        const std::string id = OtherPlayer(c.who);
        if (c.run) Upload("RP_ScKVD_011", *c.run);
        // The recording is cleared for each case, or the wait below would end at once on the
        // previous one.
        PF_GamePlay::UpdateRecordingDataCompetitor(nullptr);
        PlayerInfoPopup* card = Open(BoardEntryWithProfile(id, c.displayName, 25, 300, {prefix + "car_007"}));
        ASSERT_NE(card, nullptr) << c.who;
        card->OnClickGoRace();
        ASSERT_TRUE(StepUntil([] { return PF_GamePlay::RecordingDataCompetitor() != nullptr; })) << c.who;
        const auto rival = PF_GamePlay::RecordingDataCompetitor();
        EXPECT_EQ(rival->carId, "car_007") << c.who;
        EXPECT_EQ(rival->displayName, c.name) << c.who;
        EXPECT_TRUE(rival->frames.empty()) << c.who;
        // The good run has lvSpeed 2, so a 0 shows that nothing of the padded run was kept.
        EXPECT_EQ(rival->lvSpeed, 0) << c.who;
        Step(2);
        EXPECT_TRUE(card->_buttonRacing->interactable()) << c.who << ": the refused start gives the button back";
    }
}

TEST_F(PlayerCardTest, AFailedFetchOrTicketSpendGivesTheRaceButtonBack) {
    service.Admin().SetCurrency(PF_PlayerData::PlayerId, "TK", 2);
    bool loaded = false;
    PF_PlayerData::GetUserInventory([&](bool) { loaded = true; });
    ASSERT_TRUE(StepUntil([&] { return loaded; }));
    const std::string id = OtherPlayer("card-unreachable");
    PlayerInfoPopup* card = Open(BoardEntryWithProfile(id, "Kim#KR", 25, 300));
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(Settle());

    // A fetch that fails is not the same as a rival without a run: the failure leaves no recording
    // and stops there, while an answer without a run gives an empty recording and goes on. That is
    // why the second case has a rival set although nothing was uploaded: the start got as far as
    // the ticket.
    struct Case {
        const char* what;
        const char* operation;
        bool rivalSet;
    } cases[] = {{"the run's fetch", "GetUserData", false}, {"the ticket spend", "SubtractUserVirtualCurrency", true}};
    for (const Case& c : cases) {
        // The card's own fetch on opening has settled by now, so the failure meets the click's
        // call. The same card serves both cases, which also shows that the button works again
        // after the first failure.
        Fake().Fail(c.operation, BackendErrorCode::ServiceUnavailable, "service down", 503);
        PF_GamePlay::UpdateRecordingDataCompetitor(nullptr);
        overlayEvents.clear();
        card->OnClickGoRace();
        EXPECT_FALSE(card->_buttonRacing->interactable()) << c.what;
        ASSERT_TRUE(Settle()) << c.what;
        Step(2);
        EXPECT_TRUE(card->_buttonRacing->interactable()) << c.what;
        EXPECT_GE(Count(Events::LeaveLoadingBusy), 1) << c.what;
        EXPECT_EQ(PF_GamePlay::RecordingDataCompetitor() != nullptr, c.rivalSet) << c.what;
        EXPECT_EQ(scenes->nowScene(), Scenes::ScMainLobby) << c.what;
    }
    EXPECT_EQ(ServiceBalance("TK"), 2) << "no ticket went";
}

TEST_F(PlayerCardTest, WithoutTicketsTheRaceButtonOpensTheTicketShop) {
    // The rival is 5 places away and has points, so the lack of tickets is the only thing that can
    // refuse the race. Both balances are cleared in the client's copy, and the unchanged call
    // count shows that the service is not asked.
    PF_PlayerData::VirtualCurrency["TK"] = 0;
    PF_PlayerData::VirtualCurrency["GT"] = 0;
    PlayerInfoPopup* card = Open(BoardEntryWithProfile("rival", "Kim#KR", 25, 300));
    ASSERT_NE(card, nullptr);
    const size_t calls = CallCount();
    card->OnClickGoRace();
    Step(4);
    EXPECT_EQ(ToastText(), "You are out of race tickets.");
    EXPECT_EQ(OpenedProbe::opened, 1);
    EXPECT_TRUE(card->_buttonRacing->interactable());
    EXPECT_EQ(CallCount(), calls);
    EXPECT_EQ(PF_GamePlay::RecordingDataCompetitor(), nullptr);
}

TEST_F(PlayerCardTest, ALeaderboardRowFromTheServiceOpensTheRivalsCardWithTheirTagsAndCar) {
    // The rival's own game: its name, a master-record count, its points and its progress record.
    const std::string id = OtherPlayer("board-rival");
    Must(*other, &BackendClient::UpdateUserTitleDisplayName, UpdateUserTitleDisplayNameRequest{std::nullopt, "Ann#US"});
    ExecuteCloudScriptRequest record;
    record.FunctionName = "ChangePlayerRecord";
    // The record is sent without the tag prefix, and the card counts only prefixed tags. The "x
    // 12" below therefore depends on the tag as it comes back with the service's board.
    record.FunctionParameter = Json{{"OldRecord", ""}, {"NewRecord", "ms_12"}};
    Must(*other, &BackendClient::ExecuteCloudScript, record);
    Must(*other, &BackendClient::UpdatePlayerStatistics, Points(480));
    // Speed level 3 is under car_007's cap of 8, so the potential is (5 + 2 + 8) × 15 = 225 and
    // the label is Lv.4.
    Upload("PlayerData", R"({"playerCarData":{"Id":"car_007","TS":3,"AC":2,"CH":1,"NT":0}})");
    // The player's own points, then the board as the lobby fetches it.
    Must(PF_Client::Get(), &BackendClient::UpdatePlayerStatistics, Points(500));
    // The fixture's board puts the player at place 20. It is dropped so that both places come from
    // the service.
    PF_GameData::totalLeaderboard.clear();
    bool fetched = false;
    PF_GameData::GetTotalLeaderboard("league_point_01", 0, 20, [&](int, int) { fetched = true; });
    ASSERT_TRUE(StepUntil([&] { return fetched; }));
    const PlayerLeaderboardEntry* row = PF_GameData::GetCompetitorLBEntry(id);
    ASSERT_NE(row, nullptr);
    // The player's own row must be on the fetched page as well, since the rival's distance is
    // measured from it.
    ASSERT_NE(PF_GameData::GetMyLBEntry(), nullptr);

    // The card is opened through the controller's row click instead of Open, so the way from the
    // board row to the card is tested too.
    GameController::Instance()->OnClickUserInfo(row);
    Step(6);
    PlayerInfoPopup* card = Card();
    ASSERT_TRUE(IsOpen(PlayerInfoPopup::DialogName));
    ASSERT_TRUE(Settle());
    Step(2);
    EXPECT_EQ(card->Name->text, "Ann");
    EXPECT_EQ(card->Value->text, "480");
    EXPECT_EQ(card->valueMaster->text, "x 12");
    EXPECT_TRUE(card->_canRace);
    EXPECT_EQ(SpriteOf(card->bG), "DialogCompetitor");
    EXPECT_EQ(card->_statsSpeed->_textNameLevel->text, "Top Speed Lv.4");
    EXPECT_EQ(Width(card->_statsSpeed->_rtPerformancePotential), (5 + 2 + 8) * 15.0f);
}

TEST_F(PlayerCardTest, TheCardDrawsTheDriverTheBarsAndTheRaceButton) {
    Device::SetScreen(1280, 720, Device::Dpi());
    Canvas::SetScreenSizeOverride({0, 0}); // lay out for the window
    std::string why;
    auto screen = ScreenshotWindow::Open(&why);
    if (!screen) GTEST_SKIP() << why;
    const std::string prefix = KelConstants::PREFIX_TAG();
    // The own card takes its bars from the garage, so there is no upload or fetch to wait for
    // before the capture.
    PlayerInfoPopup* card = Open(me);
    ASSERT_NE(card, nullptr);
    Step(40); // past the 0.4 s scale-in
    ASSERT_TRUE(screen->CaptureFrame());
    // A sum above 600 means more than 200 per channel on average, which picks out the light text
    // strokes.
    auto bright = [](ScreenshotWindow::Rgb p) { return p.r + p.g + p.b > 600; };
    for (Text* label : {card->Name.Get(), card->Value.Get(), card->valueMaster.Get(),
                        card->_statsSpeed->_textNameLevel.Get()}) {
        auto [lit, area] = screen->Count(label->gameObject(), bright);
        // More than 20 bright pixels means that the text was drawn. Staying under half of the area
        // rules out a solid block in its place.
        EXPECT_GT(lit, 20) << label->text;
        EXPECT_LT(lit, area / 2) << label->text << ": strokes, not a block";
    }
    for (GameObject* part : {card->_statsSpeed->_rtPerformance.Get(), card->_statsNitroTank->_rtPerformancePotential.Get(),
                             card->_buttonRacing->gameObject(), card->_iconCar->gameObject(), card->bG->gameObject()})
        EXPECT_NE(screen->DrawnRect(part), nullptr) << part->name();
    const std::string png = (std::filesystem::temp_directory_path() / "drift_player_card.png").string();
    EXPECT_TRUE(screen->display().SaveCapture(png, &why)) << why;
    screen.reset();
    Engine::StepFrame();
}

} // namespace
