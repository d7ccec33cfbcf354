// The race result dialog against the real service: the rows and the win, the reward call and
// its audit events, the gold and league-point texts, the skip and the buttons.
#include "app/tests/ProgressFixture.h"

#include <climits>
#include <cmath>

#include "app/popup/InstanceToastPopup.h"
#include "app/popup/RewardPopup.h"
#include "app/store/PF_GameData.h"
#include "app/store/TicketController.h"
#include "app/util/KelConstants.h"
#include "backend/data/QV_Data.h"
#include "race/flow/RaceResultPopup.h"
#include "racehud/RaceHudTemplates.h"
#include "platform/pool/Pools.h"

using namespace drift;

namespace {

// The record is computed from the same seconds as totalTime, so the time and its leaderboard value
// can't disagree within a test.
std::shared_ptr<RecordingData> Rec(float seconds, const std::string& name) {
    auto r = std::make_shared<RecordingData>();
    r->totalTime = seconds;
    r->record = KelConstants::GetLeaderBoardValue(seconds);
    r->displayName = name;
    r->carId = "car_001";
    return r;
}

// Each test shows the dialog through the dialog manager and reads its fields directly. Track 1,
// the flag KR and the Tournament type are set afresh before every test, so a test that needs
// something else sets it before Show.
class ResultDialogTest : public ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        RaceHudTemplates::Register();
        RewardPopup::RegisterTemplates();
        InstanceToastPopup::RegisterTemplate();
        // A bare dialog is enough for the ticket shop, because the tests only ask whether it is
        // open.
        DialogRegistry::Register("TicketShopPopup", [](GameObject& root) {
            root.AddComponent<KelDialog>()->SetDialogType(KelDialog::Type::Popup);
        });
        // The clock is optional so that it is created here, after the base set-up and the
        // registrations, and not together with the fixture.
        realClock.emplace();
        PF_GamePlay::selectedTrackKey = 1;
        PF_PlayerData::Nationflag = "KR";
        PF_GamePlay::RaceType = UB_RACE_TYPE::Tournament;
    }
    // Frames of 1/60 s, real time included.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            // The clock moves before the step, so each frame already sees its new real time. Sixty
            // frames make one second, and six make 0.1 s.
            realClock->Advance(1.0 / 60.0);
            Engine::StepFrame();
        }
    }
    // Stores both runs before the dialog opens, because PopupData carries only the distance, the
    // report and the callbacks. A null rival or mine stands for a missing run. The result is null
    // if the dialog did not become active.
    RaceResultPopup* Show(std::shared_ptr<RecordingData> rival, std::shared_ptr<RecordingData> mine, int distance = 0) {
        PF_GamePlay::UpdateRecordingDataCompetitor(rival);
        PF_GamePlay::UpdateRecordingDataExplore(1, rival);
        PF_GamePlay::UpdateRecordingDataMine(1, mine);
        RacingReport report;
        // This is true for every show, also in the cases that expect a defeat, so those cases
        // prove that the win is not simply copied from the report.
        report.isWinner = true;
        manager->DoShow(RaceResultPopup::DialogName,
                        RaceResultPopup::PopupData(distance, report, [this] { ++reports; }, [this] { ++closes; }), false);
        // This step leaves the real clock where it is, so waits in real time start counting with
        // the first Frames call.
        Engine::StepFrame();
        return Popup();
    }
    // A dialog that exists but is inactive also counts as closed, so the result can be compared
    // with null to test for closing.
    RaceResultPopup* Popup() const {
        GameObject* go = manager->GetDialog(RaceResultPopup::DialogName);
        auto* p = go ? go->GetComponent<RaceResultPopup>() : nullptr;
        return p && p->gameObject()->activeInHierarchy() ? p : nullptr;
    }
    bool IsOpen(const std::string& name) const {
        GameObject* go = manager->GetDialog(name);
        return go && go->activeInHierarchy();
    }
    // Keeps the order in which the fixture returns the requests. A body without an EventName gives
    // an empty string, not an error.
    std::vector<std::string> Events() const {
        std::vector<std::string> out;
        for (const Json& body : Sent("WritePlayerEvent")) out.push_back(body.value("EventName", ""));
        return out;
    }
    // Flattens a row to rank, name, record and flag, such as "1 Bob 83.45s DF", or to "-" when the
    // row is switched off. The index is not checked, so it must be one the dialog's list has.
    static std::string Row(RaceResultPopup* p, int i) {
        RaceResultPopupItem* cell = p->_resultItemList[i].Get();
        if (!cell->gameObject()->activeSelf()) return "-";
        return cell->textRank->text + " " + cell->textName->text + " " + cell->textRecord->text + " " + cell->_shownFlag;
    }
    std::optional<FakeClock> realClock;
    // The actions given to PopupData raise these, which lets a test tell that an action ran apart
    // from the dialog closing.
    int reports = 0, closes = 0;
};

} // namespace

TEST_F(ResultDialogTest, RowsAndTheWinShownByTheDialog) {
    PF_PlayerData::isOffLineMode = true; // no reward call here
    // With no leaderboard entry for the rival, its row falls back to the flag DF, which the
    // expected rows rely on.
    PF_GameData::totalLeaderboard.clear();
    struct Case {
        const char* what;
        UB_RACE_TYPE type;
        float rival, mine; // 0: none
        // A tie at 83.45 is a win even though Bob is listed first. Without an own run the race is
        // lost, also when there is no opponent.
        bool win;
        std::vector<std::string> rows;
        bool oneMore;
    } cases[] = {
        {"equal times", UB_RACE_TYPE::Tournament, 83.45f, 83.45f, true, {"1 Bob 83.45s DF", "2 Me 83.45s KR"}, true},
        {"faster rival", UB_RACE_TYPE::Tournament, 80.0f, 83.45f, false, {"1 Bob 80.00s DF", "2 Me 83.45s KR"}, true},
        {"no opponent", UB_RACE_TYPE::Tournament, 0, 83.45f, true, {"1 Me 83.45s KR", "-"}, true},
        {"no own run", UB_RACE_TYPE::Tournament, 80.0f, 0, false, {"1 Bob 80.00s DF", "-"}, true},
        {"no own run, no opponent", UB_RACE_TYPE::Tournament, 0, 0, false, {"-", "-"}, true},
        {"rally", UB_RACE_TYPE::Rally, 90.0f, 83.45f, true, {"1 Me 83.45s KR", "2 Bob 90.00s KR"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PF_GamePlay::RaceType = c.type;
        // A zero time becomes a null recording, not a run of zero seconds.
        RaceResultPopup* p = Show(c.rival > 0 ? Rec(c.rival, "Bob") : nullptr, c.mine > 0 ? Rec(c.mine, "Me") : nullptr);
        ASSERT_NE(p, nullptr);
        // One second lets the rows flip in before they are read. The gold text needs the further
        // two seconds below.
        Frames(60);
        EXPECT_EQ(p->_isWin, c.win);
        EXPECT_EQ(PF_GamePlay::isWin, c.win);
        EXPECT_EQ(Row(p, 0), c.rows[0]);
        EXPECT_EQ(Row(p, 1), c.rows[1]);
        // There are at most two runs, so the third row must stay off in every case.
        EXPECT_EQ(Row(p, 2), "-");
        EXPECT_EQ(p->_goOneMore->activeSelf(), c.oneMore);
        Frames(120);
        EXPECT_EQ(p->_textGoldReward->text, "+ 0"); // offline and rally pay nothing
        // The next case must open a closed dialog, so the hide gets a few frames to finish.
        manager->DoHideMe(RaceResultPopup::DialogName, true);
        Frames(5);
    }
    EXPECT_TRUE(SentFunction("GrantRaceFinishReward").empty());
    // Searching backwards from position 0 can match only at the start, so this tests for the
    // prefix. npos means that the event is not a race result.
    for (const std::string& e : Events()) EXPECT_EQ(e.rfind("Result_Race", 0), std::string::npos) << e;
}

TEST_F(ResultDialogTest, TheRivalsFlagComesFromItsLeaderboardName) {
    PF_PlayerData::isOffLineMode = true;
    PF_GameData::Entry rival;
    rival.DisplayName = "Bob#FR";
    rival.PlayFabId = "rival-id";
    PF_GameData::totalLeaderboard = {rival};
    auto run = Rec(80, "Bob");
    // The id equals the entry's PlayFabId, which ties the run to "Bob#FR". The recording itself is
    // named just "Bob", so the FR in the row can only come from the entry.
    PF_GameData::SetCompetitorInfo("rival-id");
    RaceResultPopup* p = Show(run, Rec(83.45f, "Me"));
    Frames(60);
    ASSERT_TRUE(PF_GameData::GetCompetitorLBEntry());
    EXPECT_EQ(Row(p, 0), "1 Bob 80.00s FR");
}

TEST_F(ResultDialogTest, RowsFlipInWithOneFullTurnAboutTheHorizontalAxis) {
    PF_PlayerData::isOffLineMode = true;
    RaceResultPopup* p = Show(Rec(90, "Bob"), Rec(83.45f, "Me"));
    ASSERT_NE(p, nullptr);
    Transform& first = p->_resultItemList[0]->transform();
    // Steps one frame at a time, at most 60, so that the angle measured next is counted from the
    // frame in which the row appeared.
    for (int i = 0; i < 60 && !first.gameObject()->activeSelf(); ++i) Frames(1);
    ASSERT_TRUE(first.gameObject()->activeSelf());
    Frames(6);   // 0.1 s into the first half turn: a third of it
    // A half turn of 180 degrees in 0.3 s is 10 degrees a frame, so six frames give 60. The
    // tolerance of 12 allows for being one frame off.
    EXPECT_NEAR(first.localEulerAngles().x, 60, 12);
    EXPECT_LT(first.localScale().y, 1.0f);
    Frames(60);
    // Brings the angle into 0 to 360, so that a tiny negative rest also passes: -0.5 becomes
    // 359.5, which is above 359.
    const float x = std::fmod(first.localEulerAngles().x + 360.0f, 360.0f);
    EXPECT_TRUE(x < 1 || x > 359) << x;
    EXPECT_NEAR(first.localScale().y, 1.0f, 1e-4);
}

TEST_F(ResultDialogTest, TheGuideReactsAndARankedWinGoesOnOnlyWhenItsWinPresentationCallsBack) {
    struct Shown {
        int aniType;
        float messageTime;
        int leaguePoints;
        bool needStartAnim;
    };
    std::vector<Shown> shown;
    // Holds the callback of the Win presentation, so the test itself decides when that
    // presentation ends.
    std::function<void()> winDone;
    int hidden = 0;
    // The guide hooks are static and capture locals by reference. This object is declared after
    // those locals and so is destroyed first, clearing the hooks even when an ASSERT leaves the
    // test early.
    struct Uninstall {
        ~Uninstall() { RaceResultPopup::Guide() = {}; }
    } uninstall;
    // An empty panel will do, because the hooks below ignore the object they are given.
    Pools::Create("CommonUI")->AddItem("NpcGuidePanel", [](GameObject&) {}, true);
    RaceResultPopup::Guide().show = [&](GameObject&, int ani, float t, int lp, bool start, std::function<void()> then) {
        shown.push_back({ani, t, lp, start});
        // A call without a callback leaves the stored one alone.
        if (then) winDone = std::move(then);
    };
    RaceResultPopup::Guide().hide = [&](GameObject&) { ++hidden; };
    PF_PlayerData::isOffLineMode = true;
    PF_GamePlay::RaceResult_LP_Point = 30;
    // The skip button becoming interactable is taken as the sign that the result has started.
    auto started = [](RaceResultPopup* p) { return p->_buttonSkip->IsInteractable(); };

    // A ranked win: the Win presentation with this race's points, and nothing more until it ends.
    RaceResultPopup* p = Show(Rec(90, "Bob"), Rec(83.45f, "Me"));
    ASSERT_NE(p, nullptr);
    // Half a second is well past the usual 0.1 s delay, so a result that did not wait for the
    // callback would show up here.
    Frames(30);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].aniType, RaceResultPopup::GuideWin);
    EXPECT_FLOAT_EQ(shown[0].messageTime, 0.3f);
    EXPECT_EQ(shown[0].leaguePoints, 30);
    EXPECT_FALSE(shown[0].needStartAnim);
    EXPECT_FALSE(started(p));
    ASSERT_TRUE(winDone);
    winDone();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].aniType, RaceResultPopup::GuideHappy);
    EXPECT_FLOAT_EQ(shown[1].messageTime, 0.5f);
    // Three frames are 0.05 s, still short of the delay. The six after them bring it to 0.15 s.
    Frames(3);
    EXPECT_FALSE(started(p)) << "0.1 s of real time first";
    Frames(6);
    EXPECT_TRUE(started(p));
    manager->DoHideMe(RaceResultPopup::DialogName, true);
    Frames(5);
    EXPECT_EQ(hidden, 1);

    // A defeat and a rally win: Sad or Happy with the entry animation, the result 0.1 s later.
    const struct {
        UB_RACE_TYPE type;
        float mine;
        int ani;
    } cases[] = {{UB_RACE_TYPE::Tournament, 95, RaceResultPopup::GuideSad}, {UB_RACE_TYPE::Rally, 83.45f, RaceResultPopup::GuideHappy}};
    for (const auto& c : cases) {
        // Emptied for each case, so the size check counts only this show's guide calls.
        shown.clear();
        PF_GamePlay::RaceType = c.type;
        p = Show(Rec(90, "Bob"), Rec(c.mine, "Me"));
        ASSERT_NE(p, nullptr);
        // Nine frames are 0.15 s, just past the 0.1 s delay, with no callback needed this time.
        Frames(9);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].aniType, c.ani);
        EXPECT_TRUE(shown[0].needStartAnim);
        EXPECT_TRUE(started(p));
        manager->DoHideMe(RaceResultPopup::DialogName, true);
        Frames(5);
    }
}

TEST_F(ResultDialogTest, LeaguePointTexts) {
    PF_GameData::Entry mine;
    mine.PlayFabId = PF_PlayerData::PlayerId;
    // The total is the entry's stat plus the race's points: 1200 and 30 give 1230, 1210 and -10
    // give 1200. Only a gain gets a plus sign, and without an own entry the text is empty.
    struct Case { int stat, points; bool entry; const char* text; } cases[] = {
        {1200, 30, true, "1230(+30)lp"}, {1210, -10, true, "1200(-10)lp"}, {1210, 0, true, "1210(0)lp"}, {1210, 5, false, ""}};
    for (const Case& c : cases) {
        mine.StatValue = c.stat;
        PF_GameData::totalLeaderboard.clear();
        if (c.entry) PF_GameData::totalLeaderboard.push_back(mine);
        // Position 0 is the single entry pushed above, and INT_MAX stands for having no place in
        // the list.
        PF_GameData::myPosition = c.entry ? 0 : INT_MAX;
        PF_GamePlay::RaceResult_LP_Point = c.points;
        EXPECT_EQ(RaceResultPopup::LeaguePointText(), c.text);
    }
    // Rounding halves up would give 433 here, so this value tells the two rules apart. The next
    // one gives 434 under both.
    EXPECT_EQ(RaceResultPopup::GoldText(432.5f), "+ 432"); // halves to even
    EXPECT_EQ(RaceResultPopup::GoldText(433.5f), "+ 434");
}

TEST_F(ResultDialogTest, ARankedWinIsPaidOnceByTheServiceWithItsAuditEvents) {
    PF_PlayerData::isOffLineMode = false;
    std::optional<bool> spent;   // the race's ticket: the service pays one reward per ticket spent
    // The answer arrives later. The optional keeps "no answer yet" apart from a refusal, which is
    // checked separately.
    TicketController::UseTicket([&](bool ok) { spent = ok; });
    ASSERT_TRUE(Pump([&] { return spent.has_value(); }));
    ASSERT_TRUE(*spent);
    // Drops the ticket's own requests, so the counts below cover only what the dialog sends.
    fake->Clear();
    const int before = PF_PlayerData::VirtualCurrency["GC"];
    RaceResultPopup* p = Show(Rec(90, "Bob"), Rec(83.45f, "Me"), 300);
    ASSERT_NE(p, nullptr);
    // The reward has two parts, the drift gold for the distance of 300 and the gold for a win.
    const float expected = QV_Data::instance().GetDriftGold(300) + QV_Data::instance().GetRewardRaceGold(true);
    Frames(10); // the result starts 0.1 s of real time after the show
    // Both conditions are needed: before the dialog has sent its request there are no pending
    // calls either, so that check alone could pass too early.
    ASSERT_TRUE(Pump([&] { return !SentFunction("GrantRaceFinishReward").empty() && PF_Client::Get().PendingCalls() == 0; }));
    Frames(120);
    EXPECT_EQ(SentFunction("GrantRaceFinishReward").size(), 1u);
    EXPECT_EQ(p->_textGoldReward->text, RaceResultPopup::GoldText(expected));
    EXPECT_GT(PF_PlayerData::VirtualCurrency["GC"], before);
    auto events = Events();
    EXPECT_NE(std::find(events.begin(), events.end(), "Send_PlayerData"), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "Result_Race_Victory"), events.end());

    // A second result without a new race is refused: nothing is called back, the dialog waits for skip.
    manager->DoHideMe(RaceResultPopup::DialogName, true);
    Frames(5);
    // Without this the wait below would be satisfied by the first race's request.
    fake->Clear();
    p = Show(Rec(90, "Bob"), Rec(83.45f, "Me"), 300);
    Frames(10); // the result starts 0.1 s of real time after the show
    ASSERT_TRUE(Pump([&] { return !SentFunction("GrantRaceFinishReward").empty() && PF_Client::Get().PendingCalls() == 0; }));
    Frames(120);
    EXPECT_FALSE(p->_goReward->activeSelf());
    p->OnClickSkip();
    EXPECT_TRUE(p->_goReward->activeSelf());
    EXPECT_FALSE(p->_textGoldReward->text.empty());
}

TEST_F(ResultDialogTest, AFailedRewardCallCountsToZeroWithTheToastAndAZeroGoldEvent) {
    PF_PlayerData::isOffLineMode = false;
    // The reward function travels through ExecuteCloudScript, so failing that call fails the
    // reward, while the request is still recorded and can be waited for.
    fake->Fail("ExecuteCloudScript", BackendErrorCode::ServiceUnavailable, "down", 503);
    RaceResultPopup* p = Show(Rec(90, "Bob"), Rec(83.45f, "Me"), 300);
    Frames(10); // the result starts 0.1 s of real time after the show
    ASSERT_TRUE(Pump([&] { return !SentFunction("GrantRaceFinishReward").empty() && PF_Client::Get().PendingCalls() == 0; }));
    Frames(2);
    EXPECT_TRUE(IsOpen(InstanceToastPopup::DialogName));
    Frames(120);
    EXPECT_EQ(p->_textGoldReward->text, "+ 0");
    bool zero = false;
    // Searches the whole body for the text. The match stops before the myPocket number, so the
    // balance is left open.
    for (const Json& body : Sent("WritePlayerEvent"))
        if (body.value("EventName", "") == "Result_Race_Victory")
            zero = body.dump().find("rewardGold : 0, driftGold : 0, myPocket : ") != std::string::npos;
    EXPECT_TRUE(zero);
}

TEST_F(ResultDialogTest, SkipSetsTheFinalTextsAndTheButtonsLeave) {
    PF_PlayerData::isOffLineMode = true;
    RaceResultPopup* p = Show(Rec(90, "Bob"), Rec(83.45f, "Me"));
    // Ten frames are about 0.17 s: past the 0.1 s start, but early enough for the gold step to be
    // still running.
    Frames(10);
    EXPECT_EQ(p->_resultState, RaceResultPopup::ResultState::Gold);
    p->OnClickSkip();
    EXPECT_EQ(p->_textGoldReward->text, "+ 0");
    EXPECT_EQ(p->_resultState, RaceResultPopup::ResultState::Exp);
    Frames(30);
    EXPECT_FALSE(p->_goButtonSkip->activeSelf()); // the bar's end
    // Continue runs the close action and closes 0.1 s of real time later.
    p->OnClickContinue();
    EXPECT_EQ(closes, 1);
    // Three frames are 0.05 s, so the dialog must still be up although its close action has
    // already run.
    Frames(3);
    EXPECT_TRUE(Popup());
    Frames(10);
    EXPECT_FALSE(Popup());
}

TEST_F(ResultDialogTest, OneMoreRankedRaceWithoutATicketOpensTheShop) {
    PF_PlayerData::isOffLineMode = true;
    PF_PlayerData::VirtualCurrency["TK"] = 0;
    RaceResultPopup* p = Show(Rec(90, "Bob"), Rec(83.45f, "Me"));
    Frames(5);
    p->OnClickOneMore();
    Frames(2);
    EXPECT_TRUE(IsOpen("TicketShopPopup"));
    EXPECT_TRUE(IsOpen(InstanceToastPopup::DialogName));
    // The race button must be usable after the refusal, so the player can try again once there is
    // a ticket.
    EXPECT_TRUE(p->_buttonRace->interactable());
}
