// The racing report against the real service: the statistics rows, the page timers and the
// continue button, and the missions page's claim (the service first, then the mark).
#include "racelobby/tests/RaceLobbyFixture.h"

#include <algorithm>

#include "app/economy/PF_MissionManager.h"
#include "app/overlay/GameplayChannels.h"
#include "app/popup/RewardPopup.h"
#include "app/store/TicketController.h"
#include "platform/l10n/Localization.h"
#include "platform/standins/AnalyticsRecorder.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIShinyEffect.h"
#include "racelobby/report/RacingReportPopup.h"

using namespace drift;
using Report = RacingReportPopup;

namespace {

// Opens the race report dialog with seeded records and missions, steps it frame by frame and
// checks what its rows, page states and buttons do. SetUp fills the mission table, the stored
// missions and the two records before a test calls Open, because the dialog builds its pages from
// them. Clicks then go straight to the page's handlers, and their effects are read back from the
// subscribed race events, the service balance, the saved record and the analytics log. Timing is
// cumulative within a test, so the waits have to stay in their order.
class RacingReportTest : public RaceLobbyWorldFixture {
protected:
    void SetUp() override {
        RaceLobbyWorldFixture::SetUp();
        RewardPopup::RegisterTemplates();
        // The fifth value is the gold: mission 2 pays 300. The sixth is the target the rows count
        // to, 3 for mission 1 and 5 for mission 2.
        table.missionInfoList = {{1, "Mission/m1", "", "", 50, 3, 2},
                                 {2, "Mission/m2", "", "", 300, 5, 3},
                                 {3, "Mission/m3", "", "", 300, 5, 3},
                                 {4, "Mission/m4", "", "", 400, 5, 3}};
        // Stored in reverse id order so that the sort on enable has something to do. Mission 3 is
        // already claimed, mission 2 has 7 against a target of 5, and mission 4 has no entry
        // although the table lists it.
        PF_PlayerData::PlayerData.missionList = {{3, 5, 0, 1}, {2, 7, 0, 0}, {1, 0, 0, 0}};
        PF_PlayerData::missionManager.Init();
        race = RaceChannel::OnGameplayEvent.Subscribe(
            [this](Events type, const std::string&) { raceEvents.push_back(type); });
        // The differences shown come from these pairs: time 65.4 - 64.15 = 1.25, boosts 5 - 2 = 3,
        // misses 3 - 5 = -2. The distance goes from 0 to 1234, yet its row shows a difference of
        // 0.
        report.preRecord = {64.15f, 2, 0, 0, 10, 5};
        report.nowRecord = {65.4f, 5, 0, 1234, 12, 3};
    }
    void TearDown() override {
        // The handler captures this test object, so it is dropped before the base fixture tears
        // down.
        race.Reset();
        RaceLobbyWorldFixture::TearDown();
    }
    // Gives null when the dialog was not created or is not active after three frames, so callers
    // assert on the result before using it.
    Report* Open() {
        manager->DoShow(Report::DialogName, report, false); // the race hands its RacingReport
        Step(3);
        GameObject* go = manager->GetDialog(Report::DialogName);
        return go && go->activeInHierarchy() ? go->GetComponent<Report>() : nullptr;
    }
    // Turns seconds into steps at 60 a second. The added 0.5 rounds to the nearest step, so a
    // product just under a whole number loses no frame: 0.45 s is 27 steps.
    void Seconds(double s) { Step(static_cast<int>(s * 60 + 0.5)); }
    // Searches only the cells the scroller holds active, by data index and not by position. A row
    // not built yet, or scrolled out, gives null.
    static RacingReportListItem* StatRow(Report* p, int index) {
        for (CellView* c : p->_reportRacing->_reportList->_scroller->ActiveCellViews())
            if (c->dataIndex == index) return dynamic_cast<RacingReportListItem*>(c);
        return nullptr;
    }
    static RacingReportQuestListItem* QuestRow(Report* p, int index) {
        for (CellView* c : p->_reportQuest->_questList->_scroller->ActiveCellViews())
            if (c->dataIndex == index) return dynamic_cast<RacingReportQuestListItem*>(c);
        return nullptr;
    }
    // The analytics events of that name since the last MarkAnalytics.
    std::vector<AnalyticsRecorder::Event> Analytics(const std::string& name) const {
        std::vector<AnalyticsRecorder::Event> out;
        auto all = AnalyticsRecorder::Shared().Events();
        // The recorder is shared and is not cleared here, so the scan starts at the marked length;
        // without a mark it covers the whole log.
        for (size_t i = analyticsFrom; i < all.size(); ++i)
            if (all[i].name == name) out.push_back(all[i]);
        return out;
    }
    void MarkAnalytics() { analyticsFrom = AnalyticsRecorder::Shared().Events().size(); }
    size_t analyticsFrom = 0;
    RacingReport report;
    std::vector<Events> raceEvents;
    Subscription race;
};

} // namespace

// The difference is passed in ready-made. Its sign is written apart from its size, so -1.5 becomes
// "(- 1.5)", and zero takes the plus.
TEST(RacingReportRow, FinalTexts) {
    using T = RacingReport::ReportType;
    struct Case {
        T type;
        float value, compare;
        bool immediately;
        const char* text;
    } cases[] = {
        {T::Time, 65.4f, 1.25f, false, "65.4 (+ 1.25)"},
        {T::Time, 65.4f, 1.25f, true, "65 (+ 1.25)"}, // the immediate form: whole seconds
        {T::Time, 63.0f, -1.5f, false, "63 (- 1.5)"},
        {T::DriftMiss, 3, -2, false, "3 (- 2)"},
        {T::Boost, 5, 3, false, "5 (+ 3)"},
        {T::DriftDistance, 1234, 0, false, "1,234 (+ 0)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RacingReportListItem::FinalText(c.type, c.value, c.compare, c.immediately), c.text);
}

TEST_F(RacingReportTest, StatisticsRowsCountUpOneAfterAnotherAndCompareWithTheRaceBefore) {
    Report* p = Open();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->_state, Report::ReportState::Racing);
    EXPECT_FALSE(p->_goButtonRace->activeSelf());
    Seconds(0.45); // the page slides in, the list is built 0.4 s of real time later
    RacingReportListItem* time = StatRow(p, 0);
    RacingReportListItem* boost = StatRow(p, 1);
    ASSERT_TRUE(time && boost);
    EXPECT_EQ(time->_textReportName->text, Localization::Translate("Mission/str_ReportRecord"));
    Seconds(0.5);
    // Mid-count: divided by 1 s, so the count never reaches the value before the final text.
    EXPECT_NE(time->_textReportValue->text, "65.4 (+ 1.25)");
    Seconds(0.4);
    EXPECT_EQ(time->_textReportValue->text, "65.4 (+ 1.25)");
    // For time a positive difference is the worse result, so 1.25 s more keeps the normal colour.
    EXPECT_EQ(time->_textReportValue->color, time->_colorNormal) << "slower";
    EXPECT_EQ(time->_shinyEffectBG->playCount(), 0) << "no shine for a worse race";
    EXPECT_EQ(boost->_textReportValue->text, "") << "row 1 waits 1 s";
    Seconds(1.0);
    EXPECT_EQ(boost->_textReportValue->text, "5 (+ 3)");
    EXPECT_EQ(boost->_textReportValue->color, boost->_colorGood);
    EXPECT_EQ(boost->_shinyEffectBG->playCount(), 1) << "a better race shines its background";
    EXPECT_EQ(p->_reportRacing->_reportList->_scrollIndex, 1) << "one row of scroll after row 1";
    // Brings the waits to 5.35 s, enough for rows 2 to 4 and still short of the page change at
    // about 6 s.
    Seconds(3.0);
    RacingReportListItem* super = StatRow(p, 2);
    RacingReportListItem* distance = StatRow(p, 3);
    RacingReportListItem* miss = StatRow(p, 4);
    ASSERT_TRUE(super && distance && miss);
    EXPECT_FLOAT_EQ(super->MAX_TEXT_ANITIME, 0.2f) << "a new value of 0 counts 0.2 s";
    EXPECT_EQ(distance->_textReportValue->text, "1,234 (+ 0)") << "an old 0 is no previous value";
    EXPECT_EQ(distance->_textReportValue->color, distance->_colorNormal);
    EXPECT_EQ(miss->_textReportValue->text, "3 (- 2)");
    // Fewer misses are better, so here a negative difference earns the good colour.
    EXPECT_EQ(miss->_textReportValue->color, miss->_colorGood);
}

TEST_F(RacingReportTest, PagesFollowOnTheirTimersAndContinueSkipsThenLeaves) {
    Report* p = Open();
    ASSERT_NE(p, nullptr);
    // The waits bracket the page changes: still statistics at 5.9 s, missions by 6.1 s, still
    // missions at 9.3 s, done by 9.7 s.
    Seconds(5.9);
    EXPECT_EQ(p->_state, Report::ReportState::Racing);
    Seconds(0.2);
    EXPECT_EQ(p->_state, Report::ReportState::Quest);
    Seconds(3.2);
    EXPECT_EQ(p->_state, Report::ReportState::Quest);
    Seconds(0.4);
    EXPECT_EQ(p->_state, Report::ReportState::Done);
    EXPECT_TRUE(p->_goButtonRace->activeSelf());
    EXPECT_EQ(p->_textContinue->text, Localization::Translate("str_GoLobby"));
    manager->DoHideMe(Report::DialogName, true);
    Step(5);
    EXPECT_EQ(Count(Events::RefreshAccountInfo), 1) << "the balances refresh when it hides";

    // Continue during the statistics: everything at once, then the lobby.
    p = Open();
    ASSERT_NE(p, nullptr);
    Seconds(0.45);
    // Clicked too early on purpose; the empty event list checked below shows that it raised
    // nothing.
    p->OnClickRacing();
    EXPECT_FALSE(p->_buttonRace->IsInteractable()) << "the race button works only at the end";
    // The first click only finishes the pages, which is why the time stands in its immediate form.
    // Leaving takes a second click.
    p->OnClickContinue();
    EXPECT_EQ(p->_state, Report::ReportState::Done);
    EXPECT_EQ(StatRow(p, 0)->_textReportValue->text, "65 (+ 1.25)");
    EXPECT_TRUE(raceEvents.empty());
    p->OnClickContinue();
    EXPECT_EQ(raceEvents, std::vector<Events>{Events::FinishRace});
    Step(5);
    EXPECT_FALSE(IsOpen(Report::DialogName));
}

TEST_F(RacingReportTest, TheMissionsPageClaimsThroughTheServiceBeforeMarking) {
    Report* p = Open();
    ASSERT_NE(p, nullptr);
    // Sorted on enable: mission 1, then the claimable one, then the claimed one.
    const auto& stored = PF_PlayerData::PlayerData.missionList;
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ((std::vector<int>{stored[0].id, stored[1].id, stored[2].id}), (std::vector<int>{1, 2, 3}));
    p->OnClickContinue(); // to the missions page at once
    Seconds(0.45);
    for (int i = 0; i < 4; ++i) ASSERT_NE(QuestRow(p, i), nullptr) << "one row per table mission";
    Seconds(1.0);
    // Mission 1 has a stored count of 0; the 1 is mission 3, already claimed.
    EXPECT_EQ(QuestRow(p, 0)->_textReportValue->text, "1/3") << "mission 1 counts the other claimed missions";
    // The stored count of 7 is shown capped at the target.
    EXPECT_EQ(QuestRow(p, 1)->_textReportValue->text, "5/5");
    EXPECT_TRUE(QuestRow(p, 1)->_goReceiveButton->activeSelf());
    EXPECT_EQ(QuestRow(p, 1)->_shinyEffectButton->playCount(), 1) << "a full row's claim button shines as it appears";
    EXPECT_EQ(QuestRow(p, 0)->_shinyEffectButton->playCount(), 0);
    EXPECT_EQ(QuestRow(p, 2)->_textReportValue->text, Localization::Translate("Lobby/str_AttendationGetRewardClear"));
    EXPECT_FALSE(QuestRow(p, 2)->_goReceiveButton->activeSelf());
    EXPECT_EQ(QuestRow(p, 3)->_textReportName->text, "") << "no stored entry: only the background";
    EXPECT_EQ(p->_reportQuest->_textCompleted->text, Localization::TranslateFormat("Mission/str_CompletedQuest", 1, 3));

    // A claimed mission opens nothing.
    QuestRow(p, 2)->OnClickClaim();
    Step(3);
    EXPECT_FALSE(IsOpen(RewardPopup::DialogName));

    // A paid claim: the service pays, then the mark, the save and the analytics.
    MarkAnalytics();
    const int gold = ServiceBalance("GC");
    QuestRow(p, 1)->OnClickClaim();
    Step(3);
    ASSERT_TRUE(IsOpen(RewardPopup::DialogName));
    EXPECT_EQ(stored[1].receivedMission, 0) << "nothing is marked before the claim";
    auto* reward = manager->GetDialog(RewardPopup::DialogName)->GetComponent<RewardPopup>();
    Seconds(1.5);
    reward->OnClickClaim();
    Settle();
    Seconds(1.0);
    Settle();
    EXPECT_EQ(ServiceBalance("GC"), gold + 300);
    EXPECT_FALSE(IsOpen(RewardPopup::DialogName));
    EXPECT_EQ(stored[1].receivedMission, 1);
    // Checks the saved record apart from the one in memory, so a mark that was set but not saved
    // would fail here. The entry is found by id, whatever the saved order.
    EXPECT_EQ(SavedRecord().missionList.size(), 3u);
    for (const auto& m : SavedRecord().missionList) {
        if (m.id == 2) {
            EXPECT_EQ(m.receivedMission, 1);
        }
    }
    auto earned = Analytics("earn_virtual_currency");
    ASSERT_EQ(earned.size(), 3u);
    EXPECT_EQ(earned[0].value, "Gold");
    EXPECT_EQ(earned[1].value, "SuperBoost");
    EXPECT_EQ(earned[2].value, 300);
    auto completed = Analytics("mission_complete");
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(completed[0].value, "SuperBoost");
    EXPECT_EQ(QuestRow(p, 1)->_textReportValue->text, Localization::Translate("Lobby/str_AttendationGetRewardClear"));

    // The record says unclaimed but the service paid today: refused, nothing marked, no analytics.
    PF_PlayerData::PlayerData.missionList[1].receivedMission = 0;
    // Marked again, or the first claim's mission_complete would be found below.
    MarkAnalytics();
    p->_reportQuest->_questList->Refresh();
    QuestRow(p, 1)->OnClickClaim();
    Step(3);
    ASSERT_TRUE(IsOpen(RewardPopup::DialogName));
    reward = manager->GetDialog(RewardPopup::DialogName)->GetComponent<RewardPopup>();
    Seconds(1.5);
    reward->OnClickClaim();
    Settle();
    EXPECT_FALSE(reward->_isReceived);
    // The refused claim leaves the popup to be closed by hand.
    manager->DoHideMe(RewardPopup::DialogName, true);
    Step(5);
    EXPECT_EQ(PF_PlayerData::PlayerData.missionList[1].receivedMission, 0);
    EXPECT_TRUE(Analytics("mission_complete").empty());
    // Still one payment: a second would make it gold + 600.
    EXPECT_EQ(ServiceBalance("GC"), gold + 300);
}

TEST_F(RacingReportTest, TheRaceButtonAtTheEnd) {
    // Ranked without a ticket: the ticket shop and the toast, the button back on.
    PF_GamePlay::RaceType = UB_RACE_TYPE::Tournament;
    // With a ticket in hand the click would not lead to the shop, so the test stops here if there
    // is one.
    ASSERT_LE(TicketController::GetCurTicketCount(), 0);
    Report* p = Open();
    ASSERT_NE(p, nullptr);
    // Brings the report to its end, since the race button does nothing before that.
    p->OnClickContinue();
    p->OnClickRacing();
    Step(3);
    EXPECT_TRUE(IsOpen("TicketShopPopup"));
    EXPECT_TRUE(p->_buttonRace->IsInteractable());
    EXPECT_TRUE(raceEvents.empty());
    manager->DoHideMe("TicketShopPopup", true);
    Step(5);

    // A rally: one more race at once, no ticket; the report closes.
    PF_GamePlay::RaceType = UB_RACE_TYPE::Rally;
    p->OnClickRacing();
    // Comparing the whole list also shows that the refused ranked click added no event.
    EXPECT_EQ(raceEvents, std::vector<Events>{Events::RestartRace});
    Step(5);
    EXPECT_FALSE(IsOpen(Report::DialogName));
}
