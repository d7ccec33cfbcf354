/*
 * Runs the mission, mail, battle pass and visit-log managers against the fixture's service. A test
 * seeds the definition table and the player's record, opens a visit with Init, changes the
 * manager's working state and commits it with UpdateData. Settle then waits for the chain of
 * calls, after which the test compares the operations sent with what the service holds. The
 * managers and the player record are static members of PF_PlayerData, so the seeding in SetUp and
 * the call to Init are what give a test a known start.
 */
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "EconomyFixture.h"
#include "app/economy/PF_BattlePassManager.h"
#include "app/economy/PF_MailManager.h"
#include "app/economy/PF_MissionManager.h"
#include "app/economy/PF_VisitLogs.h"
#include "app/store/PF_GameData.h"

using namespace drift;
using Strings = std::vector<std::string>;

namespace {

// Reward type numbers as the mission rows use them: Gem pays out as "GM" and Gold as "GC", through
// the fixture's item-type list.
constexpr int Gem = 2, Gold = 3;

// Missions 2 and 3 start exactly at their targets (3 of 3 and 1 of 1). Mission 1 counts received
// missions instead of its own progress and needs two of them.
class MissionTest : public EconomyWorld {
protected:
    // The base must run first: it signs the player in, sets the clocks and registers `table` by
    // address, which is why rows added afterwards are still seen.
    void SetUp() override {
        EconomyWorld::SetUp();
        // id, alias, desc, icon, reward, qualify, rewardType
        table.missionInfoList = {{1, "all", "", "", 5, 2, Gem},
                                 {2, "drift", "", "", 100, 3, Gold},
                                 {3, "race", "", "", 50, 1, Gold}};
        // The second number is the progress and the fourth the received flag.
        PF_PlayerData::PlayerData.missionList = {{1, 0, 0, 0}, {2, 3, 0, 0}, {3, 1, 0, 0}};
    }
    PF_MissionManager& missions = PF_PlayerData::missionManager;
};

// Claims gather in the working copy and go out in one commit: the player event, then the record,
// then one grant per currency. The totals are 100 + 50 = 150 GC and 5 GM.
TEST_F(MissionTest, AVisitWithClaimsCommitsOnceInOrderAndTheServiceHoldsIt) {
    missions.Init();
    // Sorted by the display key: the all-missions mission first, then the claimable ones.
    ASSERT_EQ(missions.missionDataList().size(), 3u);
    EXPECT_EQ(missions.missionDataList()[0].id, 1);
    // True while something can be claimed, here missions 2 and 3; it turns false below once all
    // three are received.
    EXPECT_TRUE(missions.CheckAllReceive());
    EXPECT_FALSE(missions.CheckClearMission(table.missionInfoList[0], missions.FindMissionData(1)))
        << "no other mission received yet";

    missions.DoRecevie(2);
    // One received mission is still short of the two that mission 1 asks for.
    EXPECT_FALSE(missions.CheckClearMission(table.missionInfoList[0], missions.FindMissionData(1)));
    missions.DoRecevie(3);
    EXPECT_TRUE(missions.CheckClearMission(table.missionInfoList[0], missions.FindMissionData(1)))
        << "the claims of this visit count";
    missions.DoRecevie(1);
    EXPECT_FALSE(missions.CheckAllReceive());
    EXPECT_EQ(PF_PlayerData::PlayerData.missionList[1].receivedMission, 0) << "claims change only the working copy";

    const size_t before = CallCount();
    // Cleared so that front() and back() below belong to this commit alone.
    overlayEvents.clear();
    missions.UpdateData();
    EXPECT_EQ(PF_PlayerData::PlayerData.missionList[0].id, 1) << "copied back in working-copy order";
    ASSERT_TRUE(Settle());
    // Both gold claims are merged into a single grant. The grants come after the save, so a record
    // that could not be stored pays nothing.
    EXPECT_EQ(Sent(before), (Strings{"WritePlayerEvent Change_Mission", "UpdateUserData", "AddUserVirtualCurrency GC 150",
                                     "AddUserVirtualCurrency GM 5"}));
    EXPECT_EQ(overlayEvents.front(), Events::EnterNetworkBusy);
    EXPECT_EQ(overlayEvents.back(), Events::LeaveNetworkBusy);
    // The comparison is by position, so it pins the order of the fields in the event as well as
    // their names.
    EXPECT_EQ(KeysOf(EventBody("Change_Mission")), (Strings{"prevMissionData", "carList", "rewardList", "curMissionData"}));
    EXPECT_EQ(EventBody("Change_Mission")["rewardList"].dump(),
              R"([{"vcKey":"GC","amount":150},{"vcKey":"GM","amount":5}])");

    // Asked of the service through PF_Client, which adds calls of its own; the list of sent
    // operations is therefore compared first.
    EXPECT_EQ(ServiceBalance("GC"), 150);
    EXPECT_EQ(ServiceBalance("GM"), 5);
    EXPECT_EQ(StoredEvents(), (Strings{"Change_Mission"}));
    for (const auto& mission : SavedRecord().missionList) {
        EXPECT_EQ(mission.receivedMission, 1) << mission.id;
        // A claim also stamps the mission with the current rally number, and the stamp is saved
        // with the record.
        EXPECT_EQ(mission.lastReward, GameController::Instance()->RallyNumber());
    }

    // A visit without claims sends nothing.
    missions.Init();
    const size_t quiet = CallCount();
    missions.UpdateData();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(CallCount(), quiet);
}

// Mission 4 is past its target (5 of 1), but its reward type 9 has no row in the item-type list,
// so its claim fails. Mission 2 comes before it and stays claimed; mission 3 comes after it and is
// not reached.
TEST_F(MissionTest, ClaimAllStopsAtTheFirstFailedClaimAndShowsNothing) {
    table.missionInfoList = {{2, "drift", "", "", 100, 3, Gold}, {4, "boost", "", "", 7, 1, 9}, {3, "race", "", "", 50, 1, Gold}};
    PF_PlayerData::PlayerData.missionList = {{2, 3, 0, 0}, {4, 5, 0, 0}, {3, 1, 0, 0}};
    missions.Init();
    missions.DoAllReceive();
    // A few frames give a popup time to open before its absence is checked.
    Engine::StepFrames(4);
    EXPECT_FALSE(IsOpen("MissionRewardPopup"));
    EXPECT_EQ(missions.FindMissionData(2)->receivedMission, 1);
    EXPECT_EQ(missions.FindMissionData(4)->receivedMission, 0) << "no item-type row";
    EXPECT_EQ(missions.FindMissionData(3)->receivedMission, 0) << "the loop stopped";

    // The claim made before the failure still counts: the commit pays the 100 GC of mission 2 and
    // nothing for mission 3.
    const size_t before = CallCount();
    missions.UpdateData();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Sent(before), (Strings{"WritePlayerEvent Change_Mission", "UpdateUserData", "AddUserVirtualCurrency GC 100"}));
    EXPECT_EQ(ServiceBalance("GC"), 100);
}

// The service answers the save with an error. The live record must return to its state before the
// commit, or the client would show a mission as received that was never stored or paid.
TEST_F(MissionTest, AFailedSaveRestoresTheRecordAndGrantsNothing) {
    missions.Init();
    missions.DoRecevie(2);
    const auto before = PF_PlayerData::PlayerData.missionList;
    Fake().Fail("UpdateUserData", BackendErrorCode::ServiceUnavailable, "storage fault", 503);
    const size_t from = CallCount();
    overlayEvents.clear();
    missions.UpdateData();
    ASSERT_TRUE(Settle());
    // The player event goes out ahead of the save, so it has already been sent when the save
    // fails; the grant that would follow is missing.
    EXPECT_EQ(Sent(from), (Strings{"WritePlayerEvent Change_Mission", "UpdateUserData"}));
    ASSERT_EQ(PF_PlayerData::PlayerData.missionList.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(PF_PlayerData::PlayerData.missionList[i].id, before[i].id);
        EXPECT_EQ(PF_PlayerData::PlayerData.missionList[i].receivedMission, 0);
    }
    // The busy state must end on the failure path too.
    EXPECT_EQ(overlayEvents.back(), Events::LeaveNetworkBusy);
    EXPECT_EQ(ServiceBalance("GC"), 0);
}

// UpdateDataimmediately claims on the entry it is given, without a visit commit. It returns the
// reward amount, or 0 when nothing can be claimed, and sets the received flag only when the second
// argument is true.
TEST_F(MissionTest, ImmediateClaimOnTheLiveRecord) {
    missions.Init();
    struct Case {
        QV_MissionData entry;
        bool write;
        int reward;
        int receivedAfter;
    };
    const std::vector<Case> cases = {
        {{2, 3, 0, 0}, true, 100, 1},   // at its target
        {{2, 3, 0, 0}, false, 100, 0},  // answered, not written
        {{2, 2, 0, 0}, true, 0, 0},     // below its target
        {{2, 9, 0, 1}, true, 0, 1},     // already received: unchanged, nothing
        {{9, 9, 0, 0}, true, 0, 0},     // no table row
        {{1, 0, 0, 0}, true, 0, 0},     // the all-missions mission counts the working copy: none received
    };
    // Taken by value because the call changes the entry in place and the list is const.
    for (Case c : cases) {
        EXPECT_EQ(missions.UpdateDataimmediately(c.entry, c.write), c.reward) << c.entry.id << " " << c.entry.value;
        EXPECT_EQ(c.entry.receivedMission, c.receivedAfter) << c.entry.id << " " << c.entry.value;
    }
}

// Reward type 1 is a car. Which car depends on the day's rally track: the track needs a row in the
// data table and one in the title data, whose qCar names the car. Without the second row the claim
// fails and the mission stays open, so it can be claimed again later.
TEST_F(MissionTest, ACarMissionGrantsTheCarOfTodaysRallyTrack) {
    table.missionInfoList = {{5, "collect", "", "", 2, 1, 1}};
    PF_PlayerData::PlayerData.missionList = {{5, 1, 0, 0}};
    missions.Init();
    data_TrackInfo rally;
    rally.id = GameController::Instance()->RallyKey();
    // This is DataTable's own data, separate from the fixture's `table`.
    DataTable::Instance()->data.trackInfoList = {rally};
    missions.DoRecevie(5);
    EXPECT_EQ(missions.FindMissionData(5)->receivedMission, 0) << "no title-data row for the track";

    UB_TrackInfo info;
    info.id = rally.id;
    info.qCar = "car_031";
    PF_GameData::TrackInfoList = {info};
    missions.DoRecevie(5);
    EXPECT_EQ(missions.FindMissionData(5)->receivedMission, 1);
    const auto& cars = missions.jobInfo().GetRewardCarList();
    ASSERT_EQ(cars.size(), 1u);
    EXPECT_EQ(cars[0].carId, "car_031");
    // The mission's reward column, 2, becomes the number of cars.
    EXPECT_EQ(cars[0].quantityId, 2);
}

// Four mails around the expiry limit, stored out of order. Seq 1 is one tick past the lifetime,
// seq 3 exactly at it, seq 2 and 4 are new.
class MailTest : public EconomyWorld {
protected:
    void SetUp() override {
        EconomyWorld::SetUp();
        data_MailInfo gold, gems;
        gold.id = 1;
        gold.rewardType = data_ItemType::Type::Gold;
        gold.amount = 40;
        gems.id = 2;
        gems.rewardType = data_ItemType::Type::Gem;
        gems.amount = 1;
        table.mailInfoList = {gold, gems};
        // Read after the base SetUp has set the clock, since the mail ages are measured against
        // this time.
        const std::int64_t now = GameController::ServerTime();
        const std::int64_t week = PF_MailManager::MAIL_LIFETIME_TICKS;
        // seq, id, date, arg1
        PF_PlayerData::MailBox.lastSeq = 4;
        // An arg1 of 0 leaves the amount to the mail's row, 40 gold. The gem mail carries 7 and
        // pays 7, although its row says 1.
        PF_PlayerData::MailBox.mailList = {{4, 2, now, 7, ""}, {1, 1, now - week - 1, 0, ""},
                                           {3, 1, now - week, 0, ""}, {2, 1, now, 0, ""}};
        // The same mailbox on the service, where only its functions write it.
        service.Admin().SetReadOnlyData(PF_PlayerData::PlayerId, "MailBox", DumpJson(ToJson(PF_PlayerData::MailBox)));
    }
    // The mailbox the service holds.
    QV_MailBox ServiceMailBox() {
        GetUserDataRequest request;
        request.Keys = std::vector<std::string>{"MailBox"};
        // Stays empty until an answer arrives. Both callbacks fill it, so the wait below ends on
        // an error as well, with an empty mailbox.
        std::optional<QV_MailBox> box;
        PF_Client::Get().GetUserReadOnlyData(
            request,
            [&](const GetUserDataResult& result) {
                auto it = result.Data.find("MailBox");
                box = it == result.Data.end() ? QV_MailBox{}
                                              : FromJsonText<QV_MailBox>(it->second.Value.value_or("")).Value();
            },
            [&](const BackendError&) { box = QV_MailBox{}; });
        EXPECT_TRUE(StepUntil([&] { return box.has_value(); }));
        return box.value_or(QV_MailBox{});
    }
    // The "MailList" of the last "RmM" sent.
    Json RemovedList() {
        // Searched from the newest call back; the result is a null Json if no "RmM" was sent.
        const auto& calls = Fake().Calls();
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->body.value("FunctionName", "") == "RmM") return it->body["FunctionParameter"]["MailList"];
        return Json();
    }
    PF_MailManager& mail = PF_PlayerData::mailManager;
};

// Init drops expired mail and queues its seq for deletion without a reward, then orders the rest
// by seq. Reading moves a mail from the box to the same queue and adds its reward.
TEST_F(MailTest, ExpiredMailLeavesUnrewardedAndReadMailIsDeletedThenGranted) {
    mail.Init();
    ASSERT_EQ(mail.GetMailCount(), 3) << "a mail exactly 7 days old stays, one tick older goes";
    EXPECT_EQ(mail.mailBox[0].seq, 2);
    EXPECT_EQ(mail.mailBox[2].seq, 4);
    EXPECT_EQ(mail.jobInfo().sequenceList, (std::vector<int>{1}));
    EXPECT_FALSE(mail.jobInfo().rewardDataList.CheckRewardList()) << "expired mail grants nothing";

    // An unknown seq is answered with INT_MIN, which RemoveMail in turn refuses.
    EXPECT_EQ(mail.DoReadMail(99), INT_MIN);
    EXPECT_FALSE(mail.RemoveMail(INT_MIN));
    mail.ReadMailAll();
    EXPECT_EQ(mail.GetMailCount(), 0);
    EXPECT_EQ(mail.jobInfo().sequenceList, (std::vector<int>{1, 2, 3, 4}));

    const size_t before = CallCount();
    overlayEvents.clear();
    mail.UpdateData();
    ASSERT_TRUE(Settle());
    // Here the deletion comes first, ahead of event and grants, so mail that could not be deleted
    // pays nothing. Seq 2 and 3 give 40 + 40 = 80 GC, seq 4 gives 7 GM, and the expired seq 1 adds
    // nothing.
    EXPECT_EQ(Sent(before), (Strings{"ExecuteCloudScript RmM", "WritePlayerEvent Change_Mail",
                                     "AddUserVirtualCurrency GC 80", "AddUserVirtualCurrency GM 7"}));
    EXPECT_EQ(RemovedList().dump(), "[1,2,3,4]");
    const Json body = EventBody("Change_Mail");
    EXPECT_EQ(KeysOf(body), (Strings{"prevMailBox", "readMail", "rewardList", "carList", "curMailBox"}));
    EXPECT_EQ(body["readMail"].dump(), "[1,2,3,4]");
    EXPECT_TRUE(body["curMailBox"]["mailList"].empty()) << "the server's reply";
    EXPECT_TRUE(PF_PlayerData::MailBox.mailList.empty());
    EXPECT_EQ(overlayEvents.front(), Events::EnterNetworkBusy);
    EXPECT_EQ(overlayEvents.back(), Events::LeaveNetworkBusy);
    EXPECT_EQ(ServiceBalance("GC"), 80);
    EXPECT_EQ(ServiceBalance("GM"), 7);
    EXPECT_EQ(StoredEvents(), (Strings{"Change_Mail"}));
    EXPECT_TRUE(ServiceMailBox().mailList.empty());
}

TEST_F(MailTest, NothingQueuedCallsNothingAndATransportErrorGrantsNothing) {
    // With the expired mail gone, Init has nothing to queue and the commit has no work.
    PF_PlayerData::MailBox.mailList.erase(PF_PlayerData::MailBox.mailList.begin() + 1);   // the expired one
    mail.Init();
    size_t before = CallCount();
    mail.UpdateData();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(CallCount(), before) << "neither read nor expired";

    mail.ReadMailOnce(2);
    EXPECT_EQ(mail.GetMailCount(), 2);
    Fake().TimeOut("ExecuteCloudScript");
    before = CallCount();
    overlayEvents.clear();
    mail.UpdateData();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Sent(before), (Strings{"ExecuteCloudScript RmM"}));
    EXPECT_EQ(overlayEvents.back(), Events::LeaveNetworkBusy);
    EXPECT_EQ(ServiceBalance("GC"), 0);
    EXPECT_TRUE(StoredEvents().empty());
    // The service was given all four mails in SetUp; the erase above touched only the client's
    // list.
    EXPECT_EQ(ServiceMailBox().mailList.size(), 4u) << "nothing was deleted";
    // Init rebuilds the working box from PF_PlayerData::MailBox, which the failed commit left as
    // it was.
    mail.Init();
    EXPECT_NE(mail.FindMail(2), nullptr) << "the read mail comes back on the next visit";
}

// A league pass and a win-point pass for January, the month of the fixture's clock, with 50 league
// points stored.
class BattlePassTest : public EconomyWorld {
protected:
    void SetUp() override {
        EconomyWorld::SetUp();
        data_BattlePassData league, win;
        league.month = win.month = 1;
        league.productId = "bp_lp_01";
        win.productId = "bp_wp_01";
        win.type = GameEnums::BattlePassType::WinPoint;
        table.battlePassDataList = {league, win};
        std::vector<data_BattlePassInfo> tiers;
        // The 33 tiers run from 0 to 32. Only tier 1 has a condition, 100, which is above the 50
        // points. Tier 32 does have a row, so its refusal comes from the mask and not from a
        // missing tier.
        for (int i = 0; i <= 32; ++i)
            tiers.push_back({i, i == 1 ? 100 : 0, data_ItemType::Type::Gold, "", 10, data_ItemType::Type::Gem, "", 1});
        table.battlePassLeagueInfoList = {tiers, tiers, tiers};
        table.battlePassWinInfoList = {tiers, tiers, tiers};
        QV_BattlePassData& stored = PF_PlayerData::PlayerData.battlePassData;
        // A time in the current month keeps Init from starting a new month and clearing the
        // points.
        stored.ticks = GameController::ServerTime();
        stored.LPPoint = 50;
        stored.dataList = {{"bp_lp_01", 0, 0}, {"bp_wp_01", 0, 0}};
    }
    PF_BattlePassManager& pass = PF_PlayerData::battlePassManager;
    static constexpr int LP = 0;
};

// Each claim sets the tier's bit in the mask of its track, and a set bit refuses the tier from
// then on. The first argument picks the track: true pays 10 GC a tier, false pays 1 GM.
TEST_F(BattlePassTest, ClaimsSetBitsOnceAndTheCommitSavesAndGrants) {
    pass.Init();
    EXPECT_FALSE(pass.needUpdate) << "same month";
    EXPECT_TRUE(pass.DoClaim(true, 0, 0, LP));
    EXPECT_FALSE(pass.DoClaim(true, 0, 0, LP)) << "same tier and track in this visit";
    EXPECT_TRUE(pass.DoClaim(false, 0, 0, LP)) << "the other track";
    EXPECT_FALSE(pass.DoClaim(true, 1, 0, LP)) << "condition above the points";
    EXPECT_TRUE(pass.DoClaim(true, 31, 0, LP));
    EXPECT_FALSE(pass.DoClaim(true, 32, 0, LP)) << "outside the 32-bit mask";
    // Tiers 0 and 31 give 1 + 0x80000000. The cast compares the mask as unsigned, since tier 31
    // uses the top bit.
    EXPECT_EQ(static_cast<std::uint32_t>(pass.battlePassData().dataList[0].rewardGold), 0x80000001u);
    EXPECT_TRUE(pass.needUpdate);

    const size_t before = CallCount();
    pass.UpdateData(nullptr);
    ASSERT_TRUE(Settle());
    // Two tiers at 10 GC make 20, and the single claim on the other track makes 1 GM.
    EXPECT_EQ(Sent(before), (Strings{"WritePlayerEvent Change_BattlePass", "UpdateUserData", "AddUserVirtualCurrency GC 20",
                                     "AddUserVirtualCurrency GM 1"}));
    EXPECT_EQ(KeysOf(EventBody("Change_BattlePass")),
              (Strings{"prevBattlePassData", "receiveBattlePass", "rewardList", "carList", "curBattlePassData"}));
    EXPECT_EQ(EventBody("Change_BattlePass")["receiveBattlePass"].size(), 3u);
    EXPECT_EQ(static_cast<std::uint32_t>(SavedRecord().battlePassData.dataList[0].rewardGold), 0x80000001u);
    EXPECT_EQ(ServiceBalance("GC"), 20);

    // The next visit refuses on the saved bit.
    pass.Init();
    EXPECT_FALSE(pass.DoClaim(true, 0, 0, LP));
    // Tier 31 was claimed on the gold track only, so it is still open on this one.
    EXPECT_TRUE(pass.DoClaim(false, 31, 0, LP));
}

// December data under a January clock makes Init clear the points and ask for a save, although
// nothing was claimed. The commit then has no grants to send.
TEST_F(BattlePassTest, ANewMonthSavesWithoutAClaimAndAMissingDefinitionRefusesEveryClaim) {
    PF_PlayerData::PlayerData.battlePassData.ticks = *Calendar::ToTicks(2023, 12, 20);
    pass.Init();
    EXPECT_TRUE(pass.needUpdate);
    EXPECT_EQ(pass.GetPoint(LP), 0) << "the new month starts from zero";
    const size_t before = CallCount();
    pass.UpdateData(nullptr);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Sent(before), (Strings{"WritePlayerEvent Change_BattlePass", "UpdateUserData"}));

    // Claims need both definitions of the month: without the win-point pass, the league pass,
    // which is still defined, refuses as well.
    table.battlePassDataList.pop_back();   // no win-point pass this month
    pass.Init();
    EXPECT_FALSE(pass.needUpdate);
    EXPECT_FALSE(pass.DoClaim(true, 0, 0, LP));
    EXPECT_FALSE(pass.DoClaim(false, 0, 0, 1));
}

// Two ways a commit can end without payment: the save fails after calls were sent, or the login
// guard refuses before the first call.
TEST_F(BattlePassTest, AFailedSaveRestoresThePassDataAndARefusedGuardResets) {
    pass.Init();
    ASSERT_TRUE(pass.DoClaim(true, 0, 0, LP));
    Fake().Fail("UpdateUserData", BackendErrorCode::ServiceUnavailable, "storage fault", 503);
    pass.UpdateData(nullptr);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(PF_PlayerData::PlayerData.battlePassData.dataList[0].rewardGold, 0);
    EXPECT_EQ(ServiceBalance("GC"), 0);

    // The failed save cleared the bit again, so the same tier can be claimed in a new visit.
    pass.Init();
    ASSERT_TRUE(pass.DoClaim(true, 0, 0, LP));
    PF_PlayerData::loginTrackerState = PF_PlayerData::LoginTrackerState::MultiLogin;
    const size_t before = CallCount();
    pass.UpdateData(nullptr);
    ASSERT_TRUE(Settle());
    // A login state other than Valid, here MultiLogin, stops the commit before it sends even the
    // player event.
    EXPECT_EQ(CallCount(), before);
    EXPECT_TRUE(pass.jobInfo.receiveBattlePass.empty()) << "the visit's claims are dropped";
}

class VisitLogTest : public EconomyWorld {};

// Spending or purchase ids alone send no event. They are kept until a reward is added, and the
// next commit reports them with it.
TEST_F(VisitLogTest, LogsReportOnlyWhatTheyMustAndNeverGrant) {
    PF_LootBoxManager& loot = PF_PlayerData::lootBoxManager;
    PF_ShopManager& shop = PF_PlayerData::shopManager;
    size_t before = CallCount();
    loot.Init();
    loot.SpendMoney("GM", 300);
    loot.UpdateData();
    shop.Init();
    shop.AddPurchaseId("bundle_01");
    shop.AddSpendMoney("GC", 500);
    shop.UpdateData();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(CallCount(), before) << "purchases without a win, purchase ids only";

    // No Init in between, so this adds to the 300 already noted and the event reports 600.
    loot.SpendMoney("GM", 300);
    loot.AddReward("GM", 50);
    loot.UpdateData();
    shop.AddCarAmount("car_031", 8);
    shop.UpdateData();
    ASSERT_TRUE(Settle());
    // `before` still marks the right place, because the first two commits sent nothing.
    EXPECT_EQ(Sent(before), (Strings{"WritePlayerEvent Result_LootBox", "WritePlayerEvent Change_Shop"}));
    EXPECT_EQ(EventBody("Result_LootBox")["spendMoney"].dump(), R"({"GM":600})");
    EXPECT_EQ(EventBody("Change_Shop")["rewardList"].dump(), R"([{"vcKey":"car_031","amount":8}])");
    EXPECT_EQ(EventBody("Change_Shop")["purchaseList"].dump(), R"(["bundle_01"])");
    Strings stored = StoredEvents();
    std::sort(stored.begin(), stored.end());   // sent in the same frame: either may land first
    EXPECT_EQ(stored, (Strings{"Change_Shop", "Result_LootBox"}));
    EXPECT_EQ(ServiceBalance("GM"), 0) << "visit logs never grant";
}

} // namespace

namespace {

// Steps frames until `seconds` of game time have passed.
void Wait(double seconds) {
    // Measured in game time, so the wait can overrun by up to one frame.
    const double end = Time::time() + seconds;
    while (Time::time() < end) Engine::StepFrame();
}

// The snapshots are delayed and staggered: the player's goes out about 4 seconds after the call,
// the garage's roughly a second later.
TEST_F(VisitLogTest, FirstEntryOfABackendDaySendsBothSnapshotsOnce) {
    auto firstEntries = [this] {
        Strings names;
        // Scans the calls since the start of the test. The 17 characters cut off are
        // "WritePlayerEvent " with its space, which leaves "FirstEnter_Player".
        for (const std::string& op : Sent())
            if (op.starts_with("WritePlayerEvent FirstEnter")) names.push_back(op.substr(17));
        return names;
    };
    GameController& controller = *GameController::Instance();
    controller.SaveFirstEnterPlayerData();
    // The waits of 3.9 and then 0.2 seconds bracket the 4-second delay: nothing before it, one
    // event after it.
    Wait(3.9);
    EXPECT_TRUE(firstEntries().empty());
    Wait(0.2);
    ASSERT_TRUE(StepUntil([&] { return firstEntries().size() == 1; }));
    EXPECT_EQ(firstEntries(), (Strings{"FirstEnter_Player"}));
    EXPECT_EQ(KeysOf(EventBody("FirstEnter_Player")), (Strings{"PlayerData"}));
    Wait(1.25);
    ASSERT_TRUE(StepUntil([&] { return firstEntries().size() == 2; }));
    EXPECT_EQ(KeysOf(EventBody("FirstEnter_Garage")), (Strings{"Garage"}));

    // The same backend day again: nothing more.
    controller.SaveFirstEnterPlayerData();
    // Longer than both delays together, so a repeated snapshot would have shown up by now.
    Wait(6.0);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(firstEntries().size(), 2u);
}

} // namespace
