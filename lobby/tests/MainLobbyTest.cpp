#include <cmath>
#include <any>
#include <climits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/popup/OperationNoticePopup.h"
#include "lobby/help/ReviewPopup.h"
#include "app/shop/ShopItemController.h"
#include "app/store/PF_GameData.h"
#include "app/tests/BoardEntry.h"
#include "app/tests/EconomyFixture.h"
#include "app/tip/GameTipRows.h"
#include "app/util/KelConstants.h"
#include "app/widget/FlagAtlas.h"
#include "backend/gameplay/PF_GamePlay.h"
#include "app/overlay/HudFlow.h"
#include "lobby/hud/TopHudFlow.h"
#include "lobby/hud/TopHudManager.h"
#include "lobby/main/ImageRotater.h"
#include "lobby/main/MainLobbyController.h"
#include "lobby/main/MainLobbyScene.h"
#include "lobby/main/SunControl.h"
#include "platform/core/SceneManager.h"
#include "platform/l10n/Localization.h"
#include "platform/pool/Pools.h"
#include "platform/random/Random.h"
#include "platform/time/Clock.h"
#include "platform/tween/Tween.h"

using namespace drift;
using Types = PF_GamePlay::GameplayEventTypes;
using Kind = KelDialog::Type;

namespace {

struct StandIn : KelDialog {
    std::any data;
    void OnSet(const std::any& value) override { data = value; }
};
struct CarMark : Component {};

// The built lobby scene over the real service, with a signed-in player past the tutorial, two
// car models in "GameCar", lobby tips, parallax slots and stand-in dialogs.
class MainLobbyTest : public EconomyWorld {
protected:
    void SetUp() override {
        EconomyWorld::SetUp();
        table.carInfoDictionary.carIdToName = {{"car_001", "Car001"}, {"car_017", "Car017"}};
        table.carInfoDictionary.carIdToAlias = {{"car_017", "Car/str_Car017"}};
        table.gameTipList = {{1, "Tip/MainLobby_1"}, {2, "Tip/MainLobby_2"}, {3, "Tip/Lobby_Other"},
                             {4, "Tip/Garage_1"},    {5, "Tip/Race_WinResult_1"}, {6, "Tip/Race_Win_1"},
                             {7, "Tip/Race_Defeat_1"}};
        table.parallaxSlotList.resize(12);
        data_Tutorial licence;
        licence.key = "Create_Driver1";
        licence.prefab = "TutoriaNpcType1Popup";
        table.tutorialInfoList = {licence};
        table.leagueTierInfoList = {{}};
        table.leagueTierInfoList[0].minValue = 0;
        table.leagueTierInfoList[0].maxValue = 100000;
        table.leagueTierInfoList[0].icon = "Tier_Bronze";
        DataTable::Instance()->data = table;
        for (const char* model : {"Car001", "Car017"})
            Pools::Create("GameCar")->AddItem(model, [](GameObject& root) { root.AddComponent<CarMark>(); });
        const std::vector<std::pair<const char*, Kind>> screens = {
            {"RaceLobbyPopup", Kind::PageRaceLobby}, {"LootBoxExPopup", Kind::PageLootBox},
            {"PlayerInfoPopup", Kind::Popup},        {"TutoriaNpcType1Popup", Kind::Popup},
            {"DriverLicensePopup", Kind::Popup}};
        for (const auto& [name, kind] : screens)
            DialogRegistry::Register(name, [kind](GameObject& root) { root.AddComponent<StandIn>()->SetDialogType(kind); });
        OperationNoticePopup::RegisterTemplate();
        SceneManager::Register("ScMainLobby", 0, [] { MainLobbyScene::Build(); });
        SceneManager::Register("ScGarageEx", 0, [] {});
        HudFlow::SetCurrent(std::make_shared<TopHudFlow>());
        PF_PlayerData::PlayerCarId = "car_017";
        ReviewPopup::requests = 0;
    }
    // Loads the lobby scene and raises EnterLobby on its channel, as the application controller
    // does when the scene has loaded.
    void Enter() {
        SceneManager::LoadScene("ScMainLobby");
        Engine::StepFrame();
        lobby = Engine::FindObjectOfType<MainLobbyController>();
        ASSERT_NE(lobby, nullptr);
        LobbyChannel::RaiseGameplayEvent(Types::EnterLobby);
    }
    // The entry's own leaderboard fetch answered, so its rebuild cannot land mid-test.
    void EnterAndSettle() {
        Enter();
        ASSERT_TRUE(StepUntil([] { return PF_Client::Get().PendingCalls() == 0; }));
    }
    int LeaderboardCalls() const {
        int n = 0;
        for (const auto& call : const_cast<MainLobbyTest*>(this)->Fake().Calls())
            n += call.path.ends_with("GetLeaderboardAroundPlayer") ? 1 : 0;
        return n;
    }
    void TearDown() override {
        PF_GamePlay::isRestart = false;
        PF_GamePlay::NeedUpdate_LeaderBoard = false;
        HudFlow::SetCurrent(nullptr);
        EconomyWorld::TearDown();
    }

    static void Wait(double seconds) {
        const double end = Time::time() + seconds;
        while (Time::time() < end - 1e-6) Engine::StepFrame();
    }
    static void WaitReal(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) {
            Clock::Advance(1.0 / 60);
            Engine::StepFrame();
        }
    }
    const std::vector<std::string>& Stack() const { return manager->StackPopUp(); }
    MainLobbyLeaderBoardList& list() { return *lobby->_leaderBoardList; }
    float BoardX() { return lobby->_rtLeaderBoard->rectTransform()->anchoredPosition.x; }

    // `count` entries stored worst first (position count − 1 first), the player at `mine` (or none).
    void FillCache(int count, int mine = -1) {
        PF_GameData::totalLeaderboard.clear();
        for (int p = count - 1; p >= 0; --p) {
            const std::string id = p == mine ? PF_PlayerData::PlayerId : "bot-" + std::to_string(p);
            PF_GameData::totalLeaderboard.push_back(BoardEntryWithProfile(id, "Bot" + std::to_string(p) + "#KR", p, 4000 - 10 * p));
        }
        PF_GameData::myPosition = mine >= 0 ? mine : INT_MAX;
    }

    // 39 other players at 4000, 3990, ... points and the game's player at position 22 ("Me#KR").
    void SeedLeague() {
        auto post = [&](BackendClient& client, const std::string& name, int points) {
            bool done = false;
            UpdateUserTitleDisplayNameRequest rename;
            rename.DisplayName = name;
            client.UpdateUserTitleDisplayName(rename, [&](const UpdateUserTitleDisplayNameResult&) { done = true; },
                                              [&](const BackendError& e) { ADD_FAILURE() << e.GenerateErrorReport(); done = true; });
            ASSERT_TRUE(StepUntil([&] { return done; }));
            done = false;
            UpdatePlayerStatisticsRequest stats;
            stats.Statistics.push_back({"league_point_01", points, std::nullopt});
            client.UpdatePlayerStatistics(stats, [&](const UpdatePlayerStatisticsResult&) { done = true; },
                                          [&](const BackendError& e) { ADD_FAILURE() << e.GenerateErrorReport(); done = true; });
            ASSERT_TRUE(StepUntil([&] { return done; }));
        };
        for (int i = 0; i < 40; ++i) {
            if (i == 22) continue;
            BackendClient client(PF_Client::Get().Settings());
            bool done = false;
            LoginWithCustomIDRequest login;
            login.CustomId = "league-bot-" + std::to_string(i);
            login.CreateAccount = true;
            client.LoginWithCustomID(login, [&](const LoginResult&) { done = true; },
                                     [&](const BackendError& e) { ADD_FAILURE() << e.GenerateErrorReport(); done = true; });
            ASSERT_TRUE(StepUntil([&] { return done; }));
            post(client, "Bot" + std::to_string(i) + "#US", 4000 - 10 * i);
        }
        post(PF_Client::Get(), "Me#KR", 4000 - 220);
        PF_PlayerData::DisplayName = "Me#KR";
    }

    MainLobbyController* lobby = nullptr;
};

TEST_F(MainLobbyTest, ChannelEventsReachTheirHandlersOnlyWhileEnabled) {
    Enter();
    FillCache(5, 2);
    lobby->HandleLeaderBoard(false);
    Wait(0.3);
    struct Case {
        Types type;
        std::string arg;
        std::function<bool()> reached;
    };
    const std::vector<Case> cases = {
        {Types::ShowNpcInLobby, "", [&] { return lobby->_npcGuide && lobby->_npcGuide->gameObject()->activeSelf(); }},
        {Types::HideNpcInLobby, "", [&] { return lobby->_npcGuide && !lobby->_npcGuide->gameObject()->activeSelf(); }},
        {Types::ShowLobbyLeaderBoard, "", [&] { return BoardX() == 0; }},
        {Types::HideLobbyLeaderBoard, "", [&] { return BoardX() == 800; }},
        {Types::UpdateLobbyLeaderBoard, "", [&, before = LeaderboardCalls()] { return LeaderboardCalls() == before + 1; }},
        {Types::OnRenderCarCamera, "car_017", [&] { return lobby->_goCameraRender->activeSelf() && lobby->_tCarPickUp; }},
        {Types::RenderCarRotate, "", [&] { return lobby->IsPickUpRotating(); }},
        {Types::RenderCarDontRotate, "", [&] { return !lobby->IsPickUpRotating(); }},
        {Types::OffRenderCarCamera, "", [&] { return !lobby->_goCameraRender->activeSelf(); }},
        {Types::OpenRaceLobby, "", [&] { return IsOpen("RaceLobbyPopup"); }},
        {Types::OpenLootBox, "", [&] { return IsOpen("LootBoxExPopup"); }},
        {Types::OpenLicense, "", [&] { return IsOpen("TutoriaNpcType1Popup"); }},
        {Types::OpenGarage, "", [&] { return TopHudManager::Instance()->CountOf("DoHide(0.5)") == 1; }},
    };
    for (const Case& c : cases) {
        LobbyChannel::RaiseGameplayEvent(c.type, c.arg);
        Wait(1.0);
        EXPECT_TRUE(c.reached()) << static_cast<int>(c.type);
        manager->CloseAllPopUp();
        Engine::StepFrames(4);
    }

    // Code 25: the name into the HUD, then the refetch.
    GameObject* nameGo = GameObject::CreateUI("Name");
    TopHudManager::Instance()->_textDisplayName = nameGo->AddComponent<Text>();
    PF_PlayerData::DisplayName = "Renamed#KR";
    FillCache(5, 2);
    LobbyChannel::RaiseGameplayEvent(Types::ChangedDisplayName);
    EXPECT_EQ(TopHudManager::Instance()->_textDisplayName->text, "Renamed#KR");
    EXPECT_TRUE(PF_GameData::totalLeaderboard.empty()); // cleared for the fetch
    ASSERT_TRUE(Settle());

    // 13 and 27 change nothing; a disabled controller hears nothing.
    const float x = BoardX();
    const bool npc = lobby->_npcGuide->gameObject()->activeSelf();
    for (Types t : {Types::LeaveLobby, Types::GoRace}) LobbyChannel::RaiseGameplayEvent(t);
    Engine::StepFrames(3);
    EXPECT_EQ(BoardX(), x);
    EXPECT_EQ(lobby->_npcGuide->gameObject()->activeSelf(), npc);
    lobby->SetEnabled(false);
    LobbyChannel::RaiseGameplayEvent(Types::OnRenderCarCamera, "car_001");
    EXPECT_FALSE(lobby->_goCameraRender->activeSelf());
}

TEST_F(MainLobbyTest, EntryFetchesOrUsesTheCache) {
    // Offline guest: no request, no sequence.
    PF_PlayerData::isOffLineMode = true;
    Enter();
    Wait(0.5);
    EXPECT_EQ(LeaderboardCalls(), 0);
    EXPECT_EQ(ReviewPopup::requests, 0);
    PF_PlayerData::isOffLineMode = false;

    // A cache and no refresh flag: no request, the list built on the own row.
    FillCache(5, 2);
    lobby->HandleEnterLobby();
    EXPECT_EQ(LeaderboardCalls(), 0);
    EXPECT_EQ(list()._numberOfLeaderBoard, 5);
    Wait(0.5);
    EXPECT_EQ(ReviewPopup::requests, 1);
    EXPECT_EQ(BoardX(), 0);

    // A refresh: the fetch of "league_point_01" around the player; the list on the own row.
    SeedLeague();
    PF_GamePlay::NeedUpdate_LeaderBoard = true;
    const size_t calls = CallCount();
    lobby->HandleEnterLobby();
    EXPECT_FALSE(PF_GamePlay::NeedUpdate_LeaderBoard);
    ASSERT_TRUE(Settle());
    bool asked = false;
    for (size_t i = calls; i < Fake().Calls().size(); ++i)
        if (Fake().Calls()[i].path.ends_with("GetLeaderboardAroundPlayer"))
            asked = Fake().Calls()[i].body.value("StatisticName", "") == "league_point_01";
    EXPECT_TRUE(asked);
    EXPECT_EQ(PF_GameData::myPosition, 22);
    ASSERT_EQ(list()._numberOfLeaderBoard, static_cast<int>(PF_GameData::totalLeaderboard.size()));
    EXPECT_EQ(list()._myScrollIndex, 22); // the cache reaches position 0: data index = position
    ASSERT_NE(list()._listItemMine.Get(), nullptr);
    EXPECT_EQ(list()._listItemMine->_rank, "23");
    EXPECT_TRUE(list()._listItemMine->_isMine);
    Wait(0.6); // the refresh's own entry sequence (its review request) runs out first

    // Restart: the race lobby opens, guide and board hidden; after a refetch no list and no
    // sequence; a usable cache still builds.
    PF_GamePlay::isRestart = true;
    PF_GamePlay::NeedUpdate_LeaderBoard = true;
    const int reviews = ReviewPopup::requests;
    list()._numberOfLeaderBoard = -1;
    lobby->HandleEnterLobby();
    Wait(0.6);
    ASSERT_TRUE(Settle());
    Wait(0.6);
    EXPECT_TRUE(IsOpen("RaceLobbyPopup"));
    EXPECT_FALSE(lobby->_npcGuide->gameObject()->activeSelf());
    EXPECT_EQ(BoardX(), 800);
    EXPECT_EQ(list()._numberOfLeaderBoard, -1);
    EXPECT_EQ(ReviewPopup::requests, reviews);
    manager->CloseAllPopUp();
    Engine::StepFrames(4);
    lobby->HandleEnterLobby(); // the cache is usable now
    EXPECT_EQ(list()._numberOfLeaderBoard, static_cast<int>(PF_GameData::totalLeaderboard.size()));
}

TEST_F(MainLobbyTest, AFailedFetchShowsTheNetworkErrorAndALateAnswerDoesNothing) {
    Enter();
    ASSERT_TRUE(Settle());
    const int built = list()._numberOfLeaderBoard;
    Fake().TimeOut("GetLeaderboardAroundPlayer");
    lobby->HandleUpdateLeaderBoard();
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(list().networkError->activeSelf());
    EXPECT_FALSE(list()._listItemMine->gameObject()->activeSelf());
    EXPECT_EQ(list()._numberOfLeaderBoard, built); // not built again

    // Answered after the lobby left: nothing.
    lobby->HandleUpdateLeaderBoard();
    SceneManager::Register("ScEmpty", 1, [] {});
    SceneManager::LoadScene("ScEmpty");
    ASSERT_TRUE(Settle());
    Wait(0.5);
    EXPECT_EQ(Engine::FindObjectOfType<MainLobbyController>(), nullptr);
}

TEST_F(MainLobbyTest, TutorialEntryTurnsTheCarOnlyAndStartsTheTutorialWithNoDialogOpen) {
    PF_PlayerData::PlayerData.tutorial = 10;
    PF_PlayerData::PlayerData.missionTimeStamp = 1; // no default mission list (it finishes the tutorial)
    FillCache(5, 2);
    Enter();
    EXPECT_EQ(PF_PlayerData::PlayerData.tutorial, 10);
    EXPECT_EQ(lobby->_npcGuide.Get(), nullptr);
    Wait(0.2);
    EXPECT_EQ(BoardX(), 800);
    EXPECT_TRUE(lobby->IsPlatformRotating());
    EXPECT_TRUE(lobby->_tCar);
    WaitReal(0.2);
    EXPECT_FALSE(GameController::Instance()->HasTutorialController());
    WaitReal(0.1);
    EXPECT_TRUE(GameController::Instance()->HasTutorialController());
    Wait(0.5);
    EXPECT_EQ(ReviewPopup::requests, 0); // the sequence ends at step 11 or lower
}

TEST_F(MainLobbyTest, TutorialEntryWithADialogOpenMakesNoTutorialController) {
    PF_PlayerData::PlayerData.tutorial = 10;
    PF_PlayerData::PlayerData.missionTimeStamp = 1;
    manager->DoShow("PlayerInfoPopup");
    Engine::StepFrames(3);
    Enter();
    WaitReal(0.5);
    EXPECT_FALSE(GameController::Instance()->HasTutorialController());
}

TEST_F(MainLobbyTest, EntrySequenceShowsAFreshNoticeOnceThenTheSaleCheckAndTheReview) {
    // A "GameNotice" the device never saw, in the title news of the service.
    PF_GameData::GetTitleNews();
    ASSERT_TRUE(Settle());
    bool hasNotice = false;
    for (const auto& item : PF_GameData::TitleNewsItemList) hasNotice = hasNotice || item.Title.value_or("") == "GameNotice";
    if (!hasNotice) GTEST_SKIP() << "the service's content carries no GameNotice";

    GameController::IsFirstEnterLobby = true;
    PF_PlayerData::isOffLineMode = true; // the entry itself fetches nothing
    Enter();
    PF_PlayerData::isOffLineMode = false;
    FillCache(5, 2);
    lobby->GetLeaderBoardOk();
    Wait(0.2);
    EXPECT_FALSE(GameController::IsFirstEnterLobby);
    Engine::StepFrames(3);
    EXPECT_TRUE(IsOpen(OperationNoticePopup::DialogName));
    Wait(0.3);
    EXPECT_EQ(ReviewPopup::requests, 0); // a dialog is open: neither the sale offer nor the review
    manager->CloseAllPopUp();
    Engine::StepFrames(4);

    lobby->GetLeaderBoardOk(); // not the first entry: no notice; then the sale check and the review
    Wait(0.45);
    EXPECT_FALSE(IsOpen(OperationNoticePopup::DialogName));
    EXPECT_EQ(ReviewPopup::requests, 1);
}

TEST_F(MainLobbyTest, ListGeometryAndThePinnedRow) {
    EnterAndSettle();
    struct Case {
        int count, mine, offset;
        int scrollOffset, myIndex;
    };
    for (const Case& c : std::vector<Case>{{5, 2, 2, 2, 2}, {5, 0, 4, 0, 0}, {5, -1, 0, 4, 4}, {0, -1, 0, 0, 0}}) {
        FillCache(c.count, c.mine);
        list().Build(c.offset);
        EXPECT_EQ(list()._scrollOffset, c.scrollOffset) << c.count << "/" << c.mine;
        EXPECT_EQ(list()._myScrollIndex, c.myIndex) << c.count << "/" << c.mine;
    }
    // Stored worst first: data index 0 shows position 0 as "1".
    FillCache(5, 2);
    list().Build(4); // opens on data index 0
    Engine::StepFrames(2);
    auto* first = dynamic_cast<MainLobbyLeaderBoardListItem*>(list()._scroller->GetCellViewAtDataIndex(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->textPosition->text, "1");
    EXPECT_EQ(first->_cellIndex, 4);

    // The pinned row: off while the own row is in view, at _rtDown past the end, at _rtUp before
    // the start; a shown one stays put.
    FillCache(40, 30);
    list().Build(PF_GameData::GetMyLBIndex());
    Engine::StepFrames(2);
    GameObject* pinned = list()._listItemMine->gameObject();
    const Vector3 up = list()._rtUp->transform().localPosition();
    const Vector3 down = list()._rtDown->transform().localPosition();
    list().OnScrollValueChanged({0.5f, 0});
    EXPECT_FALSE(pinned->activeSelf());
    list()._scroller->SetScrollPosition(0); // rows 0.. in view, the own row (30) after them
    list().OnScrollValueChanged({0, 0});
    EXPECT_TRUE(pinned->activeSelf());
    EXPECT_EQ(pinned->transform().localPosition(), down);
    list()._scroller->SetScrollPosition(list()._scroller->ScrollSize());
    list().OnScrollValueChanged({1, 0});
    EXPECT_EQ(pinned->transform().localPosition(), down); // shown: stays put
    pinned->SetActive(false);
    list().OnScrollValueChanged({1, 0});
    EXPECT_EQ(pinned->transform().localPosition(), up);

    // Unload clears the list's and the strip's listeners.
    int heard = 0;
    list().onScrollChangeEvent.Add([&](Vector2) { ++heard; });
    lobby->OnDestroy();
    list()._scrollRect->onValueChanged.Invoke({0.3f, 0});
    EXPECT_EQ(heard, 0);
}

TEST_F(MainLobbyTest, RowsFillFromTheirEntry) {
    Enter();
    auto& row = *list()._listItemMine;
    const std::string prefix = KelConstants::PREFIX_TAG();
    EXPECT_EQ(MainLobbyLeaderBoardListItem::CarIdFromTags(BoardEntryWithProfile("x", "", 0, 0, {prefix + "car_017"})), "car_017");
    EXPECT_EQ(MainLobbyLeaderBoardListItem::CarIdFromTags(BoardEntryWithProfile("x", "", 0, 0, {"ms_3", "car"})), "car_001");
    EXPECT_EQ(MainLobbyLeaderBoardListItem::CarIdFromTags(BoardEntryWithProfile("x", "", 0, 0)), "car_001");

    struct Case {
        std::string name;
        int position;
        std::string text, flag, rank;
    };
    for (const Case& c : std::vector<Case>{{"Kim#KR", 3, "Kim", "KR", "4"},
                                           {"Kim#ZZ", 3, "Kim", "DF", "4"},
                                           {"#JP", INT_MAX, "other", "JP", "-"}}) {
        row._lastFlagName.clear();
        const PlayerLeaderboardEntry entry = BoardEntryWithProfile("other", c.name, c.position, 120);
        row.UpdateData(&entry, "");
        EXPECT_EQ(row.Name->text, c.text) << c.name;
        EXPECT_EQ(row._iconFlag->sprite->name(), c.flag) << c.name;
        EXPECT_EQ(row.textPosition->text, c.rank) << c.name;
        EXPECT_EQ(row.textPoint->text, "120");
        EXPECT_EQ(row._imageBG->sprite->name(), "ListItemWithShadow");
        EXPECT_EQ(row.Name->color, Color::white());
        EXPECT_EQ(row._imageTierBG->sprite->name(), "Tier_Bronze");
    }
    // A name without "#" leaves name and flag; the own row is dark on its own background with the
    // player's car; an entry without Profile is not filled.
    PlayerLeaderboardEntry plain = BoardEntryWithProfile("other", "Kim", 1, 5);
    row.UpdateData(&plain, "");
    EXPECT_EQ(row.Name->text, "other");
    PlayerLeaderboardEntry mine = BoardEntryWithProfile(PF_PlayerData::PlayerId, "Me#KR", 1, 5);
    row.UpdateData(&mine, "");
    EXPECT_EQ(row._imageBG->sprite->name(), "ListItemMineWithShadow");
    EXPECT_EQ(row.Name->color, Color::black());
    EXPECT_EQ(row._carId, "car_017");
    EXPECT_EQ(row._iconCar->sprite->name(), "Car017");
    PlayerLeaderboardEntry bare = BoardEntryWithProfile("z", "Zed#US", 9, 7);
    bare.Profile.reset();
    row.UpdateData(&bare, "");
    EXPECT_EQ(row.Name->text, "Me");
    EXPECT_EQ(row.textPosition->text, "2");

    // The row's own button asks for the player card with its entry.
    row.OnSelectItem();
    Engine::StepFrames(3);
    EXPECT_TRUE(IsOpen("PlayerInfoPopup"));
}

TEST_F(MainLobbyTest, Motion) {
    EnterAndSettle();
    // The turntable turns 12°/s of scaled time and stands at time scale 0.
    lobby->HandleNpc(true);
    Transform& car = lobby->_trRootCar->transform();
    const float y0 = car.localEulerAngles().y;
    Wait(1.0);
    EXPECT_NEAR(std::remainder(car.localEulerAngles().y - y0, 360.0f), 12, 0.3); // the angle wraps at 360
    Time::SetTimeScale(0);
    const float y1 = car.localEulerAngles().y;
    Engine::StepFrames(30);
    EXPECT_FLOAT_EQ(car.localEulerAngles().y, y1);
    Time::SetTimeScale(1);

    // Two showcase requests leave one car at (0, −3, 10), (0, 227, 0); it turns 9°/s between 52 and 53.
    lobby->HandleCameraRender("car_017");
    lobby->HandleCameraRender("car_017");
    Engine::StepFrames(2);
    EXPECT_EQ(lobby->_trRootCameraRender->transform().childCount(), 1);
    Transform& pick = lobby->_tCarPickUp->transform();
    EXPECT_EQ(pick.localPosition(), (Vector3{0, -3, 10}));
    EXPECT_NEAR(pick.localEulerAngles().y, 227, 0.01);
    lobby->HandleOpenLootBoxPickUp(true);
    Wait(1.0);
    EXPECT_NEAR(pick.localEulerAngles().y, 236, 0.3);
    lobby->HandleOpenLootBoxPickUp(false);
    Wait(0.5);
    EXPECT_NEAR(pick.localEulerAngles().y, 236, 0.3);
    lobby->HandleCameraRender("");
    EXPECT_FALSE(lobby->_goCameraRender->activeSelf());

    // An unknown car places none and keeps the id.
    lobby->DoSpawnCar("car_001");
    lobby->DoSpawnCar("car_999");
    EXPECT_EQ(lobby->_carId, "car_001");
    EXPECT_FALSE(lobby->_tCar);

    // The panel hides to 800 in 0.2 s and shows from (800, 0) to 0 in 0.5 s, overshooting.
    lobby->HandleLeaderBoard(false);
    Wait(0.2);
    EXPECT_FLOAT_EQ(BoardX(), 800);
    lobby->HandleLeaderBoard(true);
    EXPECT_FLOAT_EQ(BoardX(), 800);
    float least = 800;
    for (int i = 0; i < 30; ++i) {
        Engine::StepFrame();
        least = std::min(least, BoardX());
    }
    EXPECT_LT(least, 0); // out-back
    EXPECT_FLOAT_EQ(BoardX(), 0);

    // The strip drifts at −40 after 0.5 s; a push adds Δx × count ÷ 6 × −768, decaying 10 % a frame.
    FillCache(12, 3);
    LobbyBridgeList& bridge = *lobby->_bridgeList;
    bridge.Build();
    EXPECT_FLOAT_EQ(bridge._listToScreen, 2);
    EXPECT_EQ(bridge._numOfCell, 12);
    Wait(0.5);
    Engine::StepFrame();
    EXPECT_NEAR(bridge._scrollRect->velocity.x, -40, 1.5); // less one frame of the view's own easing
    bridge.OnCarScrollValueChanged({0.2f, 0}); // the first position after Build: ignored
    EXPECT_FLOAT_EQ(bridge._additionalMove, 0);
    bridge.OnCarScrollValueChanged({0, 0});
    bridge.OnCarScrollValueChanged({0.3f, 0}); // after an exact 0: ignored
    EXPECT_FLOAT_EQ(bridge._additionalMove, 0);
    bridge.OnCarScrollValueChanged({0.35f, 0});
    EXPECT_NEAR(bridge._additionalMove, 0.05f * 2 * -768, 1e-3);
    Engine::StepFrame();
    EXPECT_NEAR(bridge._additionalMove, 0.05f * 2 * -768 * 0.9f, 1e-2);

    // The list's scroll position feeds the strip.
    lobby->GetLeaderBoardOk();
    const float before = bridge._preOffset;
    list().onScrollChangeEvent.Invoke({0.61f, 0});
    EXPECT_NE(bridge._preOffset, before);

    // A drag of dx turns by (yAngle, −dx × dt × 8, 0) about the world axes.
    auto* rotater = Engine::FindObjectOfType<ImageRotater>();
    ASSERT_NE(rotater, nullptr);
    lobby->HandleNpc(false);
    car.SetLocalEulerAngles({0, 0, 0});
    rotater->Rotate(30);
    EXPECT_NEAR(rotater->xAngle, 30 * Time::deltaTime() * 8, 1e-4);
    EXPECT_NEAR(car.eulerAngles().y, 360 - rotater->xAngle, 1e-3);
}

// The guide panel alone, on its skeleton stand-in.
class GuideTest : public MainLobbyTest {
protected:
    void SetUp() override {
        MainLobbyTest::SetUp();
        Enter();
        GameObject* go = Pools::Spawn("CommonUI", "NpcGuidePanel", &lobby->_tRootNpc->transform());
        ASSERT_NE(go, nullptr);
        guide = go->GetComponent<NpcGuidePanel>();
        ASSERT_TRUE(Localization::LoadTableText(
            "English", R"({"Tip/MainLobby_1": "first", "Tip/MainLobby_2": "second", "Tip/Race_Win_1": "win",
                          "Tip/Race_WinResult_1": "+{0} lp", "Tip/Race_Defeat_1": "lost"})"));
    }
    Vector2 Character() { return guide->_rtCharacter->rectTransform()->anchoredPosition; }
    std::string BoxText() { return guide->_textMessageBox ? guide->_textMessageBox->_text->text : ""; }
    bool BoxShown() { return guide->_messageBox && guide->_messageBox->activeSelf(); }
    std::string Animation() { return guide->spineAnimation->skeletonAnimation->animationName(); }
    NpcGuidePanel* guide = nullptr;
};

TEST_F(GuideTest, InsideTheTutorialItOnlySlidesIn) {
    PF_PlayerData::PlayerData.tutorial = 10;
    guide->DoShow(NpcGuidePanel::ContentsType::Lobby, NpcGuidePanel::AniType::Normal, std::nullopt, true);
    EXPECT_EQ(Character(), (Vector2{-600, -270}));
    Wait(0.3);
    EXPECT_FLOAT_EQ(Character().x, 230);
    Wait(1.5);
    EXPECT_FALSE(BoxShown());
    EXPECT_EQ(Animation(), "");
    EXPECT_FALSE(guide->IsRotating());
}

TEST_F(GuideTest, LobbyTipsRotateEveryTenSeconds) {
    Random::Seed(7);
    guide->DoShow(NpcGuidePanel::ContentsType::Lobby, NpcGuidePanel::AniType::Normal, std::nullopt, true);
    guide->DoShow(NpcGuidePanel::ContentsType::Lobby, NpcGuidePanel::AniType::Normal, std::nullopt, true);
    EXPECT_EQ(Animation(), "Normal");
    EXPECT_TRUE(guide->spineAnimation->skeletonAnimation->loop());
    ASSERT_EQ(guide->_gameTipList.size(), 2u); // "MainLobby", not "Lobby"
    Wait(0.95);
    EXPECT_FALSE(BoxShown());
    Wait(0.1);
    EXPECT_TRUE(BoxShown());
    EXPECT_TRUE(BoxText() == "first" || BoxText() == "second");
    std::set<std::string> seen;
    for (int i = 0; i < 12; ++i) {
        Wait(10);
        seen.insert(BoxText());
    }
    EXPECT_EQ(seen.size(), 2u);

    // A reuse after deactivation keeps no old rotation; the garage tips survive a switch.
    guide->gameObject()->SetActive(false);
    EXPECT_FALSE(guide->IsRotating());
    guide->HideMessageBox();
    guide->gameObject()->SetActive(true);
    guide->DoShow(NpcGuidePanel::ContentsType::Garage, NpcGuidePanel::AniType::Normal, std::nullopt, false);
    guide->DoShow(NpcGuidePanel::ContentsType::Lobby, NpcGuidePanel::AniType::Normal, std::nullopt, false);
    ASSERT_EQ(guide->_gameTipList.size(), 1u);
    EXPECT_EQ(guide->_gameTipList[0].alias, "Tip/Garage_1");
}

TEST_F(GuideTest, ResultComments) {
    using Ani = NpcGuidePanel::AniType;
    // Sad: the first "Defeat" tip after 0.3 s.
    guide->DoShow(NpcGuidePanel::ContentsType::Race, Ani::Sad, NpcGuidePanel::PopupData{0.3f, 0}, true);
    EXPECT_EQ(Animation(), "Sad");
    Wait(0.25);
    EXPECT_FALSE(BoxShown());
    Wait(0.1);
    EXPECT_EQ(BoxText(), "lost");
    guide->DoHide();

    // Happy: "Win" is found first in "Race_WinResult_1", which stands before "Race_Win_1".
    guide->DoShow(NpcGuidePanel::ContentsType::Race, Ani::Happy, NpcGuidePanel::PopupData{0.3f, 0}, true);
    Wait(0.35);
    EXPECT_EQ(BoxText(), "+{0} lp");
    guide->DoHide();

    // Normal: nothing.
    guide->DoShow(NpcGuidePanel::ContentsType::Race, Ani::Normal, std::nullopt, false);
    Wait(0.5);
    EXPECT_FALSE(BoxShown());

    // Win with 25 lp: from (530, −1300) up to −270 in 0.2 s; at 1.8 s the box hides and x goes
    // to 230 in 0.5 s; the callback one frame later.
    int called = 0;
    guide->DoShow(NpcGuidePanel::ContentsType::Race, Ani::Win, NpcGuidePanel::PopupData{0.3f, 25}, false,
                  [&] { ++called; });
    EXPECT_EQ(Character(), (Vector2{530, -1300}));
    EXPECT_EQ(Animation(), "Win");
    Engine::StepFrames(12); // 0.2 s at 60 frames a second
    EXPECT_FLOAT_EQ(Character().y, -270);
    Engine::StepFrames(9);
    EXPECT_EQ(BoxText(), "+25 lp");
    EXPECT_TRUE(BoxShown());
    Engine::StepFrames(86);
    EXPECT_TRUE(BoxShown());
    Engine::StepFrame(); // 1.8 s
    EXPECT_FALSE(BoxShown());
    EXPECT_EQ(called, 0);
    Engine::StepFrame();
    EXPECT_EQ(called, 1);
    Wait(0.5);
    EXPECT_FLOAT_EQ(Character().x, 230);
}

TEST_F(MainLobbyTest, LicenceOpensTheLessonRowThenTheDriverLicence) {
    Enter();
    LobbyChannel::RaiseGameplayEvent(Types::OpenLicense);
    Engine::StepFrames(3);
    ASSERT_TRUE(IsOpen("TutoriaNpcType1Popup"));
    auto* lesson = manager->GetDialog("TutoriaNpcType1Popup")->GetComponent<StandIn>();
    EXPECT_EQ(std::any_cast<std::string>(lesson->data), "Create_Driver1");
    EXPECT_FALSE(IsOpen("DriverLicensePopup"));
    manager->DoHideMe("TutoriaNpcType1Popup");
    Engine::StepFrames(6);
    EXPECT_TRUE(IsOpen("DriverLicensePopup"));
    EXPECT_EQ(Stack().size(), 1u);
}

} // namespace
