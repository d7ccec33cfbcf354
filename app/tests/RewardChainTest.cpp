// The reward accumulator, the grant chain, the direct currency calls, store purchases and the
// logout, against the real service.
#include "SceneRecorder.h"
#include "ProgressFixture.h"

#include "app/controller/GameController.h"
#include "app/economy/PF_VisitLogs.h"
#include "app/overlay/HudFlow.h"
#include "app/overlay/SceneFlow.h"
#include "app/player/RewardDataList.h"
#include "app/popup/MissionRewardPopup.h"
#include "app/settings/SystemOption.h"
#include "app/signin/LoginController.h"
#include "app/store/PF_CloudScript.h"
#include "app/economy/PF_VisitLogs.h"
#include "app/store/EvolutionPopup.h"
#include "app/store/PF_GameData.h"
#include "platform/prefs/Preferences.h"

using namespace drift;
using Events = PF_GamePlay::GameplayEventTypes;

namespace {

// Writes down three of the HUD calls in the order they arrive, with the immediate flag as part of
// the text, so one comparison covers which calls came, in what order and how. The two empty
// overrides leave no trace in the list.
struct HudRecorder : HudFlow {
    std::vector<std::string> calls;
    void OnHUDChange(HUDType) override { calls.push_back("OnHUDChange"); }
    void UpdateVirtualCurrency(bool immediately) override {
        calls.push_back(immediately ? "UpdateVirtualCurrency(true)" : "UpdateVirtualCurrency(false)");
    }
    void UpdateExp() override {}
    void ClearMoneyTransfer() override {}
    void InitFakeCurrency() override { calls.push_back("InitFakeCurrency"); }
};

// Stands in for the lobby's reward dialog: keeps the data it was opened with.
struct RewardDialogProbe : KelDialog {
    // Static because the dialog is built from the registered function and the test holds no
    // instance of it. The value outlives a test, so it has to be reset before use.
    static inline std::optional<MissionRewardPopup::PopupData> opened;
    // The cast throws if the dialog is opened with another type of data, so a wrong payload cannot
    // pass unnoticed.
    void OnSet(const std::any& data) override { opened = std::any_cast<MissionRewardPopup::PopupData>(data); }
    static void Build(GameObject& root) {
        root.EnsureRectTransform().StretchToParent();
        root.AddComponent<RewardDialogProbe>()->SetDialogType(Type::Popup);
    }
};

class RewardChainTest : public ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        hud = std::make_shared<HudRecorder>();
        // Installed after the sign-in and loading, so the recorded calls are those of the test
        // itself.
        HudFlow::SetCurrent(hud);
    }
    void TearDown() override {
        // The sources a test registers capture its local lists by reference. Those lists are gone
        // when the test body returns, so the sources must go before anything else in the tear-down
        // can ask them.
        PF_PlayerData::rewardSources.clear();
        ProgressTest::TearDown();
    }
    // The title data (car tables, loot-box quantities) and the catalog (gem prices).
    void LoadTitle() {
        bool done = false;
        PF_GameData::GetTitleData([&] { done = true; });
        ASSERT_TRUE(Pump([&] { return done; }));
        PF_GameData::GetCatalogInfo();
        Settle();
        // Confirms that the catalog has arrived: the gem amounts of 100 expected in the tests
        // below rest on this price.
        ASSERT_EQ(PF_GameData::GetQuantity("car_001"), 100);
    }
    // Lists each add sent since the set-up cleared the record, as code and amount in sending
    // order. Grants made through the fixture's helper show up here too.
    std::vector<std::pair<std::string, int>> Adds() const {
        std::vector<std::pair<std::string, int>> out;
        for (const Json& body : Sent("AddUserVirtualCurrency"))
            out.emplace_back(body["VirtualCurrency"].get<std::string>(), body["Amount"].get<int>());
        return out;
    }
    std::shared_ptr<HudRecorder> hud;
};

TEST_F(RewardChainTest, CurrenciesGoOutOneAfterTheOtherInFirstAddedOrderThenTheCarsInOneCall) {
    LoadTitle();
    RewardDataList list;
    // The two gold amounts merge into one row that keeps the first place: 100 + 50 = 150. With the
    // gems and two cars that makes four rows from five additions.
    list.AddCurrency("GC", 100);
    list.AddCurrency("GM", 5);
    list.AddCurrency("GC", 50);
    list.AddCarQuantityId("car_065", 1);   // not owned: always a car entry
    list.AddCarQuantityId("car_033", 0);   // owned, short of its maximum
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.rewardDataList[0].id, "GC");
    EXPECT_EQ(list.rewardDataList[0].amount, 150);
    EXPECT_EQ(list.rewardDataList[2].isCar, true);
    EXPECT_EQ(list.rewardDataList[2].isMaxLevelCar, false);

    // Holds back the answers to the adds. After ten frames the first one is still open, so a chain
    // that did not wait would already have sent the second.
    fake->Delay("AddUserVirtualCurrency", 20);
    PF_CloudScript::AddReward(list);
    Engine::StepFrames(10);
    EXPECT_EQ(Adds().size(), 1u) << "the gems wait for the gold's answer";
    Settle();
    EXPECT_EQ(Adds(), (std::vector<std::pair<std::string, int>>{{"GC", 150}, {"GM", 5}}));
    // Merges currency adds and function calls into one list, because separate lists could not show
    // that the cars go after the last currency.
    std::vector<std::string> sequence;
    for (const auto& call : fake->Calls()) {
        if (call.path == "/Client/AddUserVirtualCurrency") sequence.push_back(call.body["VirtualCurrency"]);
        if (call.path == "/Client/ExecuteCloudScript") sequence.push_back(call.body["FunctionName"]);
    }
    EXPECT_EQ(sequence, (std::vector<std::string>{"GC", "GM", "GrantLootBoxItem"}));
    auto grants = SentFunction("GrantLootBoxItem");
    // Both cars share a single call, and its gem amount is 0 because neither was turned into gems.
    ASSERT_EQ(grants.size(), 1u);
    EXPECT_EQ(grants[0]["FunctionParameter"]["GemAmount"], 0);
    EXPECT_EQ(grants[0]["FunctionParameter"]["ItemIds"].size(), 2u);
    EXPECT_EQ(PF_PlayerData::GetMoney("GC"), 150);
    EXPECT_EQ(PF_PlayerData::GetMoney("GM"), 5);
    EXPECT_NE(PF_PlayerData::GetCarItem("car_065"), nullptr) << "the car entered the garage";
    EXPECT_EQ(hud->calls, (std::vector<std::string>{"UpdateVirtualCurrency(true)", "InitFakeCurrency"}));
    EXPECT_EQ(OverlayCount(Events::EnterNetworkBusy), OverlayCount(Events::LeaveNetworkBusy));
    // A currency leaves the pending list once it is granted, while the car entries remain readable
    // after the grant.
    EXPECT_TRUE(list.GetRewardVcList().empty());
    EXPECT_EQ(list.GetRewardCarList().size(), 2u) << "the cars stay with the list";
}

TEST_F(RewardChainTest, AMaxedCarTurnsIntoItsGemPriceCountingThePartsAlreadyPending) {
    LoadTitle();
    QV_O_CarItem* car = PF_PlayerData::GetCarItem("car_001");
    ASSERT_NE(car, nullptr);
    car->star = 2;
    const int total = EvolutionPopup::GetTotlaRequireCount("car_001");
    ASSERT_LT(total, 100000);
    // Leaves the car short by exactly what one reward with quantity id 1 brings. Say the total is
    // 500 and the reward 20: the car holds 480, so the first reward is still a car entry. For the
    // second, 480 plus 20 pending reaches 500, and it becomes gems.
    car->partsCount = total - QV_Data::instance().GetLBCount(1);

    RewardDataList list;
    EXPECT_FALSE(list.AddCarQuantityId("car_001", 1)) << "short of the maximum by this reward's parts";
    EXPECT_TRUE(list.AddCarQuantityId("car_001", 4)) << "the first reward's parts count as pending";
    EXPECT_EQ(list.GetRewardCarList().size(), 1u);
    ASSERT_NE(list.vcJobItemController.FindById("GM"), nullptr);
    EXPECT_EQ(list.vcJobItemController.FindById("GM")->amount, 100);
    EXPECT_EQ(list.rewardDataList.back().amount, 100);
    EXPECT_TRUE(list.rewardDataList.back().isMaxLevelCar);

    // At three stars the star alone decides. The fresh list has no pending parts, and the quantity
    // id no longer matters.
    car->star = 3;
    RewardDataList maxed;
    EXPECT_TRUE(maxed.AddCarQuantityId("car_001", 0));
    EXPECT_EQ(maxed.vcJobItemController.FindById("GM")->amount, 100) << "whatever the quantity id";
}

TEST_F(RewardChainTest, TheRewardDialogShowsTheManagersRowsOrOneListWithItsFlags) {
    // Takes the real dialog's name, so the code under test opens the probe without knowing it.
    DialogRegistry::Register(MissionRewardPopup::DialogName, &RewardDialogProbe::Build);
    RewardDialogProbe::opened.reset();
    RewardDataList mail, pass;
    mail.AddCurrency("GC", 30);
    pass.AddCurrency("GM", 2);
    // Three kinds of source: one with rows, one that returns null and is skipped, and one with its
    // flag set. That flag turns on the money box, and the row count of 2 is one from each non-null
    // list.
    PF_PlayerData::rewardSources = {{[&] { return &mail; }, false}, {[] { return nullptr; }, false},
                                    {[&] { return &pass; }, true}};
    int closed = 0;
    PF_PlayerData::ShowReward([&] { ++closed; });
    Engine::StepFrames(5);
    ASSERT_TRUE(RewardDialogProbe::opened);
    EXPECT_EQ(RewardDialogProbe::opened->title, "Lobby/str_MailRewardTitle");
    EXPECT_TRUE(RewardDialogProbe::opened->showMoneyBox) << "the battle pass contributed";
    EXPECT_FALSE(RewardDialogProbe::opened->rewardToServer);
    EXPECT_TRUE(RewardDialogProbe::opened->fakeCurrency);
    ASSERT_NE(RewardDialogProbe::opened->rewardDataList, nullptr);
    EXPECT_EQ(RewardDialogProbe::opened->rewardDataList->Count(), 2);
    EXPECT_EQ(mail.Count(), 0) << "the rows moved to the dialog";
    EXPECT_EQ(mail.GetRewardVcList().size(), 1u) << "the grants stay with the manager";
    // The completion passed to ShowReward runs when the dialog is hidden, and runs once.
    manager->DoHideMe(MissionRewardPopup::DialogName);
    Engine::StepFrames(5);
    EXPECT_EQ(closed, 1);

    RewardDataList once;
    once.AddCurrency("LT", 1);
    // The dialog receives a pointer to this very list, so the list must live as long as the dialog
    // uses it. Unlike ShowReward, which moves rows into a list of its own.
    PF_PlayerData::ShowRewardOnce(once, true, false, false, true);
    Engine::StepFrames(5);
    EXPECT_EQ(RewardDialogProbe::opened->title, "Mission/str_TitleQuestReward");
    EXPECT_EQ(RewardDialogProbe::opened->rewardDataList, &once) << "the same list, no copy";
    EXPECT_TRUE(RewardDialogProbe::opened->rewardToServer);
    EXPECT_FALSE(RewardDialogProbe::opened->fakeCurrency);
    EXPECT_TRUE(RewardDialogProbe::opened->cashInAdvance);
}

TEST_F(RewardChainTest, AGuardRefusalEndsTheChainWithoutItsCompletion) {
    RewardDataList list;
    list.AddCurrency("GC", 10);
    list.AddCurrency("GM", 1);
    // The set-up left the guard valid; this makes it refuse the next call. The chain has raised
    // busy by then, but it sends no request, keeps both pending grants and never reaches the HUD
    // updates at its end.
    PF_PlayerData::loginTrackerState = PF_PlayerData::LoginTrackerState::MultiLogin;
    PF_CloudScript::AddReward(list);
    Settle();
    EXPECT_TRUE(Adds().empty());
    EXPECT_EQ(list.GetRewardVcList().size(), 2u);
    EXPECT_EQ(OverlayCount(Events::EnterNetworkBusy), 1);
    EXPECT_EQ(OverlayCount(Events::LeaveNetworkBusy), 0) << "left to the busy watchdog";
    EXPECT_TRUE(hud->calls.empty());
}

TEST_F(RewardChainTest, DirectCurrencyCallsAndLocalArithmetic) {
    // Nothing to add: the callback at once, no request, no analytics.
    const size_t earned = AnalyticsEvents("earn_virtual_currency").size();
    bool added = false;
    // Checked without stepping a frame, so the callback must run inside the call itself.
    PF_PlayerData::AddUserVirtualCurrency(0, "GC", [&] { added = true; });
    EXPECT_TRUE(added);
    EXPECT_TRUE(Adds().empty());
    EXPECT_EQ(AnalyticsEvents("earn_virtual_currency").size(), earned);

    // Adding is not busy and logs the code, then the amount; subtracting is busy and answers.
    Grant("GM", 200);
    auto events = AnalyticsEvents("earn_virtual_currency");
    // One add logs two events, the code first and the amount second. They are counted from the
    // number taken at the start, because earlier steps may have logged some too.
    ASSERT_EQ(events.size(), earned + 2);
    EXPECT_EQ(events[earned].value, "GM");
    EXPECT_EQ(events[earned + 1].value, 200);
    EXPECT_EQ(OverlayCount(Events::EnterNetworkBusy), 0);
    // An optional tells "no answer yet" apart from a refusal, which a plain bool starting at false
    // could not.
    std::optional<bool> subtracted;
    PF_PlayerData::SubtractUserVirtualCurrency(50, "GM", [&](bool ok) { subtracted = ok; });
    Settle();
    EXPECT_EQ(subtracted, true);
    EXPECT_EQ(PF_PlayerData::GetMoney("GM"), 150);
    EXPECT_EQ(OverlayCount(Events::EnterNetworkBusy), 1);
    subtracted.reset();
    // The balance is 200 - 50 = 150, so 5000 is refused and the 150 stays.
    PF_PlayerData::SubtractUserVirtualCurrency(5000, "GM", [&](bool ok) { subtracted = ok; });
    Settle();
    EXPECT_EQ(subtracted, false) << "more than the balance";
    EXPECT_EQ(PF_PlayerData::GetMoney("GM"), 150);

    // Another code in the answer than the map knows: nothing is created.
    fake->Answer("AddUserVirtualCurrency", {{"VirtualCurrency", "ZZ"}, {"Balance", 9}, {"BalanceChange", 9}});
    // The scripted answer names ZZ although GC was asked for. The call still completes, as the
    // helper waits for its callback, but the unknown code must not enter the map.
    Grant("GC", 1);
    EXPECT_FALSE(PF_PlayerData::VirtualCurrency.count("ZZ"));

    struct Case {
        const char* code;
        int balance;
        int use;
        int after;
    };
    // Using more than there is stops at 0: 300 - 500 gives 0, while 40 - 10 gives 30.
    for (const Case& c : {Case{"GC", 300, 500, 0}, Case{"GM", 40, 10, 30}}) {
        PF_PlayerData::VirtualCurrency[c.code] = c.balance;
        PF_PlayerData::UseMoney(c.code, c.use);
        EXPECT_EQ(PF_PlayerData::GetMoney(c.code), c.after) << c.code;
    }
    // For a code the map does not hold, neither call creates an entry, and reading it gives 0.
    PF_PlayerData::UseMoney("QQ", 1);
    PF_PlayerData::SetFreeMoney("QQ");
    EXPECT_FALSE(PF_PlayerData::VirtualCurrency.count("QQ"));
    EXPECT_EQ(PF_PlayerData::GetMoney("QQ"), 0);
}

TEST_F(RewardChainTest, APurchaseAnswersBeforeTheBalanceDropsAndLogsItsSpendingOnlyWhenItWentThrough) {
    LoadTitle();
    Grant("GM", 500);
    // The service holds 500, so it accepts the price of 100 although the device shows 40.
    PF_PlayerData::VirtualCurrency["GM"] = 40;  // the device's view, below the price
    const CatalogItem item = PF_GameData::catalogItems.at("car_001");
    std::vector<std::string> order;
    // Notes the balance at the moment of the callback. "true 40" proves that the answer comes
    // first; afterwards 40 - 100 is held at 0.
    PF_GamePlay::PurchaseStoreItem(item, "", [&](bool ok) {
        order.push_back(std::string(ok ? "true " : "false ") + std::to_string(PF_PlayerData::GetMoney("GM")));
    });
    Settle();
    EXPECT_EQ(order, (std::vector<std::string>{"true 40"}));
    EXPECT_EQ(PF_PlayerData::GetMoney("GM"), 0) << "never below 0 until the next reload";
    EXPECT_EQ(PF_PlayerData::shopManager.jobInfo().spendMoney.at("GM"), 100);
    auto sent = Sent("PurchaseItem");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["VirtualCurrency"], "GM");
    EXPECT_EQ(sent[0]["Price"], 100);

    // A refused purchase changes no balance and logs nothing.
    ListenToErrors();
    // Set again because the first purchase left 0. The spending log must stay at 100 after the
    // refusal; a second entry would make it 200.
    PF_PlayerData::VirtualCurrency["GM"] = 40;
    fake->Fail("PurchaseItem", BackendErrorCode::InsufficientFunds, "poor");
    PF_GamePlay::PurchaseStoreItem(item, "", [&](bool ok) { order.push_back(ok ? "true" : "false"); });
    Settle();
    EXPECT_EQ(order.back(), "false");
    EXPECT_EQ(PF_PlayerData::GetMoney("GM"), 40);
    EXPECT_EQ(PF_PlayerData::shopManager.jobInfo().spendMoney.at("GM"), 100);
    EXPECT_EQ(errorEvents.size(), 1u);
}

TEST_F(RewardChainTest, LogoutStoresTheReloadKindAndARestartSignsInWithTheSameCustomId) {
    using Type = LoginController::LoginType;
    // A sign-in kind maps to its reload kind, but a reload kind or none maps to none, so reloading
    // is not stacked on reloading.
    for (auto [stored, reload] : {std::pair{Type::Custom, Type::ReloadCustom}, {Type::Google, Type::ReloadGoogle},
                                  {Type::GameCenter, Type::ReloadGameCenter}, {Type::ReloadGoogle, Type::None},
                                  {Type::None, Type::None}})
        EXPECT_EQ(PF_GamePlay::ReloadLoginType(static_cast<int>(stored)), static_cast<int>(reload));

    auto scenes = std::make_shared<SceneRecorder>();
    SceneFlow::SetCurrent(scenes);
    // Taken before the logout, so the id restored by the restart can be compared with it.
    const std::string customId = LoginController::Instance().CustomId();
    ASSERT_FALSE(customId.empty());
    ASSERT_EQ(LoginController::Instance().StoredLogin(), Type::Custom);
    // Set to false so that the logout's change back to true is visible. The results below are read
    // without stepping a frame, so the logout must do its work before it returns.
    GameController::IsFirstEnterLobby = false;
    PF_GamePlay::DoLogout();
    EXPECT_EQ(Preferences::GetInt("LoginType"), static_cast<int>(Type::ReloadCustom));
    EXPECT_TRUE(GameController::IsFirstEnterLobby);
    EXPECT_EQ(PF_PlayerData::PlayerData.tutorial, 0) << "the record is cleared";
    EXPECT_TRUE(PF_GameData::catalogItems.empty());
    EXPECT_EQ(scenes->requests, (std::vector<std::string>{"ScLogin"}));

    // A restart loads the settings again: the reload kind brings the custom id back, and the
    // sign-in reaches the same account.
    SystemOption restarted;
    restarted.Load();
    EXPECT_EQ(restarted.LoginType(), static_cast<int>(Type::ReloadCustom));
    EXPECT_EQ(restarted.LoginArg(), customId);
    // Copied because the sign-in below writes the same static field; without the copy it would be
    // compared with itself.
    const std::string playerId = PF_PlayerData::PlayerId;
    bool done = false;
    PF_Authentication::LoginWithCustomId(restarted.LoginArg(), false, [&](bool) { done = true; });
    ASSERT_TRUE(Pump([&] { return done; }));
    EXPECT_EQ(PF_PlayerData::PlayerId, playerId);
}

} // namespace
