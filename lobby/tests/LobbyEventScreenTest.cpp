/*
 * Drives the event dialog's three reward tabs (28 days, 7 days, level-ups) from the lobby click to
 * what the service has stored and paid. A test sets the attendance counters in memory, opens the
 * dialog, taps a cell and follows the claim through the login guard, the save, the reward dialog
 * and the redrawn cells. Requests are judged by taking CallCount before an action and counting
 * what Sent returns from there. The counters must be set before the dialog opens or be followed by
 * UpdateData, because the cells show what they were last drawn with.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/popup/RewardPopup.h"
#include "backend/data/QV_LoginTracker.h"
#include "lobby/event/LobbyEventPopup.h"
#include "lobby/tests/HudFixture.h"
#include "platform/l10n/Localization.h"

using namespace drift;
using Strings = std::vector<std::string>;
using EventType = data_LobbyEventInfo::EventType;
using Attend = data_AttendationInfo::Type;
using Item = data_ItemType::Type;

namespace {

// A signed-in player (login number 5 on the service) in the lobby on 10 January (day 10), the
// event dialog and the real reward dialog. 28-day rows pay 100 × day gold, 7-day rows 10 × day
// gems, level-up rows `level` gems.
class LobbyEventScreenTest : public HudWorld {
protected:
    // Day number of the fixture's clock. The tests write the last claim relative to it: Today - 1
    // leaves a new day to claim, Today means the day is already used.
    static constexpr int Today = 10;
    void SetUp() override {
        HudWorld::SetUp();
        table.lobbyEventInfoList = {{EventType::Day30, 1, "Event/str_Attend28", "Event/str_Attend28Sub"},
                                    {EventType::NewUser, 2, "Event/str_Attend7", "Event/str_Attend7Sub"},
                                    {EventType::LevelUp, 3, "Event/str_LevelUp", "Event/str_LevelUpSub"}};
        for (int day = 1; day <= 28; ++day) table.attendationInfoList.push_back({Attend::Day30, day, Item::Gold, "", 100 * day});
        for (int day = 1; day <= 7; ++day) table.attendationInfoList.push_back({Attend::Day7, day, Item::Gem, "", 10 * day});
        for (int level = 1; level <= 15; ++level)
            table.attendationInfoList.push_back({Attend::LevelUp, level, Item::Gem, "", level});
        RewardPopup::RegisterTemplates();
        LobbyEventPopup::RegisterTemplate();
        // The service's number and the one in memory must agree for the login guard to let a claim
        // be saved. The last test writes 9 on the service side alone to make it refuse.
        SetServiceLoginNumber(5);
        PF_PlayerData::LoginTracker = 5;
    }
    void SetServiceLoginNumber(int number) {
        service.Admin().SetReadOnlyData(PF_PlayerData::PlayerId, "LoginTracker", ToJsonText(QV_LoginTracker{number}));
    }
    size_t spawnedEarly = 0;   // the 28-day cells a few frames after the dialog opened
    QV_AttendationData& attendance() { return PF_PlayerData::PlayerData.attendationData; }
    // Waits at most 60 frames for the dialog and returns null if it does not exist. The cells
    // appear one per frame, so the count taken after 4 frames catches a partly filled panel, and
    // the 36 frames after it are enough for all 28.
    LobbyEventPopup* Open() {
        GameController::Instance()->OnClickLobbyEvent();
        for (int i = 0; i < 60 && !IsOpen(LobbyEventPopup::DialogName); ++i) Step();
        Step(4);
        GameObject* go = manager->GetDialog(LobbyEventPopup::DialogName);
        if (go) spawnedEarly = go->GetComponent<LobbyEventPopup>()->_eventAttendation30->_attendation30ListItems.size();
        Step(36);
        return go ? go->GetComponent<LobbyEventPopup>() : nullptr;
    }
    // Goes through the tab list's own click handler, then gives the chosen panel 20 frames to show
    // and fill before a test indexes its cells.
    void Select(LobbyEventPopup* popup, EventType type) {
        popup->_lobbyEventList->OnCellClicked(type);
        Step(20);
    }
    // The visit's audit event is sent on closing, so requests are settled here before the caller
    // counts them. A failed ASSERT leaves only this helper; the calling test runs on.
    void CloseDialog(LobbyEventPopup* popup) {
        popup->OnClickCancel();
        Step(5);
        ASSERT_TRUE(Settle());
    }
    // Frames until the reward dialog is open (it has not run its show yet); false when it never opens.
    bool UntilRewardOpens() {
        return StepUntil([this] { return IsOpen(RewardPopup::DialogName); });
    }
    // The 90 frames come before the hide because the dialog must first run its show, which the
    // 28-day grant waits for. Settling then completes the requests, and the last 5 frames leave
    // time for the event panel to redraw.
    void CloseReward() {
        Step(90);
        manager->DoHideMe(RewardPopup::DialogName, true);
        Step(5);
        ASSERT_TRUE(Settle());
        Step(5);
    }
    // Compares whole entries, amount included: "AddUserVirtualCurrency GC 100" does not count an
    // entry for GC 1000.
    int Count(const Strings& sent, const std::string& op) { return static_cast<int>(std::count(sent.begin(), sent.end(), op)); }
    // A null reference reads as off, so expecting false also passes when the object is not there
    // at all.
    static bool On(const Ref<GameObject>& go) { return go && go->activeSelf(); }
    // In these three helpers n starts at 0, so Day30(popup, 6) is day 7. The index is unchecked,
    // so the panel must have made its cells first.
    static Attendation30ListItem* Day30(LobbyEventPopup* p, int n) { return p->_eventAttendation30->_attendation30ListItems[n].Get(); }
    static Attendation7ListItem* Day7(LobbyEventPopup* p, int n) { return p->_eventAttendation7->_attendation7ListItems[n].Get(); }
    static AttendationLevelUpListItem* Level(LobbyEventPopup* p, int n) {
        return p->_eventAttendationLevelUp->_attendationLevelUpListItems[n].Get();
    }
};

TEST_F(LobbyEventScreenTest, TheTwentyEightDayCycleStartsAgainAndAClaimIsSavedBeforeItsRewardOpens) {
    // A full calendar last claimed yesterday begins again: day 1 can be claimed and days 2 to 28
    // lose their check marks. The claim below then stores a count of 1, not 29.
    attendance().mainAttendCount = 28;
    attendance().lastMainAttendDay = Today - 1;
    LobbyEventPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->_eventAttendation30->_attendation30ListItems.size(), 28u);
    EXPECT_GT(spawnedEarly, 0u);
    EXPECT_LT(spawnedEarly, 10u) << "one cell per frame";
    EXPECT_TRUE(popup->_eventAttendation30->gameObject()->activeSelf()) << "the first tab's panel";
    EXPECT_FALSE(popup->_eventAttendation7->gameObject()->activeSelf());
    EXPECT_TRUE(Day30(popup, 0)->_canReceive);
    EXPECT_TRUE(On(Day30(popup, 0)->_goGlow));
    EXPECT_FALSE(On(Day30(popup, 0)->_goChecked));
    for (int n = 1; n < 28; ++n) {
        EXPECT_FALSE(On(Day30(popup, n)->_goChecked)) << n + 1;
        EXPECT_FALSE(On(Day30(popup, n)->_goGlow)) << n + 1;
    }
    EXPECT_EQ(Day30(popup, 6)->_textAmount->text, "x700");
    EXPECT_EQ(popup->_eventAttendation30->_textAttendationCurInfo->text,
              Localization::TranslateFormat("Lobby/str_AttendationCurInfo", 28));

    const size_t before = CallCount();
    Day30(popup, 0)->OnClickItem();
    Day30(popup, 0)->OnClickItem();   // a second tap while the first is on its way
    ASSERT_TRUE(UntilRewardOpens());
    // The service holds the counters when the reward dialog opens; the grant follows its show.
    Strings sent = Sent(before);
    EXPECT_EQ(Count(sent, "UpdateUserData"), 1);
    // Not sent at all yet (the save's audit event may still be on its way; that is no grant).
    EXPECT_EQ(Count(sent, "AddUserVirtualCurrency GC 100"), 0);
    CloseReward();
    const QV_PlayerData saved = SavedRecord();
    EXPECT_EQ(saved.attendationData.mainAttendCount, 1);
    EXPECT_EQ(saved.attendationData.lastMainAttendDay, Today);
    // Counted from before both taps, so one grant also shows that the second tap paid nothing.
    EXPECT_EQ(Count(Sent(before), "AddUserVirtualCurrency GC 100"), 1);
    EXPECT_EQ(ServiceBalance("GC"), 100);
    // The tab reads cleared; the panel was redrawn.
    EXPECT_TRUE(popup->_lobbyEventList->_dataList[0].isGetEventItem);
    EXPECT_FALSE(Day30(popup, 0)->_canReceive);
    EXPECT_TRUE(On(Day30(popup, 0)->_goChecked));

    const size_t closing = CallCount();
    CloseDialog(popup);
    EXPECT_EQ(Count(Sent(closing), "WritePlayerEvent Change_Attend"), 1) << "the visit's claim";

    // Reopened on the same day: nothing glows, day 1 is checked.
    popup = Open();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->_lobbyEventList->_dataList[0].isGetEventItem) << "a new opening";
    EXPECT_EQ(spawnedEarly, 28u) << "the cells are kept";
    for (int n = 0; n < 28; ++n) EXPECT_FALSE(On(Day30(popup, n)->_goGlow)) << n + 1;
    EXPECT_TRUE(On(Day30(popup, 0)->_goChecked));
    EXPECT_FALSE(On(Day30(popup, 1)->_goChecked));
    const size_t quiet = CallCount();
    CloseDialog(popup);
    EXPECT_EQ(Count(Sent(quiet), "WritePlayerEvent Change_Attend"), 0) << "nothing claimed";
}

TEST_F(LobbyEventScreenTest, TheSameDayOfTheYearCountsAsAttendedWhateverTheYear) {
    // Day 10 was last claimed (a year ago or today: the year is not stored).
    attendance().mainAttendCount = 5;
    // The last claim day equals today's number, so day 6 stays closed although only five days are
    // taken.
    attendance().lastMainAttendDay = Today;
    LobbyEventPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->_eventAttendation30->_canAttend);
    for (int n = 0; n < 28; ++n) {
        EXPECT_FALSE(Day30(popup, n)->_canReceive) << n + 1;
        // The stored count of 5 checks cells 0 to 4, which are days 1 to 5.
        EXPECT_EQ(On(Day30(popup, n)->_goChecked), n < 5) << n + 1;
    }
}

TEST_F(LobbyEventScreenTest, TheSevenDaysRunOutAndACurrencyDayIsPaidOnce) {
    // Unlike the 28-day calendar, a full 7-day one does not begin again: even with a new day
    // available, all seven cells stay stamped and closed.
    attendance().subAttendCount = 7;
    attendance().lastsubAttendDay = Today - 1;
    LobbyEventPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    Select(popup, EventType::NewUser);
    EXPECT_TRUE(popup->_eventAttendation7->gameObject()->activeSelf());
    EXPECT_FALSE(popup->_eventAttendation30->gameObject()->activeSelf());
    ASSERT_EQ(popup->_eventAttendation7->_attendation7ListItems.size(), 7u);
    for (int n = 0; n < 7; ++n) {
        EXPECT_FALSE(Day7(popup, n)->_canReceive) << n + 1;
        EXPECT_TRUE(On(Day7(popup, n)->_stamp)) << n + 1;
        EXPECT_EQ(Day7(popup, n)->_textGetReward->text, Localization::Translate("Lobby/str_AttendationGetRewardClear"));
    }

    // Changing the count in memory needs the explicit redraw. With 2 days taken and the last claim
    // yesterday, day 3 is open, and day 5 shows 5 - 3 = 2 days to go.
    attendance().subAttendCount = 2;
    popup->_eventAttendation7->UpdateData();
    EXPECT_TRUE(Day7(popup, 2)->_canReceive);
    EXPECT_EQ(Day7(popup, 2)->_textGetReward->text, Localization::Translate("Lobby/str_ReceiveAvailable"));
    EXPECT_EQ(Day7(popup, 2)->_textDayCount->text, "3 " + Localization::Translate("Lobby/str_AttendationDay"));
    EXPECT_EQ(Day7(popup, 4)->_textGetReward->text, "2 " + Localization::Translate("Lobby/str_AttendationLastDay"));
    EXPECT_FALSE(On(Day7(popup, 4)->_stamp));
    EXPECT_TRUE(On(Day7(popup, 1)->_stamp));

    const size_t before = CallCount();
    Day7(popup, 2)->OnClickItem();
    ASSERT_TRUE(UntilRewardOpens());
    CloseReward();
    const Strings sent = Sent(before);
    EXPECT_EQ(Count(sent, "AddUserVirtualCurrency GM 30"), 1) << "paid with the claim, not again by the reward dialog";
    EXPECT_EQ(ServiceBalance("GM"), 30);
    EXPECT_EQ(SavedRecord().attendationData.subAttendCount, 3);
    EXPECT_TRUE(popup->_lobbyEventList->_dataList[1].isGetEventItem);
    EXPECT_FALSE(Day7(popup, 2)->_canReceive);
}

TEST_F(LobbyEventScreenTest, LevelRewardsOpenUpToThePlayersLevelAndTwoQuickTapsClaimOnce) {
    PF_PlayerData::PlayerData.exp = 3 * 198;           // level 4
    // Level L is kept in bit L - 1, so levels 1 and 3 give 0b0101. Claiming level 2 adds bit 1,
    // which makes the 0b0111 expected at the end.
    attendance().LevelUpAttend = (1 << 0) | (1 << 2);   // levels 1 and 3 taken
    LobbyEventPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    Select(popup, EventType::LevelUp);
    ASSERT_EQ(popup->_eventAttendationLevelUp->_attendationLevelUpListItems.size(), 15u);
    for (int n = 0; n < 15; ++n) {
        // At level 4 with 1 and 3 taken, levels 2 and 4 are left, at indexes 1 and 3. The check
        // mark covers taken and locked levels alike; only the stamp tells a taken one apart.
        const bool open = n == 1 || n == 3;
        EXPECT_EQ(Level(popup, n)->_canReceive, open) << "level " << n + 1;
        EXPECT_EQ(On(Level(popup, n)->_goGlow), open) << "level " << n + 1;
        EXPECT_EQ(On(Level(popup, n)->_goChecked), !open) << "level " << n + 1 << ": taken or locked";
        EXPECT_EQ(On(Level(popup, n)->_goStamp), n == 0 || n == 2) << "level " << n + 1;
    }
    EXPECT_EQ(Level(popup, 1)->_textDayCount->text, Localization::TranslateFormat("Popup/str_EventLevelCount", 2));

    const size_t before = CallCount();
    Level(popup, 1)->OnClickItem();
    // No frame has run since the tap, so the cell closes inside the click itself. That is what
    // stops a second tap in the same frame.
    EXPECT_FALSE(Level(popup, 1)->_canReceive) << "pending from the first tap";
    EXPECT_FALSE(On(Level(popup, 1)->_goGlow));
    Level(popup, 1)->OnClickItem();
    // This click enters at the panel and bypasses the cell, yet the totals below must still be one
    // save and one grant.
    popup->_eventAttendationLevelUp->OnClickItem(1);
    ASSERT_TRUE(UntilRewardOpens());
    CloseReward();
    const Strings sent = Sent(before);
    EXPECT_EQ(Count(sent, "UpdateUserData"), 1);
    EXPECT_EQ(Count(sent, "AddUserVirtualCurrency GM 2"), 1);
    EXPECT_EQ(SavedRecord().attendationData.LevelUpAttend, 0b0111);
    EXPECT_TRUE(Level(popup, 3)->_canReceive) << "level 4 still open";
    EXPECT_TRUE(On(Level(popup, 1)->_goStamp));
}

TEST_F(LobbyEventScreenTest, CarDaysAreGrantedByTheServiceAndRedrawTheirCells) {
    // Day 7 of both calendars is a car, as in the service's table.
    for (auto& row : table.attendationInfoList)
        if (row.dayCount == 7 && row.attendType != Attend::LevelUp) {
            row.rewardType = Item::Car;
            row.rewardSubId = row.attendType == Attend::Day30 ? "car_031" : "car_061";
            row.amount = 10;
        }
    // Six days taken and the last claim yesterday put both calendars at day 7, the car day.
    attendance().mainAttendCount = 6;
    attendance().lastMainAttendDay = Today - 1;
    attendance().subAttendCount = 6;
    attendance().lastsubAttendDay = Today - 1;
    LobbyEventPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    const size_t before = CallCount();
    Day30(popup, 6)->OnClickItem();
    ASSERT_TRUE(UntilRewardOpens());
    CloseReward();
    EXPECT_TRUE(popup->_lobbyEventList->_dataList[0].isGetEventItem) << "redrawn after the car grant";
    EXPECT_TRUE(On(Day30(popup, 6)->_goChecked));
    Select(popup, EventType::NewUser);
    Day7(popup, 6)->OnClickItem();
    ASSERT_TRUE(UntilRewardOpens());
    CloseReward();
    EXPECT_TRUE(popup->_lobbyEventList->_dataList[1].isGetEventItem);
    const Strings sent = Sent(before);
    EXPECT_EQ(Count(sent, "ExecuteCloudScript GrantEventCar"), 2);
    // rfind with position 0 matches only at the start of the entry, so this rules out a payment in
    // any currency and of any amount next to the two car grants.
    EXPECT_EQ(std::count_if(sent.begin(), sent.end(), [](const std::string& op) { return op.rfind("AddUserVirtualCurrency", 0) == 0; }),
              0);
    ASSERT_NE(PF_PlayerData::GetCarItem("car_031"), nullptr);
    ASSERT_NE(PF_PlayerData::GetCarItem("car_061"), nullptr);
    const QV_PlayerData saved = SavedRecord();
    EXPECT_EQ(saved.attendationData.mainAttendCount, 7);
    EXPECT_EQ(saved.attendationData.subAttendCount, 7);
}

TEST_F(LobbyEventScreenTest, ARefusedLoginGuardSavesNothingAndAFailedSaveGivesTheDayBack) {
    attendance().mainAttendCount = 3;
    // The missed day does not reset the calendar: with 3 taken, day 4 is still next. Being neither
    // today nor yesterday, the value also shows below that a failed save restores the old day
    // exactly.
    attendance().lastMainAttendDay = Today - 2;
    LobbyEventPopup* popup = Open();
    ASSERT_NE(popup, nullptr);

    SetServiceLoginNumber(9);   // another device signed in since
    size_t before = CallCount();
    Day30(popup, 3)->OnClickItem();
    ASSERT_TRUE(Settle());
    Step(30);
    EXPECT_EQ(Count(Sent(before), "UpdateUserData"), 0);
    EXPECT_FALSE(IsOpen(RewardPopup::DialogName));
    EXPECT_EQ(attendance().mainAttendCount, 3);
    EXPECT_FALSE(popup->_eventAttendation30->_canAttend) << "today's day waits for a redraw";

    SetServiceLoginNumber(5);
    // The guard also refuses on this state in memory, so matching the service's number again is
    // not enough for the next claim.
    PF_PlayerData::loginTrackerState = PF_PlayerData::LoginTrackerState::Valid;
    manager->CloseAllPopUp();
    Step(5);
    popup = Open();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(Day30(popup, 3)->_canReceive);
    // Armed after the dialog has opened, so that the claim's own save is the request that meets
    // the 503.
    Fake().Fail("UpdateUserData", BackendErrorCode::ServiceUnavailable, "storage fault", 503);
    before = CallCount();
    Day30(popup, 3)->OnClickItem();
    ASSERT_TRUE(Settle());
    Step(10);
    EXPECT_FALSE(IsOpen(RewardPopup::DialogName));
    EXPECT_TRUE(IsOpen(InstanceToastPopup::DialogName));
    EXPECT_EQ(attendance().mainAttendCount, 3) << "the claim given back";
    EXPECT_EQ(attendance().lastMainAttendDay, Today - 2);
    // After a failed save the cell can be claimed again without reopening the dialog, unlike after
    // the guard's refusal above.
    EXPECT_TRUE(Day30(popup, 3)->_canReceive);
    // Day 4 would pay 100 × 4 = 400 gold; with the save refused, the grant must not even be sent.
    EXPECT_EQ(Count(Sent(before), "AddUserVirtualCurrency GC 400"), 0);
    EXPECT_EQ(ServiceBalance("GC"), 0);
}

} // namespace
