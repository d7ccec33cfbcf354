/*
 * Runs the battle pass popup against the local service and reads its widgets and data directly.
 * The fixture fills the pass tables and the player's stored points and claims; a test then adjusts
 * tables or clock first, since the popup is opened on whatever they hold, and opens it through the
 * lobby's own click handler. A claim changes only the manager's working masks while the popup is
 * up, and closing it saves them to the player record and pays the rewards. The tests therefore
 * compare three places: the widgets, the working masks and the saved record.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/economy/PF_BattlePassManager.h"
#include "lobby/battlepass/BattlePassPopup.h"
#include "lobby/tests/HudFixture.h"
#include "platform/l10n/Localization.h"

using namespace drift;
using PassType = GameEnums::BattlePassType;
using Strings = std::vector<std::string>;

namespace {
constexpr const char* Reward = "MissionRewardPopup";

// A signed-in player in the lobby with a pass of each kind in every month, three rung tables
// told apart by their gold amounts (100 × table + rung), the reward dialog a stand-in.
class BattlePassScreenTest : public HudWorld {
protected:
    void SetUp() override {
        HudWorld::SetUp();
        // Gives 24 definitions, two per month, with ids "lp_1" to "lp_12" and "wp_1" to "wp_12".
        // The claim records in dataList are matched by these same ids.
        for (int month = 1; month <= 12; ++month)
            for (PassType type : {PassType::LeaguePoint, PassType::WinPoint}) {
                data_BattlePassData def;
                def.month = month;
                def.type = type;
                def.productId = std::string(type == PassType::LeaguePoint ? "lp_" : "wp_") + std::to_string(month);
                def.goldSprite = "pass_lp_gold_1";
                def.blueSprite = "pass_lp_blue_1";
                table.battlePassDataList.push_back(def);
            }
        // Rung i needs 10 × i points. Its gold track gives 100 × list + i gems and its free track
        // 10 gold, so rung 3 of list 0 gives 3 gems and rung 0 of list 2 gives 200.
        for (int list = 0; list < 3; ++list) {
            std::vector<data_BattlePassInfo> rungs;
            for (int i = 0; i < 5; ++i)
                rungs.push_back({i, 10 * i, data_ItemType::Type::Gem, "", 100 * list + i, data_ItemType::Type::Gold, "", 10});
            table.battlePassLeagueInfoList.push_back(rungs);
            table.battlePassWinInfoList.push_back(rungs);
        }
        table.itemTypeList[1].nameAlias = "Item/str_Gem";
        BattlePassPopup::RegisterTemplate();
        DialogRegistry::Register(Reward, [](GameObject& root) { root.AddComponent<KelDialog>()->SetDialogType(KelDialog::Type::Popup); });
        QV_BattlePassData& stored = PF_PlayerData::PlayerData.battlePassData;
        stored.ticks = GameController::ServerTime();
        // 30 points reach league rungs 0 to 3, the last one exactly; the 7 below reach only rung 0
        // of the other kind.
        stored.LPPoint = 30;
        stored.WPPoint = 7;
        // Each entry is an id, the gold mask and the free mask, with bit n standing for rung n.
        // The tests read dataList[0] as "lp_1", so the order matters.
        stored.dataList = {{"lp_1", 1 << 1, 0}, {"wp_1", 0, 0}};   // rung 1 of the gold track taken before
    }
    // Waits up to 60 frames for the dialog, then five more so that the list has its cells. Returns
    // nullptr when it never appeared, which is why callers assert the result before using it.
    BattlePassPopup* Open(PassType type) {
        GameController::Instance()->OnClickBattlePass(type);
        for (int i = 0; i < 60 && !IsOpen(BattlePassPopup::DialogName); ++i) Step();
        Step(5);
        GameObject* go = manager->GetDialog(BattlePassPopup::DialogName);
        return go ? go->GetComponent<BattlePassPopup>() : nullptr;
    }
    // Cancelling is what commits pending claims, so Settle has to finish before a test looks at
    // the saved record. A failed ASSERT here leaves only this helper, not the calling test.
    void Close(BattlePassPopup* popup) {
        popup->OnClickCancel();
        Step(5);
        ASSERT_TRUE(Settle());
    }
    void CloseReward() {
        manager->DoHideMe(Reward, true);
        Step(4);
    }
    // Matches the rung's own index, not its place in the list, and skips inactive cells because
    // the list may keep them for reuse. A rung that is scrolled out of view gives nullptr.
    BattlePassListItem* Rung(BattlePassPopup* popup, int index) {
        for (auto* rung : popup->gameObject()->GetComponentsInChildren<BattlePassListItem>())
            if (rung->gameObject()->activeInHierarchy() && rung->_battlePassInfo.index == index) return rung;
        return nullptr;
    }
    static BattlePassListItemReward& Gold(BattlePassListItem* rung) { return *rung->_rewardGold; }
    static BattlePassListItemReward& Free(BattlePassListItem* rung) { return *rung->_rewardFree; }
    // Sets only the game's clock (the service's stays, and with it the session).
    static void ClientClockAt(int year, int month, int day, int hour, int minute = 0, int second = 0) {
        ServerClock::Synchronise(*Calendar::ToTicks(year, month, day, hour, minute, second));
    }
    // Looks up the manager's masks, which run ahead of PlayerData until the popup closes. An
    // unknown id gives an empty static entry, so the returned reference stays valid.
    const BattlePassReceiveRewardData& Working(const std::string& id) {
        for (const auto& entry : PF_PlayerData::battlePassManager.battlePassData().dataList)
            if (entry.id == id) return entry;
        static BattlePassReceiveRewardData none;
        return none;
    }
    PF_BattlePassManager& pass = PF_PlayerData::battlePassManager;
};

// The table is (month - 1) % 3: month 8 gives 7 % 3 = 1 and month 12 gives 11 % 3 = 2. Month 4 is
// there to show the wrap back to table 0.
TEST_F(BattlePassScreenTest, TheRungTableFollowsTheMonthInThrees) {
    struct Case {
        int month, table;
    };
    for (Case c : {Case{1, 0}, Case{3, 2}, Case{4, 0}, Case{8, 1}, Case{12, 2}}) {
        ClientClockAt(2024, c.month, 10, 12);
        BattlePassPopup* popup = Open(PassType::LeaguePoint);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->_battlePassList->_monthCount, c.table) << "month " << c.month;
        EXPECT_EQ(popup->_battlePassList->_key, "lp_" + std::to_string(c.month));
        BattlePassListItem* first = Rung(popup, 0);
        ASSERT_NE(first, nullptr);
        // Checks the data as well as the table number: rung 0 carries 0, 100 or 200 gems, so a
        // right index with the wrong rows would still fail.
        EXPECT_EQ(Gold(first)._rewardItemAmount, 100 * c.table) << "month " << c.month;
        Close(popup);
    }
}

TEST_F(BattlePassScreenTest, ReachedRungsClaimAtOnceAndClaimedOrLockedOnesIgnoreTaps) {
    BattlePassPopup* popup = Open(PassType::LeaguePoint);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->_textGetLp->text, Localization::TranslateFormat("Popup/str_BattlePassGetLpPoint", 30));
    EXPECT_TRUE(popup->_imageGold->gameObject()->activeSelf());
    BattlePassListItem* exact = Rung(popup, 3);   // condition 30, the player's points
    BattlePassListItem* taken = Rung(popup, 1);
    BattlePassListItem* ahead = Rung(popup, 4);
    ASSERT_TRUE(exact && taken && ahead);
    // Reaching a rung is "points at least the condition": 30 against 30 counts, and rung 4 with 40
    // does not.
    EXPECT_TRUE(Gold(exact)._canReceive);
    EXPECT_TRUE(Free(exact)._canReceive);
    EXPECT_FALSE(exact->_imageMiddle->greyscale());
    EXPECT_TRUE(Gold(taken)._isReceived);
    EXPECT_TRUE(Gold(taken)._goReceived->activeSelf());
    EXPECT_FALSE(Gold(taken)._goLock->activeSelf());
    // The two tracks have separate masks, so taking rung 1's gold reward leaves its free one open.
    EXPECT_TRUE(Free(taken)._canReceive);
    EXPECT_TRUE(Gold(ahead)._goLock->activeSelf());
    EXPECT_TRUE(ahead->_imageMiddle->greyscale());
    EXPECT_EQ(Gold(ahead)._imageBG->sprite->name(), "pass_goldticket_frame_1");
    EXPECT_EQ(Gold(exact)._imageBG->sprite->name(), "pass_goldticket_frame_2");
    EXPECT_EQ(Gold(exact)._textItem->text, Localization::Translate("Item/str_Gem") + "3");

    // Taps on the claimed and the locked button do nothing.
    Gold(taken).OnClickItem();
    Gold(ahead).OnClickItem();
    Step(4);
    EXPECT_FALSE(IsOpen(Reward));
    // No claim may be queued either; a missing reward dialog alone would not prove that the tap
    // was ignored.
    EXPECT_TRUE(pass.jobInfo.receiveBattlePass.empty());

    // Both tracks of rung 3: bit 3 in each mask, shown at once, the record untouched until the close.
    Gold(exact).OnClickItem();
    Step(4);
    EXPECT_TRUE(IsOpen(Reward));
    EXPECT_TRUE(Gold(Rung(popup, 3))._isReceived) << "redrawn at once";
    CloseReward();
    // The cell is looked up again because the first claim redrew the list.
    Free(Rung(popup, 3)).OnClickItem();
    Step(4);
    CloseReward();
    // Bits 1 and 3 make 2 + 8 = 10: the new claim is added to the earlier one and does not replace
    // it.
    EXPECT_EQ(Working("lp_1").rewardGold, (1 << 1) | (1 << 3));
    EXPECT_EQ(Working("lp_1").rewardFree, 1 << 3);
    EXPECT_EQ(PF_PlayerData::PlayerData.battlePassData.dataList[0].rewardGold, 1 << 1);
    EXPECT_FALSE(pass.DoClaim(true, 32, 0, 0)) << "outside the 32 claim bits";

    // The tab already shown changes nothing; the other kind rebuilds the list.
    popup->_battlePassList->_contition = -1;
    // The list's points were just set to -1 as a marker. A rebuild would write the real 30 over
    // it, so finding -1 afterwards proves that none took place.
    popup->OnToggleLeaguePoint(true);
    EXPECT_EQ(popup->_battlePassList->_contition, -1);
    popup->OnToggleWinPoint(true);
    EXPECT_EQ(popup->_battlePassList->_key, "wp_1");
    EXPECT_EQ(popup->_battlePassList->_contition, 7);
    EXPECT_EQ(popup->_textGetLp->text, Localization::TranslateFormat("Popup/str_BattlePassGetWinPoint", 7));
    // 7 points meet rung 0's condition of 0 but not rung 1's of 10.
    EXPECT_TRUE(Free(Rung(popup, 0))._canReceive);
    EXPECT_FALSE(Free(Rung(popup, 1))._canReceive);

    // The close clears the fly-in and commits the claims.
    const int cleared = transfer().clearCount();
    // Marks the place in the call log, so that Sent(before) holds only what the close sends.
    const size_t before = CallCount();
    Close(popup);
    EXPECT_EQ(transfer().clearCount(), cleared + 1);
    const Strings sent = Sent(before);
    EXPECT_NE(std::find(sent.begin(), sent.end(), "UpdateUserData"), sent.end());
    const QV_PlayerData saved = SavedRecord();
    // Still two entries: the claims went into the existing "lp_1" record and added no new one.
    ASSERT_EQ(saved.battlePassData.dataList.size(), 2u);
    EXPECT_EQ(saved.battlePassData.dataList[0].rewardGold, (1 << 1) | (1 << 3));
    EXPECT_EQ(saved.battlePassData.dataList[0].rewardFree, 1 << 3);
    // Rung 3's gold track pays 3 gems and its free track 10 gold. The balances on the service
    // confirm that each was paid once.
    EXPECT_EQ(ServiceBalance("GM"), 3);
    EXPECT_EQ(ServiceBalance("GC"), 10);

    // Opened and closed without a claim: nothing is written.
    popup = Open(PassType::WinPoint);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(Gold(Rung(popup, 0))._canReceive);
    // Taken after opening, so calls made by the opening itself are not counted. Rung 0 could be
    // claimed but is left alone, which shows that an open reward by itself causes no save.
    const size_t quiet = CallCount();
    Close(popup);
    for (const auto& op : Sent(quiet)) EXPECT_NE(op, "UpdateUserData");
}

TEST_F(BattlePassScreenTest, AFailedSaveAtTheCloseLeavesTheRungsClaimableOnReopening) {
    BattlePassPopup* popup = Open(PassType::LeaguePoint);
    ASSERT_NE(popup, nullptr);
    Gold(Rung(popup, 2)).OnClickItem();
    Step(4);
    CloseReward();
    // Armed after the tap, so the failure meets the save made by the close. The claim has been
    // shown to the player by then but not yet written.
    Fake().Fail("UpdateUserData", BackendErrorCode::ServiceUnavailable, "storage fault", 503);
    Close(popup);
    EXPECT_EQ(PF_PlayerData::PlayerData.battlePassData.dataList[0].rewardGold, 1 << 1) << "the masks as they were";
    // The 2 gems of rung 2 must not be paid when the masks could not be saved; otherwise reopening
    // would let the player take them twice.
    EXPECT_EQ(ServiceBalance("GM"), 0);
    popup = Open(PassType::LeaguePoint);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(Gold(Rung(popup, 2))._canReceive);
    EXPECT_TRUE(PF_PlayerData::PlayerData.CheckNoticeBattlePass(0, PF_PlayerData::PlayerData.battlePassData));
}

TEST_F(BattlePassScreenTest, NoPassThisMonthShowsNoRungsAndNoHeaders) {
    // Only the WinPoint definition is removed, yet the league tab below must be empty too: a month
    // counts as having a pass only with both kinds defined.
    table.battlePassDataList.erase(std::remove_if(table.battlePassDataList.begin(), table.battlePassDataList.end(),
                                                  [](const data_BattlePassData& d) { return d.month == 1 && d.type == PassType::WinPoint; }),
                                   table.battlePassDataList.end());
    BattlePassPopup* popup = Open(PassType::LeaguePoint);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->_battlePassList->GetNumberOfCells(nullptr), 0);
    EXPECT_EQ(Rung(popup, 0), nullptr);
    EXPECT_FALSE(popup->_imageGold->gameObject()->activeSelf());
    EXPECT_FALSE(popup->_imageFree->gameObject()->activeSelf());
    // Rung 0 needs no points, so the refusal comes from the missing pass and not from the player's
    // score.
    EXPECT_FALSE(pass.DoClaim(true, 0, 0, 0));
}

// Shifting a 32-bit value by 32 is undefined in C++, so rung 32 has no bit to record a claim in.
// Its condition is 0, which leaves the index as the only reason for the lock.
TEST_F(BattlePassScreenTest, ARungOutsideTheClaimBitsIsNeverClaimable) {
    table.battlePassLeagueInfoList[0].push_back({32, 0, data_ItemType::Type::Gem, "", 5, data_ItemType::Type::Gold, "", 5});
    BattlePassPopup* popup = Open(PassType::LeaguePoint);
    ASSERT_NE(popup, nullptr);
    // The scroller takes the place in the list, which is 5 after the five standard rungs, while
    // Rung() below looks for the index 32.
    popup->_battlePassList->_scroller->JumpToDataIndex(5);
    Step(2);
    BattlePassListItem* outside = Rung(popup, 32);
    ASSERT_NE(outside, nullptr);
    EXPECT_FALSE(Gold(outside)._canReceive);
    EXPECT_TRUE(Gold(outside)._goLock->activeSelf());
    Gold(outside).OnClickItem();
    Step(4);
    EXPECT_FALSE(IsOpen(Reward));
}

TEST_F(BattlePassScreenTest, TheCountdownStepsEveryThirtySecondsAndStopsAtTheMonthsEnd) {
    // 1 day, 2 h, 3 min and 40 s before the last second of January.
    ClientClockAt(2024, 1, 30, 21, 56, 19);
    BattlePassPopup* popup = Open(PassType::LeaguePoint);
    ASSERT_NE(popup, nullptr);
    // 86400 + 7200 + 180 + 40 = 93820 seconds, counted to 23:59:59 on the 31st and not to
    // midnight.
    EXPECT_EQ(BattlePassPopup::SecondsLeftInMonth(*Calendar::ToTicks(2024, 1, 30, 21, 56, 19)), 86400 + 2 * 3600 + 3 * 60 + 40);
    EXPECT_EQ(popup->_textRestDay->text, Localization::TranslateFormat("Popup/str_RestDay", 1, 2, 3));
    // 1800 frames are 30 seconds. Minutes are rounded down, so 3:10 still reads 3 and the next
    // step, at 2:40, reads 2. Ten seconds of slack absorb the frames spent on opening.
    Step(60 * 30);   // 3 min 10 s
    EXPECT_EQ(popup->_textRestDay->text, Localization::TranslateFormat("Popup/str_RestDay", 1, 2, 3));
    Step(60 * 30);   // 2 min 40 s
    EXPECT_EQ(popup->_textRestDay->text, Localization::TranslateFormat("Popup/str_RestDay", 1, 2, 2));
    Close(popup);

    ClientClockAt(2024, 1, 31, 23, 59, 30);   // 29 s left
    popup = Open(PassType::LeaguePoint);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->_textRestDay->text, Localization::TranslateFormat("Popup/str_RestDay", 0, 0, 0));
    // 29 seconds are less than one step, so the routine writes zeros once and ends.
    EXPECT_FALSE(popup->_IERestTime.IsRunning()) << "the last text stays";
}

TEST_F(BattlePassScreenTest, TheBadgeAndTheDialogReadTheSameRungTableEveryMonth) {
    // Table 0: a reached rung; table 1: nothing reached; table 2: the first rung reached.
    const auto rung = [](int index, int condition) {
        return data_BattlePassInfo{index, condition, data_ItemType::Type::Gem, "", 1, data_ItemType::Type::Gold, "", 1};
    };
    // The player has 5 points, so rung 0 is reached at conditions 0 and 3 but not at 100. Only the
    // league tables are replaced.
    table.battlePassLeagueInfoList = {{rung(0, 0), rung(1, 50)}, {rung(0, 100), rung(1, 200)}, {rung(0, 3), rung(1, 100)}};
    for (int month = 1; month <= 12; ++month) {
        ClientClockAt(2024, month, 10, 12);
        QV_BattlePassData& stored = PF_PlayerData::PlayerData.battlePassData;
        stored.ticks = GameController::ServerTime();
        stored.LPPoint = 5;
        // Fresh entries under this month's ids, with empty masks, so no earlier claim can hide a
        // reached rung.
        stored.dataList = {{"lp_" + std::to_string(month), 0, 0}, {"wp_" + std::to_string(month), 0, 0}};
        // Read before the dialog opens, so opening it cannot influence the badge. The argument 0
        // covers the league pass alone: in month 2 the other kind has rung 0 open with 7 points,
        // and the badge must still be off.
        const bool badge = PF_PlayerData::PlayerData.CheckNoticeBattlePass(0, stored);
        BattlePassPopup* popup = Open(PassType::LeaguePoint);
        ASSERT_NE(popup, nullptr);
        bool receivable = false;
        for (auto* r : popup->gameObject()->GetComponentsInChildren<BattlePassListItem>())
            if (r->gameObject()->activeInHierarchy()) receivable = receivable || Gold(r)._canReceive || Free(r)._canReceive;
        EXPECT_EQ(badge, receivable) << "month " << month;
        // Fixes the expected value as well, since badge and dialog could agree by both being
        // wrong. Months 2, 5, 8 and 11 use table 1 and show no badge.
        EXPECT_EQ(badge, (month - 1) % 3 != 1) << "month " << month;
        Close(popup);
    }
}

} // namespace
