/*
 * Checks how the game's backend bridge reports failures and passes on events, with calls answered
 * by the real service the fixture starts. A refused call goes through the fixture's common error
 * callback into the bridge, and the tests then compare three recorded outputs: the analytics
 * events, the overlay events and the bridge's error events. Error events are recorded only after
 * ListenToErrors, so a test chooses whether somebody listens. The script tests run a server
 * function first and hand its result to the bridge's check themselves. The remaining tests follow
 * player events into the service's database, pin event names and numbers, and raise the bridge's
 * events directly.
 */
#include "BridgeFixture.h"

#include "backend/analytics/MarlAnalytics.h"
#include "server/SqliteConnection.h"
#include "platform/time/Calendar.h"

namespace {

using namespace drift;
using Types = OverlayChannel::GameplayEventTypes;
using Client = BackendClient;

// Compared as a whole vector, so the order counts too: network busy is left first, then loading
// busy, each once and with an empty argument.
const std::vector<std::pair<Types, std::string>> kBothBusyCleared{{Types::LeaveNetworkBusy, ""},
                                                                  {Types::LeaveLoadingBusy, ""}};

// 09:05:03.1234 on the device's clock (UTC 00:05:03.1234, nine hours ahead).
void FixLocalClock() {
    // A tick is 100 ns, so 1234 * 1000 = 1,234,000 ticks adds 0.1234 s, the four decimals the
    // report line prints.
    auto utc = Calendar::ToTicks(2024, 1, 1, 0, 5, 3);
    // A failed ASSERT returns from this helper only; the calling test carries on.
    ASSERT_TRUE(utc);
    FakeClockSource& clock = Clock::SetFake(*utc + 1234 * 1000);
    // The LL keeps the product in 64 bits: nine hours are 324,000,000,000 ticks, too many for a
    // 32-bit int.
    clock.SetLocalOffsetTicks(9LL * 3600 * 10'000'000);
}

TEST_F(BridgeTest, ARefusedReadIsReportedWithTheLocalTimeAndClearsBothBusyOverlays) {
    // Has to come after SetUp, which resets the clock, and before the call whose failure is
    // stamped with the time.
    FixLocalClock();
    SignIn("reporter-a");
    ListenToErrors();
    GetUserDataRequest read;
    read.PlayFabId = "0000000000000000";   // no such player
    auto error = CallReporting(&Client::GetUserData, read);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->errorCode, 1001);

    auto packets = AnalyticsEvents("error_playfab_packet");
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].parameter, "error_log");
    // With no field detail to add, the line still ends in the space that follows the report.
    EXPECT_EQ(packets[0].value, "[ERR] /Client/GetUserData 09:05:03.1234\n " + error->GenerateErrorReport() + " ");
    EXPECT_EQ(overlayEvents, kBothBusyCleared);
    // The error event carries the bare message, not the line.
    ASSERT_EQ(errorEvents.size(), 1u);
    EXPECT_EQ(errorEvents[0].details, error->errorMessage);
    // The common reporter is shared by different calls, so the event says Generic; the endpoint
    // appears only in the analytics line.
    EXPECT_EQ(errorEvents[0].method, PlayFabAPIMethods::Generic);
    EXPECT_EQ(errorEvents[0].style, MessageDisplayStyle::error);
}

// Runs four differently refused calls twice, first with nobody listening and then with a listener.
// The analytics packet and the overlay events must be the same in both rounds; only the error
// event depends on the listener.
TEST_F(BridgeTest, EveryRefusedCallTakesTheSameRoadWithOrWithoutAnErrorListener) {
    SignIn("reporter-b");
    UpdateUserDataRequest badPermission;
    badPermission.Data = WireMap<std::string>{{"PlayerData", "{}"}};
    badPermission.Permission = "Everybody";
    AddUserVirtualCurrencyRequest unknownCurrency;
    unknownCurrency.VirtualCurrency = "ZZ";
    unknownCurrency.Amount = 5;
    WriteClientPlayerEventRequest badEvent;
    badEvent.EventName = "no spaces allowed!";
    GetUserDataRequest unknownPlayer;
    unknownPlayer.PlayFabId = "0000000000000000";

    struct Case {
        const char* name;
        std::function<std::optional<BackendError>()> call;
    };
    std::vector<Case> cases{
        {"user data with a bad permission", [&] { return CallReporting(&Client::UpdateUserData, badPermission); }},
        {"an unknown currency", [&] { return CallReporting(&Client::AddUserVirtualCurrency, unknownCurrency); }},
        {"a bad event name", [&] { return CallReporting(&Client::WritePlayerEvent, badEvent); }},
        {"an unknown player", [&] { return CallReporting(&Client::GetUserData, unknownPlayer); }},
    };
    // The silent round must come first, because a subscription made by ListenToErrors lasts for
    // the rest of the test.
    for (bool listening : {false, true}) {
        if (listening) ListenToErrors();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (listening ? ", listened to" : ", nobody listening"));
            // Clears what sign-in and earlier cases left behind; without this the second case
            // would find two packets where exactly one is expected.
            AnalyticsRecorder::Shared().Reset();
            overlayEvents.clear();
            errorEvents.clear();
            auto error = c.call();
            ASSERT_TRUE(error);
            auto packets = AnalyticsEvents("error_playfab_packet");
            ASSERT_EQ(packets.size(), 1u);
            // rfind with position 0 can match only at the start, so this is a prefix test. The
            // clock is not fixed here, so the time after the endpoint is left out of the
            // comparison.
            EXPECT_EQ(packets[0].value.get<std::string>().rfind("[ERR] " + error->apiEndpoint + " ", 0), 0u);
            EXPECT_EQ(overlayEvents, kBothBusyCleared);
            ASSERT_EQ(errorEvents.size(), listening ? 1u : 0u);
            if (listening) {
                EXPECT_EQ(errorEvents[0].details, error->errorMessage);
            }
        }
    }
}

TEST_F(BridgeTest, TheReportLineAddsTheFirstFieldDetailOnly) {
    FixLocalClock();
    SignIn("reporter-c");
    UpdateUserDataRequest badPermission;
    badPermission.Data = WireMap<std::string>{{"PlayerData", "{}"}};
    badPermission.Permission = "Everybody";
    auto error = CallReporting(&Client::UpdateUserData, badPermission);
    ASSERT_TRUE(error);
    ASSERT_FALSE(error->errorDetails.empty());
    // at(0) throws when no packet was recorded, which fails the test instead of reading past the
    // end.
    std::string line = AnalyticsEvents("error_playfab_packet").at(0).value.get<std::string>();
    EXPECT_EQ(line, "[ERR] /Client/UpdateUserData 09:05:03.1234\n " + error->GenerateErrorReport() +
                        " \nPermission: The Permission field must be Public or Private.");

    // Several entries, several messages: the first entry, its messages joined.
    BackendError two = *error;
    // Only the entry under Keys may appear, its two messages joined by "; ", while PlayFabId is
    // left out. The copied error keeps its endpoint, so the start of the line stays as above.
    two.errorDetails = WireMap<std::vector<std::string>>{{"Keys", {"must be a list", "at most 10"}},
                                                         {"PlayFabId", {"unknown"}}};
    EXPECT_EQ(PF_Bridge::ErrorReportLine(two), "[ERR] /Client/UpdateUserData 09:05:03.1234\n " +
                                                   two.GenerateErrorReport() + " \nKeys: must be a list; at most 10");
}

// The answers of three server functions as the service gives them.
class ScriptCheckTest : public BridgeTest {
protected:
    // Runs one server function and waits for its result. An error inside the script still arrives
    // through the success callback, within the result; the failure callback marks the test as
    // failed and leaves the result empty, so the wait then runs to its deadline and a default
    // result is returned.
    ExecuteCloudScriptResult Run(const std::string& function) {
        ExecuteCloudScriptRequest call;
        call.FunctionName = function;
        call.FunctionParameter = Json{{"carId", "car_001"}};
        std::optional<ExecuteCloudScriptResult> result;
        PF_Client::Get().ExecuteCloudScript(
            call, [&](const ExecuteCloudScriptResult& r) { result = r; },
            [&](const BackendError& e) { ADD_FAILURE() << e.GenerateErrorReport(); });
        EXPECT_TRUE(Pump([&] { return result.has_value(); }));
        return result.value_or(ExecuteCloudScriptResult{});
    }
};

// The verdict depends on the result alone, so TestRefuse is refused with or without a listener,
// but its two texts are sent only with one.
TEST_F(ScriptCheckTest, AScriptErrorIsRefusedAndReportedOnlyWhileSomebodyListens) {
    SignIn("script-check");
    struct Case {
        const char* function;
        bool listening;
        bool verified;
        const char* eventText;      // empty: no error event
        const char* analyticsText;  // empty: no analytics event
    };
    // The analytics text can be longer than the event text: for TestRefuse it adds a second line,
    // "Error: refusing as asked", while for the unknown function both are the same.
    const Case cases[] = {
        {"TestEcho", true, true, "", ""},   // log lines, no error
        {"TestEcho", false, true, "", ""},
        {"TestRefuse", true, false, "TestRefuse: ERROR: [JavascriptException] -- TestRefuse always refuses",
         "TestRefuse: ERROR: [JavascriptException] -- TestRefuse always refuses\nError: refusing as asked"},
        {"TestRefuse", false, false, "", ""},
        {"NoSuchFunction", true, false,
         "NoSuchFunction: ERROR: [CloudScriptNotFound] -- No function named NoSuchFunction was found to execute",
         "NoSuchFunction: ERROR: [CloudScriptNotFound] -- No function named NoSuchFunction was found to execute"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.function) + (c.listening ? ", listened to" : ", nobody listening"));
        ExecuteCloudScriptResult result = Run(c.function);
        const std::string function = c.function;
        if (function == "TestEcho") {
            EXPECT_FALSE(result.Logs.empty());
        } else if (function == "TestRefuse") {
            EXPECT_EQ(result.Logs.size(), 1u);   // one log line before the refusal
        }
        // The clearing comes after Run, so what is recorded from here on stems from the check
        // alone.
        AnalyticsRecorder::Shared().Reset();
        overlayEvents.clear();
        errorEvents.clear();
        // Rows switch between listening and not, so the previous row's subscription has to be
        // dropped first.
        errors.Reset();
        if (c.listening) ListenToErrors();

        EXPECT_EQ(PF_Bridge::VerifyErrorFreeCloudScriptResult(result), c.verified);

        // The first character of an empty text is the terminating zero, so this is false for "".
        if (*c.eventText) {
            ASSERT_EQ(errorEvents.size(), 1u);
            EXPECT_EQ(errorEvents[0].details, c.eventText);
            EXPECT_EQ(errorEvents[0].method, PlayFabAPIMethods::ExecuteCloudScript);
            EXPECT_EQ(errorEvents[0].style, MessageDisplayStyle::error);
        } else {
            EXPECT_TRUE(errorEvents.empty());
        }
        auto reports = AnalyticsEvents("error_cloud_script");
        if (*c.analyticsText) {
            ASSERT_EQ(reports.size(), 1u);
            EXPECT_EQ(reports[0].parameter, "error_log");
            EXPECT_EQ(reports[0].value, c.analyticsText);
        } else {
            // Looks at events of all names, not just error_cloud_script, so a report under another
            // name would fail too.
            EXPECT_TRUE(AnalyticsRecorder::Shared().Events().empty());
        }
        EXPECT_TRUE(overlayEvents.empty());   // the check never touches the busy overlays
    }
}

TEST_F(BridgeTest, APlayerEventIsStoredUnderTheMemberNameWithItsBodyUnchanged) {
    SignIn("events");
    WireMap<Json> body{{"prevGarage", Json{{"cars", Json::array({"car_001"})}}},
                       {"spendGold", 1500},
                       {"upgradeCount", Json{{"car_001", Json{{"speed", 2}, {"accel", 0}}}}}};
    int called = 0;
    PF_Bridge::SendCustomEvent(PF_Bridge::CustomEventTypes::Change_Garage, body, [&] { ++called; });
    EXPECT_EQ(called, 0);   // never inside the call
    ASSERT_TRUE(Pump([&] { return called > 0; }));
    PF_Bridge::SendCustomEvent(PF_Bridge::CustomEventTypes::FirstEnter_Player, WireMap<Json>{{"PlayerData", Json::object()}});
    // The second event was sent without a callback, so the wait is for the client to have no calls
    // pending.
    ASSERT_TRUE(Pump([&] { return PF_Client::Get().PendingCalls() == 0; }));
    // Two more frames give a repeated callback the chance to show before the count is checked.
    Engine::StepFrames(2);
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(AnalyticsRecorder::Shared().Events().empty());

    server::SqliteConnection db((dir / "backend.sqlite").string());
    // The second event was sent after the first was answered, so rowid order is sending order.
    auto q = db.Query("SELECT player_id, name, body FROM player_events ORDER BY rowid");
    ASSERT_TRUE(q.Next());
    EXPECT_EQ(q.Text(0), PF_Client::Get().Session().playFabId);
    EXPECT_EQ(q.Text(1), "Change_Garage");
    // Compared as parsed JSON, so spacing in the stored text does not matter.
    EXPECT_EQ(Json::parse(q.Text(2)), ToJson(body));
    ASSERT_TRUE(q.Next());
    EXPECT_EQ(q.Text(1), "FirstEnter_Player");
    EXPECT_FALSE(q.Next());
}

TEST_F(BridgeTest, APlayerEventThatFailsGoesToTheReporterAndNeverCallsBack) {
    // Not signed in: the service refuses the write.
    int called = 0;
    PF_Bridge::SendCustomEvent(PF_Bridge::CustomEventTypes::Change_Mail, WireMap<Json>{}, [&] { ++called; });
    // The success callback must not come, so the analytics packet is the sign that the answer has
    // arrived.
    ASSERT_TRUE(Pump([&] { return !AnalyticsEvents("error_playfab_packet").empty(); }));
    Engine::StepFrames(2);
    EXPECT_EQ(called, 0);
    EXPECT_EQ(AnalyticsEvents("error_playfab_packet").size(), 1u);
    EXPECT_EQ(overlayEvents, kBothBusyCleared);
}

TEST_F(BridgeTest, EventNamesAreTheMemberNamesWithTheGapsKept) {
    using E = PF_Bridge::CustomEventTypes;
    struct Case {
        E type;
        int value;
        const char* name;
    } cases[] = {{E::None, 0, "None"},
                 {E::Client_LootBoxFail, 2, "Client_LootBoxFail"},
                 {E::Client_UpdatePlayerRecord, 5, "Client_UpdatePlayerRecord"},
                 {E::Send_AdminCommand, 7, "Send_AdminCommand"},
                 {E::Result_LootBox, 10, "Result_LootBox"},
                 {E::Change_Garage, 13, "Change_Garage"},
                 {E::FirstEnter_Garage, 23, "FirstEnter_Garage"}};
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<int>(c.type), c.value);
        EXPECT_EQ(PF_Bridge::CustomEventName(c.type), c.name);
    }
    // 3 is one of the gaps in the numbering; a value without a member gives an empty name.
    EXPECT_EQ(PF_Bridge::CustomEventName(static_cast<E>(3)), "");
}

TEST_F(BridgeTest, SuccessAndErrorEventsReachTheirSubscribersInOrderUntilTheyUnsubscribe) {
    std::vector<std::string> calls;
    {
        // The returned subscription ends when it goes out of scope, so both listeners are gone
        // after the closing brace. The first writes down the method's number and the second the
        // style's, giving 15 and 0 below.
        auto first = PF_Bridge::OnPlayfabCallbackSuccess.Subscribe(
            [&](const std::string& d, PlayFabAPIMethods m, MessageDisplayStyle) {
                calls.push_back("1:" + d + ":" + std::to_string(static_cast<int>(m)));
            });
        auto second = PF_Bridge::OnPlayfabCallbackSuccess.Subscribe(
            [&](const std::string& d, PlayFabAPIMethods, MessageDisplayStyle s) {
                calls.push_back("2:" + d + ":" + std::to_string(static_cast<int>(s)));
            });
        PF_Bridge::RaiseCallbackSuccess("Title Data Loaded", PlayFabAPIMethods::GetTitleData_General,
                                        MessageDisplayStyle::none);
        PF_Bridge::RaiseCallbackError("x", PlayFabAPIMethods::Generic, MessageDisplayStyle::error);   // nobody: nothing
    }
    // Raised after both subscriptions have ended, so it must add nothing to the two entries.
    PF_Bridge::RaiseCallbackSuccess("Store Retrieved", PlayFabAPIMethods::GetStoreItems, MessageDisplayStyle::none);
    EXPECT_EQ(calls, (std::vector<std::string>{"1:Title Data Loaded:15", "2:Title Data Loaded:0"}));
}

} // namespace
