/*
 * Plays league promotions through the player tier check and the dialogs that follow, and reads the
 * tier dialog's three tabs. Points() puts the player on the leaderboard, CheckPlayerTier()
 * compares the resulting tier with the season's best and raises it, and the promotion dialog then
 * saves, grants and shows the reward on timers the tests measure in frames. A probe stands in for
 * the reward dialog, so the tests can count its openings. The backend's call log and balances show
 * what was really sent. Points must be set before the check, and the table rows before either.
 */
#include <map>

#include <gtest/gtest.h>

#include "app/popup/MissionRewardPopup.h"
#include "app/store/PF_GameData.h"
#include "lobby/tests/HudFixture.h"
#include "lobby/tier/TierChangeAnimPopup.h"
#include "lobby/tier/TierInfoPopup.h"
#include "platform/ui/Button.h"

using namespace drift;
using TierType = data_LeagueTierInfo::Type;

namespace {
// The generic reward dialog as it is opened: its data kept for the test.
class RewardProbe : public KelDialog {
public:
    static inline int opened = 0;
    static inline bool toServer = true;
    void OnSet(const std::any& data) override {
        if (const auto* d = DataAs<MissionRewardPopup::PopupData>(data)) {
            // Counted only when the payload has the reward dialog's own data type, so an opening
            // without it leaves the counter alone.
            ++opened;
            toServer = d->rewardToServer;
        }
    }
};
} // namespace

// A signed-in player in the lobby who climbs the league: five tiers of 100 points each, the
// tier-up rows of March (and one of December), the tier-up dialog on its real template.
class TierChangeTest : public HudWorld {
protected:
    void SetUp() override {
        HudWorld::SetUp();
        const char* names[] = {"Bronze", "Sliver", "Gold", "Platinum", "Diamond"};
        for (int id = 1; id <= 5; ++id) {
            data_LeagueTierInfo t;
            t.id = id;
            // Ids start at 1 and the enum at 0. Id 2 is therefore Sliver, from 100 to 199 points.
            t.tierType = static_cast<TierType>(id - 1);
            t.minValue = (id - 1) * 100;
            t.maxValue = id * 100 - 1;
            t.icon = std::string("tier_") + names[id - 1];
            t.alias = std::string("Tier/") + names[id - 1];
            table.leagueTierInfoList.push_back(t);
        }
        // The March rows pay ten gems per id: 20 for tier 2 and 50 for tier 5. The balance checks
        // below rest on these amounts.
        for (int id = 1; id <= 5; ++id)
            table.tierUpInfoList.push_back({id, 3, data_ItemType::Type::Gem, "", id * 10, "", "", ""});
        // Same tier as a March row but another month and amount, so a lookup that ignored the
        // month would return 20 instead of 99.
        table.tierUpInfoList.push_back({2, 12, data_ItemType::Type::Gem, "", 99, "", "", ""});
        TierChangeAnimPopup::RegisterTemplate();
        TierInfoPopup::RegisterTemplate();
        // Registers the probe under the reward dialog's name, so the promotion code opens it
        // without knowing the difference.
        DialogRegistry::Register(MissionRewardPopup::DialogName, [](GameObject& root) {
            root.EnsureRectTransform().StretchToParent();
            root.AddComponent<RewardProbe>()->SetDialogType(KelDialog::Type::Popup);
        });
        // The counter is static and outlives a test, so it has to start again from zero here.
        RewardProbe::opened = 0;
        // Year and month in one number: 202603 selects the rows of month 3.
        PF_PlayerData::PlayerData.seasonData.seasonDate = 202603;
        PF_PlayerData::PlayerData.seasonData.maxTier = 1;
        PF_PlayerData::DisplayName = "Me";
    }
    // Replaces the whole leaderboard with the player's own entry. UpdateMyPosition() must follow,
    // since the tier is taken from the position it works out and not from the list directly.
    void Points(int points) {
        PlayerLeaderboardEntry me;
        me.PlayFabId = PF_PlayerData::PlayerId;
        me.StatValue = points;
        PF_GameData::totalLeaderboard = {me};
        PF_GameData::UpdateMyPosition();
    }
    TierChangeAnimPopup* Popup() {
        GameObject* root = manager->GetDialog(TierChangeAnimPopup::DialogName);
        return root ? root->GetComponent<TierChangeAnimPopup>() : nullptr;
    }
    // Frames (1/60 s each) until the condition holds; how many seconds that took.
    double StepWhile(const std::function<bool()>& waiting, int maxFrames = 1200) {
        // Steps while the condition is true, so callers pass the negation of what they wait for.
        // After 1200 frames it gives up and returns 20 seconds, which fails the callers' time
        // checks instead of hanging the test.
        int frames = 0;
        while (waiting() && frames < maxFrames) {
            Step();
            ++frames;
        }
        return frames / 60.0;
    }
    // The dialog is open and has run its show.
    bool Shown() {
        TierChangeAnimPopup* p = IsOpen(TierChangeAnimPopup::DialogName) ? Popup() : nullptr;
        // The id stays 0 until the show has filled in the tier, so an open dialog alone is not
        // enough.
        return p && p->_leagueTierInfo.id != 0;
    }
    static bool ButtonOn(TierChangeAnimPopup* p) { return p && p->_goCancel && p->_goCancel->activeSelf(); }
    int& maxTier() { return PF_PlayerData::PlayerData.seasonData.maxTier; }
};

TEST_F(TierChangeTest, ATierUpSavesTheRaisedBestTierThenGrantsItsRewardOnceAndShowsItAfterTheCloseButton) {
    Points(150);
    ASSERT_TRUE(GameController::Instance()->CheckPlayerTier());
    EXPECT_EQ(maxTier(), 2) << "Sliver's id";
    // Marked after the check has returned, yet the save is expected among the later calls: it is
    // sent by what follows the check, not inside it.
    const size_t from = CallCount();
    const double opened = StepWhile([&] { return !Shown(); });
    EXPECT_NEAR(opened, 0.5, 0.1);
    TierChangeAnimPopup* popup = Popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->_prevLeagueTierInfo.tierType, TierType::Bronze);
    EXPECT_EQ(popup->_textNotice->text, "Promoted from Tier/Bronze to Tier/Sliver!");
    // The close button appears 1.7 s after the show; the reward 1.5 s after that, shown only.
    const double button = StepWhile([&] { return !ButtonOn(popup); });
    // Both waits are added because the first began at the check, which puts the button about 2.2
    // seconds after it.
    EXPECT_NEAR(opened + button, 0.5 + 1.7, 0.2);
    EXPECT_TRUE(popup->RewardPending());
    EXPECT_NEAR(StepWhile([&] { return RewardProbe::opened == 0; }), 1.5, 0.1);
    EXPECT_EQ(RewardProbe::opened, 1);
    EXPECT_FALSE(RewardProbe::toServer) << "no second grant";
    EXPECT_FALSE(popup->RewardPending());
    ASSERT_TRUE(Settle());
    // The save went first and the grant after it, once.
    std::vector<std::string> sent = Sent(from);
    auto save = std::find(sent.begin(), sent.end(), "UpdateUserData");
    auto grant = std::find(sent.begin(), sent.end(), "AddUserVirtualCurrency GM 20");
    ASSERT_NE(save, sent.end());
    ASSERT_NE(grant, sent.end());
    // The order matters because a grant sent before a failed save could be claimed again at the
    // next check.
    EXPECT_LT(save - sent.begin(), grant - sent.begin());
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "AddUserVirtualCurrency GM 20"), 1);
    EXPECT_EQ(SavedRecord().seasonData.maxTier, 2);
    EXPECT_EQ(ServiceBalance("GM"), 20);

    // The reward has been shown by now, so this click closes the dialog. While it is still
    // pending, a click shows the reward instead.
    popup->OnClickCancel();
    ASSERT_TRUE(Settle());
    Step(30);
    EXPECT_FALSE(IsOpen(TierChangeAnimPopup::DialogName));
    EXPECT_EQ(RewardProbe::opened, 1);
    EXPECT_EQ(ServiceBalance("GM"), 20);
    // The points are unchanged and the best tier is already 2, so there is nothing left to raise.
    EXPECT_FALSE(GameController::Instance()->CheckPlayerTier()) << "once per tier and season";
}

TEST_F(TierChangeTest, CloseDuringTheWaitShowsTheRewardAndKeepsTheDialogTheNextCloseHidesIt) {
    Points(450);
    ASSERT_TRUE(GameController::Instance()->CheckPlayerTier());
    EXPECT_EQ(maxTier(), 5) << "skipped tiers: only the highest";
    StepWhile([&] { return !Shown(); });
    TierChangeAnimPopup* popup = Popup();
    ASSERT_NE(popup, nullptr);
    // The dialog names the tier just below the new one, Platinum for Diamond, although the
    // player's best had been Bronze.
    EXPECT_EQ(popup->_prevLeagueTierInfo.tierType, TierType::Platinum);
    StepWhile([&] { return !ButtonOn(popup); });
    // Half a second into the 1.5 second wait, so the reward is still pending when the close button
    // is pressed.
    Step(30);
    ASSERT_TRUE(popup->RewardPending());
    popup->OnClickCancel();
    Step(5);
    EXPECT_EQ(RewardProbe::opened, 1);
    EXPECT_TRUE(IsOpen(TierChangeAnimPopup::DialogName));
    // Two seconds run past the moment the delayed show was due, so a second opening would be
    // counted here.
    Step(120);
    EXPECT_EQ(RewardProbe::opened, 1) << "the pending show was the one";
    popup->OnClickCancel();
    ASSERT_TRUE(Settle());
    Step(30);
    EXPECT_FALSE(IsOpen(TierChangeAnimPopup::DialogName));
    // Only tier 5 pays, 50 gems. Paying the skipped tiers as well would give 20 + 30 + 40 + 50 =
    // 140.
    EXPECT_EQ(ServiceBalance("GM"), 50);
}

TEST_F(TierChangeTest, AFailedSaveGrantsNothingPutsTheBestTierBackAndTheNextCheckOffersItAgain) {
    // Set before the check, so that the save the dialog sends is the call that fails.
    Fake().Fail("UpdateUserData", BackendErrorCode::ServiceUnavailable, "storage fault", 503);
    Points(150);
    ASSERT_TRUE(GameController::Instance()->CheckPlayerTier());
    const size_t from = CallCount();
    StepWhile([&] { return !Shown(); });
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(IsOpen(InstanceToastPopup::DialogName));
    EXPECT_EQ(maxTier(), 1) << "the value the check replaced";
    TierChangeAnimPopup* popup = Popup();
    ASSERT_NE(popup, nullptr);
    StepWhile([&] { return !ButtonOn(popup); });
    // Over three seconds, well past the 1.5 seconds after which the reward would have opened.
    Step(200);
    EXPECT_EQ(RewardProbe::opened, 0) << "no reward dialog";
    // Searching backwards from position 0 can match only at the start, so this rejects a grant of
    // any currency and amount.
    for (const std::string& op : Sent(from)) EXPECT_EQ(op.rfind("AddUserVirtualCurrency", 0), std::string::npos) << op;
    EXPECT_EQ(ServiceBalance("GM"), 0);
    popup->OnClickCancel();
    ASSERT_TRUE(Settle());
    Step(30);
    // The points still say tier 2 and the best tier is back at 1, so the comparison holds once
    // more.
    EXPECT_TRUE(GameController::Instance()->CheckPlayerTier()) << "offered again";
    EXPECT_EQ(maxTier(), 2);
}

TEST_F(TierChangeTest, BronzeRaisesTheBestTierWithoutADialogAndAMonthWithoutARowGrantsNothing) {
    // A best tier of 0 stands below Bronze's id 1, so even 50 points raise it.
    PF_PlayerData::PlayerData.seasonData.maxTier = 0;
    Points(50);
    ASSERT_TRUE(GameController::Instance()->CheckPlayerTier());
    EXPECT_EQ(maxTier(), 1);
    // Two seconds are four times the usual opening delay, enough for a dialog to have appeared.
    Step(120);
    EXPECT_FALSE(IsOpen(TierChangeAnimPopup::DialogName));

    PF_PlayerData::PlayerData.seasonData.seasonDate = 202605; // May: no tier-up rows
    Points(250);
    const size_t from = CallCount();
    ASSERT_TRUE(GameController::Instance()->CheckPlayerTier());
    // 250 points make tier 3, so the dialog still opens; it is only the reward that is absent.
    StepWhile([&] { return !Shown(); });
    TierChangeAnimPopup* popup = Popup();
    ASSERT_NE(popup, nullptr);
    StepWhile([&] { return !ButtonOn(popup); });
    Step(200);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(RewardProbe::opened, 0);
    for (const std::string& op : Sent(from)) EXPECT_EQ(op.rfind("AddUserVirtualCurrency", 0), std::string::npos) << op;

    // December takes the month-12 rows.
    EXPECT_EQ(data_TierUpInfo::Find(2, 202612)->rewardAmount, 99);
}

// The tier dialog, as the race lobby's tier button opens it.
class TierInfoTest : public TierChangeTest {
protected:
    TierInfoPopup* Open() {
        manager->DoShow(TierInfoPopup::DialogName, {}, true);
        // The dialog loads over several frames, so this waits up to 60 of them for it to become
        // active. The three steps after it give the lists time to build their cells.
        for (int i = 0; i < 60 && !(IsOpen(TierInfoPopup::DialogName) && Dialog() && Dialog()->gameObject()->activeInHierarchy()); ++i) Step();
        Step(3);
        return Dialog();
    }
    TierInfoPopup* Dialog() {
        GameObject* root = manager->GetDialog(TierInfoPopup::DialogName);
        return root ? root->GetComponent<TierInfoPopup>() : nullptr;
    }
    void Close() {
        manager->DoHideMe(TierInfoPopup::DialogName);
        Step(30);
    }
    // The shown cells of a list, by data index.
    template <class Cell>
    std::map<int, Cell*> Cells(RecyclingScroller& scroller) {
        // Only cells on screen are included, so a missing index may just be scrolled out. Callers
        // check count() first, because indexing the map would insert a null cell.
        std::map<int, Cell*> out;
        for (CellView* v : scroller.ActiveCellViews())
            if (auto* c = dynamic_cast<Cell*>(v)) out[c->dataIndex] = c;
        return out;
    }
    bool Badge(TierInfoPopup* p) { return p->_tTierRewardNotice && p->_tTierRewardNotice->activeInHierarchy(); }
};

TEST_F(TierInfoTest, RangesDailyRewardsAndTierUpStatesOfThePlayersSeason) {
    Points(150);
    PF_PlayerData::PlayerData.seasonData.maxTier = 2;
    // Any day other than today's leaves the daily reward open; the same field set to today clears
    // the badge further down.
    PF_PlayerData::PlayerData.attendationData.lastTierAttendDay = GameController::ServerDateTime().dayOfYear - 1;
    TierInfoPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->_tierInfo->gameObject()->activeSelf()) << "the range tab first";
    EXPECT_FALSE(popup->_tierRewardDay->gameObject()->activeSelf());
    EXPECT_EQ(popup->_textCurPoint->text, "150");
    EXPECT_EQ(popup->_textCurRack->text, "Tier/Sliver");
    EXPECT_EQ(popup->_tierInfo->_textTierValue[0]->text, "0~99");
    EXPECT_EQ(popup->_tierInfo->_textTierValue[4]->text, "400~") << "the last tier has no upper bound";
    EXPECT_TRUE(Badge(popup)) << "the daily reward is not taken today";

    popup->_toggleTierRewardDay->SetIsOn(true);
    EXPECT_TRUE(popup->_tierRewardDay->gameObject()->activeSelf());
    EXPECT_FALSE(popup->_tierInfo->gameObject()->activeSelf());
    Step(3);
    auto days = Cells<TierRewardDayListItem>(*popup->_tierRewardDay->_tierRewardList->_scroller);
    ASSERT_TRUE(days.count(1));
    EXPECT_TRUE(days[1]->_glow->activeSelf()) << "the player's tier glows";
    ASSERT_TRUE(days.count(0));
    EXPECT_FALSE(days[0]->_glow->activeSelf());
    // Tier 2 of five lies one step along four: (2 - 1) / (5 - 1) = 0.25.
    EXPECT_NEAR(popup->_tierRewardDay->_tierRewardList->_scrollFactor, 0.25f, 1e-5);

    popup->_toggleTierRewardGrade->SetIsOn(true);
    Step(3);
    auto grades = Cells<TierRewardGradeListItem>(*popup->_tierRewardGrade->_tierRewardGradeList->_scroller);
    ASSERT_GE(grades.size(), 4u);
    const std::string reached = "Tier reached", challenge = "Challenge";
    struct Row { int index; std::string state; bool stateOn, glow; };
    // With a best tier of 2, rows 0 and 1 are reached, row 2 is the next goal and glows, and row 3
    // is neither. The state object is on for reached rows only, though the challenge row has its
    // text set too.
    for (const Row& r : {Row{0, reached, true, false}, Row{1, reached, true, false}, Row{2, challenge, false, true},
                         Row{3, "", false, false}}) {
        ASSERT_TRUE(grades.count(r.index)) << r.index;
        EXPECT_EQ(grades[r.index]->_textState->text, r.state) << r.index;
        EXPECT_EQ(grades[r.index]->_goState->activeSelf(), r.stateOn) << r.index;
        EXPECT_EQ(grades[r.index]->_goGlow->activeSelf(), r.glow) << r.index;
    }
    Close();

    // Taken today: no badge.
    PF_PlayerData::PlayerData.attendationData.lastTierAttendDay = GameController::ServerDateTime().dayOfYear;
    popup = Open();
    EXPECT_FALSE(Badge(popup));
    Close();

    // December's season: the month-12 rows.
    PF_PlayerData::PlayerData.seasonData.seasonDate = 202312;
    popup = Open();
    // One row proves the filter: the March rows are left out, and the year 2023 plays no part in
    // the choice.
    ASSERT_EQ(popup->_tierRewardGrade->_tierRewardGradeList->_dataList.size(), 1u);
    EXPECT_EQ(popup->_tierRewardGrade->_tierRewardGradeList->_dataList[0].rewardAmount, 99);
    Close();
}

TEST_F(TierInfoTest, WithoutAnOwnEntryOnlyTheRangesAndOneTierRowScrollsToTheStart) {
    PF_GameData::totalLeaderboard.clear();
    PF_GameData::UpdateMyPosition();
    TierInfoPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->_tierInfo->_textTierValue[1]->text, "100~199");
    EXPECT_FALSE(popup->_tierInfo->_rtCheck->activeSelf());
    EXPECT_EQ(popup->_textCurPoint->text, "");
    // Either an empty list or a list that has built no cells is accepted here.
    EXPECT_TRUE(popup->_tierRewardDay->_tierRewardList->_dataList.empty() ||
                popup->_tierRewardDay->_tierRewardList->_scroller->ActiveCellViews().empty());
    EXPECT_TRUE(popup->_tierRewardGrade->_tierRewardGradeList->_dataList.empty());
    Close();
    struct Case { int id, rows; float factor; };
    // Tier 3 of five gives 2 / 4 = 0.5 and tier 5 gives 1. A single row would divide by zero, so
    // the expected factor there is 0.
    for (const Case& c : {Case{1, 1, 0}, Case{1, 5, 0}, Case{3, 5, 0.5f}, Case{5, 5, 1}})
        EXPECT_FLOAT_EQ(TierRewardDayList::ScrollFactor(c.id, c.rows), c.factor) << c.id << "/" << c.rows;
}
