// The garage against the real service: part upgrades and evolutions charged by the server
// functions, the leave path's saves, and the garage lessons of the story tutorial, which call
// nothing. Frames are stepped one by one at the fixed step.
#include "app/tests/ProgressFixture.h"

#include <algorithm>

#include "app/data/DataTable.h"
#include "app/economy/PF_VisitLogs.h"
#include "app/overlay/GameplayChannels.h"
#include "app/overlay/SceneFlow.h"
#include "app/popup/InstanceToastPopup.h"
#include "app/popup/ToastPopup.h"
#include "app/store/EvolutionPopup.h"
#include "app/store/PF_GameData.h"
#include "app/tutorial/TutorialTouchPopup.h"
#include "app/util/KelConstants.h"
#include "backend/data/QV_Data.h"
#include "backend/player/TutorialControllerEx.h"
#include "garage/UpgradePartsPopup.h"
#include "garage/carstats/CarStatsController.h"
#include "garage/scene/GarageExController.h"
#include "garage/scene/GarageExScene.h"
#include "garage/upgrade/PartsItem.h"
#include "platform/l10n/Localization.h"
#include "platform/pool/Pools.h"
#include "platform/standins/AnalyticsRecorder.h"
#include "platform/time/NumberFormat.h"
#include "platform/ui/Text.h"
#include "race/model/CarModels.h"

using namespace drift;
using Events = PF_GamePlay::GameplayEventTypes;
using PartsType = QV_CarStats::PartsType;
using SubType = TutorialControllerEx::TutorialSubType;

namespace {

// Plays whole garage visits and compares three traces: the requests the service received, the
// player data held on the device, and the events raised on the garage channel. A test seeds the
// service through Garage(), which also reads the data back into the device, then drives dialogs
// and the controller by clicks or raised events. Settle lets requests finish, while stepped frames
// let timed work run, so many checks come in pairs just before and just after a delay. Scene
// changes and lesson dialogs are replaced by recorders that keep what was asked of them as text.
struct FlowRecorder : SceneFlow {
    std::vector<std::string> scenes;
    void DoFadeIn(const std::string&) override {}
    void DoFadeOut() override {}
    void VSPreloading() override {}
    void RequestSceneChange(const std::string& scene, float delay) override {
        // One fixed decimal makes the delay comparable as text: 0.5 becomes "ScMainLobby 0.5" and
        // 1 becomes "ScMainLobby 1.0".
        scenes.push_back(scene + " " + NumberFormat::Format(delay, "0.0"));
    }
    void ReloadLogin() override {}
};

// A lesson dialog that stays open until the test closes it; it notes the sub-steps it showed.
class StubLesson : public KelDialog {
public:
    // Static, so the list outlives the single dialog object and gathers all lessons of a test;
    // SetUp has to clear it for that reason.
    static inline std::vector<std::string> shown;
    void OnSet(const std::any& data) override {
        // Data of another type than a string gives null here and leaves no entry.
        if (const std::string* key = DataAs<std::string>(data)) shown.push_back(*key);
    }
};

// One car in the stored form of the garage. Acceleration and charge are fixed at level 0; a test
// that needs other levels there has to set them itself.
Json CarItem(const std::string& id, int star, int speed, int tank, int parts) {
    return Json{{"carId", id}, {"star", star}, {"lvSpeed", speed}, {"lvAccel", 0}, {"lvCharge", 0}, {"lvTank", tank},
                {"partsCount", parts}};
}

class GarageFlowTest : public ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        bool done = false;
        DataTable::Instance()->LoadData([&] { done = true; });
        ASSERT_TRUE(Pump([&] { return done; }));
        // The flag is shared by both loads. Left at true, it would end the second Pump at once,
        // before the title data is in.
        done = false;
        // Fills the price and evolution tables from the service; tests that need other rows change
        // them afterwards.
        PF_GameData::GetTitleData([&] { done = true; });
        ASSERT_TRUE(Pump([&] { return done; }));
        GarageExScene::RegisterTemplates();
        TutorialTouchPopup::RegisterTemplate();
        InstanceToastPopup::RegisterTemplate();
        CarModels::RegisterTemplates();
        // The race HUD's flash, which the rows borrow.
        Pools::Create(PartsItem::FlashPool)->AddItem(PartsItem::FlashName, [](GameObject&) {}, true);
        StubLesson::shown.clear();
        // Takes the lesson dialog's name in the registry, so the code under test opens the stub
        // without knowing it.
        DialogRegistry::Register("TutoriaNpcType1Popup", [](GameObject& root) {
            root.EnsureRectTransform().StretchToParent();
            root.AddComponent<StubLesson>();
        });
        // The fixture keeps its own pointer so that tests can read the recorded scenes, while the
        // game code sees only the SceneFlow interface.
        flow = std::make_shared<FlowRecorder>();
        SceneFlow::SetCurrent(flow);
        // Notes each event as its number and, if there is one, its argument: type 42 with
        // "Success" becomes "42 Success", type 41 without an argument just "41".
        garageSub = GarageChannel::OnGameplayEvent.Subscribe([this](Events type, const std::string& arg) {
            garage.push_back(std::to_string(static_cast<int>(type)) + (arg.empty() ? "" : " " + arg));
        });
        // Requests of the start-up have to finish before the logs are cleared, or late ones would
        // be counted as the test's own.
        Settle();
        fake->Clear();
        overlayEvents.clear();
    }
    void TearDown() override {
        // The subscription's callback writes into this fixture, so it is dropped first; events
        // raised during the base teardown no longer reach it.
        garageSub.Reset();
        SceneFlow::SetCurrent(nullptr);
        ProgressTest::TearDown();
    }
    // The service's garage and gold, read back into the device.
    void Garage(const Json& cars, int gold) {
        // Writes to the service alone. The device learns of it only through the two reads below,
        // so a test that calls Admin() later without reading back makes the two sides differ,
        // which the refusal tests rely on.
        service.Admin().SetReadOnlyData(PF_PlayerData::PlayerId, "Garage", Json{{"carList", cars}}.dump());
        service.Admin().SetCurrency(PF_PlayerData::PlayerId, "GC", gold);
        bool done = false;
        PF_PlayerData::GetUserReadOnlyData({"Garage"}, [&](const auto&) { done = true; });
        ASSERT_TRUE(Pump([&] { return done; }));
        done = false;
        // Gold comes with the inventory, not with the read-only data, so a second read is needed.
        PF_PlayerData::GetUserInventory([&](bool) { done = true; });
        ASSERT_TRUE(Pump([&] { return done; }));
        Settle();
        // Forgets the traffic and events of the seeding itself. The recorded scenes are not
        // cleared here; tests that leave twice do that themselves.
        fake->Clear();
        overlayEvents.clear();
        garage.clear();
    }
    template <class T>
    T* Dialog(const std::string& name) {
        // The popup stack decides whether a dialog counts as open, and a closed one gives null
        // even if the manager still had an object for it.
        if (!IsOpen(name)) return nullptr;
        GameObject* go = manager()->GetDialog(name);
        return go ? go->GetComponentInChildren<T>(true) : nullptr;
    }
    static KelDialogManager* manager() { return KelDialogManager::Instance(); }
    static bool IsOpen(const std::string& name) {
        // Looks through the whole stack, so a dialog covered by another still counts as open.
        const auto& stack = manager()->StackPopUp();
        return std::find(stack.begin(), stack.end(), name) != stack.end();
    }
    template <class T, class Data>
    T* Open(const std::string& name, Data data) {
        // The six frames let the dialog appear before it is looked up. The result is null if it
        // did not open, so callers check it before use.
        manager()->DoShow(name, data, true);
        Engine::StepFrames(6);
        return Dialog<T>(name);
    }
    void Close(const std::string& name) {
        manager()->DoHideMe(name, true);
        Engine::StepFrames(4);
    }
    void AcceptBox() {
        ToastPopup* box = Dialog<ToastPopup>(ToastPopup::DialogName);
        // A fatal assertion leaves only this helper. The calling test runs on with the failure
        // recorded, so its later checks may fail as a consequence.
        ASSERT_NE(box, nullptr);
        box->OnClickAccept();
        Engine::StepFrames(4);
    }
    std::string BoxMessage() {
        ToastPopup* box = Dialog<ToastPopup>(ToastPopup::DialogName);
        // Title and message in one string; without a box the string is empty and the caller's
        // comparison shows that.
        return box ? box->_popupData.title + " / " + box->_popupData.msg : "";
    }
    void TapOverlay() {
        TutorialTouchPopup* tap = Dialog<TutorialTouchPopup>(TutorialTouchPopup::DialogName);
        // As in AcceptBox, a missing overlay ends the helper but not the test.
        ASSERT_NE(tap, nullptr);
        tap->OnClicktint();
        Engine::StepFrames(4);
    }
    // The scene's controller entered the garage.
    GarageExController* EnterGarage() {
        GarageExController* controller = GarageExScene::Build();
        // One frame passes so that the freshly built scene has been updated once when the enter
        // event arrives.
        Engine::StepFrame();
        GarageExController::RaiseGameplayEvent(Events::EnterGarage, "");
        Settle();
        Engine::StepFrames(40); // the carousel's jump and the drop
        return controller;
    }
    // Lists the events from index `from` on whose name is among `names`, in the order they were
    // recorded, one entry per parameter. Callers take the recorder's size beforehand, because the
    // recorder is shared and may already hold earlier events.
    std::vector<std::string> Analytics(size_t from, std::initializer_list<const char*> names) const {
        std::vector<std::string> out;
        const auto events = AnalyticsRecorder::Shared().Events();
        for (size_t i = from; i < events.size(); ++i)
            for (const char* name : names)
                if (events[i].name == name)
                    out.push_back(events[i].name + (events[i].parameter.empty() ? "" : " " + events[i].parameter + "=" +
                                                                                          events[i].value.dump()));
        return out;
    }
    int Overlay(Events type) const { return OverlayCount(type); }

    std::shared_ptr<FlowRecorder> flow;
    Subscription garageSub;
    std::vector<std::string> garage;
};

// ---- part upgrade ----

TEST_F(GarageFlowTest, UpgradeIsChargedOnTheServiceAndTheRowsRefreshAfterTheFullWork) {
    // Speed 1 and tank 10, the cap at this star. The 1600 gold pays for the next speed level at
    // 1000 but leaves 600, less than the 1500 of the one after.
    Garage(Json::array({CarItem("car_001", 1, 1, 10, 0)}), 1600);
    auto* popup = Open<UpgradePartsPopup>(UpgradePartsPopup::DialogName, UpgradePartsPopup::PopupData("car_001"));
    ASSERT_NE(popup, nullptr);
    PartsItem* speed = popup->_statsTopSpeed.Get();
    PartsItem* tank = popup->_statsNitroTank.Get();
    EXPECT_EQ(speed->textPrice->text, "1,000");
    EXPECT_FALSE(speed->_imageButton->greyscale());
    EXPECT_EQ(tank->textPrice->text, Localization::Translate("Car/str_MaxLevel")); // at the cap 10
    EXPECT_TRUE(tank->_imageButton->greyscale());
    EXPECT_FALSE(tank->_goGoldIcon->activeSelf());

    const size_t analyticsFrom = AnalyticsRecorder::Shared().Events().size();
    // Starts the job record afresh before the click, so the counts read at the end cover this one
    // upgrade.
    PF_PlayerData::garageManager.Init();
    // Scaled time stands still until the reply is in: a reply well within the 1.5 s of work.
    Time::SetTimeScale(0);
    speed->OnClickUpgrade();
    Settle();
    // Has to be set back before frames are stepped, or the 1.5 s of work would never pass.
    Time::SetTimeScale(1);
    const auto sent = SentFunction("UpgradeCar");
    ASSERT_EQ(sent.size(), 1u);
    // Exactly one of the four flags is true; it names the part to upgrade.
    EXPECT_EQ(sent[0]["FunctionParameter"], (Json{{"CarId", "car_001"}, {"IsSpeed", true}, {"IsAccel", false},
                                                   {"IsCharge", false}, {"IsTank", false}}));
    // The player's data changes with the reply, while the dialog keeps the old price until the
    // work is over. The two are checked apart because they change at different times.
    EXPECT_EQ(PF_PlayerData::GetCarItem("car_001")->lvSpeed, 2);
    EXPECT_EQ(PF_PlayerData::GetMoney("GC"), 600);
    EXPECT_EQ(speed->textPrice->text, "1,000") << "the rows wait for the work";
    // 41 marks the start of the work. Its end, 42 with the result, must not show yet although the
    // reply is already in.
    EXPECT_EQ(garage, std::vector<std::string>{"41"});

    // 1.5 s are 90 frames at 60 a second: 85 frames fall just short of the end, the 10 more pass
    // it.
    Engine::StepFrames(85);
    EXPECT_EQ(garage, std::vector<std::string>{"41"});
    EXPECT_EQ(speed->textPrice->text, "1,000");
    Engine::StepFrames(10);
    EXPECT_EQ(garage, (std::vector<std::string>{"41", "42 Success", "43 Success"}));
    // The row now shows the price from level 2 to 3.
    EXPECT_EQ(speed->textPrice->text, "1,500");
    EXPECT_NE(speed->_flashEffect.Get(), nullptr);
    EXPECT_EQ(Overlay(Events::LeaveLoadingBusy), 2) << "the guard's question and the end of the work";
    EXPECT_EQ(overlayEvents.back(), std::make_pair(Events::RefreshAccountInfo, std::string("Immediately")));
    // One event is listed once per parameter, so these six entries are two events. The upgrade
    // value is the level reached, sent as text.
    EXPECT_EQ(Analytics(analyticsFrom, {"spend_virtual_currency", "car_upgrade"}),
              (std::vector<std::string>{"spend_virtual_currency virtual_currency_name=\"Gold\"",
                                        "spend_virtual_currency item_name=\"CarUpgrade_TS\"",
                                        "spend_virtual_currency spend_value=1000",
                                        "car_upgrade upgrade_parts=\"Speed\"", "car_upgrade upgrade_value=\"2\"",
                                        "car_upgrade car_name=\"" + KelConstants::GetCarName("car_001") + "\""}));
    const auto& job = PF_PlayerData::garageManager.jobInfo();
    EXPECT_EQ(job.upgradeCount.at("car_001").speed, 1);
    EXPECT_EQ(job.spendGold, 1000);
}

TEST_F(GarageFlowTest, RowsShowPricesCapsAndRefuseWhatCannotBeDone) {
    Garage(Json::array({CarItem("car_001", 1, 2, 10, 0)}), 900);
    // Takes out the price row of level 3, the one a car at speed 2 looks up next. remove_if moves
    // the kept rows forward and erase cuts off the rest.
    PF_GameData::CarSpecs.upgradeInfo.erase(
        std::remove_if(PF_GameData::CarSpecs.upgradeInfo.begin(), PF_GameData::CarSpecs.upgradeInfo.end(),
                       [](const auto& row) { return row.lv == 3; }),
        PF_GameData::CarSpecs.upgradeInfo.end());
    auto* popup = Open<UpgradePartsPopup>(UpgradePartsPopup::DialogName, UpgradePartsPopup::PopupData("car_001"));
    ASSERT_NE(popup, nullptr);
    PartsItem* speed = popup->_statsTopSpeed.Get();
    // Without a row the price falls back to 99,999, so the missing level looks too expensive
    // rather than free.
    EXPECT_EQ(speed->textPrice->text, "99,999") << "no row for the next level";
    EXPECT_TRUE(speed->_imageButton->greyscale()) << "900 gold is short";
    // The acceleration is at level 0 and its first step costs 500, which the 900 gold covers: each
    // row is judged on its own price.
    EXPECT_EQ(popup->_statsAcceletion->textPrice->text, "500");
    EXPECT_FALSE(popup->_statsAcceletion->_imageButton->greyscale());

    // The part at its cap: the toast, once while it is on top.
    popup->_statsNitroTank->OnClickUpgrade();
    Engine::StepFrames(4);
    popup->_statsNitroTank->OnClickUpgrade();
    Engine::StepFrames(4);
    // Two taps, one entry in the stack: the second tap finds the toast still on top and adds none.
    EXPECT_EQ(std::count(manager()->StackPopUp().begin(), manager()->StackPopUp().end(), InstanceToastPopup::DialogName), 1);
    // Five seconds at 60 frames a second, enough for the toast to go away before the next dialog
    // is looked for.
    Engine::StepFrames(300);

    // Gold short: the box, whose accept closes the dialog; nothing is sent.
    speed->OnClickUpgrade();
    Engine::StepFrames(4);
    EXPECT_EQ(BoxMessage(), Localization::Translate("Notice/str_Notice") + " / " +
                                Localization::Translate("Notice/str_NotEnoughGold"));
    AcceptBox();
    Engine::StepFrames(4);
    EXPECT_FALSE(IsOpen(UpgradePartsPopup::DialogName));
    EXPECT_TRUE(SentFunction("UpgradeCar").empty());
    // Not even the start event 41 was raised, so the refusal came before any work began.
    EXPECT_TRUE(garage.empty());

    // The dialog's own re-check refuses with the cover down again: at the cap nothing more, short
    // of gold the same box.
    auto* again = Open<UpgradePartsPopup>(UpgradePartsPopup::DialogName, UpgradePartsPopup::PopupData("car_001"));
    ASSERT_NE(again, nullptr);
    // The cover's enter and leave events are counted from zero for the two calls below.
    overlayEvents.clear();
    // Calls the dialog directly with the part's number and so passes by the row's own check, which
    // would have stopped the click earlier.
    again->OnClickUpgrade(static_cast<int>(PartsType::NitroTank));
    Engine::StepFrames(4);
    EXPECT_EQ(Overlay(Events::EnterLoadingBusy), 1);
    EXPECT_EQ(Overlay(Events::LeaveLoadingBusy), 1);
    EXPECT_FALSE(IsOpen(ToastPopup::DialogName));
    again->OnClickUpgrade(static_cast<int>(PartsType::Speed));
    Engine::StepFrames(4);
    // The second leave answers the second call's cover; a refusal that skipped it would keep the
    // screen blocked.
    EXPECT_EQ(Overlay(Events::LeaveLoadingBusy), 2);
    EXPECT_TRUE(IsOpen(ToastPopup::DialogName));
    AcceptBox();
    Engine::StepFrames(4);
    EXPECT_TRUE(SentFunction("UpgradeCar").empty());

    // A car the garage does not hold: the rows stay, the price label is empty.
    auto* other = Open<UpgradePartsPopup>(UpgradePartsPopup::DialogName, UpgradePartsPopup::PopupData("car_070"));
    ASSERT_NE(other, nullptr);
    // An empty label, not the 99,999 of a missing price row: the two cases are told apart.
    EXPECT_EQ(other->_statsTopSpeed->textPrice->text, "");
}

TEST_F(GarageFlowTest, RefusedUpgradeStopsTheTableWithoutSuccessAndLeadsToTheLobby) {
    Garage(Json::array({CarItem("car_001", 1, 1, 0, 0)}), 1600);
    auto* popup = Open<UpgradePartsPopup>(UpgradePartsPopup::DialogName, UpgradePartsPopup::PopupData("car_001"));
    ASSERT_NE(popup, nullptr);
    // The device still believes in 1600 gold; the service no longer holds it.
    service.Admin().SetCurrency(PF_PlayerData::PlayerId, "GC", 10);
    // The device's own check passes on the 1600 it remembers, so the request is sent and it is the
    // service that refuses.
    popup->_statsTopSpeed->OnClickUpgrade();
    Settle();
    EXPECT_EQ(SentFunction("UpgradeCar").size(), 1u);
    EXPECT_EQ(BoxMessage(), Localization::Translate("Notice/str_Sorry") + " / " +
                                Localization::Translate("Notice/str_NetworkOrServerFail"));
    // The level did not move, so nothing was raised in advance of the reply.
    EXPECT_EQ(PF_PlayerData::GetCarItem("car_001")->lvSpeed, 1);
    // The work runs its full time after a refusal too, then ends with "42 Fail" and without the 43
    // that follows a success.
    Engine::StepFrames(90);
    EXPECT_EQ(garage, (std::vector<std::string>{"41", "42 Fail"}));
    EXPECT_EQ(popup->_statsTopSpeed->_flashEffect.Get(), nullptr);
    // Compared as at least as many, not as equal, because the cover may be lowered more often than
    // raised; what counts is that it is down.
    EXPECT_GE(Overlay(Events::LeaveLoadingBusy), Overlay(Events::EnterLoadingBusy));
    // The lobby waits for the box to be accepted and is then asked for without a delay.
    EXPECT_TRUE(flow->scenes.empty());
    AcceptBox();
    EXPECT_EQ(flow->scenes, std::vector<std::string>{"ScMainLobby 0.0"});
}

// ---- creation and evolution ----

TEST_F(GarageFlowTest, EvolutionDialogShowsTheNextStarsCost) {
    // Replaces the loaded table by two rows, so that a step to star 3 finds none.
    PF_GameData::CarSpecs.enhanceInfo_B = {{1, 10, 500}, {2, 20, 1000}};
    // Written straight into the device's list, without the service, since the dialog only displays
    // here. The last number is the parts count, the second the star.
    PF_PlayerData::carList = {QV_O_CarItem{"car_001", 0, 0, 0, 0, 0, 10}, QV_O_CarItem{"car_002", 1, 0, 0, 0, 0, 3},
                              QV_O_CarItem{"car_003", 3, 0, 0, 0, 0, 50}, QV_O_CarItem{"car_004", 2, 0, 0, 0, 0, 50}};
    struct Case {
        const char* carId;
        int gold;
        std::string requirement, price, message;
        Color colour;
        bool grey;
    };
    // A car at star 1 is told of a level cap 3 above its present one.
    const std::string msg2 = Localization::Format(Localization::Translate("Car/str_CarEvolutionMsg2"),
                                                  KelConstants::MaxLevel("car_002") + 3);
    // Gold equal to the price is enough: 500 passes and 499 turns the button grey, while the parts
    // keep the "enough" colour because the colour speaks of parts only. For car_002 the 3 of 20
    // parts grey the button despite plenty of gold. car_003 is at the highest star and shows
    // neither requirement nor price. car_004 has no row for its next star and falls back to 16
    // parts and a price of 0, which leaves the button active.
    const Case cases[] = {
        {"car_001", 500, " 10 / 10 ", "500", Localization::Translate("Car/str_CarCreateMsg"), EvolutionPopup::EnoughColor(), false},
        {"car_001", 499, " 10 / 10 ", "500", Localization::Translate("Car/str_CarCreateMsg"), EvolutionPopup::EnoughColor(), true},
        {"car_002", 5000, " 3 / 20 ", "1,000", msg2, EvolutionPopup::ShortColor(), true},
        {"car_003", 9000, "", "0", Localization::Translate("Car/str_EvolutionMaxStarMsg"), EvolutionPopup::ShortColor(), true},
        {"car_004", 9000, " 50 / 16 ", "0", "", EvolutionPopup::EnoughColor(), false}, // no row for star 3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.carId) + " with " + std::to_string(c.gold));
        // Set before the dialog opens, since its button state is worked out from the gold held at
        // that time.
        QV_Data::instance().virtualCurrency["GC"] = c.gold;
        auto* popup = Open<EvolutionPopup>(EvolutionPopup::DialogName, EvolutionPopup::PopupData(c.carId));
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->_textRequirement->text, c.requirement);
        EXPECT_EQ(popup->_textPrice->text, c.price);
        // An empty message in a case means that the text is not checked, not that it has to be
        // empty.
        if (!c.message.empty()) {
            EXPECT_EQ(popup->_textMessage->text, c.message);
        }
        // The requirement itself was compared above even when empty; only the colour is skipped,
        // as it means nothing without text.
        if (!c.requirement.empty()) {
            EXPECT_EQ(popup->_textRequirement->color, c.colour);
        }
        EXPECT_EQ(popup->_imageButton->greyscale(), c.grey);
        // Each case needs the dialog closed, so that the next one opens it with its own car and
        // gold.
        Close(EvolutionPopup::DialogName);
    }
}

TEST_F(GarageFlowTest, ConfirmedEvolutionGoesThroughTheGarageToTheService) {
    // car_002 is not created yet, star 0, and has the 10 parts for it; car_001 is there to be the
    // player's car on entering.
    Garage(Json::array({CarItem("car_001", 1, 0, 0, 0), CarItem("car_002", 0, 0, 0, 10)}), 5000);
    PF_PlayerData::PlayerCarId = "car_001";
    GarageExController* controller = EnterGarage();
    ASSERT_NE(controller->_tCar.Get(), nullptr);
    fake->Clear();
    garage.clear();
    // Cost is read before the evolution. Both calls get only the car's id and answer for its next
    // star, so afterwards they would give the cost of star 2.
    const int parts = EvolutionPopup::GetRequireCount("car_002");
    const int price = EvolutionPopup::GetRequirePrice("car_002");
    PF_PlayerData::garageManager.Init();
    controller->OnOpenEvolution("car_002");
    Engine::StepFrames(6);
    auto* popup = Dialog<EvolutionPopup>(EvolutionPopup::DialogName);
    ASSERT_NE(popup, nullptr);
    popup->OnClickEvolution();
    Settle();
    EXPECT_FALSE(IsOpen(EvolutionPopup::DialogName)) << "closes before the server answers";
    ASSERT_FALSE(garage.empty());
    // 48 with the car's id is the dialog's request to the garage. It comes first; the work's own
    // events follow.
    EXPECT_EQ(garage.front(), "48 car_002");
    const auto sent = SentFunction("EvolutionCar");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["FunctionParameter"],
              (Json{{"CarId", "car_002"}, {"Rarity", EvolutionPopup::GetCarRarity("car_002")}}));
    // The star rises with the reply, before the 90 frames of work are over.
    EXPECT_EQ(PF_PlayerData::GetCarItem("car_002")->star, 1);
    Engine::StepFrames(90);
    // The closing events are the same as for a part upgrade: 42 with the result, then 43 after a
    // success.
    EXPECT_EQ(garage, (std::vector<std::string>{"48 car_002", "41", "42 Success", "43 Success"}));
    EXPECT_EQ(PF_PlayerData::garageManager.jobInfo().evolutionParts.at("car_002"), parts);
    EXPECT_EQ(PF_PlayerData::garageManager.jobInfo().spendGold, price);
}

TEST_F(GarageFlowTest, RefusedEvolutionRunsNoGarageCallbackAndShowsTheBox) {
    Garage(Json::array({CarItem("car_001", 1, 0, 0, 0), CarItem("car_002", 1, 0, 0, 3)}), 5000);
    PF_PlayerData::PlayerCarId = "car_001";
    GarageExController* controller = EnterGarage();
    // Changes the device's copy only; the service still holds 3 parts and will refuse.
    PF_PlayerData::GetCarItem("car_002")->partsCount = 50; // the device believes in parts the service lacks
    const std::string before = controller->_carList->_selectedCar;
    // A marker that no car id equals. A refresh of the list would overwrite it, so finding it
    // unchanged at the end proves that none ran.
    controller->_carList->_selectedCar = "untouched";
    garage.clear();
    // Raised directly, without the dialog, which would add checks of its own before the request.
    GarageExController::RaiseGameplayEvent(Events::EvolutionStart, "car_002");
    Settle();
    EXPECT_EQ(BoxMessage(), Localization::Translate("Notice/str_Sorry") + " / " +
                                Localization::Translate("Notice/str_NetworkOrServerFail"));
    Engine::StepFrames(90);
    EXPECT_EQ(controller->_carList->_selectedCar, "untouched") << "no refresh from the garage's callback";
    // The request and the start of the work are the same as in a success; the result differs and
    // 43 is absent.
    EXPECT_EQ(garage, (std::vector<std::string>{"48 car_002", "41", "42 Fail"}));
    AcceptBox();
    EXPECT_EQ(flow->scenes, std::vector<std::string>{"ScMainLobby 0.0"});
}

TEST_F(GarageFlowTest, RefreshGarageReloadsTheStoredGarage) {
    Garage(Json::array({CarItem("car_001", 1, 0, 0, 0)}), 0);
    PF_PlayerData::PlayerCarId = "car_001";
    GarageExController* controller = EnterGarage();
    // A loot box granted parts of a new car on the service.
    service.Admin().SetReadOnlyData(PF_PlayerData::PlayerId, "Garage",
                                    Json{{"carList", Json::array({CarItem("car_001", 1, 0, 0, 0), CarItem("car_002", 0, 0, 0, 7)})}}.dump());
    // The marker is used the other way round here: the refresh has to replace it with the player's
    // car.
    controller->_carList->_selectedCar = "stale";
    fake->Clear();
    GarageExController::RaiseGameplayEvent(Events::RefreshGarage, "");
    Settle();
    ASSERT_NE(PF_PlayerData::GetCarItem("car_002"), nullptr);
    EXPECT_EQ(PF_PlayerData::GetCarItem("car_002")->partsCount, 7);
    EXPECT_EQ(controller->_carList->_selectedCar, "car_001");
    const auto reads = Sent("GetUserReadOnlyData");
    // One read that asks for the garage alone, so a refresh does not reload the rest of the
    // player's data.
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0]["Keys"], Json::array({"Garage"}));
}

// ---- leaving ----

TEST_F(GarageFlowTest, LeavingSavesOnlyWhatChangedAndChangesTheCarFirst) {
    Garage(Json::array({CarItem("car_001", 1, 0, 0, 0), CarItem("car_002", 1, 0, 0, 0)}), 5000);
    PF_PlayerData::PlayerCarId = "car_001";
    // The saved record matches car_001 and its levels exactly. Any difference would count as a
    // change and cause a save on leaving.
    PF_PlayerData::PlayerData.playerCarData = QV_PlayerCarData{"car_001", 0, 0, 0, 0};

    // Nothing changed: no request, the lobby with its 0.5 s delay.
    GarageExController* controller = EnterGarage();
    // Cleared after entering, so that the requests of the entry are not taken for those of the
    // leave.
    fake->Clear();
    GarageExController::RaiseGameplayEvent(Events::RequestLeaveGarage, "");
    Settle();
    EXPECT_TRUE(fake->Calls().empty());
    EXPECT_EQ(flow->scenes, std::vector<std::string>{"ScMainLobby 0.5"});

    // Another car: "ChangePlayerCar" first, then the record with that car's levels.
    flow->scenes.clear();
    // The record saved on leaving takes its levels from the car list, so this 3 has to turn up in
    // it as TS. The service gets the same level below to keep both sides equal.
    PF_PlayerData::GetCarItem("car_002")->lvSpeed = 3; // as the service would hold after upgrades
    service.Admin().SetReadOnlyData(PF_PlayerData::PlayerId, "Garage",
                                    Json{{"carList", Json::array({CarItem("car_001", 1, 0, 0, 0), CarItem("car_002", 1, 3, 0, 0)})}}.dump());
    // Selecting sends nothing yet; the change is requested by the leave event.
    controller->OnSelectCar("car_002");
    const size_t analyticsFrom = AnalyticsRecorder::Shared().Events().size();
    GarageExController::RaiseGameplayEvent(Events::RequestLeaveGarage, "");
    Settle();
    // Keeps only script calls, by function name, and record saves, so that other requests do not
    // disturb the order. The car change has to come first, as a save must not name a car that the
    // service then refuses.
    std::vector<std::string> order;
    for (const auto& call : fake->Calls())
        if (call.path.ends_with("ExecuteCloudScript") || call.path.ends_with("UpdateUserData"))
            order.push_back(call.path.ends_with("UpdateUserData") ? "UpdateUserData"
                                                                  : call.body.value("FunctionName", ""));
    EXPECT_EQ(order, (std::vector<std::string>{"ChangePlayerCar", "UpdateUserData"}));
    const auto change = SentFunction("ChangePlayerCar");
    ASSERT_EQ(change.size(), 1u);
    EXPECT_EQ(change[0]["FunctionParameter"], (Json{{"OldCar", "car_001"}, {"NewCar", "car_002"}}));
    EXPECT_EQ(PF_PlayerData::PlayerCarId, "car_002");
    const QV_PlayerCarData& saved = PF_PlayerData::PlayerData.playerCarData;
    EXPECT_EQ(saved.Id, "car_002");
    EXPECT_EQ(saved.TS, 3);
    EXPECT_EQ(flow->scenes, std::vector<std::string>{"ScMainLobby 0.5"});
    // One event with six parameters gives six entries; the fourth is the acceleration level, sent
    // as text.
    EXPECT_EQ(Analytics(analyticsFrom, {"car_select"}).size(), 6u);
    EXPECT_EQ(Analytics(analyticsFrom, {"car_select"})[3], "car_select state_accelation=\"0\"");
}

TEST_F(GarageFlowTest, AFailedLeaveShowsTheNetworkBoxAndThenTheLobby) {
    Garage(Json::array({CarItem("car_001", 1, 0, 0, 0), CarItem("car_002", 1, 0, 0, 0)}), 5000);
    PF_PlayerData::PlayerCarId = "car_001";
    PF_PlayerData::PlayerData.playerCarData = QV_PlayerCarData{"car_001", 0, 0, 0, 0};
    GarageExController* controller = EnterGarage();
    // Both failures below show this same text, with 114 as its number.
    const std::string box = Localization::Translate("Notice/str_Notice") + " / " +
                            Localization::Format(Localization::Translate("Notice/str_NetworkFail"), 114);

    // A car the service's garage lacks: "ChangePlayerCar" is refused, nothing is saved.
    PF_PlayerData::carList.push_back(QV_O_CarItem{"car_003", 1, 0, 0, 0, 0, 0});
    controller->OnSelectCar("car_003");
    fake->Clear();
    GarageExController::RaiseGameplayEvent(Events::RequestLeaveGarage, "");
    Settle();
    EXPECT_EQ(SentFunction("ChangePlayerCar").size(), 1u);
    // The save depends on the car change: once that is refused, the record is not sent and the
    // player's car stays as it was.
    EXPECT_TRUE(Sent("UpdateUserData").empty());
    EXPECT_EQ(BoxMessage(), box);
    EXPECT_EQ(PF_PlayerData::PlayerCarId, "car_001");
    AcceptBox();
    // After a failure the lobby is asked for with a 1.0 s delay, against 0.5 s on a normal leave.
    EXPECT_EQ(flow->scenes, std::vector<std::string>{"ScMainLobby 1.0"});

    // A failed save: the same box.
    flow->scenes.clear();
    // Back to the player's present car, so no car change is due; the raised speed level differs
    // from the saved record and makes a save due.
    controller->OnSelectCar("car_001");
    PF_PlayerData::GetCarItem("car_001")->lvSpeed = 1;
    // Lets the save fail on its way, a different cause from the refusal above but with the same
    // outcome for the player.
    fake->Drop("UpdateUserData");
    GarageExController::RaiseGameplayEvent(Events::RequestLeaveGarage, "");
    Settle();
    Engine::StepFrames(10);
    EXPECT_EQ(BoxMessage(), box);
    AcceptBox();
    EXPECT_EQ(flow->scenes, std::vector<std::string>{"ScMainLobby 1.0"});
}

// ---- the garage lessons ----

TEST_F(GarageFlowTest, GarageLessonsRunFromCreationToTheLobbyWithoutARequest) {
    // No gold, and car_033 has no parts at all. Outside the lessons neither its creation nor its
    // evolutions would be possible, so passing shows that the lessons skip the costs.
    Garage(Json::array({CarItem("car_001", 1, 0, 0, 0), CarItem("car_033", 0, 0, 0, 0)}), 0);
    PF_PlayerData::PlayerCarId = "car_001";
    QV_PlayerData& record = PF_PlayerData::PlayerData;
    // The lesson and its sub-step are set before the garage is entered, which is the state of a
    // player arriving from the lobby.
    record.tutorial = static_cast<int>(TutorialControllerEx::TutorialType::RaceLobby_1_4_3);
    record.tutorialSub(static_cast<int>(SubType::RaceLobby_1_4_3_Garage1));
    GarageExController* controller = EnterGarage();
    fake->Clear();
    garage.clear();
    const size_t analyticsFrom = AnalyticsRecorder::Shared().Events().size();
    // Read anew at each call, since the lessons move the sub-step forward as they go.
    auto sub = [&] { return record.tutorialSub(); };
    // Fails if no lesson is showing, but as in the other helpers the assertion leaves only the
    // lambda and the test continues.
    auto closeLesson = [&] {
        ASSERT_TRUE(IsOpen("TutoriaNpcType1Popup"));
        Close("TutoriaNpcType1Popup");
    };

    // 21: the lesson, the jump to the tutorial car (1.5 s), the pointer and the tap.
    GarageExController::RaiseGameplayEvent(Events::TutorialEnterGarage, "");
    Engine::StepFrames(4);
    closeLesson();
    // With the 4 frames of closing that makes 84, short of the 90 of the 1.5 s jump; the 20 below
    // pass it.
    Engine::StepFrames(80);
    EXPECT_NE(controller->_carIdShowZone, "car_033") << "still jumping";
    Engine::StepFrames(20);
    EXPECT_EQ(controller->_carIdShowZone, "car_033");
    TapOverlay();
    Engine::StepFrames(4);
    ASSERT_TRUE(IsOpen(EvolutionPopup::DialogName));
    // The lesson shows the word for free instead of the table's price.
    EXPECT_EQ(Dialog<EvolutionPopup>(EvolutionPopup::DialogName)->_textPrice->text, Localization::Translate("Shop/str_Free"));
    TapOverlay(); // the creation
    // The sub-step moves on with the tap itself, and the star is set on the device without a
    // request.
    EXPECT_EQ(sub(), static_cast<int>(SubType::RaceLobby_1_4_3_Garage1_LevelUp));
    EXPECT_EQ(PF_PlayerData::GetCarItem("car_033")->star, 1);
    EXPECT_FALSE(IsOpen(EvolutionPopup::DialogName));

    // 22, two seconds of unscaled time after 49: the car is chosen, the lesson, then the upgrade.
    Engine::StepFrames(110);
    EXPECT_FALSE(IsOpen("TutoriaNpcType1Popup"));
    Engine::StepFrames(20);
    closeLesson();
    EXPECT_EQ(controller->_nowSelectCar, "car_033");
    TapOverlay();
    EXPECT_EQ(sub(), static_cast<int>(SubType::RaceLobby_1_4_3_Garage1_LevelUp_Info));
    Engine::StepFrames(4);
    ASSERT_TRUE(IsOpen(UpgradePartsPopup::DialogName));
    closeLesson(); // the upgrade dialog's own lesson
    TapOverlay();  // the free level-up
    EXPECT_EQ(sub(), static_cast<int>(SubType::RaceLobby_1_4_3_Garage1_Improve));
    EXPECT_EQ(PF_PlayerData::GetCarItem("car_033")->lvSpeed, 1);
    // 2.5 s are 150 frames: the dialog is still open at 144, counting the tap's 4, and gone at
    // 164.
    Engine::StepFrames(140);
    EXPECT_TRUE(IsOpen(UpgradePartsPopup::DialogName)) << "closes 2.5 s after the tap";
    Engine::StepFrames(20);
    EXPECT_FALSE(IsOpen(UpgradePartsPopup::DialogName));

    // 24: the lesson (66 from the upgrade dialog), the pointer, the evolution dialog at 25.
    Engine::StepFrames(4);
    closeLesson();
    TapOverlay();
    EXPECT_EQ(sub(), static_cast<int>(SubType::RaceLobby_1_4_3_Garage1_Improve_Info));
    Engine::StepFrames(4);
    closeLesson(); // the evolution dialog's own lesson
    TapOverlay();
    EXPECT_EQ(sub(), static_cast<int>(SubType::RaceLobby_1_4_3_Garage2));
    // The second star is given in the same way, with no parts in hand.
    EXPECT_EQ(PF_PlayerData::GetCarItem("car_033")->star, 2);

    // 26: the step is finished and the lobby follows the lesson.
    Engine::StepFrames(130);
    closeLesson();
    EXPECT_EQ(flow->scenes, std::vector<std::string>{"ScMainLobby 0.5"});
    // Six lessons, each shown once and in the order of the sub-steps; a repeated or skipped one
    // would break the comparison.
    EXPECT_EQ(StubLesson::shown,
              (std::vector<std::string>{"RaceLobby_1_4_3_Garage1", "RaceLobby_1_4_3_Garage1_LevelUp",
                                        "RaceLobby_1_4_3_Garage1_LevelUp_Info", "RaceLobby_1_4_3_Garage1_Improve",
                                        "RaceLobby_1_4_3_Garage1_Improve_Info", "RaceLobby_1_4_3_Garage2"}));
    EXPECT_EQ(Analytics(analyticsFrom, {"Qx_tuto_7", "Qx_tuto_8", "Qx_tuto_9"}),
              (std::vector<std::string>{"Qx_tuto_7", "Qx_tuto_8", "Qx_tuto_9"}));
    // The text after << is evaluated only when the check fails, so front() is not called on the
    // empty list.
    EXPECT_TRUE(fake->Calls().empty()) << fake->Calls().front().path;
}

TEST_F(GarageFlowTest, EnteringAtAnInfoStepShowsNoLesson) {
    Garage(Json::array({CarItem("car_001", 1, 0, 0, 0)}), 0);
    PF_PlayerData::PlayerCarId = "car_001";
    PF_PlayerData::PlayerData.tutorial = static_cast<int>(TutorialControllerEx::TutorialType::RaceLobby_1_4_3);
    EnterGarage();
    // The garage is entered once and the event raised for each of the two steps. Both belong to
    // dialogs that show their own lesson, so the garage itself must not open one.
    for (SubType step : {SubType::RaceLobby_1_4_3_Garage1_LevelUp_Info, SubType::RaceLobby_1_4_3_Garage1_Improve_Info}) {
        PF_PlayerData::PlayerData.tutorialSub(static_cast<int>(step));
        GarageExController::RaiseGameplayEvent(Events::TutorialEnterGarage, "");
        // Six frames, more than the four after which the lessons above were already open, so an
        // empty stack is not merely a dialog that is late.
        Engine::StepFrames(6);
        EXPECT_TRUE(manager()->StackPopUp().empty());
    }
}

} // namespace
