/*
 * Checks the login guard, which lets one login per account go on saving. "GoodMorning" gives every
 * login a number, a re-check compares it with what the service holds, and the resulting state
 * decides whether saves are sent, refused silently or answered with a notice. SetUp leaves the
 * game signed in and Valid, and the tests move on from there to a second device, an invalidated
 * number, a missing key, maintenance or a stopped service. Requests are answered later, so a test
 * starts one, pumps until a flag is set and then steps a few frames for notices to open. The last
 * two tests follow the record and the event order through saves and login-time calls.
 */
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "SignInFixture.h"
#include "app/signin/PF_Authentication.h"
#include "app/store/PF_CloudScript.h"
#include "app/store/PF_GameData.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/device/Device.h"
#include "platform/http/Http.h"
#include "platform/l10n/Localization.h"

using namespace drift;
using Events = PF_GamePlay::GameplayEventTypes;
using State = PF_PlayerData::LoginTrackerState;

namespace {

// The game signed in with its login number from "GoodMorning", the notices on screen, and
// real time under the test's hand.
class LoginGuardTest : public SignInTest {
protected:
    void SetUp() override {
        SignInTest::SetUp();
        realTime.emplace();  // after the fixture's clock reset
        BuildDialogs();
        bool done = false;
        // The flag is set whatever the result; a failed login shows up in the "GoodMorning" check
        // that follows.
        PF_Authentication::LoginWithCustomId("guard-1", true, [&](bool) { done = true; });
        ASSERT_TRUE(Pump([&] { return done; }));
        // Re-checks ask the service at this tutorial value, while at 999 they run the action at
        // once.
        PF_PlayerData::PlayerData.tutorial = (1000);
        ASSERT_TRUE(MorningOf(PF_Client::Get()));
        ASSERT_EQ(PF_PlayerData::loginTrackerState, State::Valid);
        // Drops the events of the sign-in, so that LeftNetworkBusy reports what the test itself
        // caused.
        overlayEvents.clear();
    }

    void TearDown() override {
        // The fake clock goes before the base fixture is torn down, the reverse of the order in
        // SetUp.
        realTime.reset();
        SignInTest::TearDown();
    }

    // Runs "GoodMorning" for the game (its own client) and answers whether it passed.
    bool MorningOf(BackendClient&) {
        // Empty means not answered yet, which a plain false could not tell from a refusal; a wait
        // that runs out also counts as not passed.
        std::optional<bool> ok;
        PF_PlayerData::GoodMorning([&](bool passed, const auto&) { ok = passed; });
        EXPECT_TRUE(Pump([&] { return ok.has_value(); }));
        return ok.value_or(false);
    }

    // A second device signs in to the same account and runs its own "GoodMorning".
    void SecondDeviceLogsIn() {
        // The second client uses the same service and titles, so it reaches the same account
        // through a session of its own.
        settings.baseAddress = service.BaseAddress();
        settings.liveTitleId = service.LiveTitleId();
        settings.developmentTitleId = service.DevelopmentTitleId();
        second = std::make_unique<BackendClient>(settings);
        LoginWithCustomIDRequest login;
        login.CustomId = "guard-1";
        bool done = false;
        second->LoginWithCustomID(login, [&](const LoginResult&) { done = true; }, [&](const BackendError&) { done = true; });
        ASSERT_TRUE(Pump([&] { return done; }));
        ExecuteCloudScriptRequest morning;
        // Called directly on the second client: PF_PlayerData::GoodMorning would renew the game's
        // own number, and no conflict would arise.
        morning.FunctionName = "GoodMorning";
        done = false;
        second->ExecuteCloudScript(morning, [&](const ExecuteCloudScriptResult&) { done = true; },
                                   [&](const BackendError&) { done = true; });
        ASSERT_TRUE(Pump([&] { return done; }));
    }

    // Re-checks and waits for the answer (a callback, a notice or a state change).
    bool Recheck(bool showMessage, bool withCallback) {
        bool called = false;
        // Whether a callback is given matters beyond being told: with a missing key, the state
        // changes only when there is one.
        PF_PlayerData::UpdateLoginTracker(showMessage, withCallback ? std::function<void()>([&] { called = true; }) : nullptr);
        // Waits for the request to finish and not for the callback, because several outcomes drop
        // the callback.
        EXPECT_TRUE(Pump([&] { return PF_Client::Get().PendingCalls() == 0; }));
        Engine::StepFrames(3);  // the notice opens
        return called;
    }

    bool LeftNetworkBusy() const {
        return std::any_of(overlayEvents.begin(), overlayEvents.end(),
                           [](const auto& e) { return e.first == Events::LeaveNetworkBusy; });
    }

    // Real time moves while the frames step (also at time scale 0).
    void StepRealSeconds(double seconds) {
        // The frame count is cut to a whole number: 0.9 s gives 54 frames and 0.2 s gives 12.
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            realTime->Advance(1.0 / 60);
            Engine::StepFrame();
        }
    }

    // Optional, so that SetUp and TearDown choose when the clock is replaced and given back.
    std::optional<FakeClock> realTime;
    BackendSettings settings;
    std::unique_ptr<BackendClient> second;
};

TEST_F(LoginGuardTest, TheSameLoginStaysValidAndSavesGoThrough) {
    EXPECT_TRUE(Recheck(false, true));
    EXPECT_EQ(PF_PlayerData::loginTrackerState, State::Valid);
    EXPECT_TRUE(LeftNetworkBusy()) << "a re-check that finds the key leaves network busy";
    EXPECT_EQ(OpenNotice(), "");

    // The writer: a recording and the record in one write; busy shown only when reserved.
    std::vector<std::string> order;
    auto busy = OverlayChannel::OnGameplayEvent.Subscribe([&](Events type, const std::string&) {
        if (type == Events::EnterNetworkBusy) order.push_back("enter busy");
        if (type == Events::LeaveNetworkBusy) order.push_back("leave busy");
    });
    auto success = PF_Bridge::OnPlayfabCallbackSuccess.Subscribe(
        [&](const std::string&, PlayFabAPIMethods method, MessageDisplayStyle) {
            if (method == PlayFabAPIMethods::UpdateUserData) order.push_back("success");
        });
    // Without this reservation the save would run with no busy overlay, and the list would not
    // reach four entries.
    PF_GamePlay::reservePacket.showBusy = true;
    PF_PlayerData::UpdatePlayerData("rp_01", "{\"record\":1}", "{\"tutorial\":1000}",
                                    [&](const auto&) { order.push_back("callback"); });
    ASSERT_TRUE(Pump([&] { return order.size() == 4; }));
    // The overlay leaves before the callback runs, so a callback may open something of its own;
    // the general success event comes last.
    EXPECT_EQ(order, (std::vector<std::string>{"enter busy", "leave busy", "callback", "success"}));
    // No keys are named, so this one read brings back both the recording and the player record.
    GetUserDataRequest read;
    std::optional<GetUserDataResult> stored;
    PF_Client::Get().GetUserData(read, [&](const GetUserDataResult& r) { stored = r; }, nullptr);
    ASSERT_TRUE(Pump([&] { return stored.has_value(); }));
    EXPECT_EQ(stored->Data.at("rp_01").Value.value_or(""), "{\"record\":1}");
    EXPECT_EQ(stored->Data.at("PlayerData").Permission.value_or(""), "Public");

    // Refused silently with internet when no login number was ever given.
    Engine::StepFrames(3);
    ASSERT_EQ(OpenNotice(), "") << "state " << static_cast<int>(PF_PlayerData::loginTrackerState);
    // None stands for a login that never received a number.
    PF_PlayerData::loginTrackerState = State::None;
    // Reachability is forced, so that the silent refusal does not depend on the network of the
    // machine running the test.
    Http::SetReachableOverride(true);
    PF_PlayerData::UpdatePlayerData("", "", "{}", nullptr);
    // Looked at right after the call: the guard refuses before a request is made, and a null
    // callback is accepted.
    EXPECT_EQ(PF_Client::Get().PendingCalls(), 0);
    Engine::StepFrames(3);
    EXPECT_EQ(OpenNotice(), "");
}

TEST_F(LoginGuardTest, ASecondDeviceEndsTheFirstAtItsNextRecheck) {
    SecondDeviceLogsIn();
    // Until the re-check the first device's saves still go through.
    EXPECT_TRUE(PF_PlayerData::CheckLoginTracker());
    // With game time stopped, the delay before quitting can only run on real time.
    Time::SetTimeScale(0);
    EXPECT_FALSE(Recheck(true, true)) << "the pending action is dropped";
    // The second "GoodMorning" replaced the number on the account, so the one held here no longer
    // matches.
    EXPECT_EQ(PF_PlayerData::loginTrackerState, State::MultiLogin);
    EXPECT_EQ(OpenNotice(), Localization::Translate("Notice/str_AlreadyLinked"));
    // The two steps bracket the delay: no quit after 0.9 s, a quit by 1.1 s.
    StepRealSeconds(0.9);
    EXPECT_FALSE(Device::QuitRequested());
    StepRealSeconds(0.2);
    EXPECT_TRUE(Device::QuitRequested());
    // With internet the guard now refuses silently.
    Http::SetReachableOverride(true);
    EXPECT_FALSE(PF_PlayerData::CheckLoginTracker());
}

TEST_F(LoginGuardTest, InvalidatedLoginsShowMaintenanceQuitAndStillRunTheAction) {
    // A stored number of 1 marks the login as invalidated, so it must not be handed out as an
    // ordinary login number.
    service.Admin().SetLoginTracker(PF_PlayerData::PlayerId, 1);
    // The action still runs here, unlike after a second login, and the notice opens although no
    // message was asked for.
    EXPECT_TRUE(Recheck(false, true));
    EXPECT_EQ(PF_PlayerData::loginTrackerState, State::Invalid);
    EXPECT_EQ(OpenNotice(), Localization::Translate("Notice/str_Maintenance"));
    StepRealSeconds(1.1);
    EXPECT_TRUE(Device::QuitRequested());
}

TEST_F(LoginGuardTest, AMissingKeyWithACallbackDropsItAndTheNextSaveShowsDisconnected) {
    // A fresh account that never ran "GoodMorning" has no key.
    bool done = false;
    // The state is still Valid from the first account, because no "GoodMorning" follows this
    // sign-in.
    PF_Authentication::LoginWithCustomId("guard-2", true, [&](bool) { done = true; });
    ASSERT_TRUE(Pump([&] { return done; }));

    // Without a callback nothing changes.
    Recheck(false, false);
    EXPECT_EQ(PF_PlayerData::loginTrackerState, State::Valid);
    // The same missing key now counts: the callback is dropped and the state becomes Unknown,
    // which blocks the next save.
    EXPECT_FALSE(Recheck(false, true));
    EXPECT_EQ(PF_PlayerData::loginTrackerState, State::Unknown);
    bool saved = false;
    PF_PlayerData::UpdatePlayerData("", "", "{\"tutorial\":1000}", [&](const auto&) { saved = true; });
    // Checked before any frame is stepped, so the refusal happened within the call.
    EXPECT_EQ(PF_Client::Get().PendingCalls(), 0) << "nothing is sent";
    Engine::StepFrames(3);
    EXPECT_FALSE(saved);
    EXPECT_EQ(OpenNotice(), Localization::Translate("Notice/str_Disconnected"));
    EXPECT_FALSE(Device::QuitRequested());
}

TEST_F(LoginGuardTest, BeforeTheTutorialEndsTheActionRunsAtOnceWithoutARequest) {
    // One below the 1000 that SetUp uses. Nothing is pumped afterwards, so the action must have
    // run by the time the call returns.
    PF_PlayerData::PlayerData.tutorial = (999);
    service.Stop();  // no request could be answered
    bool called = false;
    PF_PlayerData::UpdateLoginTracker(true, [&] { called = true; });
    EXPECT_TRUE(called);
}

TEST_F(LoginGuardTest, MaintenanceDuringARecheckShowsABoxWhoseAcceptQuits) {
    service.Admin().SetMaintenance(true);
    // Clears what the sign-in reported, so that an error event found below could only come from
    // this re-check.
    AnalyticsRecorder::Shared().Reset();
    Recheck(false, true);
    EXPECT_EQ(PF_PlayerData::loginTrackerState, State::Unknown);
    EXPECT_TRUE(LeftNetworkBusy());
    EXPECT_EQ(OpenNotice(), Localization::Translate("Notice/str_Maintenance"));
    EXPECT_TRUE(AnalyticsEvents("error_playfab_packet").empty()) << "the common reporter is skipped";
    ToastPopup* box = manager->GetDialog(ToastPopup::DialogName)->GetComponent<ToastPopup>();
    // The quit follows the accept within a few frames; no real time has to pass, unlike the timed
    // quit of an invalidated login.
    box->OnClickAccept();
    Engine::StepFrames(5);
    EXPECT_TRUE(Device::QuitRequested());
}

TEST_F(LoginGuardTest, TheHotDealRotationSavesTheRecordThroughTheBusySave) {
    for (int position : {1, 2, 3}) {
        QV_DriftShopItem deal;
        deal.category = GameEnums::ProductCategory::Hotdeal;
        deal.position = position;
        // The id carries the position, so the test can tell which of the three deals was chosen.
        deal.productId = "deal_" + std::to_string(position);
        PF_GameData::bundleCataogItems.push_back(deal);
    }
    // A recognisable value that the save has to carry into the record; it is read back below.
    PF_PlayerData::RaceCount = 12;
    std::optional<std::string> shown;
    // The answer arrives after the save. A null deal is turned into an empty text, so the wait
    // still ends and the comparison shows the mismatch.
    PF_PlayerData::PlayerData.shopData.InitDisplayContent(GameEnums::ProductCategory::Hotdeal,
                                                          [&](const QV_DriftShopItem* d) { shown = d ? d->productId : ""; });
    ASSERT_TRUE(Pump([&] { return shown.has_value(); }));
    EXPECT_EQ(*shown, "deal_1");
    EXPECT_FALSE(PF_GamePlay::reservePacket.showBusy || PF_GamePlay::reservePacket.playData) << "reset after the save";
    GetUserDataRequest read;
    read.Keys = std::vector<std::string>{"PlayerData"};
    std::optional<GetUserDataResult> stored;
    PF_Client::Get().GetUserData(read, [&](const GetUserDataResult& r) { stored = r; }, nullptr);
    ASSERT_TRUE(Pump([&] { return stored.has_value(); }));
    auto record = FromJsonText<QV_PlayerData>(stored->Data.at("PlayerData").Value.value_or(""));
    ASSERT_TRUE(record);
    // Read from the service and not from memory, so both the race count and the index of the
    // chosen deal were part of the save.
    EXPECT_EQ(record->raceCount, 12);
    EXPECT_EQ(record->shopData.displayHotDealIndex, 1);

    // Refused by the guard: no callback, and the reservation stays for the next save.
    PF_PlayerData::loginTrackerState = State::Unknown;
    bool called = false;
    PF_CloudScript::UpdatePlayerData([&](bool) { called = true; });
    Engine::StepFrames(3);
    EXPECT_FALSE(called);
    EXPECT_EQ(PF_Client::Get().PendingCalls(), 0);
    // Both flags survive a refusal; the successful save above had cleared them.
    EXPECT_TRUE(PF_GamePlay::reservePacket.showBusy && PF_GamePlay::reservePacket.playData);
}

TEST_F(LoginGuardTest, TheLoginTimeFunctionsReportInTheirOrder) {
    // Shared by the handlers below and cleared before each later part, so every list holds the
    // lines of one call.
    std::vector<std::string> order;
    auto probe = PF_Bridge::OnPlayfabCallbackSuccess.Subscribe(
        [&](const std::string&, PlayFabAPIMethods method, MessageDisplayStyle) {
            // Written as a number: 69 belongs to "GoodMorning", 16 to DoCheckIn and 6 to
            // "NewlyCreated".
            order.push_back("success " + std::to_string(static_cast<int>(method)));
        });
    auto busy = OverlayChannel::OnGameplayEvent.Subscribe([&](Events type, const std::string&) {
        if (type == Events::EnterNetworkBusy) order.push_back("enter busy");
        if (type == Events::LeaveNetworkBusy) order.push_back("leave busy");
    });

    // "GoodMorning": a new number each login, then the event, LeaveNetworkBusy last.
    const std::int32_t first = PF_PlayerData::LoginTracker;
    std::optional<QV_Result_GoodMorning> record;
    PF_PlayerData::GoodMorning([&](bool ok, const auto& r) {
        order.push_back(ok ? "callback true" : "callback false");
        record = r;
    });
    // The wait ends on the callback, so the success event and the overlay's leave must follow in
    // the same step to be in the list.
    ASSERT_TRUE(Pump([&] { return record.has_value(); }));
    EXPECT_EQ(order, (std::vector<std::string>{"enter busy", "callback true", "success 69", "leave busy"}));
    EXPECT_NE(PF_PlayerData::LoginTracker, first);
    EXPECT_NE(PF_PlayerData::LoginTracker, 1);
    EXPECT_EQ(PF_PlayerData::LoginTracker, record->loginTracker);
    EXPECT_FALSE(record->mainTenanceAos);

    // "CheckIn": DoCheckIn before the balance; only a code the map holds is set; a second
    // call the same day answers false and changes nothing.
    order.clear();
    PF_PlayerData::VirtualCurrency = {{"GM", 3}};
    // Stays 0 if the event is missed, while an event that saw the single "GM" entry sets it to 1.
    int before = 0;
    auto checkIn = PF_Bridge::OnPlayfabCallbackSuccess.Subscribe(
        [&](const std::string&, PlayFabAPIMethods method, MessageDisplayStyle) {
            if (method == PlayFabAPIMethods::DoCheckIn) before = static_cast<int>(PF_PlayerData::VirtualCurrency.size());
        });
    PF_PlayerData::CheckIn();
    ASSERT_TRUE(Pump([&] { return !order.empty(); }));
    EXPECT_EQ(order, std::vector<std::string>{"success 16"}) << "no busy overlay";
    EXPECT_EQ(before, 1);
    EXPECT_EQ(PF_PlayerData::VirtualCurrency, (std::map<std::string, std::int32_t>{{"GM", 3}})) << "GC is not held";
    // "GC" is now held, but the day's check-in is used up, so its 5 must stay.
    PF_PlayerData::VirtualCurrency = {{"GC", 5}};
    order.clear();
    PF_PlayerData::CheckIn();
    ASSERT_TRUE(Pump([&] { return !order.empty(); }));
    EXPECT_EQ(PF_PlayerData::VirtualCurrency.at("GC"), 5) << "false changes nothing";
    // The next service day the held code takes the returned balance (two rewards by now).
    const std::int64_t now = service.Clock().NowMs();
    // Moves to one minute after the next midnight UTC. At 10:00, or 36,000,000 ms into the day,
    // that is 50,400,000 + 60,000 ms.
    service.Clock().Advance(std::chrono::milliseconds(86'400'000 - now % 86'400'000 + 60'000));
    order.clear();
    PF_PlayerData::CheckIn();
    ASSERT_TRUE(Pump([&] { return !order.empty(); }));
    // The returned balance replaces the 5 that was held; adding would give 205.
    EXPECT_EQ(PF_PlayerData::VirtualCurrency.at("GC"), 200);

    // "NewlyCreated": the action, then the event, then LeaveNetworkBusy.
    order.clear();
    PF_PlayerData::NewlyCreated([&] { order.push_back("action"); });
    ASSERT_TRUE(Pump([&] { return order.size() == 4; }));
    EXPECT_EQ(order, (std::vector<std::string>{"enter busy", "action", "success 6", "leave busy"}));

    // A failed "CheckIn" still raises DoCheckIn, after the reporter.
    service.Stop();
    order.clear();
    PF_PlayerData::CheckIn();
    // Searches the list and does not compare it whole, because the failure may add lines of its
    // own before this one.
    ASSERT_TRUE(Pump([&] { return std::find(order.begin(), order.end(), "success 16") != order.end(); }));
    EXPECT_EQ(order.back(), "success 16");
}

} // namespace
