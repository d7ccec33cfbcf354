// The title scene end to end, headless, against the real service on loopback: the terms, the
// login panel, guest mode, the sign-in by the stored kind and the post-login chain up to the
// (placeholder) main lobby; its gates and its way out when the chain stalls.
#include <algorithm>
#include <chrono>
#include <thread>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "GameWorldFixture.h"
#include "app/account/DriverLicensePopup.h"
#include "app/boot/LoadingBarController.h"
#include "app/controller/GameController.h"
#include "app/data/DataTable.h"
#include "app/dialog/KelDialogManager.h"
#include "app/player/OfflineController.h"
#include "app/popup/OperationNoticePopup.h"
#include "app/popup/SystemToastPopup.h"
#include "app/popup/TermsOfUsePopup.h"
#include "app/popup/ToastPopup.h"
#include "app/scene/SceneController.h"
#include "app/signin/AuthenticationController.h"
#include "platform/log/FileLog.h"
#include "app/signin/LoginController.h"
#include "app/signin/PanelLogin.h"
#include "platform/standins/GoogleSignInStandIn.h"
#include "app/util/KelConstants.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/device/Device.h"
#include "platform/l10n/Localization.h"
#include "platform/prefs/Preferences.h"
#include "platform/standins/AnalyticsRecorder.h"
#include "platform/ui/UIDriver.h"
#include "platform/trace/Trace.h"
#include "platform/tween/Tween.h"
#include "platform/backend/BackendErrorCode.h"

using namespace drift;
using LoginType = LoginController::LoginType;

namespace {

class TitleSceneTest : public GameWorldTest {
protected:

    // Frames of 1/60 s with the real clock moving along, until `done` (answers of the service
    // are waited for between frames).
    bool Frames(const std::function<bool()>& done, int maxFrames) {
        for (int k = 0; k < maxFrames; ++k) {
            if (done()) return true;
            clock.Advance(1.0 / 60.0);
            Engine::StepFrame();
            std::this_thread::yield();
        }
        return done();
    }
    // Until (the fixture's) waits a millisecond of wall time each frame, so the service's answers
    // keep pace with the game's clock: its 30 s waits (the busy and chain watchdogs) are 1800
    // frames, far longer than any answer takes.
    static bool PanelShown() {
        GameObject* guest = UIDriver::Find("ButtonGuest");
        return guest && guest->activeInHierarchy() && UIDriver::IsReachable(guest);
    }
    static AuthenticationController* Title() { return Engine::FindObjectOfType<AuthenticationController>(); }
    std::vector<std::string> Paths() const {
        std::vector<std::string> out;
        for (const auto& call : const_cast<TitleSceneTest*>(this)->Fake().Calls()) out.push_back(call.path);
        return out;
    }
    // The server functions called, in order.
    std::vector<std::string> Functions() {
        std::vector<std::string> out;
        for (const auto& call : Fake().Calls())
            if (call.path == "/Client/ExecuteCloudScript") out.push_back(call.body.value("FunctionName", ""));
        return out;
    }
    // A device that agreed to the terms and signed in with this custom id before (written to
    // the preferences as the settings keep them: the application object does not exist yet).
    void StoreLogin(const std::string& customId) {
        Preferences::SetString("TermOfUse", "OK");
        Preferences::SetInt("LoginType", static_cast<int>(LoginType::Custom));
        Preferences::SetString("LoginArg", customId);
        Fake().Clear();
    }
    // An account the service knows, with a name, signed in before from this device.
    std::string ExistingAccount(const std::string& customId, const std::string& displayName) {
        BackendClient& client = SignedIn(customId);
        bool done = false;
        UpdateUserTitleDisplayNameRequest name;
        name.DisplayName = displayName;
        client.UpdateUserTitleDisplayName(
            name, [&](const UpdateUserTitleDisplayNameResult&) { done = true; },
            [&](const BackendError& e) {
                ADD_FAILURE() << e.GenerateErrorReport();
                done = true;
            });
        EXPECT_TRUE(StepUntil([&] { return done; }));
        StoreLogin(customId);
        return client.Session().playFabId;
    }
};

} // namespace

TEST_F(TitleSceneTest, AFreshInstallTicksTheTermsPlaysAsGuestAndASecondStartSkipsTheTerms) {
    SceneManager::LoadScene("ScLogin");
    ASSERT_TRUE(Until([] { return Open(TermsOfUsePopup::DialogName); }));
    // English: three boxes; the dialog closes the moment the last one is ticked.
    auto* terms = KelDialogManager::Instance()->GetDialog(TermsOfUsePopup::DialogName)->GetComponent<TermsOfUsePopup>();
    ASSERT_TRUE(Until([terms] {
        return terms->agreeList.size() == 3 && !Tween::IsTweening(&terms->_rtContents->transform());
    }));
    for (Toggle* box : {terms->_toggleService.Get(), terms->_togglePrivacy.Get(), terms->_toggleGDPR.Get()}) {
        ASSERT_TRUE(UIDriver::Click(box->gameObject())) << box->gameObject()->name();
        Frames([] { return false; }, 2);
    }
    ASSERT_TRUE(Until(PanelShown));
    EXPECT_TRUE(GameController::Instance()->systemOption().GetTermOfUse());
    ASSERT_TRUE(UIDriver::Click("ButtonGuest"));
    ASSERT_TRUE(Until([] { return InScene("ScMainLobby"); }));

    // The guest's custom id was not known: guest mode with the starter car and the guest profile.
    const auto paths = Paths();
    EXPECT_NE(std::find(paths.begin(), paths.end(), "/Client/LoginWithCustomID"), paths.end());
    EXPECT_TRUE(PF_PlayerData::isOffLineMode);
    ASSERT_EQ(PF_PlayerData::carList.size(), 1u);
    EXPECT_EQ(PF_PlayerData::carList[0].carId, "car_001");
    EXPECT_EQ(PF_PlayerData::PlayerCarId, "car_001");
    EXPECT_EQ(PF_PlayerData::DisplayName, Localization::Translate("Option/str_Guest"));
    EXPECT_EQ(PF_PlayerData::Nationflag, "DF");
    EXPECT_EQ(PF_PlayerData::PlayerData.tutorial, 1);
    EXPECT_EQ(PF_PlayerData::offLineId, LoginController::Instance().GetDeviceId());

    // A second start of the title goes straight to the panel. (Step 1's lobby entry asks for the
    // race lobby a moment later; begun in that moment, the change leaves it unopened.)
    SceneController* scenes = GameController::Instance()->sceneController();
    ASSERT_TRUE(Until([scenes] { return !scenes->changeInProgress(); }));
    scenes->RequestLoginReload();
    ASSERT_TRUE(Until([] { return InScene("ScLogin") && Title(); }));
    ASSERT_TRUE(Until(PanelShown));
    EXPECT_FALSE(Open(TermsOfUsePopup::DialogName));
}

TEST_F(TitleSceneTest, AStoredAccountLoadsTheWholeChainAndReachesTheLobby) {
    const std::string playerId = ExistingAccount("title-existing", "Racer#KR");
    std::vector<int> steps;
    auto bar = LoadingBarController::OnLoadingEvent().Subscribe(
        [&](LoadingBarController::LoadingEventType t) { steps.push_back(static_cast<int>(t)); });
    SceneManager::LoadScene("ScLogin");
    ASSERT_TRUE(Until([] { return InScene("ScMainLobby"); }));
    EXPECT_FALSE(PF_PlayerData::isOffLineMode);
    EXPECT_EQ(PF_PlayerData::PlayerId, playerId);
    EXPECT_EQ(PF_PlayerData::DisplayName, "Racer");
    EXPECT_EQ(PF_PlayerData::PlayerData.tutorial, 1000);
    // The start set the device log's skip list; only a DEBUG_LOG build starts the log itself.
    EXPECT_EQ(drift::FileLog::ExceptionPrefix(), std::vector<std::string>{"/Client/GetLeaderboard"});
#ifdef DEBUG_LOG
    EXPECT_TRUE(drift::FileLog::IsInit());
#else
    EXPECT_FALSE(drift::FileLog::IsInit());
#endif

    // The chain's requests in order (others, such as the clock, may come between).
    const std::vector<std::string> want = {"/Client/LoginWithCustomID", "GoodMorning", "/Client/GetTitleNews",
                                           "/Client/GetTitleData", "/Client/GetCatalogItems", "CheckIn",
                                           "/Client/GetUserData", "/Client/GetUserReadOnlyData",
                                           "/Client/GetPlayerCombinedInfo", "/Client/GetLeaderboardAroundPlayer"};
    std::vector<std::string> seen;
    for (const auto& call : Fake().Calls()) {
        const std::string name =
            call.path == "/Client/ExecuteCloudScript" ? call.body.value("FunctionName", "") : call.path;
        if (std::find(want.begin(), want.end(), name) != want.end() &&
            std::find(seen.begin(), seen.end(), name) == seen.end())
            seen.push_back(name);
    }
    EXPECT_EQ(seen, want);
    std::vector<int> chainSteps;
    for (int s : steps)
        if (s >= 7) chainSteps.push_back(s);
    EXPECT_EQ(chainSteps, (std::vector<int>{7, 8, 9, 10, 11}));
}

TEST_F(TitleSceneTest, ANewAccountGetsItsDefaultsAndAGeneratedNameOnItsFirstLoad) {
    SignedIn("title-new"); // known to the service, without a name
    StoreLogin("title-new");
    SceneManager::LoadScene("ScLogin");
    ASSERT_TRUE(Until([] { return InScene("ScMainLobby"); }));

    int playerDataReads = 0;
    std::vector<std::string> names;
    std::vector<Json> statistics;
    for (const auto& call : Fake().Calls()) {
        if (call.path == "/Client/GetUserData") ++playerDataReads;
        if (call.path == "/Client/UpdateUserTitleDisplayName") names.push_back(call.body.value("DisplayName", ""));
        if (call.path == "/Client/UpdatePlayerStatistics") statistics.push_back(call.body);
    }
    EXPECT_EQ(playerDataReads, 2) << "the chain runs again from GetPlayerData";
    ASSERT_EQ(names.size(), 1u);
    EXPECT_TRUE(std::regex_match(names[0], std::regex("[A-Z]{1,2}[a-z]+#DF"))) << names[0];
    ASSERT_EQ(statistics.size(), 1u);
    EXPECT_EQ(statistics[0]["Statistics"][0].value("StatisticName", ""), "league_point_01");
    EXPECT_EQ(statistics[0]["Statistics"][0].value("Value", -1), DataTable::Instance()->data.constData.defaultLp);
    EXPECT_EQ(PF_PlayerData::Nationflag, "DF");
    EXPECT_FALSE(PF_PlayerData::PlayerData.missionList.empty());
}

TEST_F(TitleSceneTest, MaintenanceLetsAWhiteListedPlayerInAtThePollAndStopsOthers) {
    ExistingAccount("title-gm", "Nick#KR");
    service.Admin().SetMaintenance(true);
    service.Admin().AddToWhiteList("Nick#KR");
    // The maintenance message is asked for (the lobby change at the first poll may close it
    // before it shows), the white list read, and the white-listed player goes on.
    int maintenance = 0;
    auto onSuccess = PF_Bridge::OnPlayfabCallbackSuccess.Subscribe(
        [&](const std::string&, PlayFabAPIMethods method, MessageDisplayStyle) {
            maintenance += method == PlayFabAPIMethods::ServerMaintenance;
        });
    SceneManager::LoadScene("ScLogin");
    ASSERT_TRUE(Until([] { return InScene("ScMainLobby"); }));
    EXPECT_EQ(maintenance, 1);
    EXPECT_TRUE(PF_PlayerData::IsGM);
}

TEST_F(TitleSceneTest, DuringMaintenanceAnyoneElseIsRefusedAtSignInAndTheCloseOpensTheStorePage) {
    ExistingAccount("title-other", "Other#KR");
    service.Admin().SetMaintenance(true);
    service.Admin().AddToWhiteList("Nick#KR");
    SceneManager::LoadScene("ScLogin");
    ASSERT_TRUE(Until([] { return Open(SystemToastPopup::DialogName); }));
    auto* box = KelDialogManager::Instance()->GetDialog(SystemToastPopup::DialogName)->GetComponent<SystemToastPopup>();
    EXPECT_EQ(box->_popupData._msg, Localization::Translate("Notice/str_Maintenance"));
    box->OnClickAccept();
    EXPECT_EQ(Device::OpenedUrls(), std::vector<std::string>{KelConstants::Market_URL});
    EXPECT_FALSE(Frames([] { return InScene("ScMainLobby"); }, 300));
}

TEST_F(TitleSceneTest, ABannedAccountIsToldSoAndTheCloseQuits) {
    const std::string id = ExistingAccount("title-banned", "Bad#KR");
    service.Admin().SetBanned(id, true);
    SceneManager::LoadScene("ScLogin");
    ASSERT_TRUE(Until([] { return Open(SystemToastPopup::DialogName); }));
    auto* box = KelDialogManager::Instance()->GetDialog(SystemToastPopup::DialogName)->GetComponent<SystemToastPopup>();
    EXPECT_EQ(box->_popupData._msg, Localization::Translate("Notice/str_TitleBannedDesc"));
    box->OnClickAccept();
    EXPECT_TRUE(Engine::QuitRequested());
}

TEST_F(TitleSceneTest, AStalledChainShowsTheApologyAfterThirtySecondsAndItsCloseReloadsTheTitle) {
    ExistingAccount("title-stall", "Slow#KR");
    // GoodMorning goes through; CheckIn's answer (the next server function) is held back far
    // longer than the wait.
    Fake().Delay("ExecuteCloudScript", 0).Delay("ExecuteCloudScript", 1000000);
    SceneManager::LoadScene("ScLogin");
    ASSERT_TRUE(Until([this] {
        int scripted = 0;
        for (const auto& call : Fake().Calls()) scripted += call.scripted;
        return scripted == 2;
    }));
    std::vector<std::string> errors;
    auto onError = PF_Bridge::OnPlayFabCallbackError.Subscribe(
        [&](const std::string& details, PlayFabAPIMethods, MessageDisplayStyle) { errors.push_back(details); });
    EXPECT_FALSE(Frames([] { return Open(ToastPopup::DialogName); }, 60 * 29)) << "not before 30 s"
        << (errors.empty() ? "" : errors[0]);
    ASSERT_TRUE(Frames([] { return Open(ToastPopup::DialogName); }, 60 * 2)) << [this] {
        std::string all = SceneManager::GetActiveScene().name + ":";
        for (const auto& call : Fake().Calls()) all += " " + call.path + (call.scripted ? "*" : "") + "/" + call.body.value("FunctionName", "");
        return all;
    }();
    KelDialogManager::Instance()->GetDialog(ToastPopup::DialogName)->GetComponent<ToastPopup>()->OnClickAccept();
    ASSERT_TRUE(Until([] { return GameController::Instance()->sceneController()->changeInProgress(); }, 5));
}

TEST_F(TitleSceneTest, ASignInErrorOtherThanNotFoundBanOrMaintenanceShowsTheApologyAtOnce) {
    ExistingAccount("title-error", "Err#KR");
    Fake().Fail("LoginWithCustomID", BackendErrorCode::InvalidUsernameOrPassword, "Invalid username or password");
    SceneManager::LoadScene("ScLogin");
    ASSERT_TRUE(Until([] { return Open(ToastPopup::DialogName); }));
    auto* box = KelDialogManager::Instance()->GetDialog(ToastPopup::DialogName)->GetComponent<ToastPopup>();
    EXPECT_EQ(box->_popupData.msg, Localization::Translate("Notice/str_NetworkOrServerFail"));
}

TEST_F(TitleSceneTest, WithoutAnalyticsTheStartGoesOnAfterFiveSecondsOfRealTime) {
    AnalyticsRecorder::Shared().SetDependencyStatus(std::nullopt);
    std::vector<int> steps;
    SceneManager::LoadScene("ScLogin");
    // Real time stands still: the start waits at the analytics step.
    for (int k = 0; k < 600; ++k) Engine::StepFrame();
    EXPECT_FALSE(Open(TermsOfUsePopup::DialogName));
    clock.Advance(5.0);
    ASSERT_TRUE(Until([] { return Open(TermsOfUsePopup::DialogName); }));
}

TEST_F(TitleSceneTest, TheStoredLoginKindPicksTheSignInOrTheLoginPanel) {
    Preferences::SetString("TermOfUse", "OK");
    auto googleCalls = [this] {
        int n = 0;
        for (const auto& call : Fake().Calls()) n += call.path == "/Client/LoginWithGoogleAccount";
        return n;
    };
    auto panel = [] {
        GameObject* guest = UIDriver::Find("ButtonGuest");
        return guest ? guest->transform().parent()->parent()->gameObject()->GetComponent<PanelLogin>() : nullptr;
    };
    struct Case {
        LoginType kind;
        const char* customId;
        GoogleSignInStandIn::Outcome google;
        bool panelShown;
        PanelLogin::PanelType caption;
    };
    using Outcome = GoogleSignInStandIn::Outcome;
    for (const Case& c : {Case{LoginType::Custom, "", Outcome::Success, true, PanelLogin::PanelType::Google},
                          Case{LoginType::None, "", Outcome::Success, true, PanelLogin::PanelType::Google},
                          Case{LoginType::ReloadGameCenter, "", Outcome::Success, true, PanelLogin::PanelType::GameCenter},
                          Case{LoginType::Google, "", Outcome::Cancel, true, PanelLogin::PanelType::Google},
                          Case{LoginType::Google, "", Outcome::Success, false, PanelLogin::PanelType::Google}}) {
        Preferences::SetInt("LoginType", static_cast<int>(c.kind));
        Preferences::SetString("LoginArg", c.customId);
        GoogleSignInStandIn::Shared().SetAccount("g-title");
        GoogleSignInStandIn::Shared().SetOutcome(c.google);
        Fake().Clear();
        SceneManager::LoadScene("ScLogin");
        const std::string what = "kind " + std::to_string(static_cast<int>(c.kind));
        if (c.panelShown) {
            ASSERT_TRUE(Until(PanelShown)) << what;
            PanelLogin* shown = panel();
            ASSERT_TRUE(shown) << what;
            const bool gameCenter = c.caption == PanelLogin::PanelType::GameCenter;
            EXPECT_EQ(shown->_goGameCenter->activeSelf(), gameCenter) << what;
            EXPECT_EQ(shown->_goGoogle->activeSelf(), !gameCenter) << what;
            EXPECT_EQ(googleCalls(), 0) << what;
            if (gameCenter) {
                // Its platform button starts the Google sign-in all the same.
                GoogleSignInStandIn::Shared().SetOutcome(Outcome::Success);
                ASSERT_TRUE(UIDriver::Click(shown->_goButtonGameCenter.Get()));
                ASSERT_TRUE(Until([&] { return googleCalls() == 1; })) << what;
                ASSERT_TRUE(Until([] { return InScene("ScMainLobby"); })) << "no account: guest mode";
            }
        } else {
            // A Google account the title does not know: the sign-in goes out and finds none.
            ASSERT_TRUE(Until([&] { return googleCalls() == 1; })) << what;
            ASSERT_TRUE(Until([] { return InScene("ScMainLobby") && PF_PlayerData::isOffLineMode; })) << what;
        }
        ASSERT_TRUE(Until([] { return !GameController::Instance()->sceneController()->changeInProgress(); }));
    }
}

TEST_F(TitleSceneTest, AGuestTakesTheLicenceFromTheLobbyAndComesBackSignedIn) {
    Preferences::SetString("TermOfUse", "OK");
    // The story's last step: the lobby entry's lesson leads to the licence. (At the first steps the
    // lobby leads into the race lobby's lessons instead, whose tap area covers the lobby.)
    Preferences::SetInt("TutorialMain", 8);
    SceneManager::LoadScene("ScLogin");
    ASSERT_TRUE(Until(PanelShown));
    ASSERT_TRUE(UIDriver::Click("ButtonGuest"));
    ASSERT_TRUE(Until([] { return InScene("ScMainLobby"); }));
    ASSERT_TRUE(PF_PlayerData::isOffLineMode);
    SceneController* scenes = GameController::Instance()->sceneController();
    ASSERT_TRUE(Until([scenes] { return !scenes->changeInProgress(); }));

    ASSERT_TRUE(Until([] { return Open(DriverLicensePopup::DialogName); }));
    auto* licence =
        KelDialogManager::Instance()->GetDialog(DriverLicensePopup::DialogName)->GetComponent<DriverLicensePopup>();
    ASSERT_TRUE(Until([licence] { return !licence->_displayName.empty(); })) << "shown with a generated name";
    licence->OnNickNameCreateOk("Rookie");
    ASSERT_TRUE(UIDriver::Click(licence->_buttonConfirm->gameObject()));
    // Created, named, reloaded through the title scene and signed in to the new account.
    ASSERT_TRUE(Until([] { return InScene("ScLogin"); }));
    ASSERT_TRUE(Until([] { return InScene("ScMainLobby") && !PF_PlayerData::isOffLineMode; }));
    EXPECT_EQ(PF_PlayerData::DisplayName, "Rookie");
    EXPECT_EQ(PF_PlayerData::Nationflag, "DF");
    EXPECT_EQ(PF_PlayerData::PlayerData.tutorial, 1000);
    EXPECT_EQ(LoginController::Instance().CustomId(), LoginController::Instance().GetDeviceId());
}
