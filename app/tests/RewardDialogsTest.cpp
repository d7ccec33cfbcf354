// The reward dialog, the level-up reward dialog and the loot-box roll, against the real service.
#include "ProgressFixture.h"

#include "app/overlay/HudFlow.h"
#include "app/popup/LevelUpRewardPopup.h"
#include "app/popup/LootBoxResultPopup.h"
#include "app/popup/RewardListItem.h"
#include "app/popup/RewardPopup.h"
#include "app/store/PF_GameData.h"
#include "app/store/SpinSpinSpin.h"
#include "app/store/EvolutionPopup.h"
#include "app/store/LootBoxExPopup.h"
#include "platform/random/Random.h"
#include "platform/standins/RewardedAdsStandIn.h"
#include "platform/time/Clock.h"

using namespace drift;
using ItemType = data_ItemType::Type;

namespace {

// Keeps currency and amount of each fly-in instead of animating it. The completion passed along is
// dropped, so nothing that waits for the end of an animation goes on in these tests.
struct FlyInRecorder : HudFlow {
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

// Builds a pool from id and weight pairs, in the given order; a repeated id is kept as a separate
// row.
std::vector<QV_O_SpinNode> Pool(std::vector<std::pair<std::string, float>> rows) {
    std::vector<QV_O_SpinNode> out;
    for (auto& [id, w] : rows) out.push_back(QV_O_SpinNode{id, w});
    return out;
}

// Adds a fly-in recorder, the registered dialog templates and a stopped real-time clock to the
// signed-in player. The clock starts after the base set-up, which therefore does not depend on it.
class RewardDialogsTest : public ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        hud = std::make_shared<FlyInRecorder>();
        HudFlow::SetCurrent(hud);
        RewardPopup::RegisterTemplates();
        realClock.emplace();
    }
    void LoadTitle() {
        bool done = false;
        PF_GameData::GetTitleData([&] { done = true; });
        ASSERT_TRUE(Pump([&] { return done; }));
        PF_GameData::GetCatalogInfo();
        Settle();
        ASSERT_EQ(PF_GameData::GetQuantity("car_001"), 100);
    }
    // Opens a dialog, gives it five frames to appear and returns the wanted component, or null if
    // the dialog or the component is not there. Callers must check the result before use, and may
    // not keep it beyond the dialog's life.
    template <class T>
    T* Open(const std::string& name, std::any data) {
        manager->DoShow(name, std::move(data), true);
        Engine::StepFrames(5);
        GameObject* go = manager->GetDialog(name);
        return go ? go->GetComponent<T>() : nullptr;
    }
    std::shared_ptr<FlyInRecorder> hud;
    std::optional<drift::FakeClock> realClock; // the real-time waits move only when told (after the reset)
};

} // namespace

// Hands out fixed draws in order. Asking for more than were given throws, so a roll that takes too
// many draws fails its test instead of repeating values.
struct ScriptedDraws : WeightedRandomization::IRandomizationProvider {
    std::vector<double> draws;
    size_t next = 0;
    explicit ScriptedDraws(std::vector<double> d) : draws(std::move(d)) {}
    double NextRandomValue() override { return draws.at(next++); }
};

TEST(LootBoxRoll, SharesLaidSmallestFirstTheFeaturedCarDoubledAndFailedRolls) {
    // There is no fixture here, so the test itself starts from a clean process state.
    ProcessReset::Run();
    // The weight of car_065 counts twice, as 60 beside 10 and 30. Over the total of 100, A reaches
    // up to 0.1, B up to 0.4 and the car up to 1. Undoubled, the draw of 0.41 would still fall to
    // B.
    const auto pool = Pool({{"A", 10}, {"B", 30}, {"car_065", 30}});
    // A missing car means the roll must fail with the given text. The upper bound of a share
    // belongs to it, so 0.5 gives G out of two equal halves. With E, F, E weighted 1, 1, 2 the
    // total is 4: F gets 0.25 and E its later 0.5, laid as F up to 0.25 and E up to 0.75.
    const struct {
        std::vector<QV_O_SpinNode> pool;
        double draw;
        std::optional<std::string> car;
        std::string error;
    } cases[] = {
        {pool, 0.1, "A", ""},  {pool, 0.4, "B", ""}, {pool, 0.41, "car_065", ""}, {pool, 0, "A", ""},
        {Pool({{"G", 5}, {"H", 5}}), 0.5, "G", ""},
        // A repeated id keeps its first place with its later share; the shares add up to 0.75 and a
        // draw above that gives the last entry of the sorted list.
        {Pool({{"E", 1}, {"F", 1}, {"E", 2}}), 0.8, "E", ""},
        {Pool({{"E", 1}, {"F", 1}, {"E", 2}}), 0.2, "F", ""},
        {Pool({{"E", 1}, {"F", 1}, {"E", 2}}), 0.5, "E", ""},
        // Float shares 0.1 + 0.9 end a hair below 1: the engine's 1.0 still gives a car.
        {Pool({{"A", 1}, {"B", 9}}), 1.0, "B", ""},
        {{}, 0.5, std::nullopt, "the loot-box pool is empty"},
        {Pool({{"A", 10}, {"Z", 0}}), 0.5, std::nullopt, "weighted value cannot have a 0% chance."},
        {Pool({{"A", 0}, {"Z", 0}}), 0.5, std::nullopt, "weighted value cannot have a 0% chance."},
    };
    for (const auto& c : cases) {
        // One scripted draw per case, matching the single car asked for.
        Random::Script({c.draw});
        auto drawn = SpinSpinSpin::Spin(c.pool, 1);
        if (!c.car) {
            EXPECT_FALSE(drawn.has_value()) << c.draw;
            EXPECT_EQ(drawn.error(), c.error);
            EXPECT_TRUE(drawn->empty());
            continue;
        }
        ASSERT_TRUE(drawn.has_value()) << drawn.error();
        ASSERT_EQ(drawn->size(), 1u);
        EXPECT_EQ(drawn->front(), *c.car) << "draw " << c.draw;
    }
    // A drawn entry stays in the pool, so a pool of one can answer ten draws. Its weight of 3
    // becomes a share of 1.
    auto ten = SpinSpinSpin::Spin(Pool({{"only", 3}}), 10);
    ASSERT_TRUE(ten.has_value());
    EXPECT_EQ(*ten, std::vector<std::string>(10, "only"));
    auto none = SpinSpinSpin::Spin(Pool({{"only", 3}}), 0);
    EXPECT_TRUE(none.has_value() && none->empty()) << "zero draws is a roll, not a failure";

    // Injected draws: the same draws give the same cars, in draw order; the loaded pool is not changed.
    PF_GameData::SpinDatas.Pickup = pool;
    for (int run = 0; run < 2; ++run) {
        // A new provider per run, since a used one has no draws left. By the bounds above, 0.05
        // gives A, 0.99 the car and 0.3 B; the result keeps the order of the draws, not of the
        // shares.
        auto provider = std::make_shared<ScriptedDraws>(std::vector<double>{0.05f, 0.99f, 0.3f});
        auto drawn = SpinSpinSpin::Spin(PF_GameData::SpinDatas.Pickup, 3, provider);
        ASSERT_TRUE(drawn.has_value());
        EXPECT_EQ(*drawn, (std::vector<std::string>{"A", "car_065", "B"}));
    }
    // The doubling for the roll must not reach the loaded weight, or it would grow with each roll.
    EXPECT_EQ(PF_GameData::SpinDatas.Pickup[2].Weight, 30.0f);

    // The system provider has its own generator: it leaves the game's seeded source alone.
    Random::Seed(7);
    // Remembers the first value after seed 7, then seeds again. If any of the 100 system draws
    // used the game's source, the next value would no longer be this one.
    const float first = Random::Value();
    Random::Seed(7);
    WeightedRandomization::SystemRandomizationProvider system;
    for (int i = 0; i < 100; ++i) {
        const double d = system.NextRandomValue();
        ASSERT_TRUE(d >= 0 && d < 1);
    }
    EXPECT_EQ(Random::Value(), first);
    // Reset again at the end, because the test changed the random source and the loaded pool and
    // has no tear-down.
    ProcessReset::Run();
}

TEST_F(RewardDialogsTest, LootBoxItemsTakeTheirQuantityAndTurnIntoGemsOnlyForAnOwnedCompleteCar) {
    LoadTitle();
    QV_O_CarItem* car = PF_PlayerData::GetCarItem("car_001");
    ASSERT_NE(car, nullptr);
    ASSERT_EQ(PF_PlayerData::GetCarItem("car_065"), nullptr);
    // One star and no parts keep the car far from complete, so the small boxes below stay car
    // parts.
    car->star = 1;
    car->partsCount = 0;
    PF_GameData::GameContents.LBIndex = 1;
    // Starts with a leftover entry to show that building the list replaces its content instead of
    // appending.
    std::vector<LootBoxExPopup::LootBoxItem> list{{"stale", ItemType::Car, 0, 1, false}};
    // The quantity is looked up by the drawn index 0. Two rows carry that index and the later one
    // wins, giving 20. In the second case the one row has index 1, nothing matches, and the count
    // falls back to 5.
    const struct {
        std::vector<QV_O_IdValue> quantity;
        std::vector<std::string> cars;
        int count;
    } cases[] = {
        {{{0, 10}, {0, 20}}, {"car_001"}, 20}, // the last matching row
        {{{1, 10}}, {"car_001"}, 5},           // none: 5
    };
    for (const auto& c : cases) {
        PF_GameData::SpinDatas.Quantity = c.quantity;
        // High draws that would favour a later index if there were one to choose.
        Random::Script({0.99, 0.99});
        LootBoxExPopup::BuildLootBoxItemList(list, c.cars);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].quantityId, 0) << "LBIndex 1: always index 0";
        EXPECT_EQ(list[0].displayCount, c.count);
        EXPECT_EQ(list[0].rewardItemType, ItemType::Car);
        EXPECT_FALSE(list[0].isNewCar);
    }
    // A car new to the player never turns into gems, however many parts the box holds.
    PF_GameData::SpinDatas.Quantity = {{0, 5000}};
    // The same new car twice in one box: both entries count as new, since building the list does
    // not put the first one into the garage.
    LootBoxExPopup::BuildLootBoxItemList(list, {"car_065", "car_065"});
    ASSERT_EQ(list.size(), 2u);
    for (const auto& item : list) {
        EXPECT_EQ(item.rewardItemType, ItemType::Car);
        EXPECT_TRUE(item.isNewCar);
        EXPECT_EQ(item.displayCount, 5000);
    }
    // An owned car at the highest star: gems at its "GM" price, or 0 when its first price is another.
    car->star = 3;
    LootBoxExPopup::BuildLootBoxItemList(list, {"car_001"});
    EXPECT_EQ(list[0].rewardItemType, ItemType::Gem);
    EXPECT_EQ(list[0].displayCount, 100);
    // Replaces the prices, leaving gold alone. The entry still turns into gems, but with an amount
    // of 0, because the gold price is not used in place of a gem price.
    PF_GameData::catalogItems.at("car_001").VirtualCurrencyPrices = {{"GC", 500}};
    LootBoxExPopup::BuildLootBoxItemList(list, {"car_001"});
    EXPECT_EQ(list[0].rewardItemType, ItemType::Gem);
    EXPECT_EQ(list[0].displayCount, 0);
    EXPECT_EQ(list[0].quantityId, 0) << "the drawn index kept";
}

TEST_F(RewardDialogsTest, ConstructorsAndTheCarEvaluation) {
    LoadTitle();
    QV_O_CarItem* owned = PF_PlayerData::GetCarItem("car_001");
    ASSERT_NE(owned, nullptr);
    // The constructor with a bool makes a single loot box and passes the flag on as the
    // advertisement offer; the LootBox factory below makes one without that offer.
    RewardPopup::RewardItem level(true);
    EXPECT_EQ(level.rewardItemType, ItemType::LootBox);
    EXPECT_EQ(level.amount, 1);
    EXPECT_TRUE(level.viewAd);
    auto box = RewardPopup::RewardItem::LootBox();
    EXPECT_FALSE(box.viewAd);
    data_MissionInfo gold{7, "", "Mission/desc", "", 100, 1, static_cast<int>(ItemType::Gold)};
    RewardPopup::RewardItem mission(gold, 100);
    EXPECT_TRUE(mission.viewAd && mission.isMissionReward);
    EXPECT_EQ(mission.missionId, 7);

    // Each row gives an item, the star of the owned car and what the evaluation must find. Gold
    // stays as it is, and a car not owned is new. The owned car keeps its 20 parts at one star,
    // but at three stars they become its price of 100 gems.
    const struct {
        RewardPopup::RewardItem item;
        int star;
        bool isNew;
        int amount;
        bool maxed;
    } cases[] = {
        {RewardPopup::RewardItem(ItemType::Gold, 50, "", false, false), 1, false, 50, false},
        {RewardPopup::RewardItem(ItemType::Car, 20, "car_065", false, false), 1, true, 20, false},
        {RewardPopup::RewardItem(ItemType::Car, 20, "car_001", false, false), 1, false, 20, false},
        {RewardPopup::RewardItem(ItemType::Car, 20, "car_001", false, false), 3, false, 100, true},
    };
    for (const auto& c : cases) {
        owned->star = c.star;
        RewardPopup::PopupData data("t", c.item);
        // UpdateData does two things at once: it returns whether the car is new, and it rewrites
        // the amount and the maximum flag inside the data.
        EXPECT_EQ(data.UpdateData(), c.isNew);
        EXPECT_EQ(data.rewardItem.amount, c.amount);
        EXPECT_EQ(data.rewardItem.isMaxLevel, c.maxed);
    }
    // A car id missing from the catalog is worth 0 and raises no error.
    EXPECT_EQ(RewardPopup::PopupData::GetAmount("car_none"), 0);
}

TEST_F(RewardDialogsTest, AMaxedCarIsPaidOnceInGemsAndFlownInAtClose) {
    LoadTitle();
    PF_PlayerData::GetCarItem("car_001")->star = 3;   // the device's view; the grant sends no parts
    // The balance before the dialog opens, because the payment starts without a tap.
    const int gems = PF_PlayerData::GetMoney("GM");
    RewardPopup::PopupData data("Mission/str_TitleQuestReward",
                                RewardPopup::RewardItem(ItemType::Car, 20, "car_001", false, false));
    auto* popup = Open<RewardPopup>(RewardPopup::DialogName, data);
    ASSERT_NE(popup, nullptr);
    Settle();
    auto grants = SentFunction("GrantLootBoxItem");
    // The gems go out inside the car grant: no items and a gem amount of 100. A separate currency
    // add on top would pay the player twice, which is why none may be sent.
    ASSERT_EQ(grants.size(), 1u);
    EXPECT_EQ(grants[0]["FunctionParameter"]["ItemIds"], Json::array());
    EXPECT_EQ(grants[0]["FunctionParameter"]["GemAmount"], 100);
    EXPECT_TRUE(popup->_isReceived);
    // The reward has been received by now, so a tap just closes the dialog and flies the gems in.
    // The second tap must neither grant nor fly anything again.
    popup->OnClickClaim();
    popup->OnClickClaim();
    Settle();
    EXPECT_EQ(SentFunction("GrantLootBoxItem").size(), 1u);
    EXPECT_EQ(Sent("AddUserVirtualCurrency").size(), 0u) << "no second add";
    EXPECT_EQ(PF_PlayerData::GetMoney("GM"), gems + 100);
    EXPECT_EQ(hud->flown, (std::vector<std::pair<std::string, int>>{{"GM", 100}}));
}

TEST_F(RewardDialogsTest, AFailedCarGrantIsNoClaimAndATapRetries) {
    LoadTitle();
    // Fails one call only; the retry further down reaches the service.
    fake->Fail("ExecuteCloudScript", BackendErrorCode::ServiceUnavailable, "down", 503);
    RewardPopup::PopupData data("t", RewardPopup::RewardItem(ItemType::Car, 10, "car_001", false, false));
    auto* popup = Open<RewardPopup>(RewardPopup::DialogName, data);
    ASSERT_NE(popup, nullptr);
    Settle();
    EXPECT_FALSE(popup->_isReceived);
    // Read after the failed grant, so the difference of 10 below belongs to the retry alone.
    const int parts = PF_PlayerData::GetCarItem("car_001")->partsCount;
    popup->OnClickClaim();
    Settle();
    EXPECT_TRUE(popup->_isReceived);
    auto grants = SentFunction("GrantLootBoxItem");
    ASSERT_EQ(grants.size(), 2u);
    // The function takes a quantity id and not a number of parts, so 10 parts are sent as the id
    // that stands for them.
    EXPECT_EQ(grants[1]["FunctionParameter"]["ItemIds"][0]["quantityId"], QV_Data::instance().GetLBQuantityId(10));
    EXPECT_EQ(PF_PlayerData::GetCarItem("car_001")->partsCount, parts + 10) << "the service's garage";
}

TEST_F(RewardDialogsTest, LevelUpClaimDrawsOneCarPerCellAndAFailedGrantResendsTheSameDraw) {
    LoadTitle();
    // A pool of one car makes the draw certain without scripting the random source.
    PF_GameData::SpinDatas.Gem = Pool({{"car_065", 1}});
    auto* popup = Open<LevelUpRewardPopup>(LevelUpRewardPopup::DialogName,
                                           LevelUpRewardPopup::PopupData(2, RewardPopup::RewardItem(true), nullptr));
    ASSERT_NE(popup, nullptr);
    Engine::StepFrames(30);
    ASSERT_EQ(popup->_spawnedItems.size(), 1u);
    fake->Fail("ExecuteCloudScript", BackendErrorCode::ServiceUnavailable, "down", 503);
    popup->OnClickClaim();
    Settle();
    EXPECT_EQ(manager->GetDialog(LootBoxResultPopup::DialogName), nullptr) << "the dialog stays";
    // The drawn list survives the failed grant, and this is what the second claim sends. Drawing
    // anew would let a player change the result by retrying.
    ASSERT_EQ(popup->_lootBoxItemList.size(), 1u);
    const Json first = SentFunction("GrantLootBoxItem").at(0)["FunctionParameter"];
    // Once the first claim has drawn, the advertisement is no longer offered, as an extra cell
    // would no longer match the draw.
    EXPECT_FALSE(popup->AdOffered());
    popup->OnClickClaim();
    Settle();
    const Json second = SentFunction("GrantLootBoxItem").at(1)["FunctionParameter"];
    // Compares the whole parameter, so the quantity must match as well as the car.
    EXPECT_EQ(first, second);
    EXPECT_EQ(second["ItemIds"][0]["carId"], "car_065");
    EXPECT_NE(PF_PlayerData::GetCarItem("car_065"), nullptr) << "the service's garage holds the car";
    Engine::StepFrames(5);
    // Looks at the popup stack, which shows whether a dialog is still open underneath another one.
    auto onStack = [&](const std::string& name) {
        const auto& stack = manager->StackPopUp();
        return std::find(stack.begin(), stack.end(), name) != stack.end();
    };
    EXPECT_TRUE(onStack(LootBoxResultPopup::DialogName));
    EXPECT_TRUE(onStack(LevelUpRewardPopup::DialogName)) << "0.1 s of real time first";
    // Just past the 0.1 s for which the level-up dialog stays beneath the result. With the fake
    // clock standing still, frames alone would not have closed it.
    realClock->Advance(0.11);
    Engine::StepFrames(3);
    EXPECT_FALSE(onStack(LevelUpRewardPopup::DialogName));
    EXPECT_TRUE(onStack(LootBoxResultPopup::DialogName));

}

TEST(LevelUpAttribution, MilestoneLevelsOnly) {
    // Levels 3, 7 and 10 have a token. The levels just outside that range, 2 and 11, give empty
    // text.
    for (auto [level, token] : std::vector<std::pair<int, std::string>>{{2, ""}, {3, "x1pgme"}, {7, "d3wyls"}, {10, "q6tvun"}, {11, ""}})
        EXPECT_EQ(LevelUpRewardPopup::UpdateAdjustEvent(level), token) << level;
}

TEST_F(RewardDialogsTest, AGoldMissionClaimsOnceADayAndTheAdvertisementPaysFiveTimes) {
    // Reloads the inventory before reading the balance, so the figure is the service's and not the
    // device's own reckoning.
    auto serviceGold = [&] {
        bool done = false;
        PF_PlayerData::GetUserInventory([&](bool) { done = true; });
        EXPECT_TRUE(Pump([&] { return done; }));
        return PF_PlayerData::GetMoney("GC");
    };
    const int gold = serviceGold();
    data_MissionInfo two{2, "", "Mission/desc2", "", 300, 1, static_cast<int>(ItemType::Gold)};
    auto* popup = Open<RewardPopup>(RewardPopup::DialogName, RewardPopup::PopupData("t", RewardPopup::RewardItem(two, 300)));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->_textAdOldReward->text, "300");
    // The second amount is five times the first: 5 * 300 = 1500.
    EXPECT_EQ(popup->_textAdNewReward->text, "300+1500");
    Engine::StepFrames(90);
    EXPECT_EQ(popup->_rtClaimButton->rectTransform()->anchoredPosition, Vector2(-252, 62));
    // A car reward is granted as soon as its dialog opens; a gold mission must not be, since the
    // claim has to say whether an advertisement was watched.
    EXPECT_TRUE(SentFunction("ClaimMissionReward").empty()) << "a gold mission waits for the tap";
    popup->OnClickClaim();
    Settle();
    auto claims = SentFunction("ClaimMissionReward");
    ASSERT_EQ(claims.size(), 1u);
    EXPECT_EQ(claims[0]["FunctionParameter"], (Json{{"MissionId", 2}, {"ShowAd", false}}));
    EXPECT_EQ(hud->flown, (std::vector<std::pair<std::string, int>>{{"GC", 300}}));
    EXPECT_EQ(serviceGold(), gold + 300);
    Engine::StepFrames(5);

    // The same mission again the same day: refused by the service, the dialog stays.
    popup = Open<RewardPopup>(RewardPopup::DialogName, RewardPopup::PopupData("t", RewardPopup::RewardItem(two, 300)));
    ASSERT_NE(popup, nullptr);
    // The request is sent and refused, so nothing is marked as received, nothing flies in and the
    // gold stays at one payment.
    popup->OnClickClaim();
    Settle();
    EXPECT_FALSE(popup->_isReceived);
    EXPECT_NE(manager->GetDialog(RewardPopup::DialogName), nullptr);
    EXPECT_EQ(hud->flown.size(), 1u);
    EXPECT_EQ(serviceGold(), gold + 300);
    // The refused claim left the dialog open, so it is closed by hand before the next one is
    // shown.
    manager->DoHideMe(RewardPopup::DialogName, true);
    Engine::StepFrames(5);

    // A watched advertisement: six cells of x300, the claim with the flag, 1500 flown.
    RewardedAdsStandIn::Shared().Initialize();
    // From here on an advertisement is available and ends as watched.
    RewardedAdsStandIn::Shared().SetAvailable(true);
    RewardedAdsStandIn::Shared().SetOutcome(RewardedAdsStandIn::Outcome::Watched);
    // Another mission id, because mission 2 is already claimed for the day.
    data_MissionInfo three{3, "", "Mission/desc3", "", 300, 1, static_cast<int>(ItemType::Gold)};
    popup = Open<RewardPopup>(RewardPopup::DialogName, RewardPopup::PopupData("t", RewardPopup::RewardItem(three, 300)));
    ASSERT_NE(popup, nullptr);
    Engine::StepFrames(90);
    popup->OnClickShowAd();
    Settle();
    claims = SentFunction("ClaimMissionReward");
    // The third claim in this test, after the paid one and the refused one; the record was not
    // cleared in between.
    ASSERT_EQ(claims.size(), 3u);
    EXPECT_EQ(claims[2]["FunctionParameter"], (Json{{"MissionId", 3}, {"ShowAd", true}}));
    EXPECT_TRUE(popup->_isReceived);
    // 2 + 108 + 10 = 120 frames, which allows 18 for each of the six cells to appear.
    Engine::StepFrames(2 + 6 * 18 + 10);
    ASSERT_EQ(popup->_spawnedItemList.size(), 6u);
    for (auto& cell : popup->_spawnedItemList) EXPECT_EQ(cell->_textAmount->text, "x300");
    popup->OnClickClaim();
    Engine::StepFrames(3);
    EXPECT_EQ(hud->flown.back(), (std::pair<std::string, int>{"GC", 1500}));
    // The service ends 1800 above the start: 300 from mission 2 and 1500 from mission 3.
    EXPECT_EQ(serviceGold(), gold + 300 + 1500);
}

TEST_F(RewardDialogsTest, CellsShowTheAmountRevealToFullSizeAndReturnToThePoolOnHide) {
    LoadTitle();
    PF_PlayerData::GetCarItem("car_001")->star = 3;
    int claims = 0;
    auto* popup = Open<RewardPopup>(RewardPopup::DialogName,
                                    RewardPopup::PopupData("t", RewardPopup::RewardItem(ItemType::Gold, 1200, "", true, false),
                                                           [&] { ++claims; }, false));
    ASSERT_NE(popup, nullptr);
    Engine::StepFrames(60);
    ASSERT_EQ(popup->_spawnedItemList.size(), 1u);
    // The plain pointer is kept on purpose. The popup's list is empty after the close, but the
    // cell goes back to the pool and is not destroyed, so its state can still be read.
    RewardListItem* cell = popup->_spawnedItemList[0].Get();
    EXPECT_EQ(cell->_textAmount->text, "x1,200");
    EXPECT_NEAR(cell->transform().localScale().x, 1.01f, 1e-4);
    // With a claim of the opener's own, the dialog runs it at show and leaves the tap to fly the
    // gold in and close.
    EXPECT_EQ(claims, 1) << "the opener's claim ran once at show";
    popup->OnClickClaim();
    EXPECT_EQ(hud->flown, (std::vector<std::pair<std::string, int>>{{"GC", 1200}}));
    Engine::StepFrames(5);
    EXPECT_FALSE(cell->gameObject()->activeSelf()) << "back in the pool";
    EXPECT_TRUE(popup->_spawnedItemList.empty());
}

TEST_F(RewardDialogsTest, ANewCarOpensItsShowcaseAndAMaxedCarIsGreyedAndBlinks) {
    LoadTitle();
    RewardPopup* popup = Open<RewardPopup>(RewardPopup::DialogName,
                                           RewardPopup::PopupData("t", RewardPopup::RewardItem(ItemType::Car, 10, "car_065", true, false),
                                                                  [] {}, false));
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->_isNewCar);
    // With the five frames spent in opening, this makes 60, and the showcase has not come yet; ten
    // frames later it has. The wait runs on frame time, since the real-time clock is not advanced
    // here.
    Engine::StepFrames(55);
    EXPECT_EQ(manager->GetDialog(LootBoxPickAnimPopup::DialogName), nullptr);
    Engine::StepFrames(10);
    GameObject* showcase = manager->GetDialog(LootBoxPickAnimPopup::DialogName);
    ASSERT_NE(showcase, nullptr) << "1 s after show";
    EXPECT_EQ(showcase->GetComponent<LootBoxPickAnimPopup>()->_popupData.items, std::vector<std::string>{"car_065"});
    ASSERT_EQ(popup->_spawnedItemList.size(), 1u);
    EXPECT_TRUE(popup->_spawnedItemList[0]->_goNewCar->activeSelf());
    showcase->GetComponent<LootBoxPickAnimPopup>()->OnClickCancel();
    Engine::StepFrames(5);
    EXPECT_FALSE(popup->_isNewCar) << "cleared by the showcase's close";
    // Closes the first dialog at once so that the second half starts with a new one.
    manager->DoHideMe(RewardPopup::DialogName, true);
    Engine::StepFrames(5);

    // Three stars turn the ten parts into the gem price, so the cell shows both faces in turn: the
    // greyed car and then its 100 gems.
    PF_PlayerData::GetCarItem("car_001")->star = 3;
    popup = Open<RewardPopup>(RewardPopup::DialogName,
                              RewardPopup::PopupData("t", RewardPopup::RewardItem(ItemType::Car, 10, "car_001", true, false),
                                                     [] {}, false));
    ASSERT_NE(popup, nullptr);
    Engine::StepFrames(60);
    ASSERT_EQ(popup->_spawnedItemList.size(), 1u);
    RewardListItem* cell = popup->_spawnedItemList[0].Get();
    EXPECT_TRUE(cell->_imageICon->greyscale());
    EXPECT_FALSE(cell->_textAmount->gameObject()->activeSelf()) << "the parts amount hidden after the reveal";
    EXPECT_EQ(cell->_textGemAmount->text, "x100");
    EXPECT_EQ(cell->_canvasGroup->alpha, 0.0f);
    Engine::StepFrames(90 + 30 + 10); // 1.5 s, then 0.5 s, then fading in
    EXPECT_GT(cell->_canvasGroup->alpha, 0.0f) << "blinking";
}

TEST_F(RewardDialogsTest, LevelUpItemsTurnIntoGemsForAMaxedCarAndTheAdvertisementAddsACell) {
    LoadTitle();
    RewardedAdsStandIn::Shared().Initialize();
    RewardedAdsStandIn::Shared().SetAvailable(true);
    RewardedAdsStandIn::Shared().SetOutcome(RewardedAdsStandIn::Outcome::Watched);
    // Two cars of equal weight, one owned and one not. The lists below are built from named cars,
    // so this pool does not decide them.
    PF_GameData::SpinDatas.Gem = Pool({{"car_065", 1}, {"car_001", 1}});
    auto* popup = Open<LevelUpRewardPopup>(LevelUpRewardPopup::DialogName,
                                           LevelUpRewardPopup::PopupData(3, RewardPopup::RewardItem(true), nullptr));
    ASSERT_NE(popup, nullptr);
    // While the advertisement is offered the claim button stands to the left. After the tap it
    // moves to the middle, and the first cell shifts left to make room for the second.
    EXPECT_EQ(popup->_rtButtonReceive->rectTransform()->anchoredPosition, Vector2(-220, 188));
    Engine::StepFrames(30);
    popup->OnClickShowAd();
    EXPECT_EQ(popup->_rtButtonReceive->rectTransform()->anchoredPosition, Vector2(0, 188));
    EXPECT_EQ(popup->_rtPositionOne->rectTransform()->anchoredPosition, Vector2(-132, 0));
    Settle();
    Engine::StepFrames(5);
    ASSERT_EQ(popup->_spawnedItems.size(), 2u);
    // A second tap must add no third cell.
    popup->OnClickShowAd();
    Engine::StepFrames(5);
    EXPECT_EQ(popup->_spawnedItems.size(), 2u) << "offered once";

    // A maxed owned car is its gem value; a car 15 parts short drawn twice: parts, then gems.
    QV_O_CarItem* car = PF_PlayerData::GetCarItem("car_001");
    car->star = 3;
    // Called directly with chosen cars, so the conversion can be checked without a draw.
    popup->BuildLootBoxItemList({"car_001"});
    ASSERT_EQ(popup->_lootBoxItemList.size(), 1u);
    EXPECT_EQ(popup->_lootBoxItemList[0].rewardItemType, ItemType::Gem);
    EXPECT_EQ(popup->_lootBoxItemList[0].displayCount, 100);
    car->star = 2;
    // With 15 parts missing and 20 in a box, the first box still finds the car incomplete and
    // stays parts. The second counts those 20 as pending, which is 5 over the total, and becomes
    // gems.
    car->partsCount = EvolutionPopup::GetTotlaRequireCount("car_001") - 15;
    // One scripted draw for each of the two boxes; index 0 then stands for 20 parts.
    Random::Script({0.0, 0.0});
    PF_GameData::SpinDatas.Quantity = {QV_O_IdValue{0, 20}};
    PF_GameData::GameContents.LBIndex = 1;
    popup->BuildLootBoxItemList({"car_001", "car_001"});
    ASSERT_EQ(popup->_lootBoxItemList.size(), 2u);
    EXPECT_EQ(popup->_lootBoxItemList[0].rewardItemType, ItemType::Car);
    EXPECT_EQ(popup->_lootBoxItemList[0].displayCount, 20);
    EXPECT_EQ(popup->_lootBoxItemList[1].rewardItemType, ItemType::Gem);

    // The claim: two cells, two cars in one grant.
    car->star = 1;
    car->partsCount = 0;
    // The pool now holds just a car the player does not own, so no drawn cell can turn into gems.
    PF_GameData::SpinDatas.Gem = Pool({{"car_065", 1}});
    popup->OnClickClaim();
    Settle();
    auto grants = SentFunction("GrantLootBoxItem");
    ASSERT_EQ(grants.size(), 1u);
    EXPECT_EQ(grants[0]["FunctionParameter"]["ItemIds"].size(), 2u);
    // The list built by hand above held a gem entry. Two items and no gems show that the claim
    // made its own draw, one car per cell.
    EXPECT_EQ(grants[0]["FunctionParameter"]["GemAmount"], 0);
    Engine::StepFrames(5);
    GameObject* result = manager->GetDialog(LootBoxResultPopup::DialogName);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->GetComponent<LootBoxResultPopup>()->_popupData.type, LootBoxResultPopup::PopupType::NonLootBox);
    EXPECT_EQ(result->GetComponent<LootBoxResultPopup>()->_popupData.items.size(), 2u);
}
