/*
 * Opens the missions page and the mailbox page through GameController's click handlers, steps
 * frames until they appear, then claims from their rows and inspects rows, local player data and
 * the service. A claim changes what the page shows and raises the reward dialog; saving, removal
 * and payment are checked only after the page has closed. Each test therefore prepares its table
 * rows first, opens a page, claims, arms a failure if it needs one, closes and then reads
 * balances. The local PlayerData and MailBox are static, so the set-up steps refill them for each
 * test.
 */
#include <algorithm>
#include <any>
#include <string>
#include <vector>

#include "app/data/DataTable.h"
#include "app/economy/PF_MailManager.h"
#include "app/economy/PF_MissionManager.h"
#include "app/overlay/HudFlow.h"
#include "app/store/PF_GameData.h"
#include "app/tests/EconomyFixture.h"
#include "lobby/hud/TopHudFlow.h"
#include "lobby/mail/MainLobbyMailBox.h"
#include "lobby/mission/KelMissionPopup.h"
#include "platform/core/Resources.h"
#include "platform/core/SceneManager.h"
#include "backend/data/QV_Data.h"
#include "platform/l10n/Localization.h"

using namespace drift;
using Strings = std::vector<std::string>;

namespace {

// Missions carry their reward type as a plain number. The item row of type n is edited at
// itemTypeList[n - 1] in these tests, so Gem is at index 1 and Gold at index 2.
constexpr int Gem = 2, Gold = 3;

// The lobby with the real missions and mailbox pages, opened by the lobby's buttons, against the
// real service; the reward dialog is a stand-in (the managers grant at the page's close).
class MissionMailScreensTest : public EconomyWorld {
protected:
    // The scene has an empty builder, so no lobby controller runs and adds requests of its own.
    // The dialog templates must be registered before a click handler asks for a page by name.
    void SetUp() override {
        EconomyWorld::SetUp();
        SceneManager::Register("ScMainLobby", 0, [] {});
        SceneManager::LoadScene("ScMainLobby");
        HudFlow::SetCurrent(std::make_shared<TopHudFlow>());
        KelMissionPopup::RegisterTemplates();
        MainLobbyMailBox::RegisterTemplates();
        DialogRegistry::Register("MissionRewardPopup",
                                 [](GameObject& root) { root.AddComponent<KelDialog>()->SetDialogType(KelDialog::Type::Popup); });
        Engine::StepFrame();
    }
    // The current HUD flow is process-wide state. It is dropped while the base world still exists,
    // so it cannot outlive the test that set it.
    void TearDown() override {
        HudFlow::SetCurrent(nullptr);
        EconomyWorld::TearDown();
    }
    // Takes the click handler as a member pointer, so a test goes through the same entry as the
    // lobby's button. The result is null when the dialog never opened or lacks the requested
    // component; callers must check it before use.
    template <class T>
    T* OpenPage(void (GameController::*click)(), const char* name) {
        (GameController::Instance()->*click)();
        // The wait is bounded to 60 frames, so a page that fails to open ends as a null result
        // instead of a hang.
        for (int i = 0; i < 60 && !IsOpen(name); ++i) Engine::StepFrame();
        Engine::StepFrames(5);
        GameObject* go = manager->GetDialog(name);
        return go ? go->GetComponent<T>() : nullptr;
    }
    // Collects only rows active in the hierarchy, so a hidden row still parented to the page does
    // not count. The order is that of the child search, which is why callers look rows up by id or
    // sort the result.
    template <class Cell>
    std::vector<Cell*> Cells(Component* page) {
        std::vector<Cell*> out;
        for (Cell* cell : page->gameObject()->GetComponentsInChildren<Cell>())
            if (cell->gameObject()->activeInHierarchy()) out.push_back(cell);
        return out;
    }
    // Balances and saved records are meaningful only after this has settled, because the close
    // sends its requests and their answers arrive later. A failed ASSERT here leaves only this
    // helper; the calling test goes on.
    void ClosePage() {
        manager->CloseAllPopUp();   // the reward dialog, then the page: its close commits
        ASSERT_TRUE(Settle());
    }
};

// Three missions chosen so that two can be claimed at once and the third, which counts claims,
// becomes complete through them.
class MissionScreenTest : public MissionMailScreensTest {
protected:
    void SetUp() override {
        MissionMailScreensTest::SetUp();
        // id, alias, desc, icon, reward, qualify, rewardType
        table.missionInfoList = {{1, "all", "", "", 5, 2, Gem}, {2, "drift", "", "", 100, 3, Gold}, {3, "race", "", "", 50, 1, Gold}};
        // Each record starts with id and progress. Missions 3 (4 of 1) and 2 (7 of 3) are past
        // their targets and mission 1 stands at 0 of 2. The order 1, 3, 2 differs from the order
        // by id, so index 2 of this list is mission 2.
        PF_PlayerData::PlayerData.missionList = {{1, 0, 0, 0}, {3, 4, 0, 0}, {2, 7, 0, 0}};
    }
    // A row's _type holds its mission id. Tests fetch the row again after a claim rather than rely
    // on an earlier pointer; null means that no active row shows the mission.
    MissionListItem* Cell(KelMissionPopup* page, int id) {
        for (auto* cell : Cells<MissionListItem>(page))
            if (cell->_type == id) return cell;
        return nullptr;
    }
    // Frames until no row's gauge runs (0.7 s of fill, then 0.5 s to the claim button).
    KelMissionPopup* Settled(KelMissionPopup* page) {
        // A null page passes straight through for the caller to assert on. The 120 frames are 2 s
        // at 60 frames a second, enough for the 1.2 s run; a gauge still running after that is
        // left to the caller's checks.
        for (int i = 0; page && i < 120; ++i) {
            bool running = false;
            for (auto* cell : Cells<MissionListItem>(page)) running = running || cell->IsGaugeRunning();
            if (!running) break;
            Engine::StepFrame();
        }
        return page;
    }
    KelMissionPopup* OpenMissions() {
        return Settled(OpenPage<KelMissionPopup>(&GameController::OnClickMission, "KelMission"));
    }
};

// Clicks the button directly instead of using OpenMissions, which returns only when the gauges
// have finished and would miss the animation checked here.
TEST_F(MissionScreenTest, OnScreenTheGaugeFillsThenShinesAndTheClaimButtonFollowsWithItsShine) {
    // Index 1 is mission 2. The rows are changed before the click so that the cell finds them when
    // it first fills.
    table.missionInfoList[1].icon = "Icon_Drift";
    table.missionInfoList[1].desc = "Mission/str_SuperBoostDesc";
    table.itemTypeList[2].res = "Icon_Gold";
    GameController::Instance()->OnClickMission();
    MissionListItem* drift = nullptr;
    // Stops on the first frame in which mission 2's gauge is seen running. The row is looked up
    // only once the dialog is open, so drift stays null until then.
    for (int i = 0; i < 60 && !(drift && drift->IsGaugeRunning()); ++i) {
        Engine::StepFrame();
        drift = IsOpen("KelMission") ? Cell(manager->GetDialog("KelMission")->GetComponent<KelMissionPopup>(), 2) : nullptr;
    }
    ASSERT_TRUE(drift && drift->IsGaugeRunning());
    EXPECT_EQ(drift->_textMissionValue->text, "3/3");
    EXPECT_EQ(drift->_textMissionDesc->text, "Fire 3 super boosts"); // the target fills the text's {0}
    EXPECT_EQ(drift->_imageIcon->sprite->name(), "Icon_Drift");
    EXPECT_EQ(drift->_imageIcon->sprite->atlasName(), "Icon");
    EXPECT_EQ(drift->_imageRewardIcon->sprite->name(), "Icon_Gold");
    EXPECT_EQ(drift->_imageRewardIcon->sprite->atlasName(), "Shop");
    RectTransform& gauge = drift->_rtImageGauge->EnsureRectTransform();
    // Five per cent of 730 is 36.5. A width below that proves the loop stopped at the start of the
    // fill, so the frames counted next cover nearly its whole length.
    EXPECT_LT(gauge.sizeDelta.x, 730 * 0.05f);
    EXPECT_FALSE(drift->_goCliamButton->activeSelf());
    // 0.7 s: the full gauge, 730 by 40, and the progress shine.
    std::vector<float> widths;
    // At 60 frames a second 0.7 s is 42 frames, hence the accepted range of 41 to 43. The cap of
    // 60 ends the loop if the gauge never reaches full width.
    while (gauge.sizeDelta.x < 730 && widths.size() < 60) {
        Engine::StepFrame();
        widths.push_back(gauge.sizeDelta.x);
    }
    EXPECT_GE(widths.size(), 41u);
    EXPECT_LE(widths.size(), 43u);
    EXPECT_TRUE(std::is_sorted(widths.begin(), widths.end()));
    EXPECT_EQ(gauge.sizeDelta, Vector2(730, 40));
    EXPECT_TRUE(drift->_shinyEffectProgress->isPlaying());
    EXPECT_FALSE(drift->_shinyEffectButton->isPlaying());
    // 0.5 s later the claim button, with its own shine.
    Engine::StepFrames(28);
    // The 0.5 s delay is 30 frames: after 28 the button must still be hidden, and after 31 it must
    // be there.
    EXPECT_FALSE(drift->_goCliamButton->activeSelf());
    Engine::StepFrames(3);
    EXPECT_TRUE(drift->_goCliamButton->activeSelf());
    EXPECT_TRUE(drift->_shinyEffectButton->isPlaying());
    // The button's appearance must not start the gauge's shine a second time.
    EXPECT_EQ(drift->_shinyEffectProgress->playCount(), 1);
    // An unfinished mission fills to its share and never shines nor offers a claim.
    MissionListItem* all = Cell(manager->GetDialog("KelMission")->GetComponent<KelMissionPopup>(), 1);
    // Progress 0 of 2 gives a width of 730 × 0 = 0, while the height keeps its 40.
    EXPECT_EQ(all->_rtImageGauge->EnsureRectTransform().sizeDelta, Vector2(0, 40));
    EXPECT_EQ(all->_shinyEffectProgress->playCount(), 0);
    EXPECT_FALSE(all->_goCliamButton->activeSelf());
}

// Follows the picture's whole lookup: the track of the day has id 0, the title record with that id
// names "car_007", the car table turns this into "Car07", and that is the sprite taken from the
// "Car" atlas.
TEST_F(MissionScreenTest, ACarRewardShowsTheQuestCarOfTheTrackOfTheDay) {
    constexpr int Car = 1;
    // Index 2 is mission 3, whose Gold reward becomes a car for this test.
    table.missionInfoList[2].rewardType = Car;
    data_TrackInfo track;
    track.id = 0;
    DataTable::Instance()->data.trackInfoList = {track};
    GameController::Instance()->DoUpdateRallyNumber(5);   // one track: the track of the day is 0
    UB_TrackInfo quest;
    quest.id = 0;
    quest.qCar = "car_007";
    PF_GameData::TrackInfoList = {quest};
    table.carInfoDictionary.carIdToName = {{"car_007", "Car07"}};
    // The names are set in the fixture's table and in DataTable's own data, so a lookup through
    // either one finds "Car07".
    DataTable::Instance()->data.carInfoDictionary.carIdToName = table.carInfoDictionary.carIdToName;
    KelMissionPopup* page = OpenMissions();
    ASSERT_NE(page, nullptr);
    Image* icon = Cell(page, 3)->_imageRewardIcon.Get();
    ASSERT_TRUE(icon->sprite);
    EXPECT_EQ(icon->sprite->atlasName(), "Car");
    EXPECT_EQ(icon->sprite->name(), "Car07");
    // Without the title record of that track the icon stays as it was.
    PF_GameData::TrackInfoList.clear();
    // Refreshing runs the icon choice again on the same cell. With no quest record it must leave
    // the sprite alone, not clear it.
    Cell(page, 3)->RefreshCellView();
    EXPECT_EQ(icon->sprite->name(), "Car07");
}

// Mission 1 needs two other claims, so emptying the page takes three steps: mission 2 alone, a
// claim-all that takes mission 3 and lifts mission 1 to 2 of 2, and a second claim-all that takes
// mission 1.
TEST_F(MissionScreenTest, OneByOneThenAllAndTheCloseLeavesTheServiceHoldingIt) {
    auto* page = OpenMissions();
    ASSERT_NE(page, nullptr);
    auto cells = Cells<MissionListItem>(page);
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(PF_PlayerData::missionManager.missionDataList()[0].id, 1) << "shown by id";
    MissionListItem* drift = Cell(page, 2);
    ASSERT_NE(drift, nullptr);
    EXPECT_EQ(drift->_textMissionValue->text, "3/3") << "a value above the target shows the target";
    EXPECT_FLOAT_EQ(drift->_gaugeFillAmount, 1.0f);
    EXPECT_TRUE(drift->_goCliamButton->activeSelf());
    EXPECT_EQ(Cell(page, 1)->_textMissionValue->text, "0/2");
    EXPECT_FALSE(Cell(page, 1)->_goCliamButton->activeSelf());
    EXPECT_TRUE(page->_isAllReceive);

    drift->OnClickClaim();   // the cell's button
    Engine::StepFrames(5);
    EXPECT_TRUE(IsOpen("MissionRewardPopup"));
    EXPECT_TRUE(Cell(page, 2)->_goCompleted->activeSelf());
    EXPECT_EQ(Cell(page, 1)->_textMissionValue->text, "1/2") << "mission 1 counts this visit's claims";
    EXPECT_EQ(PF_PlayerData::PlayerData.missionList[2].receivedMission, 0) << "only the working copy until the close";
    // Hides the reward dialog by name so that the page stays open. CloseAllPopUp would close the
    // page too and commit in the middle of the test.
    manager->DoHideMe("MissionRewardPopup", true);
    Engine::StepFrames(4);

    page->OnClickAllReceive();   // table order: mission 1 is still 1 of 2, then mission 3
    Engine::StepFrames(5);
    // Mission 1's gauge runs again after its count rises, and its claim button appears only when
    // that run is over, so the checks below have to wait for it.
    Settled(page);
    EXPECT_TRUE(Cell(page, 3)->_isReceived);
    EXPECT_FALSE(Cell(page, 1)->_isReceived);
    EXPECT_TRUE(page->_isAllReceive) << "mission 1 became complete";
    EXPECT_TRUE(Cell(page, 1)->_goCliamButton->activeSelf());
    manager->DoHideMe("MissionRewardPopup", true);
    Engine::StepFrames(4);
    page->OnClickAllReceive();
    Engine::StepFrames(5);
    EXPECT_FALSE(page->_isAllReceive) << "nothing left to claim";
    EXPECT_TRUE(page->_imageAllReceive->greyscale());
    for (auto* cell : Cells<MissionListItem>(page)) EXPECT_TRUE(cell->_isReceived) << cell->_type;

    ClosePage();
    EXPECT_FALSE(IsOpen("KelMission"));
    // Gold is 100 from mission 2 plus 50 from mission 3; the 5 gems come from mission 1. These
    // exact sums also show that no claim was paid twice.
    EXPECT_EQ(ServiceBalance("GC"), 150);
    EXPECT_EQ(ServiceBalance("GM"), 5);
    for (const auto& mission : SavedRecord().missionList) EXPECT_EQ(mission.receivedMission, 1) << mission.id;

    // Reopened: the same dialog object shows the new working list.
    page = OpenMissions();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->_isAllReceive);
    EXPECT_TRUE(Cell(page, 3)->_goCompleted->activeSelf());
}

TEST_F(MissionScreenTest, AFailedSaveAtTheCloseRestoresTheRecordAndPaysNothing) {
    auto* page = OpenMissions();
    ASSERT_NE(page, nullptr);
    Cell(page, 3)->OnClickClaim();
    Engine::StepFrames(5);
    // Armed after the claim and before the close, because the close is what sends the save.
    Fake().Fail("UpdateUserData", BackendErrorCode::ServiceUnavailable, "storage fault", 503);
    ClosePage();
    // Both copies are checked: the local record must be rolled back, and the service must never
    // have received the claimed flag.
    for (const auto& mission : PF_PlayerData::PlayerData.missionList) EXPECT_EQ(mission.receivedMission, 0) << mission.id;
    for (const auto& mission : SavedRecord().missionList) EXPECT_EQ(mission.receivedMission, 0) << mission.id;
    // Mission 3's 50 Gold must stay unpaid. Had it been paid while the flag was rolled back, the
    // same mission could be claimed and paid again.
    EXPECT_EQ(ServiceBalance("GC"), 0);

    // The next visit starts from the restored record: the mission can still be claimed.
    page = OpenMissions();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(Cell(page, 3)->_goCliamButton->activeSelf());
}

// A mailbox with one expired mail and three live ones, which between them cover an amount from the
// table and one carried by the mail itself.
class MailScreenTest : public MissionMailScreensTest {
protected:
    void SetUp() override {
        MissionMailScreensTest::SetUp();
        data_MailInfo gold, gems;
        gold.id = 1;
        gold.rewardType = data_ItemType::Type::Gold;
        gold.amount = 40;
        gold.mailRewardType = data_MailInfo::MailRewardType::Victory;
        gems.id = 2;
        gems.rewardType = data_ItemType::Type::Gem;
        gems.amount = 1;
        table.mailInfoList = {gold, gems};
        const std::int64_t now = GameController::ServerTime();
        const std::int64_t week = PF_MailManager::MAIL_LIFETIME_TICKS;
        // Times are in ticks of 100 ns, so a minute is 600,000,000. The 64-bit type matters: 90
        // minutes are already 54,000,000,000 ticks.
        const std::int64_t minute = 60LL * 10'000'000;
        // The highest seq in use. Mail 3 was sent a week less 90 minutes ago and has 1 h 30 min
        // left; mail 1 is one tick past its week. Mails 2 and 3 give the table's 40 Gold each,
        // while mail 4's 300 replaces the table's 1 gem.
        PF_PlayerData::MailBox.lastSeq = 4;
        // seq, id, date, arg1: 6 days 22 h 30 min old; expired; arg1 300; plain.
        PF_PlayerData::MailBox.mailList = {{3, 1, now - week + 90 * minute, 0, ""}, {1, 1, now - week - 1, 0, ""},
                                           {4, 2, now, 300, ""}, {2, 1, now, 0, ""}};
        // The service gets the same box, so the local list and the stored one agree at the start.
        // Read-only player data is written through the admin interface.
        service.Admin().SetReadOnlyData(PF_PlayerData::PlayerId, "MailBox", DumpJson(ToJson(PF_PlayerData::MailBox)));
    }
    // Sorted, so a comparison tells which mails are listed and says nothing about their order on
    // screen.
    std::vector<int> ShownSeqs(MainLobbyMailBox* page) {
        std::vector<int> seqs;
        for (auto* cell : Cells<MainLobbyMailListItem>(page)) seqs.push_back(cell->_mailData.seq);
        std::sort(seqs.begin(), seqs.end());
        return seqs;
    }
    MainLobbyMailListItem* Cell(MainLobbyMailBox* page, int seq) {
        for (auto* cell : Cells<MainLobbyMailListItem>(page))
            if (cell->_mailData.seq == seq) return cell;
        return nullptr;
    }
};

TEST_F(MailScreenTest, CellsReadOneThenAllAndTheCloseGrantsOnlyAfterTheRemoval) {
    table.itemTypeList[1].res = "Icon_Gem";
    auto* page = OpenPage<MainLobbyMailBox>(&GameController::OnClickMailBox, "MainLobbyMailBox");
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(Cell(page, 4)->_imageRewardIcon->sprite);
    EXPECT_EQ(Cell(page, 4)->_imageRewardIcon->sprite->atlasName(), "Shop");
    EXPECT_EQ(Cell(page, 4)->_imageRewardIcon->sprite->name(), "Icon_Gem");
    EXPECT_EQ(ShownSeqs(page), (std::vector<int>{2, 3, 4})) << "the expired mail is not listed";
    EXPECT_FALSE(page->_goTextNoMail->activeSelf());
    EXPECT_EQ(Cell(page, 4)->_textRewardValue->text, "300");
    EXPECT_EQ(Cell(page, 2)->_textRewardValue->text, "40");
    EXPECT_EQ(Cell(page, 3)->_textMailRewardType->text, Localization::Translate("Mail/str_MailRewardTypeVictory"));
    EXPECT_EQ(Cell(page, 3)->_textLeftTime->text, Localization::Translate("Shop/str_ShopRemainTime") + " " +
                                                      Localization::TranslateFormat("Popup/str_TimeWithHour", 1, 30));

    Cell(page, 4)->OnClickClaim();
    Engine::StepFrames(5);
    EXPECT_TRUE(IsOpen("MissionRewardPopup"));
    EXPECT_EQ(ShownSeqs(page), (std::vector<int>{2, 3}));
    manager->DoHideMe("MissionRewardPopup", true);
    Engine::StepFrames(4);
    page->OnClickReadAll();
    Engine::StepFrames(5);
    EXPECT_TRUE(ShownSeqs(page).empty());
    EXPECT_TRUE(page->_goTextNoMail->activeSelf());
    EXPECT_FALSE(page->_isEnableMailRead);
    EXPECT_TRUE(page->_imageAllClaim->greyscale());
    manager->DoHideMe("MissionRewardPopup", true);
    Engine::StepFrames(4);
    page->OnClickReadAll();   // an empty mailbox: nothing
    Engine::StepFrames(5);
    EXPECT_FALSE(IsOpen("MissionRewardPopup"));

    // Counted just before the close, so the list below holds only what the close itself sends.
    const size_t before = CallCount();
    ClosePage();
    // The removal must come first: a grant sent before it could be repeated if the removal then
    // failed. Rewards are summed by currency, so mails 2 and 3 become one grant of 40 + 40 = 80.
    EXPECT_EQ(Sent(before), (Strings{"ExecuteCloudScript RmM", "WritePlayerEvent Change_Mail", "AddUserVirtualCurrency GM 300",
                                     "AddUserVirtualCurrency GC 80"}));
    EXPECT_EQ(ServiceBalance("GC"), 80);
    EXPECT_EQ(ServiceBalance("GM"), 300);
    // The expired mail 1 was never listed or claimed, yet it is gone from the local box as well.
    EXPECT_TRUE(PF_PlayerData::MailBox.mailList.empty());
}

TEST_F(MailScreenTest, AFailedRemovalAtTheCloseGrantsNothing) {
    auto* page = OpenPage<MainLobbyMailBox>(&GameController::OnClickMailBox, "MainLobbyMailBox");
    ASSERT_NE(page, nullptr);
    Cell(page, 2)->OnClickClaim();
    Engine::StepFrames(5);
    Fake().TimeOut("ExecuteCloudScript");
    const size_t before = CallCount();
    ClosePage();
    // The removal is the only request. Its timeout stops the chain before the event and before the
    // 40 Gold of mail 2.
    EXPECT_EQ(Sent(before), (Strings{"ExecuteCloudScript RmM"}));
    EXPECT_EQ(ServiceBalance("GC"), 0);
    EXPECT_TRUE(StoredEvents().empty());
}

// Fills a single cell straight from its prefab, without a page, so one cell can be given many
// mails in turn.
TEST_F(MailScreenTest, TheSenderLineOfEachKindAndACarMail) {
    table.itemTypeList[0] = {data_ItemType::Type::Car, "CA", "", "", "", ""};
    table.carInfoDictionary.carIdToName = {{"car_007", "Car07"}};
    data_MailInfo car;
    car.id = 9;
    car.rewardType = data_ItemType::Type::Car;
    car.amount = 3;   // a quantity id
    car.rewardSubId = "car_007";
    table.mailInfoList.push_back(car);
    auto* cell = Resources::Load("Prefabs/Lobby/MainLobbyMailListItem")->Instantiate()->GetComponent<MainLobbyMailListItem>();
    ASSERT_NE(cell, nullptr);
    const std::int64_t now = GameController::ServerTime();
    using Kind = data_MailInfo::MailRewardType;
    struct Case {
        Kind kind;
        std::string alias, sender;
    };
    // The mail's own alias is used for None and CS when it has one. Victory keeps its own text
    // even with an alias present, and None without an alias leaves the line empty.
    const std::vector<Case> cases = {
        {Kind::None, "", ""},
        {Kind::None, "Mail/str_MailRewardTypeAR", Localization::Translate("Mail/str_MailRewardTypeAR")},
        {Kind::Victory, "Mail/str_MailRewardTypeAR", Localization::Translate("Mail/str_MailRewardTypeVictory")},
        {Kind::TimeReward, "", Localization::Translate("Mail/str_MailRewardTypeTimeReward")},
        {Kind::AR, "", Localization::Translate("Mail/str_MailRewardTypeAR")},
        {Kind::CS, "", Localization::Translate("Mail/str_MailRewardTypeCS")},
        {Kind::CS, "Mail/str_MailRewardTypeAR", Localization::Translate("Mail/str_MailRewardTypeAR")},
    };
    for (const Case& c : cases) {
        // Changes the table row of mail id 1 in place; the next UpdateData with that id picks up
        // the new kind.
        table.mailInfoList[0].mailRewardType = c.kind;
        cell->UpdateData({1, 1, now, 0, c.alias});
        EXPECT_EQ(cell->_textMailRewardType->text, c.sender) << static_cast<int>(c.kind) << " " << c.alias;
    }
    // A car mail: its amount is a quantity id, shown as the parts count, with the car's picture.
    cell->UpdateData({2, 9, now, 0, ""});
    // Amount 3 is looked up as an id, not shown as a number. The expected count comes from the
    // same lookup, so the test holds whatever quantity that id maps to.
    const int count = QV_Data::instance().GetLBCount(3);
    EXPECT_EQ(cell->_textRewardValue->text, std::to_string(count));
    EXPECT_EQ(cell->_textMsgAlias->text, Localization::Format(Localization::Translate("Mail/str_RewardCar"), "Car07", count));
    EXPECT_EQ(cell->_imageRewardIcon->sprite->atlasName(), "Car");
    EXPECT_EQ(cell->_imageRewardIcon->sprite->name(), "Car07");
}

// Needs no world: LeftTime works from the sent time and the current time alone and returns the
// hours and minutes left of the mail's lifetime.
TEST(MailLeftTime, ANegativeTimeReadsZero) {
    const std::int64_t week = PF_MailManager::MAIL_LIFETIME_TICKS, minute = 60LL * 10'000'000;
    // With 90 of the week's minutes left the result is 1 h 30 min. One minute past the week gives
    // 0 and 0, not a negative time, and a new mail reads 168 hours because hours are not carried
    // into days.
    EXPECT_EQ(MainLobbyMailListItem::LeftTime(0, week - 90 * minute), (std::pair<long long, long long>{1, 30}));
    EXPECT_EQ(MainLobbyMailListItem::LeftTime(0, week + minute), (std::pair<long long, long long>{0, 0}));
    EXPECT_EQ(MainLobbyMailListItem::LeftTime(0, 0), (std::pair<long long, long long>{168, 0}));
}

} // namespace
