/*
 * Checks what happens to the player record when the day, the season or an event date changes. A
 * test sets the backend clock and the local record, calls the check in question, lets pending
 * calls finish, then compares the record, the number of writes and the busy events. Saved() reads
 * the record back from the service, which tells a change that was sent from one made in memory.
 * The first-enter check runs on a clock set by hand, while the in-game check learns the new day
 * from the service.
 */
#include <optional>
#include <string>
#include <vector>

#include "SignInFixture.h"
#include "app/controller/GameController.h"
#include "app/data/DataTable.h"
#include "app/player/KelMission.h"
#include "app/store/PF_GameData.h"
#include "backend/data/data_GameData.h"
#include "backend/gameplay/ServerClock.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/l10n/Localization.h"
#include "platform/time/Calendar.h"

using namespace drift;
using Events = PF_GamePlay::GameplayEventTypes;
using State = PF_PlayerData::LoginTrackerState;

namespace {

// A signed-in player with a finished tutorial, a data table with two missions, June's and
// May's passes and two welcome mails, the backend clock under the test's hand, and every
// write counted.
class NewDayTest : public SignInTest {
protected:
    void SetUp() override {
        SignInTest::SetUp();
        BuildDialogs();
        table.missionInfoList = {{1, "m1", "", "", 10, 5, 0}, {2, "m2", "", "", 20, 3, 0}};
        for (int month : {5, 6}) {
            data_BattlePassData league, win;
            league.month = win.month = month;
            league.productId = "bp_lp_0" + std::to_string(month);
            win.productId = "bp_wp_0" + std::to_string(month);
            win.type = GameEnums::BattlePassType::WinPoint;
            table.battlePassDataList.push_back(league);
            table.battlePassDataList.push_back(win);
        }
        data_MailInfo welcome, welcome2, victory;
        welcome.id = 7;
        welcome.mailRewardType = data_MailInfo::MailRewardType::AR;
        welcome2.id = 9;
        welcome2.mailRewardType = data_MailInfo::MailRewardType::AR;
        victory.id = 8;
        victory.mailRewardType = data_MailInfo::MailRewardType::Victory;
        // With the victory mail, id 8, between the two AR mails, a correct selection gives 7 and 9
        // and keeps the table order.
        table.mailInfoList = {welcome, victory, welcome2};
        DataTable::Instance();  // made before, so its own table does not replace this one
        // Hands out a pointer to a fixture member; TearDown takes it back before the table is
        // destroyed.
        data_GameData::SetLoaded(&table);

        SignIn("new-day-1");
        GameController::Instance()->SetIsCliendLogined(true);
        // Valid lets saves through the guard; the tests that want a refusal set Unknown.
        PF_PlayerData::loginTrackerState = State::Valid;
        PF_PlayerData::PlayerData.tutorial = 1000;
        // Equal season dates keep the season branch quiet until a test sets the record's date to
        // 0.
        PF_PlayerData::PlayerData.seasonData.seasonDate = PF_GameData::GameContents.seasonDate;
        // Subscribed after the sign-in, so a write made during it is not counted, and called on
        // success, so a refused save leaves writes as it was. The handler captures this, which is
        // why TearDown resets the subscription first.
        success = PF_Bridge::OnPlayfabCallbackSuccess.Subscribe(
            [this](const std::string&, PlayFabAPIMethods method, MessageDisplayStyle) {
                if (method == PlayFabAPIMethods::UpdateUserData) ++writes;
            });
    }
    void TearDown() override {
        success.Reset();
        data_GameData::SetLoaded(nullptr);
        SignInTest::TearDown();
    }

    // The backend clock at that UTC time, the rally day taken from it.
    static void BackendClockAt(int year, int month, int day, int hour) {
        // ToTicks is dereferenced unchecked, so the date has to be a real one. The ticks and the
        // startup time are set as a pair: one is the reading, the other the moment it was taken.
        // 10 June 2026 gives rally day 151 + 10 = 161.
        ServerClock::_serverDateTicks = *Calendar::ToTicks(year, month, day, hour);
        ServerClock::_sinceStartup = Time::realtimeAsDouble();
        GameController::Instance()->DoUpdateRallyNumber(ServerClock::ServerDateTime().dayOfYear);
    }

    // The rally day taken on 2026-05-31 (day 151); the backend clock has since reached June 1.
    static void DayMovesOnWhilePlaying() {
        BackendClockAt(2026, 5, 31, 10);
        // The clock jumps a day while the rally number stays at 151, which is the gap the in-game
        // check has to notice.
        ServerClock::_serverDateTicks = *Calendar::ToTicks(2026, 6, 1, 10);
    }

    // Steps frames until no call is pending.
    bool Settle() {
        // An empty queue ends the pump, and three more frames let work started by the last answer
        // run. False means the calls did not finish, so the tests assert on it.
        bool ok = Pump([] { return PF_Client::Get().PendingCalls() == 0; });
        Engine::StepFrames(3);
        return ok;
    }

    int Count(Events type) const {
        int n = 0;
        for (const auto& [t, arg] : overlayEvents) n += t == type;
        return n;
    }

    // The "PlayerData" the service holds.
    QV_PlayerData Saved() {
        GetUserDataRequest request;
        request.Keys = std::vector<std::string>{"PlayerData"};
        // Empty until an answer arrives, so it also serves as the done flag. A missing key or a
        // failed request yields a default record and does not leave the pump waiting.
        std::optional<QV_PlayerData> record;
        PF_Client::Get().GetUserData(
            request,
            [&](const GetUserDataResult& result) {
                auto it = result.Data.find("PlayerData");
                record = it == result.Data.end() ? QV_PlayerData{}
                                                 : FromJsonText<QV_PlayerData>(it->second.Value.value_or("")).Value();
            },
            [&](const BackendError&) { record = QV_PlayerData{}; });
        EXPECT_TRUE(Pump([&] { return record.has_value(); }));
        return record.value_or(QV_PlayerData{});
    }

    data_GameData table;
    int writes = 0;
    Subscription success;
};

TEST_F(NewDayTest, FirstEnterWritesOnlyOnANewDayANewListOrANewSeason) {
    BackendClockAt(2026, 6, 10, 12);
    const int today = GameController::Instance()->RallyNumber();
    QV_PlayerData& record = PF_PlayerData::PlayerData;

    // Same day and season: nothing is written.
    record.missionTimeStamp = today;
    // One mission against the table's two, so a rebuild would show in the size.
    record.missionList = {{1, 4, 0, 0}};
    PF_PlayerData::CheckNewDayForFirstEnter();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(record.missionList.size(), 1u) << "no reset";

    // A new season alone: one busy save, the missions untouched.
    record.seasonData.seasonDate = 0;
    PF_PlayerData::CheckNewDayForFirstEnter();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(record.seasonData.seasonDate, PF_GameData::GameContents.seasonDate);
    EXPECT_EQ(record.missionList.size(), 1u);
    EXPECT_EQ(Count(Events::EnterNetworkBusy), 1);

    // A new day: stamp, missions from the table, buy counts cleared, expired entries gone,
    // the pass of the new month, one save.
    writes = 0;
    overlayEvents.clear();
    record.missionTimeStamp = today - 1;
    record.missionList = {{1, 4, 1, 0}};
    record.shopData.buyCount = {{"parts_1", 2}};
    QV_StoredDataInfo expired, valid;
    expired.Id = "PlatformEvent";
    // One tick past its end is enough to expire; the other entry has a day left.
    expired.EndDate = GameController::ServerTime() - 1;
    valid.Id = "deal_1_Notify";
    valid.EndDate = GameController::ServerTime() + TicksPerDay;
    record.storedData = {expired, valid};
    // A May date under a June clock makes the pass data stale: the points go from 40 to 0, and the
    // May entry gives way to June's two passes.
    record.battlePassData.ticks = *Calendar::ToTicks(2026, 5, 20, 0);
    record.battlePassData.LPPoint = 40;
    record.battlePassData.dataList = {{"bp_lp_05", 3, 1}};
    PF_PlayerData::CheckNewDayForFirstEnter();
    ASSERT_TRUE(Settle());
    // Missions, shop counts, stored data and passes are all changed before the one save, not saved
    // one by one.
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(Count(Events::EnterNetworkBusy), 1);
    const QV_PlayerData saved = Saved();
    EXPECT_EQ(saved.missionTimeStamp, today);
    ASSERT_EQ(saved.missionList.size(), 2u);
    EXPECT_EQ(saved.missionList[0].id, 1);
    EXPECT_EQ(saved.missionList[0].value, 0);
    EXPECT_EQ(saved.missionList[1].id, 2);
    EXPECT_TRUE(saved.shopData.buyCount.empty());
    ASSERT_EQ(saved.storedData.size(), 1u);
    EXPECT_EQ(saved.storedData[0].Id, "deal_1_Notify");
    EXPECT_EQ(saved.battlePassData.LPPoint, 0);
    ASSERT_EQ(saved.battlePassData.dataList.size(), 2u);
    EXPECT_EQ(saved.battlePassData.dataList[0].id, "bp_lp_06");

    // The same day again: nothing more.
    PF_PlayerData::CheckNewDayForFirstEnter();
    // The stamp written above equals today's rally number, so this call finds no new day.
    ASSERT_TRUE(Settle());
    EXPECT_EQ(writes, 1);
}

TEST_F(NewDayTest, AFirstEnterWithoutAStampBuildsTheDefaultMissionsAndSavesBusyOnce) {
    BackendClockAt(2026, 6, 10, 12);
    QV_PlayerData& record = PF_PlayerData::PlayerData;
    record.missionTimeStamp = 0;
    record.tutorial = 3;
    record.shopData.buyCount = {{"parts_1", 2}};
    PF_PlayerData::CheckNewDayForFirstEnter();
    ASSERT_TRUE(Settle());
    // One busy save carries the default list and the reset.
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(Count(Events::EnterNetworkBusy), 1);
    const QV_PlayerData saved = Saved();
    EXPECT_EQ(saved.tutorial, 1000);
    EXPECT_EQ(saved.missionTimeStamp, GameController::Instance()->RallyNumber());
    ASSERT_EQ(saved.missionList.size(), 2u);
    EXPECT_TRUE(saved.shopData.buyCount.empty());
}

TEST_F(NewDayTest, TheDefaultMissionsPlainSaveAsksTheGuardFirst) {
    // The plain save asks the guard first: in state Unknown nothing is sent.
    PF_PlayerData::loginTrackerState = State::Unknown;
    // Holds no value until the callback runs, so EXPECT_FALSE(answered) means that it was not
    // called.
    std::optional<bool> answered;
    KelMission::MakeDefaultMission([&](const UpdateUserDataResult&) { answered = true; });
    ASSERT_TRUE(Settle());
    EXPECT_EQ(writes, 0);
    EXPECT_FALSE(answered);
    EXPECT_EQ(OpenNotice(), Localization::Translate("Notice/str_Disconnected"));
    EXPECT_EQ(PF_PlayerData::PlayerData.missionList.size(), 2u) << "the list is built all the same";
}

TEST_F(NewDayTest, InGameResetsOnceWhenTheBackendDayMovesOn) {
    Clock::SetFake(0);
    service.Clock().SetFakeTime(1'780'308'000'000LL);  // 2026-06-01 10:00 UTC, day 152
    // The local side is a day behind: rally number and stamp are 151, while the service will
    // answer with day 152.
    DayMovesOnWhilePlaying();
    QV_PlayerData& record = PF_PlayerData::PlayerData;
    record.missionTimeStamp = 151;
    record.shopData.buyCount = {{"parts_1", 2}};
    record.seasonData.seasonDate = 0;

    // Not signed in: nothing is asked.
    GameController::Instance()->SetIsCliendLogined(false);
    PF_PlayerData::CheckNewDayForInGame();
    EXPECT_EQ(PF_Client::Get().PendingCalls(), 0);
    GameController::Instance()->SetIsCliendLogined(true);

    PF_PlayerData::CheckNewDayForInGame();
    // Waits for the write itself, as it comes at the end of a chain that first asks for the clock
    // and the title data.
    ASSERT_TRUE(Pump([&] { return writes == 1; }));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(GameController::Instance()->RallyNumber(), 152);
    EXPECT_EQ(record.missionTimeStamp, 152);
    EXPECT_TRUE(record.shopData.buyCount.empty());
    EXPECT_EQ(record.seasonData.seasonDate, PF_GameData::GameContents.seasonDate);
    EXPECT_EQ(Saved().missionTimeStamp, 152);
    // Keeps front() and back() off an empty list. With the enter first and the leave last, the
    // overlay is not left up after the save.
    ASSERT_FALSE(overlayEvents.empty());
    EXPECT_EQ(overlayEvents.front().first, Events::EnterNetworkBusy);
    EXPECT_EQ(overlayEvents.back().first, Events::LeaveNetworkBusy);

    // Same backend day: nothing more.
    PF_PlayerData::CheckNewDayForInGame();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(writes, 1);
}

TEST_F(NewDayTest, InGameARefusedGuardLeavesNetworkBusyAtOnce) {
    Clock::SetFake(0);
    service.Clock().SetFakeTime(1'780'308'000'000LL);
    DayMovesOnWhilePlaying();
    PF_PlayerData::PlayerData.missionTimeStamp = 151;
    PF_PlayerData::loginTrackerState = State::Unknown;  // the clock and title data ask no guard
    PF_PlayerData::CheckNewDayForInGame();
    // The enter is awaited first, since the refusal comes after the clock and title data; the
    // leave must then follow with no save answer to trigger it.
    ASSERT_TRUE(Pump([&] { return Count(Events::EnterNetworkBusy) == 1; }));
    ASSERT_TRUE(Pump([&] { return Count(Events::LeaveNetworkBusy) == 1; }));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(overlayEvents.back().first, Events::LeaveNetworkBusy);
    EXPECT_EQ(OpenNotice(), Localization::Translate("Notice/str_Disconnected"));
    // The stamp moves in memory before the save is tried, so a refusal leaves the local record
    // ahead of the service's.
    EXPECT_EQ(PF_PlayerData::PlayerData.missionTimeStamp, 152) << "the reset itself happened";
}

TEST_F(NewDayTest, TheWelcomeMailIsSentOnlyWhileTheEventRunsAndFlaggedOnlyAfterDelivery) {
    ListenToErrors();
    BackendClockAt(2026, 6, 10, 12);
    // Looks at the current PlayerData on each call, which lets the end of the test drop the record
    // and ask again.
    auto flagged = [] { return PF_PlayRecord::instance().CheckPlayRecord(PF_PlayRecord::CheckKey::Reward_AR_Mail); };

    // Over: no date, an unreadable one, one in the past. Nothing is asked, nothing flagged.
    for (const char* date : {"", "soon", "2026-13-01", "2026-06-09", "2026-06-10T11:59:59"}) {
        // Month 13 counts as unreadable, and the last date is one second before the clock's 12:00.
        // No frame is stepped before the check, so a request just made would still be pending.
        PF_GameData::GameContents.arDate = date;
        PF_PlayerData::CheckLoginReward();
        EXPECT_EQ(PF_Client::Get().PendingCalls(), 0) << date;
        EXPECT_FALSE(flagged()) << date;
    }

    // Running, but the service's mail templates lack the table's: the refusal is reported,
    // nothing flagged or saved.
    PF_GameData::GameContents.arDate = "2026-06-30";
    PF_PlayerData::CheckLoginReward();
    ASSERT_TRUE(Pump([&] { return !errorEvents.empty(); }));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(errorEvents[0].method, PlayFabAPIMethods::ExecuteCloudScript);
    EXPECT_NE(errorEvents[0].details.find("SdM"), std::string::npos) << errorEvents[0].details;
    EXPECT_FALSE(flagged());
    EXPECT_EQ(writes, 0);

    // With a function that delivers: the AR mails in table order, then the flag and one save.
    std::vector<int> asked;
    // Notes the requested ids; the lastSeq of 2 it answers with must turn up in MailBox.
    service.Functions().Register("SdM", [&](server::CloudScriptContext& context) {
        for (const auto& id : context.Argument()["MailTypeList"]) asked.push_back(id.get<int>());
        return server::CloudScriptContext::Json{{"lastSeq", 2}, {"mailList", server::CloudScriptContext::Json::array()}};
    });
    PF_GameData::GameContents.arDate = "2026-06-10T12:30:00";
    PF_PlayerData::CheckLoginReward();
    ASSERT_TRUE(Pump([&] { return writes == 1; }));
    EXPECT_EQ(asked, (std::vector<int>{7, 9}));
    EXPECT_TRUE(flagged());
    EXPECT_EQ(PF_PlayerData::MailBox.lastSeq, 2);
    // Emptying the local record clears the flag, so if it comes back with Saved() it must have
    // been part of the one write.
    PF_PlayerData::PlayerData = QV_PlayerData{};
    ASSERT_FALSE(flagged());
    PF_PlayerData::PlayerData = Saved();
    EXPECT_TRUE(flagged()) << "the saved record holds the flag";
}

} // namespace
