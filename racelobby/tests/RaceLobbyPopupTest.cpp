// The race lobby page against the real service: the tabs by the player's state, the menu's
// slide, the ranked start and the restart with its refund, the daily tier reward, the story and
// rally lists.
#include <optional>

#include "RaceLobbyFixture.h"
#include "app/store/TicketController.h"
#include "backend/player/TutorialControllerEx.h"
#include "platform/l10n/Localization.h"

using namespace drift;
using Types = PF_GamePlay::GameplayEventTypes;

namespace {

// Opens the race lobby page through the dialog manager and plays it as a player would, against a
// local service whose balances and sent calls can be read back. A test sets the player's state
// first (tutorial step, offline flag, tickets, leaderboard, restart flag), since the page picks
// its tab and its search when it opens. It then calls click handlers or raises gameplay events,
// steps frames for animations and uses `Settle` for service calls. Two subscriptions record the
// events sent to the race lobby and the main lobby. Much of this state is static, so it is reset
// between rounds and in `TearDown`.
class RaceLobbyPopupTest : public RaceLobbyWorldFixture {
protected:
    // The base set-up runs first because it creates the tables and the service. With the board and
    // the rival entry emptied, a test gets the placeholder rival unless it adds one.
    void SetUp() override {
        RaceLobbyWorldFixture::SetUp();
        PF_GameData::LeaderBoard().clear();
        PF_GameData::SetCompetitorInfo("");
        raceLobby = RaceLobbyChannel::OnGameplayEvent.Subscribe([this](Types t, const std::string&) { lobbyEvents.push_back(t); });
        mainLobby = LobbyChannel::OnGameplayEvent.Subscribe([this](Types t, const std::string&) { mainEvents.push_back(t); });
    }
    // The handlers write to members of this object, so they are dropped before the base is taken
    // down. The offline flag is static and would otherwise carry over into the next test.
    void TearDown() override {
        raceLobby.Reset();
        mainLobby.Reset();
        PF_PlayerData::isOffLineMode = false;
        RaceLobbyWorldFixture::TearDown();
    }
    static Vector2 Pos(const Ref<GameObject>& go) { return go->rectTransform()->anchoredPosition; }
    static bool Interactable(const Ref<Button>& b) { return b->interactable(); }
    // Sets the balance on the service and in the local copy together, so that a check on the
    // client and the spending on the service see the same numbers.
    void Tickets(int tk, int gt) {
        service.Admin().SetCurrency(PF_PlayerData::PlayerId, "TK", tk);
        service.Admin().SetCurrency(PF_PlayerData::PlayerId, "GT", gt);
        PF_PlayerData::VirtualCurrency["TK"] = tk;
        PF_PlayerData::VirtualCurrency["GT"] = gt;
    }
    std::vector<Types> lobbyEvents, mainEvents;
    Subscription raceLobby, mainLobby;
};

TEST_F(RaceLobbyPopupTest, TheTabsFollowThePlayersState) {
    // In the tutorial: the story tab alone, no slide-in.
    PF_PlayerData::PlayerData.tutorial = 1;
    RaceLobbyPopup* popup = Open();
    ASSERT_TRUE(popup);
    RaceLobbyMenu& menu = *popup->_raceLobbyMenu;
    EXPECT_TRUE(menu._toggleStory->isOn());
    EXPECT_TRUE(menu._toggleStory->enable());
    for (auto* tab : {&menu._toggleRace, &menu._toggleGrandprix, &menu._toggleBoost, &menu._toggleRally})
        EXPECT_FALSE((*tab)->enable());
    EXPECT_FALSE(menu._goRallyMode->activeSelf());
    Step(30);
    // Half a second is enough for the slide-in that the online case waits for below, so -500 here
    // means the menu never started to move.
    EXPECT_EQ(Pos(popup->_rtMainMenu).x, -500);
    manager->CloseAllPopUp();
    Step(10);

    // Offline: the rally tab with one cell per track, no tier badge.
    PF_PlayerData::PlayerData.tutorial = 1000;
    PF_PlayerData::isOffLineMode = true;
    popup = Open();
    EXPECT_TRUE(popup->_raceLobbyMenu->_toggleRally->isOn());
    EXPECT_FALSE(popup->_raceLobbyMenu->_goRaceMode->activeSelf());
    ASSERT_TRUE(popup->_raceLobbyRaceList);
    EXPECT_EQ(popup->_raceLobbyRaceList->_numOfCell, 7);
    EXPECT_TRUE(popup->_rootSubMenuRally->activeSelf());
    // The badge is tested as a reference, not by an active flag: false means there is no badge
    // object.
    EXPECT_FALSE(popup->_raceLobyRace->_rtButtonTierNotice);
    manager->CloseAllPopUp();
    Step(10);

    // Online: the race tab, grand prix and boost off; the menu slides in.
    PF_PlayerData::isOffLineMode = false;
    popup = Open();
    EXPECT_TRUE(popup->_raceLobbyMenu->_toggleRace->isOn());
    EXPECT_FALSE(popup->_raceLobbyMenu->_toggleGrandprix->enable());
    EXPECT_FALSE(popup->_raceLobbyMenu->_toggleBoost->enable());
    EXPECT_TRUE(popup->_rootSubMenuRace->activeSelf());
    EXPECT_FALSE(popup->_rootSubMenuRally->activeSelf());
    Step(30);
    EXPECT_NEAR(Pos(popup->_rtMainMenu).x, 0, 1e-3);
    EXPECT_NEAR(Pos(popup->_rtBottomRaceButtons).y, -380, 1e-3);
    // HideRaceLobbyMainMenu slides both back out in 0.2 s.
    RaceLobbyPopup::RaiseGameplayEvent(Types::HideRaceLobbyMainMenu);
    // 0.2 s is 12 frames; the thirteenth lets the slides reach their end values.
    Step(13);
    EXPECT_NEAR(Pos(popup->_rtMainMenu).x, -500, 1e-3);
    EXPECT_NEAR(Pos(popup->_rtBottomRaceButtons).y, -600, 1e-3);

    // A reopened pooled page initialises its race tab again.
    popup->_raceLobyRace->_raceworld->_isRecordingDataDone = true;
    manager->CloseAllPopUp();
    Step(10);
    popup = Open();
    EXPECT_FALSE(popup->_raceLobyRace->_raceworld->_isRecordingDataDone);
}

TEST_F(RaceLobbyPopupTest, TheRankedStartChecksTheGuardAndTheTicketThenSearchesAndSpends) {
    RaceLobbyPopup* popup = Open();
    RaceLobbyRace& race = *popup->_raceLobyRace;
    // The guard refuses: nothing.
    PF_PlayerData::loginTrackerState = PF_PlayerData::LoginTrackerState::Invalid;
    race.OnClickGoRace();
    EXPECT_TRUE(Interactable(race._buttonRace));
    // The guard must act before the menu is told to hide, so a refused tap leaves no event behind.
    EXPECT_TRUE(lobbyEvents.empty());
    PF_PlayerData::loginTrackerState = PF_PlayerData::LoginTrackerState::Valid;

    // No ticket: the notice and the ticket shop, the buttons stay on.
    Tickets(0, 0);
    race.OnClickGoRace();
    Step(5);
    EXPECT_TRUE(IsOpen("TicketShopPopup"));
    EXPECT_TRUE(IsOpen(InstanceToastPopup::DialogName));
    EXPECT_TRUE(Interactable(race._buttonRace));
    // Both dialogs are closed again so that they don't lie over the rounds that follow.
    manager->DoHideMe("TicketShopPopup");
    manager->DoHideMe(InstanceToastPopup::DialogName);
    Step(10);

    // A ticket of each kind in turn: "TK" first, "GT" at "TK" 0.
    for (auto [tk, gt, spent] : {std::tuple{1, 1, "TK"}, std::tuple{0, 1, "GT"}}) {
        Tickets(tk, gt);
        lobbyEvents.clear();
        // The round before left the buttons off, so the tab is initialised again before the next
        // tap.
        race.Init();
        race.OnClickGoRace();
        // Comparing the whole list also proves that the event was sent just once.
        EXPECT_EQ(lobbyEvents, std::vector<Types>{Types::HideRaceLobbyMainMenu});
        EXPECT_FALSE(Interactable(race._buttonRace));
        EXPECT_FALSE(Interactable(race._buttonTier));
        const size_t from = CallCount();
        // The race starts on tick 75, which is frame 450. 449 frames stop right before it, and the
        // single step below crosses it, so the ticket goes at the start of the race and not at the
        // tap.
        Step(449);
        for (const std::string& s : Sent(from)) EXPECT_NE(s, "SubtractUserVirtualCurrency") << "nothing spent before tick 75";
        Step(1);
        ASSERT_TRUE(Settle());
        // This asks the service and not the local copy, so the spending has really arrived there.
        EXPECT_EQ(ServiceBalance(spent), 0) << spent;
        EXPECT_EQ(TicketController::LastSpentCode(), spent);
        EXPECT_EQ(PF_GamePlay::RaceType, UB_RACE_TYPE::Tournament);
        EXPECT_EQ(PF_GamePlay::RecordingDataCompetitor()->displayName, "Rival");
        // The start left these static values set; they go back so that the next round does not
        // begin as if in a race.
        PF_GamePlay::isRaceTime = false;
        PF_GamePlay::RaceType = UB_RACE_TYPE::None;
    }
}

TEST_F(RaceLobbyPopupTest, ARestartSearchesWithoutATicketAndAFailedOneGivesTheSpentTicketBack) {
    // No rival entry: the recording is ready before the tab's initialisation, and the race starts.
    Tickets(2, 0);
    PF_GamePlay::isRestart = true;
    RaceLobbyPopup* popup = Open();
    EXPECT_EQ(Pos(popup->_rtMainMenu).x, -500);
    EXPECT_FALSE(Interactable(popup->_raceLobyRace->_buttonRace)) << "off during the search";
    // `Open` has already run 10 frames, so this makes 470, past the start at frame 450.
    Step(460);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(PF_GamePlay::RaceType, UB_RACE_TYPE::Tournament);
    EXPECT_EQ(ServiceBalance("TK"), 2) << "a restart spends nothing";
    EXPECT_EQ(Pos(popup->_rtMainMenu).x, -500) << "the menu stayed hidden";
    manager->CloseAllPopUp();
    Step(10);

    // The rival's recording never comes: the restart flag cleared, the spent "GT" back, the lobby
    // told, and 0.5 s later the notice.
    PF_GamePlay::RaceType = UB_RACE_TYPE::None;
    Tickets(0, 1);
    std::optional<bool> spent;
    // Spends for real instead of just setting the balance to 0. With "TK" at 0 the ticket taken is
    // "GT", and the refund below has to return that same currency.
    TicketController::UseTicket([&](bool ok) { spent = ok; });
    ASSERT_TRUE(StepUntil([&] { return spent.has_value(); }));
    ASSERT_EQ(ServiceBalance("GT"), 0);
    const std::string rival = OtherPlayer("restart-rival");
    PF_GameData::LeaderBoard() = {BoardEntry(PF_PlayerData::PlayerId, "Me", 0), BoardEntry(rival, "Ann#US", 1)};
    PF_GameData::SetCompetitorInfo(rival);
    // The rival is a real player of the service, so the recording has to come from this request;
    // its failure keeps the search waiting to the end. It is set up last, after the login and the
    // ticket have gone through.
    Fake().Fail("GetUserData", BackendErrorCode::ServiceUnavailable, "down", 503);
    PF_GamePlay::isRestart = true;
    popup = Open();
    // The 10 frames are those that `Open` ran. The search is then at the edge of tick 120 and
    // nothing may have been given up yet.
    Step(120 * 6 - 10);
    EXPECT_TRUE(PF_GamePlay::isRestart) << "the search runs to its last tick";
    // The failure action follows the last tick by 30 frames, so 40 reach it.
    Step(40);
    EXPECT_FALSE(PF_GamePlay::isRestart);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(ServiceBalance("GT"), 1);
    EXPECT_EQ(ServiceBalance("TK"), 0);
    EXPECT_EQ(std::count(mainEvents.begin(), mainEvents.end(), Types::UpdateLobbyLeaderBoard), 1);
    EXPECT_NE(PF_GamePlay::RaceType, UB_RACE_TYPE::Tournament);
    // The notice waits another 0.5 s, 30 frames, after the failure action.
    Step(35);
    EXPECT_TRUE(IsOpen(ToastPopup::DialogName));
}

TEST_F(RaceLobbyPopupTest, TheTierRewardComesOnceADayAndOnlyAfterTheAdd) {
    // Two neighbouring tiers: bronze covers 0 to 299 and pays gems, silver covers 300 to 799 and
    // has a car as its reward.
    data_LeagueTierInfo bronze;
    bronze.id = 1;
    bronze.minValue = 0;
    bronze.maxValue = 299;
    bronze.rewardType = data_ItemType::Type::Gem;
    bronze.rewardAmount = 300; // the largest shipped reward
    data_LeagueTierInfo silver = bronze;
    silver.id = 2;
    silver.minValue = 300;
    silver.maxValue = 799;
    silver.rewardType = data_ItemType::Type::Car;
    table.leagueTierInfoList = {bronze, silver};
    // Days of the year start at 1, so 0 differs from any day and the reward counts as unclaimed.
    PF_PlayerData::PlayerData.attendationData.lastTierAttendDay = 0;
    const int today = GameController::ServerDateTime().dayOfYear;

    // No own entry: nothing.
    RaceLobbyPopup* popup = Open();
    RaceLobbyRace& race = *popup->_raceLobyRace;
    EXPECT_TRUE(race._rtButtonTierNotice) << "the badge while the day differs";
    race.DoRewardReceive();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(PF_PlayerData::PlayerData.attendationData.lastTierAttendDay, 0);

    // A refused add stores nothing.
    PF_GameData::LeaderBoard() = {BoardEntry(PF_PlayerData::PlayerId, "Me", 0, -20)};
    PF_GameData::myPosition = 0;
    const int before = ServiceBalance("GM");
    // The failure is used up by the next add: the claim after it goes through without a reset.
    Fake().Fail("AddUserVirtualCurrency", BackendErrorCode::InvalidParams, "refused");
    race.DoRewardReceive();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(PF_PlayerData::PlayerData.attendationData.lastTierAttendDay, 0);
    EXPECT_EQ(ServiceBalance("GM"), before);
    // The in-flight mark has to be lifted on failure too, or the player could not claim again.
    EXPECT_FALSE(race.RewardInFlight()) << "a refused claim may be tried again";

    // Two taps while the claim is in flight: one add, then the day, the toast, no badge.
    const size_t from = CallCount();
    race.OnClickTierPopup();
    // The second tap comes before the service has answered, when the day is not stored yet. Only
    // the in-flight mark can stop it from sending a second add.
    race.OnClickTierPopup();
    ASSERT_TRUE(Settle());
    Step(5);
    std::vector<std::string> adds;
    for (const std::string& s : Sent(from))
        if (s.starts_with("AddUserVirtualCurrency")) adds.push_back(s);
    EXPECT_EQ(adds, std::vector<std::string>{"AddUserVirtualCurrency GM 300"});
    EXPECT_EQ(ServiceBalance("GM"), before + 300);
    EXPECT_EQ(PF_PlayerData::PlayerData.attendationData.lastTierAttendDay, today);
    EXPECT_TRUE(IsOpen(InstanceToastPopup::DialogName));
    EXPECT_FALSE(race._rtButtonTierNotice);
    race.OnClickTierPopup();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(ServiceBalance("GM"), before + 300) << "once a day";

    // The next day the badge is back; a Car tier stores the day and grants nothing.
    BackendClockAt(2024, 1, 11, 12);
    race.UpdateTierButtonNotice();
    EXPECT_TRUE(race._rtButtonTierNotice);
    // 400 lies between 300 and 799, which picks the silver tier.
    PF_GameData::LeaderBoard() = {BoardEntry(PF_PlayerData::PlayerId, "Me", 0, 400)};
    const size_t calls = CallCount();
    race.DoRewardReceive();
    // Checked before `Settle`: without an add to wait for, the day is stored within the call
    // itself.
    EXPECT_EQ(PF_PlayerData::PlayerData.attendationData.lastTierAttendDay, today + 1);
    ASSERT_TRUE(Settle());
    for (const std::string& s : Sent(calls)) EXPECT_FALSE(s.starts_with("AddUserVirtualCurrency")) << s;
    EXPECT_FALSE(race._rtButtonTierNotice);
}

TEST_F(RaceLobbyPopupTest, TheStoryRaceStartsFromTheLessonAndTheTapOverlay) {
    struct Map {
        int step, sub, expected;
    } maps[] = {{1, 1, 2}, {2, 9, 10}, {3, 13, 13}, {4, 16, 18}, {7, 27, 27}, {5, 19, 19}, {6, 21, 21}, {8, 3, 3}};
    // Steps 1, 2 and 4 move the sub-step on, for example 1 to 2, 9 to 10 and 16 to 18, a jump of
    // two. The other steps in the table give back the value they were given.
    for (const Map& m : maps) EXPECT_EQ(RaceLobbyPopup::StorySubStep(m.step, m.sub), m.expected) << m.step;

    data_Tutorial lesson;
    lesson.key = "RaceLobby_1_1_WaitStart";
    lesson.prefab = "TutoriaNpcType1Popup";
    lesson.trackName = table.trackInfoList[1].trackName;
    table.tutorialInfoList = {lesson};
    // The lesson goes into both tables, the fixture's and the application's, since they are
    // separate copies.
    DataTable::Instance()->data.tutorialInfoList = table.tutorialInfoList;
    PF_PlayerData::PlayerData.tutorial = 1;
    // Step 1 with sub-step 1 is the first row of the table above, so the start at the end must
    // store 2.
    PF_PlayerData::PlayerData.tutorialSub(1);
    RaceLobbyPopup* popup = Open();
    RaceLobbyPopup::RaiseGameplayEvent(Types::Tutorial_ReadyRace_1);
    Step(5);
    ASSERT_TRUE(popup->_raceLobbyTutorialStoryList);
    RaceLobbyTutorialStoryList& list = *popup->_raceLobbyTutorialStoryList;
    EXPECT_EQ(list._numOfCell, 5);
    EXPECT_EQ(list.jumpIndex, 0);
    EXPECT_TRUE(popup->_rootSubMenuStory->activeSelf());
    // The entry is the dialog's name and the lesson key it was given. As the list holds nothing
    // else, the tap overlay has not opened yet; it has to wait until the lesson is closed.
    EXPECT_EQ(StandInDialog::opened, std::vector<std::string>{"TutoriaNpcType1Popup:RaceLobby_1_1_WaitStart"});
    manager->DoHideMe("TutoriaNpcType1Popup");
    Step(10);
    EXPECT_TRUE(IsOpen("TutorialTouchPopup"));

    // The cells: the current story in colour with the hand, every cell on the first track.
    std::vector<RaceLobbyTutorialStoryListItem*> cells;
    Transform& content = list._content->transform();
    for (int i = 0; i < content.childCount(); ++i)
        cells.push_back(content.GetChild(i)->gameObject()->GetComponent<RaceLobbyTutorialStoryListItem>());
    // An ASSERT, since the checks below index the cells up to 4.
    ASSERT_EQ(cells.size(), 5u);
    EXPECT_TRUE(cells[0]->_goHandEffect->activeSelf());
    EXPECT_EQ(cells[0]->_textRacing->color, RaceLobbyTutorialStoryListItem::CurrentColor);
    EXPECT_FALSE(cells[1]->_goHandEffect->activeSelf());
    EXPECT_EQ(cells[4]->_textContents->text, Localization::Translate("Tutorial/str_2TrackRacingBattle"));
    // Steps beyond the five cells must still point at the last one, index 4, rather than past the
    // end of the list.
    for (int step : {5, 6, 8}) {
        PF_PlayerData::PlayerData.tutorial = step;
        list.Build();
        EXPECT_EQ(list.jumpIndex, 4) << step;
    }
    // Goes back to the step of the running story, because the start below works out its sub-step
    // from it.
    PF_PlayerData::PlayerData.tutorial = 1;

    // The overlay's action: the sub-step of the story race, the page closed.
    RaceLobbyPopup::OnTutorialRaceStart();
    EXPECT_EQ(PF_PlayerData::PlayerData.tutorialSub(), 2);
    Step(10);
    EXPECT_FALSE(IsOpen(RaceLobbyPopup::DialogName));
}

TEST_F(RaceLobbyPopupTest, AReadyRaceWithoutALessonOpensTheOverlayAtOnceAndRallyCellsGuardTheirTrack) {
    PF_PlayerData::PlayerData.tutorial = 2;
    PF_PlayerData::PlayerData.tutorialSub(9);
    // Empties both copies of the lesson table, so no lesson can be found for this step.
    table.tutorialInfoList.clear();
    DataTable::Instance()->data.tutorialInfoList.clear();
    RaceLobbyPopup* popup = Open();
    RaceLobbyPopup::RaiseGameplayEvent(Types::Tutorial_ReadyRace_2);
    Step(5);
    EXPECT_TRUE(IsOpen("TutorialTouchPopup"));
    // Exactly one dialog was opened and it is the overlay, so no lesson came before it.
    EXPECT_TRUE(StandInDialog::opened.size() == 1 && StandInDialog::opened[0].starts_with("TutorialTouchPopup"));
    manager->CloseAllPopUp();
    Step(10);

    PF_PlayerData::PlayerData.tutorial = 1000;
    popup = Open();
    // Past the tutorial and online the page opens on the race tab, so the rally list has to be
    // chosen by a tap.
    popup->OnClickRally();
    RaceLobbyRaceList& list = *popup->_raceLobbyRaceList;
    ASSERT_EQ(list._numOfCell, 7);
    RaceLobbyExRaceListItem* cell = list.GetCellView(3);
    EXPECT_EQ(cell->_trackKey, 3);
    EXPECT_EQ(cell->_textLength->text, Localization::TranslateFormat("str_Km", 1.5f));
    // The minimap is the road baked from the track file, not placeholder art.
    const auto& minimap = cell->_imageMinimap->sprite;
    ASSERT_TRUE(minimap);
    // The name follows from the fixture's tables: index 3 gives the track "ScKVD_041", its board
    // key adds "LB_" and the minimap name adds "MiniMap_" in front.
    EXPECT_EQ(minimap->name(), "MiniMap_LB_ScKVD_041");
    EXPECT_FALSE(minimap->isPlaceholder());
    const std::vector<uint8_t>& px = minimap->Pixels();
    size_t inked = 0;
    // A pixel has four bytes with alpha as the fourth, so the loop starts at 3 and counts the
    // pixels that are not fully transparent.
    for (size_t a = 3; a < px.size(); a += 4) inked += px[a] > 0;
    EXPECT_GT(inked, 500u) << "the road is drawn";
    // `px.size() / 4` is the number of pixels, so the drawn part must stay under half of the
    // picture.
    EXPECT_LT(inked, px.size() / 4 / 2) << "and is a line, not a filled square";
    // A cell of a track the table lacks stays empty and does nothing.
    RaceLobbyExRaceListItem* orphan = RaceLobbyTemplates::BuildRallyCell(list._content->transform(), 9, 920);
    orphan->UpdateData(9);
    EXPECT_FALSE(orphan->_canRacing);
    // The page must still be open afterwards: a cell without a track may not start a race.
    // Practice answers with a toast instead.
    orphan->OnClickGoRacing();
    Step(10);
    EXPECT_TRUE(IsOpen(RaceLobbyPopup::DialogName));
    orphan->OnClickGoPractice();
    Step(3);
    EXPECT_TRUE(IsOpen(InstanceToastPopup::DialogName));
    // The same tap on a cell with a track does close the page, which shows that the orphan was
    // stopped by its missing track and not by the handler.
    cell->OnClickGoRacing();
    Step(10);
    EXPECT_FALSE(IsOpen(RaceLobbyPopup::DialogName));
}

} // namespace
