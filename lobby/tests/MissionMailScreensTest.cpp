#include <algorithm>
#include <any>
#include <string>
#include <vector>

#include "app/economy/PF_MailManager.h"
#include "app/economy/PF_MissionManager.h"
#include "app/overlay/HudFlow.h"
#include "app/tests/EconomyFixture.h"
#include "lobby/hud/TopHudFlow.h"
#include "lobby/mail/MainLobbyMailBox.h"
#include "lobby/mission/KelMissionPopup.h"
#include "platform/core/SceneManager.h"
#include "platform/l10n/Localization.h"

using namespace drift;
using Strings = std::vector<std::string>;

namespace {

constexpr int Gem = 2, Gold = 3;

// The lobby with the real missions and mailbox pages, opened by the lobby's buttons, against the
// real service; the reward dialog is a stand-in (the managers grant at the page's close).
class MissionMailScreensTest : public EconomyWorld {
protected:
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
    void TearDown() override {
        HudFlow::SetCurrent(nullptr);
        EconomyWorld::TearDown();
    }
    template <class T>
    T* OpenPage(void (GameController::*click)(), const char* name) {
        (GameController::Instance()->*click)();
        for (int i = 0; i < 60 && !IsOpen(name); ++i) Engine::StepFrame();
        Engine::StepFrames(5);
        GameObject* go = manager->GetDialog(name);
        return go ? go->GetComponent<T>() : nullptr;
    }
    template <class Cell>
    std::vector<Cell*> Cells(Component* page) {
        std::vector<Cell*> out;
        for (Cell* cell : page->gameObject()->GetComponentsInChildren<Cell>())
            if (cell->gameObject()->activeInHierarchy()) out.push_back(cell);
        return out;
    }
    void ClosePage() {
        manager->CloseAllPopUp();   // the reward dialog, then the page: its close commits
        ASSERT_TRUE(Settle());
    }
};

class MissionScreenTest : public MissionMailScreensTest {
protected:
    void SetUp() override {
        MissionMailScreensTest::SetUp();
        // id, alias, desc, icon, reward, qualify, rewardType
        table.missionInfoList = {{1, "all", "", "", 5, 2, Gem}, {2, "drift", "", "", 100, 3, Gold}, {3, "race", "", "", 50, 1, Gold}};
        PF_PlayerData::PlayerData.missionList = {{1, 0, 0, 0}, {3, 4, 0, 0}, {2, 7, 0, 0}};
    }
    MissionListItem* Cell(KelMissionPopup* page, int id) {
        for (auto* cell : Cells<MissionListItem>(page))
            if (cell->_type == id) return cell;
        return nullptr;
    }
};

TEST_F(MissionScreenTest, OneByOneThenAllAndTheCloseLeavesTheServiceHoldingIt) {
    auto* page = OpenPage<KelMissionPopup>(&GameController::OnClickMission, "KelMission");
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
    manager->DoHideMe("MissionRewardPopup", true);
    Engine::StepFrames(4);

    page->OnClickAllReceive();   // table order: mission 1 is still 1 of 2, then mission 3
    Engine::StepFrames(5);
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
    EXPECT_EQ(ServiceBalance("GC"), 150);
    EXPECT_EQ(ServiceBalance("GM"), 5);
    for (const auto& mission : SavedRecord().missionList) EXPECT_EQ(mission.receivedMission, 1) << mission.id;

    // Reopened: the same dialog object shows the new working list.
    page = OpenPage<KelMissionPopup>(&GameController::OnClickMission, "KelMission");
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->_isAllReceive);
    EXPECT_TRUE(Cell(page, 3)->_goCompleted->activeSelf());
}

TEST_F(MissionScreenTest, AFailedSaveAtTheCloseRestoresTheRecordAndPaysNothing) {
    auto* page = OpenPage<KelMissionPopup>(&GameController::OnClickMission, "KelMission");
    ASSERT_NE(page, nullptr);
    Cell(page, 3)->OnClickClaim();
    Engine::StepFrames(5);
    Fake().Fail("UpdateUserData", BackendErrorCode::ServiceUnavailable, "storage fault", 503);
    ClosePage();
    for (const auto& mission : PF_PlayerData::PlayerData.missionList) EXPECT_EQ(mission.receivedMission, 0) << mission.id;
    for (const auto& mission : SavedRecord().missionList) EXPECT_EQ(mission.receivedMission, 0) << mission.id;
    EXPECT_EQ(ServiceBalance("GC"), 0);

    // The next visit starts from the restored record: the mission can still be claimed.
    page = OpenPage<KelMissionPopup>(&GameController::OnClickMission, "KelMission");
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(Cell(page, 3)->_goCliamButton->activeSelf());
}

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
        const std::int64_t minute = 60LL * 10'000'000;
        PF_PlayerData::MailBox.lastSeq = 4;
        // seq, id, date, arg1: 6 days 22 h 30 min old; expired; arg1 300; plain.
        PF_PlayerData::MailBox.mailList = {{3, 1, now - week + 90 * minute, 0, ""}, {1, 1, now - week - 1, 0, ""},
                                           {4, 2, now, 300, ""}, {2, 1, now, 0, ""}};
        service.Admin().SetReadOnlyData(PF_PlayerData::PlayerId, "MailBox", DumpJson(ToJson(PF_PlayerData::MailBox)));
    }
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
    auto* page = OpenPage<MainLobbyMailBox>(&GameController::OnClickMailBox, "MainLobbyMailBox");
    ASSERT_NE(page, nullptr);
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

    const size_t before = CallCount();
    ClosePage();
    EXPECT_EQ(Sent(before), (Strings{"ExecuteCloudScript RmM", "WritePlayerEvent Change_Mail", "AddUserVirtualCurrency GM 300",
                                     "AddUserVirtualCurrency GC 80"}));
    EXPECT_EQ(ServiceBalance("GC"), 80);
    EXPECT_EQ(ServiceBalance("GM"), 300);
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
    EXPECT_EQ(Sent(before), (Strings{"ExecuteCloudScript RmM"}));
    EXPECT_EQ(ServiceBalance("GC"), 0);
    EXPECT_TRUE(StoredEvents().empty());
}

TEST(MailLeftTime, ANegativeTimeReadsZero) {
    const std::int64_t week = PF_MailManager::MAIL_LIFETIME_TICKS, minute = 60LL * 10'000'000;
    EXPECT_EQ(MainLobbyMailListItem::LeftTime(0, week - 90 * minute), (std::pair<long long, long long>{1, 30}));
    EXPECT_EQ(MainLobbyMailListItem::LeftTime(0, week + minute), (std::pair<long long, long long>{0, 0}));
    EXPECT_EQ(MainLobbyMailListItem::LeftTime(0, 0), (std::pair<long long, long long>{168, 0}));
}

} // namespace
