// The generic reward dialog against the real service: the batch's cells 0.3 s apart, the buttons
// 1 s after the last, the new-car showcase, one gold and one summed gem fly-in, and the grant of
// the batch on close only when it is asked for.
#include "ProgressFixture.h"

#include "app/data/DataTable.h"
#include "app/overlay/HudFlow.h"
#include "app/player/RewardDataList.h"
#include "app/popup/LootBoxResultPopup.h"
#include "app/popup/MissionRewardPopup.h"
#include "app/popup/RewardPopup.h"
#include "app/store/PF_GameData.h"
#include "platform/core/Time.h"

using namespace drift;

namespace {

// Stands in for the HUD and records what the popup asks of it as currency code and amount, in call
// order. The completion callbacks are dropped without being run, so an entry in flown means that a
// fly-in was requested, not that one finished.
struct FlyIns : HudFlow {
    std::vector<std::pair<std::string, int>> flown;
    void OnHUDChange(HUDType) override {}
    void UpdateVirtualCurrency(bool) override {}
    void UpdateExp() override {}
    void ClearMoneyTransfer() override {}
    void DoGetGold(int amount, Vector3, bool, std::function<void()>, bool, bool) override { flown.emplace_back("GC", amount); }
    void DoGetGem(int amount, Vector3, bool, std::function<void()>, bool, bool) override { flown.emplace_back("GM", amount); }
    void DoGetTicketLootbox(int amount, Vector3, bool, std::function<void()>, bool, bool) override {
        flown.emplace_back("LT", amount);
    }
};

class MissionRewardDialogTest : public ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        hud = std::make_shared<FlyIns>();
        HudFlow::SetCurrent(hud);
        RewardPopup::RegisterTemplates();
        MissionRewardPopup::RegisterTemplates();
        using Type = data_ItemType::Type;
        DataTable::Instance()->data.itemTypeList = {{Type::Gem, "GM", "gem", "", "", "Item/str_Gem"},
                                                    {Type::Gold, "GC", "gold", "", "", "Item/str_Gold"},
                                                    {Type::LootBoxTicket, "LT", "lt", "", "", "Item/str_LT"}};
        bool done = false;
        // Title data is waited for before the catalog is asked for. The two quantities checked
        // below are the gem values the first test adds up, so a changed catalog stops the tests
        // here and not in a sum.
        PF_GameData::GetTitleData([&] { done = true; });
        ASSERT_TRUE(Pump([&] { return done; }));
        PF_GameData::GetCatalogInfo();
        Settle();
        ASSERT_EQ(PF_GameData::GetQuantity("car_001"), 100);
        ASSERT_EQ(PF_GameData::GetQuantity("car_033"), 300);
    }
    // The popup data is moved in, but its rewardDataList points at the caller's own list, which
    // therefore has to stay alive while the popup is in use. Returns null when the manager has no
    // such dialog after three frames, so callers assert on it first.
    MissionRewardPopup* Open(MissionRewardPopup::PopupData data) {
        manager->DoShow(MissionRewardPopup::DialogName, std::move(data), true);
        Engine::StepFrames(3);
        GameObject* go = manager->GetDialog(MissionRewardPopup::DialogName);
        return go ? go->GetComponent<MissionRewardPopup>() : nullptr;
    }
    bool IsOpen(const std::string& name) const {
        const auto& stack = manager->StackPopUp();
        return std::find(stack.begin(), stack.end(), name) != stack.end();
    }
    // Asks for the inventory again before reading the balance, so a grant made on the service
    // shows up and a stale local amount does not pass for it.
    int ServiceGold() {
        bool done = false;
        PF_PlayerData::GetUserInventory([&](bool) { done = true; });
        EXPECT_TRUE(Pump([&] { return done; }));
        return PF_PlayerData::GetMoney("GC");
    }
    std::shared_ptr<FlyIns> hud;
};

TEST_F(MissionRewardDialogTest, CellsComeOneBy0_3sTheButtonsASecondAfterAndClosingFliesGoldAndOneSumOfGems) {
    RewardDataList list;
    list.rewardDataList = {{"GC", 100, false, false},
                           {"GM", 20, false, false},
                           {"car_001", 100, true, true},   // maxed cars: their gem value
                           {"car_033", 300, true, true}};
    MissionRewardPopup::PopupData data;
    data.rewardDataList = &list;
    data.title = "Mission/str_TitleQuestReward";
    EXPECT_TRUE(data.fakeCurrency);
    auto* popup = Open(data);
    ASSERT_NE(popup, nullptr);
    // The cells, 0.3 s apart (scaled), then the buttons 1 s after the last wait.
    std::vector<double> spawned{Time::timeAsDouble()};
    EXPECT_EQ(popup->_spawnedItemList.size(), 1u);
    for (size_t n = 2; n <= 4; ++n) {
        ASSERT_TRUE(Engine::StepUntil([&] { return popup->_spawnedItemList.size() == n; }, 60));
        spawned.push_back(Time::timeAsDouble());
        // The tolerance of 0.02 s is a little over one frame of 1/60 s, the grain at which
        // StepUntil can notice a new cell.
        EXPECT_NEAR(spawned[n - 1] - spawned[n - 2], 0.3, 0.02);
    }
    EXPECT_FALSE(popup->goButton->activeSelf());
    ASSERT_TRUE(Engine::StepUntil([&] { return popup->goButton->activeSelf(); }, 200));
    // A wait of 0.3 s follows the fourth cell too: 4 * 0.3 + 1 = 2.2 s from the first cell to the
    // buttons.
    EXPECT_NEAR(Time::timeAsDouble() - spawned[0], 4 * 0.3 + 1, 0.03);
    EXPECT_TRUE(popup->goButtonCancel->activeSelf());
    EXPECT_FALSE(popup->goButtonAD->activeSelf());
    EXPECT_EQ(popup->_popupData.rewardItemList[2].maxLevelCarGemAmount, 100);
    EXPECT_TRUE(popup->_popupData.newCarList.empty()) << "both cars are owned";
    const int gold = ServiceGold();
    popup->OnClickClaim();
    Engine::StepFrames(3);
    EXPECT_FALSE(IsOpen(MissionRewardPopup::DialogName));
    // The two owned cars turn into gems and join the gem row: 20 + 100 + 300 = 420 in one fly-in,
    // while the gold stays separate.
    EXPECT_EQ(hud->flown, (std::vector<std::pair<std::string, int>>{{"GC", 100}, {"GM", 20 + 100 + 300}}));
    Settle();
    EXPECT_EQ(ServiceGold(), gold) << "without rewardToServer nothing is granted";
}

TEST_F(MissionRewardDialogTest, ANewCarTwiceIsShownOnceAndAClaimBeforeTheShowcaseOpensItThenCloses) {
    ASSERT_EQ(PF_PlayerData::GetCarItem("car_065"), nullptr);
    RewardDataList list;
    // Two rows for one unowned car: the showcase list holds it once, though both rows keep their
    // new-car mark.
    list.rewardDataList = {{"car_065", 2, true, false}, {"car_065", 3, true, false}};
    MissionRewardPopup::PopupData data;
    data.rewardDataList = &list;
    auto* popup = Open(data);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(Engine::StepUntil([&] { return popup->goButton->activeSelf(); }, 200));
    EXPECT_EQ(popup->_popupData.newCarList, std::vector<std::string>{"car_065"});
    for (const auto& item : popup->_popupData.rewardItemList) EXPECT_TRUE(item.isNewCar);
    EXPECT_TRUE(popup->_isDoShowPopupNewCar) << "the showcase waits 1 s";
    // The first claim finds the showcase still pending, so it opens that and leaves the reward
    // dialog on the stack; the second claim closes the dialog.
    popup->OnClickClaim();
    Engine::StepFrames(3);
    EXPECT_TRUE(IsOpen(LootBoxPickAnimPopup::DialogName)) << "the claim opens it at once";
    EXPECT_TRUE(IsOpen(MissionRewardPopup::DialogName));
    popup->OnClickClaim();
    Engine::StepFrames(3);
    EXPECT_FALSE(IsOpen(MissionRewardPopup::DialogName));
}

TEST_F(MissionRewardDialogTest, RowsBeyondTheAnchorsAreFlownAndTheBatchIsGrantedOnceOnClose) {
    RewardDataList list;
    for (int i = 0; i < 7; ++i) list.AddCurrency("GC", 10);   // one row growing
    list.rewardDataList.clear();
    // Pushed straight into the list, since AddCurrency merges equal currencies and would leave one
    // row of 70.
    for (int i = 0; i < 7; ++i) list.rewardDataList.push_back({"GC", 10, false, false});
    MissionRewardPopup::PopupData data;
    data.rewardDataList = &list;
    data.rewardToServer = true;
    const int gold = ServiceGold();
    auto* popup = Open(data);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(Engine::StepUntil([&] { return popup->goButton->activeSelf(); }, 400));
    EXPECT_EQ(popup->_spawnedItemList.size(), popup->_parentItems.size());
    // Makes sure the case is real: with seven anchors or more, no row would go without a cell.
    ASSERT_LT(popup->_parentItems.size(), 7u);
    popup->OnClickClaim();
    Settle();
    EXPECT_EQ(hud->flown.size(), 7u) << "every row flies, shown or not";
    // The seven rows reach the service as one call for 7 * 10 = 70.
    EXPECT_EQ(Sent("AddUserVirtualCurrency").size(), 1u);
    EXPECT_EQ(ServiceGold(), gold + 70);
}

} // namespace
