/*
 * Drives the sign-in code against the local test service and checks what it reports, in which
 * order, and what it stores. Requests are answered asynchronously, so a test starts one, pumps
 * frames until an expected sign appears and then compares the collected log. Outcomes come by
 * three routes that the tests keep apart: the caller's callback, the success and error events of
 * the bridge, and the login-fail event. Account linking, display names, logout and the secrecy of
 * the guest id build on the same sign-in helper.
 */
#include <string>
#include <vector>

#include "SignInFixture.h"
#include "app/boot/LoadingBarController.h"
#include "app/controller/GameController.h"
#include "app/overlay/SceneFlow.h"
#include "app/signin/GameServicesController.h"
#include "app/signin/LoginController.h"
#include "app/signin/PF_Authentication.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/time/Calendar.h"
#include "platform/time/Clock.h"
#include "platform/standins/AttributionRecorder.h"
#include "platform/standins/GameCenterStandIn.h"
#include "platform/standins/GoogleSignInStandIn.h"

using namespace drift;
using Events = PF_GamePlay::GameplayEventTypes;

namespace {

// Takes the place of the real scene flow and keeps just the scene-change requests; the other steps
// do nothing, so a logout can be checked without loading a scene.
struct RecordedScenes : SceneFlow {
    std::vector<std::pair<std::string, float>> requests;
    void DoFadeIn(const std::string&) override {}
    void DoFadeOut() override {}
    void VSPreloading() override {}
    void RequestSceneChange(const std::string& scene, float delay) override { requests.emplace_back(scene, delay); }
    void ReloadLogin() override {}
};

// Everything a sign-in reports, in the order it happened.
// The Game Center timestamp of a signature made now (milliseconds since 1970).
static std::uint64_t NowMilliseconds() {
    // Clock ticks are counted from an earlier origin, so the ticks up to 1970 come off before the
    // division. One second after that moment gives 1000. The result is not negative for any time
    // since then, which the unsigned cast relies on.
    const std::int64_t sinceEpoch = drift::Clock::UtcNowTicks() - drift::UnixEpochTicks;
    return static_cast<std::uint64_t>(sinceEpoch / drift::TicksPerMillisecond);
}

// Merges several event sources into one log, so a test can compare the order across them and not
// just the content of each. Texts of the login-fail event are kept apart in failTexts, so their
// place among the log lines is not recorded.
class AuthenticationTest : public SignInTest {
protected:
    void SetUp() override {
        SignInTest::SetUp();
        // Fills errorEvents, which keeps the style and method of each bridge error; the error
        // subscription below adds the matching text line to the log.
        ListenToErrors();
        successes = PF_Bridge::OnPlayfabCallbackSuccess.Subscribe(
            [this](const std::string& details, PlayFabAPIMethods method, MessageDisplayStyle style) {
                // The method is written as its number followed by the details. With empty details
                // the line ends in a blank, as in "success 2 ".
                log.push_back("success " + std::to_string(static_cast<int>(method)) + " " + details);
                successEvents.push_back({details, method, style});
            });
        errorsInLog = PF_Bridge::OnPlayFabCallbackError.Subscribe(
            [this](const std::string& details, PlayFabAPIMethods method, MessageDisplayStyle) {
                log.push_back("error " + std::to_string(static_cast<int>(method)) + " " + details);
            });
        fails = PF_Authentication::OnLoginFail.Subscribe(
            [this](const std::string& text, MessageDisplayStyle) { failTexts.push_back(text); });
        steps = LoadingBarController::OnLoadingEvent().Subscribe([this](LoadingBarController::LoadingEventType type) {
            log.push_back("step " + std::to_string(static_cast<int>(type)));
        });
        overlayLog = OverlayChannel::OnGameplayEvent.Subscribe([this](Events type, const std::string&) {
            // Other overlay events are passed over, so the log shows just the moment the loading
            // overlay is cleared.
            if (type == Events::LeaveLoadingBusy) log.push_back("leave loading");
        });
        // Asks for the controller before any sign-in starts, so that it is there when the login
        // events are raised.
        GameController::Instance();
    }
    void TearDown() override {
        // The callbacks capture this and write into its members, while the events they hang on are
        // static. They are released before the base teardown so that nothing raised there reaches
        // the fixture.
        successes.Reset();
        errorsInLog.Reset();
        fails.Reset();
        steps.Reset();
        overlayLog.Reset();
        SignInTest::TearDown();
    }

    // Signs in by custom id and waits for the outcome (the callback or a bridge event).
    std::optional<bool> CustomSignIn(const std::string& id, bool create) {
        // Stays empty when the callback is not run, which tells a ban or maintenance apart from a
        // plain false.
        std::optional<bool> answer;
        // Remembered so that older log lines do not count as the outcome of this sign-in.
        size_t before = log.size();
        PF_Authentication::LoginWithCustomId(id, create, [&](bool ok) {
            answer = ok;
            log.push_back(std::string("callback ") + (ok ? "true" : "false"));
        });
        // Any of the three routes ends the wait. The texts are not compared with an earlier count,
        // so failTexts must be empty on entry, or the wait ends at once.
        EXPECT_TRUE(Pump([&] { return answer || log.size() > before || !failTexts.empty(); }));
        // One more frame lets events that follow the first sign arrive before the caller compares
        // the log.
        Engine::StepFrame();
        return answer;
    }

    std::vector<std::string> log;
    std::vector<BridgeEvent> successEvents;
    std::vector<std::string> failTexts;
    Subscription successes, errorsInLog, fails, steps, overlayLog;
};

TEST_F(AuthenticationTest, AnUnknownCustomIdCallsBackFalseThenRaisesNotFoundAndStoresNothing) {
    EXPECT_EQ(CustomSignIn("nobody-1", false), false);
    // The callback comes first and the event second, so a caller has its answer before listeners
    // react to the missing account.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "callback false", "error 2 Account not found, please select a login method to continue."}));
    ASSERT_EQ(errorEvents.size(), 1u);
    // The style is what marks this as an unknown account and not as an ordinary error.
    EXPECT_EQ(errorEvents[0].style, MessageDisplayStyle::notFound);
    EXPECT_FALSE(Preferences::HasKey("LoginType"));
    EXPECT_FALSE(Preferences::HasKey("LoginArg"));
}

TEST_F(AuthenticationTest, ACustomIdSignInStoresTheKindAndIdBeforeGenericLoginAndCallsBackAfter) {
    const std::string id = LoginController::Instance().GetCustomId();
    std::string storedAtGenericLogin;
    // Reads the preferences at the moment the event is raised. Checking them after the sign-in
    // would not show whether they were written before the listeners ran.
    auto probe = PF_Bridge::OnPlayfabCallbackSuccess.Subscribe(
        [&](const std::string&, PlayFabAPIMethods method, MessageDisplayStyle) {
            if (method == PlayFabAPIMethods::GenericLogin)
                storedAtGenericLogin = Preferences::GetString("LoginArg") + "/" +
                                       std::to_string(Preferences::GetInt("LoginType"));
        });
    EXPECT_EQ(CustomSignIn(id, true), true);
    // Three signs in a fixed order: the loading step, the GenericLogin event, which is method 2,
    // and last the caller's callback.
    EXPECT_EQ(log, (std::vector<std::string>{"step 3", "success 2 ", "callback true"}));
    // The 1 after the slash is the integer under which the custom kind is stored.
    EXPECT_EQ(storedAtGenericLogin, id + "/1");
    EXPECT_EQ(LoginController::Instance().StoredLogin(), LoginController::LoginType::Custom);
    EXPECT_EQ(AttributionRecorder::Shared().Tokens(), std::vector<std::string>{"e2zbtw"});
    EXPECT_FALSE(PF_PlayerData::PlayerId.empty());
    // True because this very sign-in created the account; the second one below finds it and turns
    // the flag back.
    EXPECT_TRUE(PF_PlayerData::IsNewlyCreated);
    EXPECT_TRUE(GameController::Instance()->IsCliendLogined());
    auto login = AnalyticsEvents("game_state_login");
    ASSERT_EQ(login.size(), 1u);
    EXPECT_EQ(login[0].parameter, "game_state");
    EXPECT_EQ(login[0].value, "game_state_login");
    bool authType = false;
    // Goes through the whole log, so the last matching entry decides. The flag starts as false, so
    // a property that was not sent fails too.
    for (const auto& entry : AnalyticsRecorder::Shared().Log().Entries())
        if (entry.value("type", "") == "user_property" && entry.value("name", "") == "event_auth_type")
            authType = entry.value("value", "") == "Custom";
    EXPECT_TRUE(authType);

    // The second sign-in of the account is not a new one.
    log.clear();
    EXPECT_EQ(CustomSignIn(id, false), true);
    EXPECT_FALSE(PF_PlayerData::IsNewlyCreated);
}

TEST_F(AuthenticationTest, MaintenanceAndBanArriveAsSuccessEventsAfterTheLoadingOverlayIsCleared) {
    // The account has to exist before it can be banned, and this sign-in also sets the PlayerId
    // used on the next line.
    ASSERT_EQ(CustomSignIn("banned-1", true), true);
    service.Admin().SetBanned(PF_PlayerData::PlayerId, true);
    log.clear();
    // A banned player gets no callback at all, neither true nor false, so a caller has to listen
    // to the bridge event.
    EXPECT_EQ(CustomSignIn("banned-1", false), std::nullopt);
    // The overlay is cleared first, so whatever the ban event brings up is not left beneath it.
    EXPECT_EQ(log, (std::vector<std::string>{"leave loading", "success 71 "}));

    service.Admin().SetMaintenance(true);
    // Each kind: custom id, Google, Game Center.
    log.clear();
    // Asking for a new account does not get past maintenance.
    EXPECT_EQ(CustomSignIn("someone", true), std::nullopt);
    EXPECT_EQ(log, (std::vector<std::string>{"leave loading", "success 70 Server Maintenance"}));

    log.clear();
    bool called = false;
    PF_Authentication::LoginWithGoogleAccount(GoogleSignInStandIn::MakeServerAuthCode("g-1"), true,
                                              [&](const std::optional<LoginResult>&) { called = true; });
    // These sign-ins bypass the helper, so the test waits for both lines itself; stopping at the
    // first could miss the event that follows.
    ASSERT_TRUE(Pump([&] { return log.size() >= 2; }));
    EXPECT_EQ(log, (std::vector<std::string>{"leave loading", "success 70 Server Maintenance"}));

    log.clear();
    const std::uint64_t ts = NowMilliseconds(); // the service takes fresh signatures only
    // The signature is made over the same player id, timestamp and "s" that are passed beside it;
    // a mismatch would test a refused signature and not maintenance.
    PF_Authentication::LoginWithGameCenter(true, "G:1", "https://local/gc.cer", ts, GameCenterStandIn::Sign("G:1", ts, "s"),
                                           "s", [&](const std::optional<LoginResult>&) { called = true; });
    ASSERT_TRUE(Pump([&] { return log.size() >= 2; }));
    EXPECT_EQ(log, (std::vector<std::string>{"leave loading", "success 70 Server Maintenance"}));
    // One flag serves the Google and the Game Center callback, so a call from either would show
    // here.
    EXPECT_FALSE(called);
    // Maintenance and bans do not pass through the login-fail event.
    EXPECT_TRUE(failTexts.empty());
}

TEST_F(AuthenticationTest, GoogleAndGameCenterSignInsAndTheirNotFound) {
    // Not found: Google raises the event, then calls back with nothing; Game Center raises only the event.
    std::vector<std::string> order;
    auto probe = PF_Bridge::OnPlayFabCallbackError.Subscribe(
        [&](const std::string&, PlayFabAPIMethods, MessageDisplayStyle style) {
            // Lets just the not-found style through, so another error could not pass for it in the
            // order.
            if (style == MessageDisplayStyle::notFound) order.push_back("not found");
        });
    PF_Authentication::LoginWithGoogleAccount(GoogleSignInStandIn::MakeServerAuthCode("g-unknown"), false,
                                              [&](const std::optional<LoginResult>& r) {
                                                  order.push_back(r ? "result" : "none");
                                              });
    ASSERT_TRUE(Pump([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<std::string>{"not found", "none"}));

    order.clear();
    const std::uint64_t ts = NowMilliseconds(); // the service takes fresh signatures only
    bool gcCalled = false;
    PF_Authentication::LoginWithGameCenter(false, "G:unknown", "https://local/gc.cer", ts,
                                           GameCenterStandIn::Sign("G:unknown", ts, "s"), "s",
                                           [&](const std::optional<LoginResult>&) { gcCalled = true; });
    ASSERT_TRUE(Pump([&] { return !order.empty(); }));
    // The event has arrived by now; two more frames give a stray callback the time to show up.
    Engine::StepFrames(2);
    EXPECT_EQ(order, std::vector<std::string>{"not found"});
    EXPECT_FALSE(gcCalled);

    // Success: the result, then GenericLogin.
    log.clear();
    std::optional<LoginResult> result;
    // The earlier timestamp is used again, now signed for another player id.
    PF_Authentication::LoginWithGameCenter(true, "G:7", "https://local/gc.cer", ts, GameCenterStandIn::Sign("G:7", ts, "s"),
                                           "s", [&](const std::optional<LoginResult>& r) { result = r; });
    ASSERT_TRUE(Pump([&] { return result.has_value(); }));
    // No extra frame is stepped here: once the pump has seen the result, GenericLogin has been
    // raised too.
    EXPECT_EQ(log, (std::vector<std::string>{"step 3", "success 2 "}));
    // A result without an id turns into "?", which makes the comparison fail instead of throwing.
    EXPECT_EQ(PF_PlayerData::PlayerId, result->PlayFabId.value_or("?"));
}

TEST_F(AuthenticationTest, OtherErrorsReachOnlyOnLoginFailWithTheirText) {
    struct Case {
        int code;
        std::vector<std::string> details;
        const char* text;
    };
    // Code 1000 is told apart by the fields in its details: Password wins over Username when both
    // are there. A field without a text of its own, such as TitleId, and an unlisted code such as
    // 1123 fall back to the HTTP code and the message, "Error 400: bad request".
    for (const Case& c : {Case{1000, {"Password", "Username"}, "Invalid Password"},
                          Case{1000, {"Username"}, "Invalid Username"},
                          Case{1000, {"TitleId"}, "Error 400: bad request"},
                          Case{1001, {}, "Account Not Found, you must have a linked PlayFab account. Start by registering a new account or using your device id"},
                          Case{1002, {}, "Account Banned"},
                          Case{1003, {}, "Invalid Username or Password"},
                          Case{1007, {}, "Invalid Username"},
                          Case{1123, {}, "Error 400: bad request"}}) {
        BackendError error;
        error.httpCode = 400;
        error.errorCode = c.code;
        error.errorMessage = "bad request";
        // The key picks the text; the value "wrong" does not appear in any of the expected texts.
        for (const auto& key : c.details) error.errorDetails[key] = {"wrong"};
        failTexts.clear();
        log.clear();
        // Called directly, so the text is there on return and no frames need to pass.
        PF_Authentication::OnLoginError(error);
        EXPECT_EQ(failTexts, std::vector<std::string>{c.text}) << c.code;
        // The overlay is cleared for errors as well, otherwise the player would be left behind it.
        EXPECT_EQ(log, std::vector<std::string>{"leave loading"}) << "no bridge event";
    }
    // Through a real sign-in: a transport failure (no service) is one of them.
    service.Stop();
    log.clear();
    failTexts.clear();
    bool called = false;
    PF_Authentication::LoginWithCustomId("x-1", true, [&](bool) { called = true; });
    ASSERT_TRUE(Pump([&] { return !failTexts.empty(); }));
    // Unlike an unknown account, which calls back with false, a transport failure leaves the
    // callback alone and shows up in the login-fail event.
    EXPECT_FALSE(called);
    // rfind at position 0 tests for a prefix; the rest of the text depends on how the connection
    // failed.
    EXPECT_EQ(failTexts[0].rfind("Error ", 0), 0u) << failTexts[0];
    EXPECT_TRUE(errorEvents.empty());
}

TEST_F(AuthenticationTest, DisplayNamesAreCheckedForLengthSplitAtTheHashAndRefusedWhenTaken) {
    // Display names belong to the signed-in player, so a sign-in has to come first.
    ASSERT_EQ(CustomSignIn("names-1", true), true);
    int callbacks = 0;
    // One name has 2 letters and the other 21. Both are refused without a call to the callback, so
    // a caller that waits for it would wait for good; five frames give a wrong answer time to
    // appear.
    for (const char* name : {"Ab", "ABCDEFGHIJKLMNOPQRSTU"}) {
        PF_Authentication::UpdateDisplayName(name, [&](const auto&) { ++callbacks; });
        Engine::StepFrames(5);
    }
    EXPECT_EQ(callbacks, 0);

    std::optional<UpdateUserTitleDisplayNameResult> named;
    PF_Authentication::UpdateDisplayName("Nick#KR", [&](const auto& r) { named = r; ++callbacks; });
    ASSERT_TRUE(Pump([&] { return callbacks == 1; }));
    ASSERT_TRUE(named);
    // The part before "#" becomes the display name and the part after it the flag, while the
    // account info keeps the whole "Nick#KR".
    EXPECT_EQ(PF_PlayerData::DisplayName, "Nick");
    EXPECT_EQ(PF_PlayerData::Nationflag, "KR");
    EXPECT_EQ(PF_PlayerData::AccountInfo.TitleInfo->DisplayName, "Nick#KR");

    // The offline form leaves the cached names alone; a name without "#" updates only the account info.
    PF_Authentication::UpdateDisplayNameForOffline("Other#US", [&](const auto&) { ++callbacks; });
    ASSERT_TRUE(Pump([&] { return callbacks == 2; }));
    EXPECT_EQ(PF_PlayerData::DisplayName, "Nick");
    PF_Authentication::UpdateDisplayName("Plain", [&](const auto&) { ++callbacks; });
    ASSERT_TRUE(Pump([&] { return callbacks == 3; }));
    // "Plain" has no "#", so the cached name stays "Nick" while the account info moves on. From
    // here on the first account holds "Plain", which the next part relies on.
    EXPECT_EQ(PF_PlayerData::DisplayName, "Nick");
    EXPECT_EQ(PF_PlayerData::AccountInfo.TitleInfo->DisplayName, "Plain");

    // A name another player holds: no result, then the common reporter.
    ASSERT_EQ(CustomSignIn("names-2", true), true);
    std::vector<std::string> order;
    auto probe = PF_Bridge::OnPlayFabCallbackError.Subscribe(
        [&](const std::string&, PlayFabAPIMethods method, MessageDisplayStyle) {
            // Narrowed to the Generic method, under which the common reporter raises its errors.
            if (method == PlayFabAPIMethods::Generic) order.push_back("reporter");
        });
    // The second player asks for the name the first one took above.
    PF_Authentication::UpdateDisplayName("Plain", [&](const auto& r) { order.push_back(r ? "result" : "none"); });
    ASSERT_TRUE(Pump([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<std::string>{"none", "reporter"}));
}

TEST_F(AuthenticationTest, GoogleLinksToOneAccountOnlyAndUnlinks) {
    ASSERT_EQ(CustomSignIn("link-1", true), true);
    GoogleSignInStandIn::Shared().SetAccount("g-link");
    std::string code;
    GameServicesController::Instance().AuthenticateGoogleUser(false, [&](const std::string& c) { code = c; });
    GoogleSignInStandIn::Shared().WaitForTasks();
    ASSERT_TRUE(Pump([&] { return !code.empty(); }));
    bool linked = false;
    // No error callback is given, so a refusal would show as the wait below running out.
    PF_Authentication::LinkGoogleAccount(code, [&](const auto&) { linked = true; }, nullptr);
    ASSERT_TRUE(Pump([&] { return linked; }));

    ASSERT_EQ(CustomSignIn("link-2", true), true);
    std::optional<BackendError> refused;
    // The code stands for the same Google account, now offered by a second player while the first
    // still holds the link. This time the success callback is left empty.
    PF_Authentication::LinkGoogleAccount(code, nullptr, [&](const BackendError& e) { refused = e; });
    ASSERT_TRUE(Pump([&] { return refused.has_value(); }));
    // The code for a Google account that another player has already linked; the link does not move
    // over.
    EXPECT_EQ(refused->errorCode, 1012);

    // Unlinking an account without Google: the bridge error names the failure.
    errorEvents.clear();
    PF_Authentication::UnlinkGoogleAccount(nullptr);
    // errorEvents was emptied just before, so the wait ends on this failure and not on an older
    // one. The link was refused above, so this player has no Google account to remove.
    ASSERT_TRUE(Pump([&] { return !errorEvents.empty(); }));
    EXPECT_EQ(errorEvents[0].details.rfind("Unable to UnlinkGoogleAccountResult: ", 0), 0u);
    // This error goes out under LinkDeviceID, so the method alone does not say which link failed;
    // the prefix of the details does.
    EXPECT_EQ(errorEvents[0].method, PlayFabAPIMethods::LinkDeviceID);
}

TEST_F(AuthenticationTest, LogoutDeletesTheDeviceKeysKeepsTheStoredLoginAndReturnsToTheTitle) {
    auto scenes = std::make_shared<RecordedScenes>();
    // Set before the logout, which asks the current scene flow for the title scene; the test keeps
    // its own pointer to read the requests.
    SceneFlow::SetCurrent(scenes);
    ASSERT_EQ(CustomSignIn(LoginController::Instance().GetCustomId(), true), true);
    // Planted so that their deletion can be seen; a key that was missing from the start would pass
    // the check below for nothing.
    for (const char* key : {"LinkedFacebook", "LastDeviceIdUsed", "TitleId"}) Preferences::SetString(key, "x");
    PF_Authentication::android_id = "a";
    PF_Authentication::Logout();
    // Logout announces itself through the login-fail event, so listeners there also get texts that
    // are not failures.
    EXPECT_EQ(failTexts, std::vector<std::string>{"Logout"});
    for (const char* key : {"LinkedFacebook", "LastDeviceIdUsed", "TitleId"}) EXPECT_FALSE(Preferences::HasKey(key)) << key;
    // The sign-in above wrote these two keys. They outlive the logout, so the kind and id of the
    // last login can still be read.
    EXPECT_TRUE(Preferences::HasKey("LoginType"));
    EXPECT_TRUE(Preferences::HasKey("LoginArg"));
    EXPECT_TRUE(PF_Authentication::android_id.empty());
    EXPECT_TRUE(PF_Authentication::isLoggedOut);
    // One request, not two: the logout asks for the title scene once.
    ASSERT_EQ(scenes->requests.size(), 1u);
    EXPECT_EQ(scenes->requests[0].first, "ScLogin");
    EXPECT_FLOAT_EQ(scenes->requests[0].second, 0.333f);
}

TEST_F(AuthenticationTest, TheGuestIdReachesNoLogAnalyticsAttributionOrErrorReport) {
    const std::string id = LoginController::Instance().GetCustomId();
    // Trace lines are collected while this is on; with the echo off they are kept for the checks
    // below and not printed.
    Trace::SetEnabled(true);
    Trace::SetEcho(false);
    std::vector<std::string> reports;
    auto probe = PF_Bridge::OnPlayFabCallbackError.Subscribe(
        [&](const std::string& details, PlayFabAPIMethods, MessageDisplayStyle) { reports.push_back(details); });
    // The id is sent through a failed sign-in, a successful one, a device id lookup, a logout and
    // a broken connection, so the reports of each of these paths are searched.
    EXPECT_EQ(CustomSignIn(id, false), false);  // failed: no account yet
    EXPECT_EQ(CustomSignIn(id, true), true);
    PF_Authentication::GetDeviceId(true);
    PF_Authentication::Logout();
    service.Stop();
    // A null callback is accepted here, since the failure is reported through the login-fail
    // event.
    PF_Authentication::LoginWithCustomId(id, false, nullptr);
    // The logout leaves the first text and the broken connection the second, so the wait ends once
    // the last request has failed.
    ASSERT_TRUE(Pump([&] { return failTexts.size() >= 2; }));

    auto contains = [&](const std::string& text) { return text.find(id) != std::string::npos; };
    for (const auto& line : Trace::Lines()) EXPECT_FALSE(contains(line)) << line;
    // Searches the whole serialized entry, so the id would be found in any field, nested ones
    // included.
    for (const auto& entry : AnalyticsRecorder::Shared().Log().Entries()) EXPECT_FALSE(contains(entry.dump()));
    for (const auto& entry : AttributionRecorder::Shared().Log().Entries()) EXPECT_FALSE(contains(entry.dump()));
    for (const auto& text : failTexts) EXPECT_FALSE(contains(text)) << text;
    for (const auto& text : reports) EXPECT_FALSE(contains(text)) << text;
    // Tracing is switched on for the whole process, so it is turned off again before other tests
    // run.
    Trace::SetEnabled(false);
}

} // namespace
