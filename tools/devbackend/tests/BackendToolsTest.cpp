/*
 * Runs the tools against a real local backend service and a loopback file server, with
 * preferences, folders and logs placed in a temporary directory. The base fixture starts the
 * service and points PF_Client at it; the derived fixtures add the file server or the sign-in
 * screen on top. Nothing advances by itself: a test starts an action, then Pump steps engine
 * frames until a flag or callback shows the end, and only then are results checked. State is reset
 * before and after each test because much of it is shared by the process.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "LoopbackFileServer.h"
#include "app/overlay/GameplayChannels.h"
#include "backend/bridge/PF_Client.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/core/Core.h"
#include "platform/crypto/RandomGuid.h"
#include "platform/device/Device.h"
#include "platform/fs/File.h"
#include "platform/fs/Folders.h"
#include "platform/prefs/Preferences.h"
#include "platform/prefs/ProtectedPreferences.h"
#include "platform/reset/ProcessReset.h"
#include "platform/time/Clock.h"
#include "platform/trace/Trace.h"
#include "server/LocalService.h"
#include "tools/devbackend/BackendTools.h"
#include "tools/devbackend/Integration.h"
#include "platform/input/Input.h"
#include "platform/standins/GoogleSignInStandIn.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Gui.h"

using namespace drift;
namespace fs = std::filesystem;

namespace {

// Base of the other fixtures. It records the overlay events raised during a test, so their order
// can be checked.
class BackendToolsTest : public ::testing::Test {
protected:
    fs::path dir;
    server::LocalService service;
    Subscription overlay;
    std::vector<PF_GamePlay::GameplayEventTypes> overlayEvents;

    void SetUp() override { Start(true); }
    // Can be called again within a test to change the mode, but the running service must be
    // stopped first.
    void Start(bool developerMode, bool developmentTitle = false) {
        // Comes first so that state left in the process, such as the sign-in service's account and
        // subscribers, is gone before anything new is set up.
        ProcessReset::Run();
        MainThreadQueue::Clear();
        std::random_device rd;
        // Two random numbers in the name keep runs that overlap from sharing a database.
        dir = fs::temp_directory_path() / ("drift-devtools-test-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(dir / "data");
        Folders::SetPersistentDataPath(dir / "data");
        Preferences::Reset();
        Trace::SetEcho(false);
        server::LocalServiceOptions options;
        options.databasePath = (dir / "backend.sqlite").string();
        options.threads = 2;
        options.developerMode = developerMode;
        options.logLevel = server::RequestLog::Level::Info;
        // The log goes to a file because the sign-in screen tests search it for the requests that
        // reached the service.
        options.accessLogPath = (dir / "access.log").string();
        options.logToStderr = false;
        service.Start(options);
        BackendSettings settings;
        settings.baseAddress = service.BaseAddress();
        settings.liveTitleId = service.LiveTitleId();
        settings.developmentTitleId = service.DevelopmentTitleId();
        settings.useDevelopmentTitle = developmentTitle;
        PF_Client::Use(std::make_unique<BackendClient>(settings));
        overlay = OverlayChannel::OnGameplayEvent.Subscribe(
            [this](OverlayChannel::GameplayEventTypes type, const std::string&) { overlayEvents.push_back(type); });
    }
    void TearDown() override {
        overlay.Reset();
        ProcessReset::Run();
        // Stopped before the directory is removed, since the service's database and log lie in it.
        service.Stop();
        Preferences::Reset();
        Folders::Reset();
        Trace::SetEcho(true);
        std::error_code ec;
        // The error_code overload reports a failed removal without throwing, so cleanup can't fail
        // the test.
        fs::remove_all(dir, ec);
    }
    // Steps frames until done returns true, or returns false after the given seconds. The
    // condition is tested before the first step, so one that already holds costs no frame. The
    // short sleep leaves time for the service's threads.
    static bool Pump(const std::function<bool()>& done, int seconds = 10) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            Engine::StepFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
};

using Auth = PlayFabAuthService::Authtypes;

// Covers the fallback from guest to silent. With no stored key the guest path saves kind 2 and
// signs in by device id, so one success event is expected although Guest was asked for.
TEST_F(BackendToolsTest, AGuestWithoutAStoredKeySignsInByDeviceIdAndStaysSilent) {
    Device::SetDeviceId("device-0001");
    auto& auth = PlayFabAuthService::Instance();
    int successes = 0, errors = 0;
    auto s = PlayFabAuthService::OnLoginSuccess.Subscribe([&](const LoginResult&) { ++successes; });
    auto e = PlayFabAuthService::OnPlayFabError.Subscribe([&](const BackendError&) { ++errors; });
    auth.Authenticate(Auth::Guest);
    // Waits for either outcome, so an error ends the wait at once instead of running to the
    // deadline.
    ASSERT_TRUE(Pump([&] { return successes + errors > 0; }));
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(Preferences::GetInt("PlayFabAuthType"), 2);
    EXPECT_FALSE(PlayFabAuthService::PlayFabId().empty());
    // Copied, because PlayFabId returns a reference that the next login overwrites.
    std::string first = PlayFabAuthService::PlayFabId();
    // The same device signs in to the same account; with a callback no event is raised.
    std::optional<std::optional<LoginResult>> answer;
    // The outer optional tells that the callback ran, the inner one whether the login succeeded.
    auth.AuthenticateSilent([&](const std::optional<LoginResult>& r) { answer = r; });
    ASSERT_TRUE(Pump([&] { return answer.has_value(); }));
    ASSERT_TRUE(answer->has_value());
    EXPECT_EQ((*answer)->PlayFabId.value_or(""), first);
    // Still 1 after two logins: the second had a callback, which took the place of the event.
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(errors, 0);
}

TEST_F(BackendToolsTest, OutsideDeveloperModeTheDeviceIdLoginIsRefusedAsNotEnabled) {
    // SetUp has already started the service in developer mode, so it is stopped and started again
    // without it.
    service.Stop();
    Start(false);
    std::vector<int> codes;
    auto e = PlayFabAuthService::OnPlayFabError.Subscribe([&](const BackendError& err) { codes.push_back(err.errorCode); });
    PlayFabAuthService::Instance().Authenticate(Auth::Silent);
    ASSERT_TRUE(Pump([&] { return !codes.empty(); }));
    // Comparing the whole vector also demands that exactly one error was raised.
    EXPECT_EQ(codes, std::vector<int>{1082});
}

TEST_F(BackendToolsTest, TheStoredKeyIsAnEncryptedGuidAndAPlainOneIsStillRead) {
    auto& auth = PlayFabAuthService::Instance();
    EXPECT_EQ(auth.StoredKey(), "");
    auth.SetStoredKey("");
    EXPECT_TRUE(RandomGuid::IsGuid(auth.StoredKey()));
    EXPECT_TRUE(ProtectedPreferences::IsProtected("PlayFabStoredKey"));
    // Reads the raw preference, past the protected layer, to show that the key's text doesn't
    // appear in it.
    EXPECT_EQ(Preferences::GetString("PlayFabStoredKey").find(auth.StoredKey()), std::string::npos);
    // Written straight to the plain preferences, as a value that never went through the protected
    // layer; StoredKey must still return it.
    Preferences::SetString("PlayFabStoredKey", "legacy-plain");
    EXPECT_EQ(auth.StoredKey(), "legacy-plain");
    // A guest with a key signs in by custom id.
    int successes = 0;
    auto s = PlayFabAuthService::OnLoginSuccess.Subscribe([&](const LoginResult&) { ++successes; });
    auth.Authenticate(Auth::Guest);
    ASSERT_TRUE(Pump([&] { return successes > 0; }));
    // Stays 1 because a key was found, so the guest path didn't switch to silent as it does
    // without one.
    EXPECT_EQ(Preferences::GetInt("PlayFabAuthType"), 1);
    auth.ClearRememberMe();
    EXPECT_FALSE(Preferences::HasKey("PlayFabStoredKey"));
    EXPECT_FALSE(Preferences::HasKey("PlayFabAuthType"));
}

// Runs the same call on both titles. The development title returns a car and its star goes from 1
// to 3; the live title gives a script error, so the answer is false and the star stays 1.
TEST_F(BackendToolsTest, CarUpgradeUpdatesTheCarAndAScriptErrorIsReportedThenAnsweredFalse) {
    for (bool development : {true, false}) {
        service.Stop();
        Start(true, development);
        LoginWithCustomIDRequest login;
        login.CustomId = std::string("tools-") + (development ? "dev" : "live");
        login.CreateAccount = true;
        bool signedIn = false;
        PF_Client::Get().LoginWithCustomID(login, [&](const LoginResult&) { signedIn = true; },
                                           [&](const BackendError& e) { ADD_FAILURE() << e.GenerateErrorReport(); });
        ASSERT_TRUE(Pump([&] { return signedIn; }));
        // Gives the garage a car with the id that CarUpgrade asks for, with values that differ
        // from the reply's so that an update shows.
        PF_PlayerData::Garage.carList = {QV_O_CarItem{"car_002", 1, 1, 1, 1, 1, 0}};
        std::vector<std::string> reported;
        auto errs = PF_Bridge::OnPlayFabCallbackError.Subscribe(
            [&](const std::string& d, PlayFabAPIMethods, MessageDisplayStyle) { reported.push_back(d); });
        auto* tool = GameObject::Create("Tool")->AddComponent<ClouldScriptController>();
        // Drops events recorded during the login, so that indexes 0 and 1 below belong to
        // CarUpgrade.
        overlayEvents.clear();
        std::optional<bool> answer;
        tool->CarUpgrade([&](bool ok) {
            // Checked inside the callback to prove the order: on the live title the error must
            // already be in the list, on the development title the list must be empty.
            EXPECT_EQ(reported.empty(), development); // a script error is reported before the answer
            answer = ok;
        });
        ASSERT_TRUE(Pump([&] { return answer.has_value(); }));
        EXPECT_EQ(*answer, development);
        EXPECT_EQ(PF_PlayerData::Garage.carList[0].star, development ? 3 : 1);
        // An assertion that stops the test, since the next lines index the vector.
        ASSERT_GE(overlayEvents.size(), 2u);
        EXPECT_EQ(overlayEvents[0], PF_GamePlay::GameplayEventTypes::EnterNetworkBusy);
        EXPECT_EQ(overlayEvents[1], PF_GamePlay::GameplayEventTypes::LeaveNetworkBusy);
    }
}

// Adds a file server whose answers can be switched to failures, for the download and URL checks.
class WebToolsTest : public BackendToolsTest {
protected:
    LoopbackFileServer files;
    void SetUp() override {
        BackendToolsTest::SetUp();
        // Puts the content root inside the test's own directory, which TearDown removes.
        Folders::SetContentRoot(dir / "content");
    }
    bool Fetch(WebReq* req) {
        // Cleared before the start so that a true left by the previous fetch can't end Pump before
        // the new routine has run.
        req->done = false;
        req->StartRoutine(req->GetText("cont"));
        // True means the attempt ended, whether or not a file was written; the tests look at the
        // file for that.
        return Pump([&] { return req->done; });
    }
};

// One good download writes "new", then a 404 and a broken transfer must both leave it untouched.
TEST_F(WebToolsTest, WebReqWritesOnlyAWholeGoodAnswer) {
    auto* req = GameObject::Create("Web")->AddComponent<WebReq>();
    req->baseAddress = files.Url("/files/");
    req->SetEnabled(false); // no start-time fetch
    fs::path target = Folders::StreamingAssetsPath() / "cont";
    files.Put("/files/cont", {'n', 'e', 'w'});
    ASSERT_TRUE(Fetch(req));
    EXPECT_EQ(File::ReadText(target).Value(), "new");
    files.SetMode(LoopbackFileServer::Mode::NotFound);
    ASSERT_TRUE(Fetch(req));
    EXPECT_EQ(File::ReadText(target).Value(), "new");
    // Replaces the served content with 5000 other bytes, so that writing any part of the broken
    // answer would change the file from "new".
    files.Put("/files/cont", std::vector<std::uint8_t>(5000, 'x'));
    files.SetMode(LoopbackFileServer::Mode::Drop);
    ASSERT_TRUE(Fetch(req));
    EXPECT_EQ(File::ReadText(target).Value(), "new");
    std::vector<std::string> left;
    for (auto& f : fs::directory_iterator(target.parent_path())) left.push_back(f.path().filename().string());
    // The folder must hold nothing but the target, so no temporary file was left behind.
    EXPECT_EQ(left, std::vector<std::string>{"cont"});
}

TEST_F(WebToolsTest, AMissingUrlIsAFourOhFourAnUnknownHostOrTenSecondsOfSilence) {
    files.Put("/here", {'x'});
    // One URL for each outcome that needs no long wait: found, answered with 404, and a host that
    // can't be resolved. The .invalid domain is reserved, so no real host can have that name.
    struct Case {
        std::string url;
        bool missing;
    } cases[] = {{files.Url("/here"), false}, {files.Url("/gone"), true}, {"http://no-such-host.invalid/x", true}};
    for (const Case& c : cases) {
        WebAsync web;
        RoutineHandle h = Routines::Start(web.CheckForMissingURL(c.url));
        ASSERT_TRUE(Pump([&] { return web.isURLcheckingCompleted; })) << c.url;
        EXPECT_EQ(web.isURLmissing, c.missing) << c.url << " " << web.requestState.errorMessage;
        // True for missing URLs as well, since this flag says that the request ended and not that
        // it succeeded.
        EXPECT_TRUE(web.isResponseCompleted);
    }
    // Twelve seconds of delay is longer than the checker's limit of 10, so the request times out
    // before the answer comes.
    files.SetMode(LoopbackFileServer::Mode::Late, 12);
    WebAsync web;
    Routines::Start(web.CheckForMissingURL(files.Url("/here")));
    // Waits up to 15 seconds because Pump's default of 10 equals the checker's own limit and could
    // give up first.
    ASSERT_TRUE(Pump([&] { return web.isURLcheckingCompleted; }, 15));
    EXPECT_TRUE(web.isURLmissing);
}

} // namespace

namespace {
// Shows the sign-in screen at a fixed size and clicks it through queued pointer input.
class IntegrationTest : public BackendToolsTest {
protected:
    void SetUp() override {
        BackendToolsTest::SetUp();
        // Must match the size used in Press, or the click would miss the button.
        Canvas::SetScreenSizeOverride({1920, 1080});
        GoogleSignInStandIn::Shared().Reset();
        screen = GameObject::Create("Integration")->AddComponent<Integration>();
        // Runs one frame so that there is a recorded GUI pass before the test begins.
        Engine::StepFrame();
    }
    void TearDown() override {
        // Sign-in tasks must finish before the base teardown resets the process state and stops
        // the service.
        GoogleSignInStandIn::Shared().WaitForTasks();
        GoogleSignInStandIn::Shared().Reset();
        BackendToolsTest::TearDown();
    }
    // Collects the texts of one kind of command in the order they were recorded.
    static std::vector<std::string> Texts(GuiCommandKind kind) {
        std::vector<std::string> out;
        for (const GuiCommand& c : Gui::Recorded())
            if (c.kind == kind) out.push_back(c.text);
        return out;
    }
    // A press and release in the middle of the button.
    void Press() {
        Rect r = Integration::ButtonRect({1920, 1080});
        // The GUI counts y from the top and the pointer from the bottom, hence the flip. The
        // button is at 480, 108 and measures 960 by 270, so its centre is 960, 243 and the pointer
        // goes to 960, 837.
        Vector2 at{r.x + r.width / 2, 1080 - (r.y + r.height / 2)};
        Input::QueuePointerDown(1, at);
        // A frame between press and release lets the GUI see them as two separate steps.
        Engine::StepFrame();
        Input::QueuePointerUp(1, at);
        Engine::StepFrame();
    }
    // An unreadable log gives an empty text, which a search treats as "not found".
    std::string AccessLog() const { return File::ReadText(dir / "access.log").ValueOr(""); }
    Integration* screen = nullptr;
};
} // namespace

TEST_F(IntegrationTest, AuthenticatesThenSendsTheGoogleLoginAndOffersTheSignOut) {
    EXPECT_EQ(Texts(GuiCommandKind::Label), (std::vector<std::string>{"Ready.", "Ready."}));
    EXPECT_EQ(Texts(GuiCommandKind::Button), std::vector<std::string>{"Authenticate"});
    Press();
    ASSERT_TRUE(Pump([&] { return !screen->mWaitingForAuth; }));
    // The two parts of the line are joined without a space, and the expected text follows that
    // exactly.
    EXPECT_EQ(screen->mStatusText2, "Welcome local-google-userauthCode =  placeholder-server-auth-code");
    // The screen ignores the login's answer, so the service's access log is used to show that the
    // request arrived.
    ASSERT_TRUE(Pump([&] { return AccessLog().find("/Client/LoginWithGoogleAccount") != std::string::npos; }));
    // The status turns to "Ready" in a GUI pass that finds the user signed in, so one more frame
    // is needed.
    Engine::StepFrame();
    EXPECT_EQ(screen->mStatusText, "Ready");
    EXPECT_EQ(Texts(GuiCommandKind::Button), std::vector<std::string>{"Sign Out"});
    auto labels = Texts(GuiCommandKind::Label);
    EXPECT_NE(std::find(labels.begin(), labels.end(), "No image available"), labels.end());
    // Signing out only says so.
    Press();
    // The click is handled after that same pass has set "Ready", so the signing-out text is what
    // remains.
    EXPECT_EQ(screen->mStatusText, "Signing out.");
    EXPECT_TRUE(GoogleSignInStandIn::Shared().IsSignedIn());
}

// A cancelled sign-in must bring the button back, leave the welcome line alone and send no login
// to the backend.
TEST_F(IntegrationTest, ACancelledSignInFailsAndSendsNothing) {
    // While a sign-in runs only the two lines are drawn.
    screen->mWaitingForAuth = true;
    Engine::StepFrame();
    EXPECT_EQ(Texts(GuiCommandKind::Label).size(), 2u);
    EXPECT_TRUE(Texts(GuiCommandKind::Button).empty());
    // Back to idle, since the button isn't drawn while waiting and Press would have nothing to
    // hit.
    screen->mWaitingForAuth = false;
    GoogleSignInStandIn::Shared().SetOutcome(GoogleSignInStandIn::Outcome::Cancel);
    Press();
    EXPECT_EQ(screen->mStatusText, "Authenticating...");
    ASSERT_TRUE(Pump([&] { return !screen->mWaitingForAuth; }));
    EXPECT_EQ(screen->mStatusText, "Authentication failed.");
    EXPECT_EQ(screen->mStatusText2, "Ready.");
    // A few more frames give a login sent by mistake a chance to show up in the log, and let the
    // button be drawn again.
    Engine::StepFrames(3);
    EXPECT_EQ(AccessLog().find("/Client/LoginWithGoogleAccount"), std::string::npos);
    EXPECT_EQ(Texts(GuiCommandKind::Button), std::vector<std::string>{"Authenticate"});
}
