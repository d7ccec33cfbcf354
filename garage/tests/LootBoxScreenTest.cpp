// The paid loot-box screen, the free box and their roll ids, against the real service.
#include "app/tests/ProgressFixture.h"

#include <regex>

#include "app/controller/GameController.h"
#include "app/data/DataTable.h"
#include "app/player/OfflineController.h"
#include "app/dialog/DialogRegistry.h"
#include "app/overlay/GameplayChannels.h"
#include "app/overlay/HudFlow.h"
#include "app/popup/LootBoxResultPopup.h"
#include "app/popup/RewardPopup.h"
#include "app/popup/ToastPopup.h"
#include "app/store/EvolutionPopup.h"
#include "app/store/LootBoxExPopup.h"
#include "app/store/PF_GameData.h"
#include "app/tutorial/TutorialTouchPopup.h"
#include "app/widget/UIToggleButton.h"
#include "garage/LobbyButtons.h"
#include "garage/lootbox/LootBoxControls.h"
#include "garage/lootbox/LootBoxRewardPopup.h"
#include "app/popup/PopupLayout.h"
#include "app/settings/SystemOption.h"
#include "backend/gameplay/ServerClock.h"
#include "platform/standins/AnalyticsRecorder.h"
#include "platform/standins/RewardedAdsStandIn.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/time/Clock.h"
#include "server/SqliteConnection.h"

using namespace drift;
using LootBoxType = data_LootBoxBundleInfo::LootBoxType;
using GachaType = data_LootBoxBundleInfo::GachaType;
using Events = PF_GamePlay::GameplayEventTypes;

namespace {

// Writes down the gem amounts sent to the HUD and ignores everything else, so a test can tell how
// often and with how many gems the effect was asked for.
struct GemRecorder : HudFlow {
    std::vector<int> gems;
    void OnHUDChange(HUDType) override {}
    void UpdateVirtualCurrency(bool) override {}
    void UpdateExp() override {}
    void ClearMoneyTransfer() override {}
    void DoGetGold(int, Vector3, bool, std::function<void()>, bool, bool) override {}
    void DoGetGem(int amount, Vector3, bool, std::function<void()>, bool, bool) override { gems.push_back(amount); }
    void DoGetTicketLootbox(int, Vector3, bool, std::function<void()>, bool, bool) override {}
};

// Runs the loot-box screens against the local service. The device's own copies of pools and
// balances can be set apart from the service's, which is how the failure cases are made. Sent and
// SentFunction read back the requests, and the two event lists keep what the garage and lobby
// channels raised.
class LootBoxScreenTest : public ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        hud = std::make_shared<GemRecorder>();
        HudFlow::SetCurrent(hud);
        RewardPopup::RegisterTemplates();
        LootBoxScreen::RegisterTemplates();
        realClock.emplace();
        // Loading answers through callbacks, so Pump runs until the flag is set. The same flag is
        // cleared and used again for the title data below.
        bool done = false;
        DataTable::Instance()->LoadData([&] { done = true; });
        ASSERT_TRUE(Pump([&] { return done; }));
        // Stops here if the tables lack the offers, since the tests below build on their types and
        // prices.
        ASSERT_NE(data_LootBoxBundleInfo::Find(LootBoxType::LootBoxTen), nullptr);
        done = false;
        PF_GameData::GetTitleData([&] { done = true; });
        ASSERT_TRUE(Pump([&] { return done; }));
        PF_GameData::GetCatalogInfo();
        Settle();
        GarageChannel::OnGameplayEvent.Add(this, &LootBoxScreenTest::OnGarage);
        LobbyChannel::OnGameplayEvent.Add(this, &LootBoxScreenTest::OnLobby);
    }
    void TearDown() override {
        // The channels were given this fixture's address. The handlers must go before the fixture
        // is destroyed, or a later event would call into a dead object.
        GarageChannel::OnGameplayEvent.Remove(this, &LootBoxScreenTest::OnGarage);
        LobbyChannel::OnGameplayEvent.Remove(this, &LootBoxScreenTest::OnLobby);
        ProgressTest::TearDown();
    }
    void OnGarage(Events type, const std::string&) { garageEvents.push_back(type); }
    void OnLobby(Events type, const std::string&) { lobbyEvents.push_back(type); }

    LootBoxExPopup* OpenScreen() {
        // The dialog is fetched only after a few frames, and null comes back if it never appeared,
        // so callers assert on the result first.
        manager->DoShow(LootBoxExPopup::DialogName, {}, false);
        Engine::StepFrames(5);
        GameObject* go = manager->GetDialog(LootBoxExPopup::DialogName);
        return go ? go->GetComponent<LootBoxExPopup>() : nullptr;
    }
    // The service's balance of a code.
    int ServiceBalance(const std::string& code) {
        bool done = false;
        // Reading the inventory also overwrites the balances held on the device. SetServiceBalance
        // uses this to bring both sides to the same value.
        PF_PlayerData::GetUserInventory([&](bool) { done = true; });
        EXPECT_TRUE(Pump([&] { return done; }));
        return PF_PlayerData::GetMoney(code);
    }
    void SetServiceBalance(const std::string& code, int value) {
        server().Admin().SetCurrency(PF_PlayerData::PlayerId, code, value);
        ServiceBalance(code);
    }
    // The device's pool: one car, so every draw is that car; every quantity id stands for 5.
    void PoolOf(const std::string& carId, float weight = 10) {
        PF_GameData::SpinDatas.Gem = {QV_O_SpinNode{carId, weight}};
        PF_GameData::SpinDatas.Pickup = {QV_O_SpinNode{carId, weight}};
        PF_GameData::SpinDatas.Quantity.clear();
    }
    // Accept on the open confirm box.
    void Accept() {
        GameObject* go = manager->GetDialog(ToastPopup::DialogName);
        // In a helper this ends only the helper: the failure is recorded, but the calling test
        // goes on.
        ASSERT_NE(go, nullptr);
        go->GetComponent<ToastPopup>()->OnClickAccept();
        Engine::StepFrames(3);
    }
    LootBoxResultPopup* Result() {
        // The stack is asked first, so null means that the box is not open at this moment.
        if (!IsOpen(LootBoxResultPopup::DialogName)) return nullptr;
        return manager->GetDialog(LootBoxResultPopup::DialogName)->GetComponent<LootBoxResultPopup>();
    }
    void Buy(LootBoxExPopup* screen, LootBoxType type) {
        screen->OnClickGoGacha(type);
        Engine::StepFrames(3);
        Accept();
        // One purchase is a chain of requests: the subtraction, then the grant, then perhaps a
        // refund. Settling twice leaves room for the requests that an earlier answer sets off.
        Settle();
        Settle();
    }
    bool IsOpen(const std::string& name) const {
        const auto& stack = manager->StackPopUp();
        return std::find(stack.begin(), stack.end(), name) != stack.end();
    }
    static bool IsRollId(const Json& v) {
        // The whole string has to match: exactly 32 lower-case hex digits. A shorter id or one
        // with capitals fails.
        return v.is_string() && std::regex_match(v.get<std::string>(), std::regex("[0-9a-f]{32}"));
    }
    drift::server::LocalService& server() { return service; }
    void SetServicePool(const std::string& pool, const std::string& carId) {
        // Writes to the service's database directly, so the device keeps the pool it already
        // loaded. The whole SpinData value is read, one pool replaced and the result written back,
        // which keeps the other pools.
        drift::server::SqliteConnection db((dir / "backend.sqlite").string());
        auto q = db.Query("SELECT value FROM title_data WHERE key = 'SpinData'");
        ASSERT_TRUE(q.Next());
        Json spin = Json::parse(q.Text(0));
        spin[pool] = Json::array({Json{{"Id", carId}, {"Weight", 10}}});
        db.Run("UPDATE title_data SET value = ? WHERE key = 'SpinData'", spin.dump());
    }

    std::shared_ptr<GemRecorder> hud;
    std::optional<drift::FakeClock> realClock;
    std::vector<Events> garageEvents, lobbyEvents;
};

} // namespace

TEST_F(LootBoxScreenTest, TheOffersFollowTheTabAndTheTicketBalance) {
    auto* screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->_gachaBoxType, GachaType::LootBox);
    // The rows sit on both sides of the two limits: one ticket switches the single offer to
    // tickets, and only ten switch the large one; nine are not enough.
    const struct {
        int tickets;
        LootBoxType one, ten;
    } cases[] = {
        {0, LootBoxType::LootBoxOne, LootBoxType::LootBoxTen},
        {1, LootBoxType::LootBoxTicketOne, LootBoxType::LootBoxTen},
        {9, LootBoxType::LootBoxTicketOne, LootBoxType::LootBoxTen},
        {10, LootBoxType::LootBoxTicketOne, LootBoxType::LootBoxTicketTen},
    };
    for (const auto& c : cases) {
        PF_PlayerData::VirtualCurrency["LT"] = c.tickets;
        // With no gems, an offer priced in gems can never be paid. Whether a button is grey then
        // depends on the tickets alone.
        PF_PlayerData::VirtualCurrency["GM"] = 0;
        // The balances were changed behind the screen's back, so the offers have to be worked out
        // again by hand.
        screen->SetConfirmButton();
        EXPECT_EQ(screen->_lootBoxConfirmButtonOne->_lootBoxType, c.one) << c.tickets;
        EXPECT_EQ(screen->_lootBoxConfirmButtonTen->_lootBoxType, c.ten) << c.tickets;
        // Grey exactly when the balance of the offer's currency is below its price.
        EXPECT_EQ(screen->_lootBoxConfirmButtonOne->isGrey(), c.tickets < 1) << c.tickets;
        EXPECT_EQ(screen->_lootBoxConfirmButtonTen->isGrey(), c.tickets < 10) << c.tickets;
    }
    screen->_lootboxMenu->_togglePickUpBox->OnClickItem();
    EXPECT_EQ(screen->_gachaBoxType, GachaType::PickUpBox);
    // Ten tickets are still held from the last row, yet this tab's offers do not turn into ticket
    // offers.
    EXPECT_EQ(screen->_lootBoxConfirmButtonOne->_lootBoxType, LootBoxType::PickUpBoxOne);
    EXPECT_EQ(screen->_lootBoxConfirmButtonTen->_lootBoxType, LootBoxType::PickUpBoxTen);
    EXPECT_EQ(screen->_lootBoxConfirmButtonTen->_textPrice->text, "1350");
    EXPECT_TRUE(screen->_lootBoxConfirmButtonTen->_textPriceOriginal->gameObject()->activeSelf());
    // The selected tab again: nothing.
    screen->_lootboxMenu->_togglePickUpBox->OnClickItem();
    EXPECT_EQ(screen->_gachaBoxType, GachaType::PickUpBox);

    // During the tutorial: 1x free, 10x grey, the offers left as they were.
    PF_PlayerData::PlayerData.tutorial = 5;
    screen->SetConfirmButton();
    EXPECT_EQ(screen->_lootBoxConfirmButtonOne->_textPrice->text, "FREE");
    EXPECT_FALSE(screen->_lootBoxConfirmButtonOne->isGrey());
    EXPECT_TRUE(screen->_lootBoxConfirmButtonTen->isGrey());
    EXPECT_EQ(screen->_lootBoxConfirmButtonOne->_lootBoxType, LootBoxType::PickUpBoxOne);
}

TEST_F(LootBoxScreenTest, ATenBoxPaysOnTheServiceGrantsSevenCarsAndTheGemsOfThreeUnderItsRoll) {
    // car_002 is owned and needs 35 more parts: seven draws of 5 serve it, the last three are gems.
    auto setGarage = [&](int parts) {
        service.Admin().SetReadOnlyData(PF_PlayerData::PlayerId, "Garage",
                                        Json{{"carList", Json::array({Json{{"carId", "car_002"}, {"star", 1},
                                                                           {"partsCount", parts}}})}}
                                            .dump());
        bool done = false;
        PF_PlayerData::GetUserReadOnlyData({"Garage"}, [&](const auto&) { done = true; });
        ASSERT_TRUE(Pump([&] { return done; }));
    };
    // The total is measured with no parts held, then the garage is set 35 short of it. Seven draws
    // of 5 fill that gap exactly.
    setGarage(0);
    const int total = EvolutionPopup::GetTotlaRequireCount("car_002");
    ASSERT_GT(total, 35);
    ASSERT_LT(total, 1000);
    setGarage(total - 35);
    PoolOf("car_002");
    // Without tickets the ten-box must be paid in gems.
    SetServiceBalance("LT", 0);
    SetServiceBalance("GM", 1000);
    auto* screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    fake->Clear();
    // The recorder is shared between tests, so only the events after this count belong to the
    // purchase.
    const size_t analyticsBefore = AnalyticsRecorder::Shared().Events().size();
    Buy(screen, LootBoxType::LootBoxTen);

    ASSERT_EQ(Sent("SubtractUserVirtualCurrency").size(), 1u);
    EXPECT_EQ(Sent("SubtractUserVirtualCurrency")[0]["Amount"], 900);
    auto grants = SentFunction("GrantLootBoxItem");
    ASSERT_EQ(grants.size(), 1u);
    const Json& argument = grants[0]["FunctionParameter"];
    EXPECT_EQ(argument["ItemIds"].size(), 7u);
    // Each draw beyond the need turns into the car's quantity in gems. Three of them come to the
    // 300 seen in the balance and on the HUD below, so one is worth 100.
    EXPECT_EQ(argument["GemAmount"], 3 * PF_GameData::GetQuantity("car_002"));
    EXPECT_EQ(argument["Roll"], "LootBoxTen");
    EXPECT_TRUE(IsRollId(argument["RollId"])) << argument.dump();
    // The subtraction comes first, then the grant.
    std::vector<std::string> order;
    // Many functions travel over the ExecuteCloudScript path, so the function name is checked too
    // before a call is put in the order.
    for (const auto& call : fake->Calls())
        if (call.path == "/Client/SubtractUserVirtualCurrency" ||
            (call.path == "/Client/ExecuteCloudScript" && call.body.value("FunctionName", "") == "GrantLootBoxItem"))
            order.push_back(call.path);
    EXPECT_EQ(order, (std::vector<std::string>{"/Client/SubtractUserVirtualCurrency", "/Client/ExecuteCloudScript"}));
    std::vector<std::string> analytics;
    const auto events = AnalyticsRecorder::Shared().Events();
    for (size_t i = analyticsBefore; i < events.size(); ++i)
        if (const auto& e = events[i]; e.name == "lootbox_open" || e.name == "spend_virtual_currency") analytics.push_back(e.name + " " + e.value.dump());
    // dump() writes a JSON string with its quotes and a number without, which is why the expected
    // texts differ in form.
    EXPECT_EQ(analytics, (std::vector<std::string>{"lootbox_open \"LootBox\"", "spend_virtual_currency \"LootBoxTen\"",
                                                   "spend_virtual_currency 900"}));
    // The gems come back within the grant itself: 1000 - 900 + 300 = 400.
    EXPECT_EQ(ServiceBalance("GM"), 1000 - 900 + 300);
    EXPECT_GE(PF_PlayerData::GetCarItem("car_002")->partsCount, total) << "seven draws of the service's parts";

    LootBoxResultPopup* result = Result();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->_popupData.items.size(), 10u);
    // Gives the reveal of the ten draws time to finish before the confirm button is pressed.
    Engine::StepFrames(400);
    result->OnClickConfirm();
    Engine::StepFrames(10);
    // A single entry: the three surplus draws reach the HUD as one sum, not as three effects of
    // 100.
    EXPECT_EQ(hud->gems, std::vector<int>{300});
    EXPECT_EQ(Sent("AddUserVirtualCurrency").size(), 0u) << "the gems went with the grant";
    while (Result()) {
        Result()->OnClickCancel();
        Engine::StepFrames(10);
    }
    screen->OnClickCancel();
    Engine::StepFrames(5);
    EXPECT_NE(std::find(garageEvents.begin(), garageEvents.end(), Events::RefreshGarage), garageEvents.end());
    EXPECT_NE(std::find(lobbyEvents.begin(), lobbyEvents.end(), Events::OffRenderCarCamera), lobbyEvents.end());
}

TEST_F(LootBoxScreenTest, NoFailureLeavesAChargeWithoutItsGrantOrItsRefund) {
    PoolOf("car_003");
    SetServiceBalance("LT", 0);
    SetServiceBalance("GM", 500);
    auto* screen = OpenScreen();
    ASSERT_NE(screen, nullptr);

    // A pool that cannot roll: nothing is taken.
    PF_GameData::SpinDatas.Gem = {QV_O_SpinNode{"car_003", 10}, QV_O_SpinNode{"car_004", 0}};
    fake->Clear();
    Buy(screen, LootBoxType::LootBoxOne);
    EXPECT_TRUE(Sent("SubtractUserVirtualCurrency").empty());
    EXPECT_EQ(OpenNotice(), "The purchase failed.");
    // The touch block must be lifted after a failure, or the screen would stay closed to input.
    EXPECT_FALSE(screen->_goTouchBlock->activeSelf());
    Accept();
    PoolOf("car_003");

    // The service refuses the subtraction (the device thought it had enough): balances reloaded.
    PF_PlayerData::VirtualCurrency["GM"] = 5000;
    SetServiceBalance("GM", 50);
    // Set again because SetServiceBalance reads the balance back and so puts the device at 50.
    // With 5000 on the device, the purchase passes the local check and is refused only by the
    // service.
    PF_PlayerData::VirtualCurrency["GM"] = 5000;
    fake->Clear();
    Buy(screen, LootBoxType::LootBoxOne);
    EXPECT_EQ(OpenNotice(), "The purchase failed.");
    // The device's false 5000 is gone: the failure made it read the true balance.
    EXPECT_EQ(PF_PlayerData::GetMoney("GM"), 50);
    EXPECT_TRUE(SentFunction("GrantLootBoxItem").empty());
    Accept();

    // The service's pool changed: the grant is refused and refunded under its roll id.
    SetServiceBalance("GM", 500);
    // Only the service's pool changes. The device still draws car_003, which the service no longer
    // offers, so the grant is refused after the payment was taken.
    SetServicePool("Gem", "car_004");
    fake->Clear();
    overlayEvents.clear();
    Buy(screen, LootBoxType::LootBoxOne);
    auto refunds = SentFunction("RefundLootBoxItem");
    ASSERT_EQ(refunds.size(), 1u);
    // The refund must name the roll that was refused, since the roll id is what ties the returned
    // gems to that one payment.
    EXPECT_EQ(refunds[0]["FunctionParameter"]["RollId"], SentFunction("GrantLootBoxItem")[0]["FunctionParameter"]["RollId"]);
    EXPECT_EQ(refunds[0]["FunctionParameter"]["Amount"], 100);
    // 500 - 100 + 100: the price was taken and given back.
    EXPECT_EQ(ServiceBalance("GM"), 500);
    EXPECT_EQ(OpenNotice(), "The purchase failed.");
    EXPECT_GE(OverlayCount(Events::RefreshAccountInfo), 1);
    EXPECT_EQ(Result(), nullptr);
    Accept();

    // The grant's answer is lost: the refund is answered "RollGranted", the box is shown.
    SetServicePool("Gem", "car_003");
    fake->Clear();
    // The service carries out the grant, but its answer does not arrive, so the device cannot tell
    // success from failure and asks for a refund.
    fake->Drop("ExecuteCloudScript");
    Buy(screen, LootBoxType::LootBoxOne);
    ASSERT_EQ(SentFunction("RefundLootBoxItem").size(), 1u);
    // 500 - 100 = 400: the box was granted, so the charge stands.
    EXPECT_EQ(ServiceBalance("GM"), 400) << "nothing refunded";
    EXPECT_NE(PF_PlayerData::GetCarItem("car_003"), nullptr) << "the garage was read again";
    ASSERT_NE(Result(), nullptr);
    EXPECT_EQ(Result()->_popupData.items.size(), 1u);
    EXPECT_FALSE(screen->_goTouchBlock->activeSelf());
}

TEST_F(LootBoxScreenTest, TheFreeBoxGrantsOneDrawAndRetriesALostAnswerWithTheSameRoll) {
    PoolOf("car_004");
    fake->Clear();
    // The first claim's answer is lost, which leaves the device unsure whether the draw was
    // granted.
    fake->Drop("ExecuteCloudScript");
    manager->DoShow(LootBoxRewardPopup::DialogName,
                    LootBoxRewardPopup::PopupData(AdBlocker::AdPlace::FreeLootbox, RewardPopup::RewardItem::LootBox(), nullptr),
                    true);
    Engine::StepFrames(5);
    auto* popup = manager->GetDialog(LootBoxRewardPopup::DialogName)->GetComponent<LootBoxRewardPopup>();
    EXPECT_EQ(popup->_textTitle->text, "Watch an ad for a bonus reward?");
    popup->OnClickClaim();
    Settle();
    auto grants = SentFunction("GrantLootBoxItem");
    ASSERT_EQ(grants.size(), 1u);
    // The complete argument is kept, including the roll id, to compare it with the second try.
    const Json first = grants[0]["FunctionParameter"];
    EXPECT_EQ(first["Roll"], "FreeLootbox");
    EXPECT_EQ(first["ItemIds"].size(), 1u);
    // The popup stays open without a result, so the player can claim again.
    EXPECT_TRUE(IsOpen(LootBoxRewardPopup::DialogName));
    EXPECT_EQ(Result(), nullptr);

    popup->OnClickClaim();
    Settle();
    grants = SentFunction("GrantLootBoxItem");
    ASSERT_EQ(grants.size(), 2u);
    // A new roll could grant a second box if the first one had gone through. Repeating the whole
    // argument lets the service know the request by its roll.
    EXPECT_EQ(grants[1]["FunctionParameter"], first) << "the same roll, not a new one";
    ASSERT_NE(Result(), nullptr);
    EXPECT_TRUE(IsOpen(LootBoxRewardPopup::DialogName));
    // The popup does not close in the same moment as the result opens; it takes a short time on
    // the clock, which is moved on by hand here.
    realClock->Advance(0.15);
    Engine::StepFrames(5);
    EXPECT_FALSE(IsOpen(LootBoxRewardPopup::DialogName));
}

namespace {
// A lesson dialog as the tutorial opens one: by name, with the lesson's key as argument.
struct LessonProbe : KelDialog {
    static inline std::vector<std::string> opened;
    void OnSet(const std::any& data) override {
        if (const auto* key = DataAs<std::string>(data)) opened.push_back(*key);
    }
};
void BuildProbe(GameObject& root) {
    root.EnsureRectTransform().StretchToParent();
    root.AddComponent<LessonProbe>();
}
} // namespace

TEST_F(LootBoxScreenTest, TheLessonOpensTheFixedBoxWithoutTheServiceAndReturnsToTheLobby) {
    DialogRegistry::Register("TutoriaNpcType1Popup", &BuildProbe);
    TutorialTouchPopup::RegisterTemplate();
    LessonProbe::opened.clear();
    std::vector<std::pair<Events, std::string>> tutorial;
    // The handler writes into a local list, so the subscription is held in a local variable of
    // this test as well.
    Subscription sub = TutorialChannel::OnGameplayEvent.Subscribe([&](Events type, const std::string& arg) {
        tutorial.emplace_back(type, arg);
    });
    if (!GameController::Instance()->offlineController())
        GameController::Instance()->gameObject()->AddComponent<OfflineController>();
    PF_PlayerData::PlayerData.tutorial = 5;
    // The lesson is entered at sub-step 19; opening the fixed box moves it on to 20.
    PF_PlayerData::PlayerData.tutorialSub(19);
    // car_033 must not be held beforehand, or the result could not report it as a new car with
    // exactly 40 parts.
    PF_PlayerData::carList.erase(std::remove_if(PF_PlayerData::carList.begin(), PF_PlayerData::carList.end(),
                                                [](const QV_O_CarItem& c) { return c.carId == "car_033"; }),
                                 PF_PlayerData::carList.end());
    fake->Clear();
    auto* screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    // The screen may have announced itself while opening. The event is raised by hand only if no
    // lesson was opened, so the lesson is not started twice.
    if (LessonProbe::opened.empty()) LootBoxExPopup::RaiseGameplayEvent(Events::EnterLootBox);
    Engine::StepFrames(5);
    ASSERT_EQ(LessonProbe::opened, std::vector<std::string>{"RaceLobby_1_4_2_LootBox1"});
    // The offers during the lesson: free and grey, a tap buys nothing.
    EXPECT_EQ(screen->_lootBoxConfirmButtonOne->_textPrice->text, "FREE");
    screen->_lootBoxConfirmButtonOne->OnClick();
    Engine::StepFrames(3);
    EXPECT_FALSE(IsOpen(ToastPopup::DialogName));

    // Closing the first lesson dialog is what brings up the hand and the touch popup over the box.
    manager->DoHideMe("TutoriaNpcType1Popup");
    Engine::StepFrames(5);
    EXPECT_TRUE(screen->_tHandInput) << "the hand points at the box";
    ASSERT_TRUE(IsOpen(TutorialTouchPopup::DialogName));
    // The tap goes to the tutorial's touch popup and not to the offer button, which stays without
    // effect during the lesson.
    manager->GetDialog(TutorialTouchPopup::DialogName)->GetComponent<TutorialTouchPopup>()->OnClicktint();
    Engine::StepFrames(8);
    EXPECT_FALSE(screen->_tHandInput);
    const QV_O_CarItem* car = PF_PlayerData::GetCarItem("car_033");
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->partsCount, 40);
    EXPECT_EQ(PF_PlayerData::PlayerData.tutorialSub(), 20);
    LootBoxResultPopup* result = Result();
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->_popupData.items.size(), 1u);
    EXPECT_EQ(result->_popupData.items[0].carId, "car_033");
    EXPECT_EQ(result->_popupData.items[0].displayCount, 40);
    EXPECT_TRUE(result->_popupData.items[0].isNewCar);

    // Cleared at each stage, so the checks after it see only events raised since then.
    tutorial.clear();
    // Closing the result opens the second lesson and completes tutorial 5; closing that lesson
    // then closes the loot-box screen.
    manager->DoHideMe(LootBoxResultPopup::DialogName);
    Engine::StepFrames(5);
    EXPECT_EQ(LessonProbe::opened.back(), "RaceLobby_1_4_2_LootBox2");
    EXPECT_NE(std::find(tutorial.begin(), tutorial.end(), std::make_pair(Events::TutorialComplete, std::string("5"))),
              tutorial.end());
    tutorial.clear();
    manager->DoHideMe("TutoriaNpcType1Popup");
    Engine::StepFrames(5);
    EXPECT_FALSE(IsOpen(LootBoxExPopup::DialogName));
    // The screen is already gone, but the return to the lobby waits. It must be raised once within
    // the next 40 frames, not now and not twice.
    EXPECT_EQ(std::count(tutorial.begin(), tutorial.end(), std::make_pair(Events::EnterLobby, std::string())), 0);
    Engine::StepFrames(40);
    EXPECT_EQ(std::count(tutorial.begin(), tutorial.end(), std::make_pair(Events::EnterLobby, std::string())), 1);
    // The calls were cleared before the screen opened, so this covers the whole lesson: the car
    // came from the device alone.
    EXPECT_TRUE(SentFunction("GrantLootBoxItem").empty());
    EXPECT_TRUE(Sent("SubtractUserVirtualCurrency").empty());
}

namespace {
// A free-box button outside the lobby's side bar: its timer label and icon button.
LootBoxButtonFree* FreeButton(Transform& parent) {
    GameObject* root = PopupLayout::Rect("FreeBox", parent, {0, 0}, {200, 200});
    auto* button = root->AddComponent<LootBoxButtonFree>();
    button->_textTimer = PopupLayout::Label("Timer", root->transform(), {0, -80}, {200, 40}, 28, Color::white());
    button->_buttonIcon = PopupLayout::MakeButton("Icon", root->transform(), {0, 0}, {160, 160}, Color::white(), "");
    button->_imageIcon = button->_buttonIcon->gameObject()->GetComponent<Image>();
    return button;
}
// The buttons sit on a canvas of their own.
Transform& Host() {
    static Ref<GameObject> canvas;
    // The canvas is made again when the stored reference is empty, so a test can call this
    // whatever ran before it.
    if (!canvas) {
        canvas = GameObject::CreateUI("ButtonCanvas");
        canvas->AddComponent<Canvas>();
    }
    return canvas->transform();
}
// Clock times are counted in ticks of 100 nanoseconds, ten million to the second.
constexpr std::int64_t kMinute = 600'000'000LL;
constexpr std::int64_t kSecond = 10'000'000LL;
} // namespace

TEST_F(LootBoxScreenTest, TheFreeBoxCountdownDropsHoursAndReadsOneSecondLow) {
    ServerClock::Synchronise(638'400'000'000'000'000LL);   // early 2024, in ticks
    SystemOption& option = GameController::Instance()->systemOption();
    auto& contents = QV_Data::instance().gameContents;
    // The label reads one second below the time left: 30 s show as 00:29 and a full hour as 59:59.
    // In the last row 120 - 30 = 90 minutes are left; the hour is dropped and 30:00 becomes 29:59.
    const struct {
        const char* what;
        int delayMinutes;
        std::int64_t agoTicks;   // -1: nothing stored
        const char* first;       // "" : ready at once
        const char* second;
    } cases[] = {
        {"never requested", 60, -1, "", ""},
        {"59 min 30 s ago", 60, 59 * kMinute + 30 * kSecond, "00:29", "00:28"},
        {"just requested", 60, 0, "59:59", "59:58"},
        {"1 h 30 min left", 120, 30 * kMinute, "29:59", "29:58"},
    };
    for (const auto& c : cases) {
        contents.adWatchDelay = c.delayMinutes;
        // A stored time of 0 stands for never requested, which makes the button ready at once.
        if (c.agoTicks < 0) option.SaveTime("FreeLootbox", 0);
        else option.SaveTime("FreeLootbox", ServerClock::ServerTime() - c.agoTicks);
        LootBoxButtonFree* button = FreeButton(Host());
        button->CheckForActivate(nullptr);
        Engine::StepFrame();
        if (!*c.first) {
            EXPECT_TRUE(button->isReady()) << c.what;
            continue;
        }
        EXPECT_FALSE(button->isReady()) << c.what;
        EXPECT_EQ(button->_textTimer->text, c.first) << c.what;
        // One frame more than a second, enough for exactly one step of the countdown.
        Engine::StepFrames(61);
        EXPECT_EQ(button->_textTimer->text, c.second) << c.what;
    }
    // 00:29 → ready where 00:00 would show, 29 s later.
    contents.adWatchDelay = 60;
    option.SaveTime("FreeLootbox", ServerClock::ServerTime() - 59 * kMinute - 30 * kSecond);
    LootBoxButtonFree* button = FreeButton(Host());
    button->CheckForActivate(nullptr);
    // 1685 frames are 28.08 s, so 00:29 has gone down by 28 to 00:01. The 62 frames after that
    // pass 29 s, where the button becomes ready and the label keeps its last text.
    Engine::StepFrames(28 * 60 + 5);
    EXPECT_EQ(button->_textTimer->text, "00:01");
    EXPECT_FALSE(button->isReady());
    Engine::StepFrames(62);
    EXPECT_TRUE(button->isReady());
    EXPECT_EQ(button->_textTimer->text, "00:01") << "00:00 is never shown";
}

TEST_F(LootBoxScreenTest, AnAdvertisementRequestStoresItsTimeWatchedOrNotAndOnlyAWatchedOneGivesTheBox) {
    ServerClock::Synchronise(638'400'000'000'000'000LL);
    SystemOption& option = GameController::Instance()->systemOption();
    option.SaveTime("FreeLootbox", 0);
    LootBoxButtonFree* button = FreeButton(Host());
    int restarts = 0;
    // The callback counts restarts of the countdown; each accepted advertisement request must
    // cause one.
    button->CheckForActivate([&] { ++restarts; });
    Engine::StepFrame();
    RewardedAdsStandIn::Shared().Initialize();

    // Three outcomes in turn: no video leaves time and count alone, a skipped one starts the wait
    // without a box, and a watched one does both.
    RewardedAdsStandIn::Shared().SetAvailable(false);
    button->OnClickShowAd();
    Engine::StepFrames(3);
    EXPECT_EQ(option.GetSaveTime("FreeLootbox"), 0) << "no video: nothing stored";
    EXPECT_EQ(restarts, 0);

    RewardedAdsStandIn::Shared().SetAvailable(true);
    RewardedAdsStandIn::Shared().SetOutcome(RewardedAdsStandIn::Outcome::Skipped);
    button->OnClickShowAd();
    Engine::StepFrames(10);
    // The time is stored with the request and not with the reward, so skipping the video does not
    // avoid the wait.
    EXPECT_NE(option.GetSaveTime("FreeLootbox"), 0) << "stored when requested";
    EXPECT_EQ(restarts, 1);
    EXPECT_FALSE(IsOpen(LootBoxRewardPopup::DialogName));

    RewardedAdsStandIn::Shared().SetOutcome(RewardedAdsStandIn::Outcome::Watched);
    button->OnClickShowAd();
    Engine::StepFrames(10);
    EXPECT_EQ(restarts, 2);
    EXPECT_TRUE(IsOpen(LootBoxRewardPopup::DialogName));
}
