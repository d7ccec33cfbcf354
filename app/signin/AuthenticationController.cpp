/*
 * Takes the title scene from start-up through sign-in and the load chain to the lobby, or to guest
 * mode. Start launches the stepped routine and the stall watch; after the terms and the network
 * check, ProcessLogin picks a sign-in. From its answer on, HandleCallbackSuccess works as a state
 * machine in which the success event of one request sends the next. Progress marks a step as
 * awaited and restarts the clock that ChainWatch reads, StopChain ends the waiting, and
 * ChainFailed acts once and offers the reload.
 */
#include "app/signin/AuthenticationController.h"

#include <algorithm>

#include "app/boot/LoadingBarController.h"
#include "app/controller/GameController.h"
#include "app/data/DataTable.h"
#include "app/dialog/KelDialogManager.h"
#include "app/overlay/GameplayChannels.h"
#include "app/player/KelMission.h"
#include "app/player/OfflineController.h"
#include "app/popup/OperationNoticePopup.h"
#include "app/popup/SystemToastPopup.h"
#include "app/popup/TermsOfUsePopup.h"
#include "app/popup/ToastPopup.h"
#include "app/scene/SceneController.h"
#include "app/settings/LocalCode.h"
#include "app/signin/AuthController.h"
#include "app/signin/GameServicesController.h"
#include "app/signin/LoginController.h"
#include "app/signin/NickNameCreatePopup.h"
#include "app/signin/PF_Authentication.h"
#include "app/store/PF_GameData.h"
#include "app/overlay/HudFlow.h"
#include "backend/analytics/MarlAnalytics.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/device/Device.h"
#include "platform/l10n/Localization.h"
#include "platform/standins/AttributionRecorder.h"
#include "platform/trace/Trace.h"
#include "app/util/KelConstants.h"

using namespace drift;
using Types = PF_GamePlay::GameplayEventTypes;
using Loading = LoadingBarController::LoadingEventType;
using LoginType = LoginController::LoginType;

namespace {
void Step(Loading step) { LoadingBarController::RaiseLoadingEvent(step); }

void SystemNotice(const std::string& messageKey, NoParamCallback onOk) {
    SystemToastPopup::PopupData data(Localization::Translate(messageKey), Localization::Translate("str_Confirm"), "",
                                     std::move(onOk), nullptr);
    KelDialogManager::Instance()->DoShow(SystemToastPopup::DialogName, data, true);
}

// The Google and Game Center sign-ins call this only when a result came back, so a failed attempt
// leaves the stored login kind as it was.
void AfterPlatformLogin(LoginType kind) {
    LoginController::Instance().SetStoredLogin(kind);
    AttributionRecorder::Shared().TrackEvent("e2zbtw");
    MarlAnalytics::LogEvent(MarlAnalytics::event_game_state_login, MarlAnalytics::parameter_game_state,
                            "game_state_login");
    GameController::Instance()->SetIsCliendLogined(true);
}
} // namespace

void AuthenticationController::OnEnable() {
    // Each handler tests this Ref before use, because an event can arrive when the component is
    // already gone.
    Ref<AuthenticationController> self(this);
    _onSuccess = PF_Bridge::OnPlayfabCallbackSuccess.Subscribe(
        [self](const std::string& details, PlayFabAPIMethods method, MessageDisplayStyle style) {
            if (self) self->HandleCallbackSuccess(details, method, style);
        });
    _onError = PF_Bridge::OnPlayFabCallbackError.Subscribe(
        [self](const std::string& details, PlayFabAPIMethods method, MessageDisplayStyle style) {
            if (self) self->HandleCallbackError(details, method, style);
        });
    // A sign-in that fails other than by not-found, ban or maintenance ends the title's wait.
    _onLoginFail = PF_Authentication::OnLoginFail.Subscribe([self](const std::string&, MessageDisplayStyle style) {
        if (self && style == MessageDisplayStyle::error) self->ChainFailed();
    });
    SubscribeOwner(this);
}

void AuthenticationController::OnDisable() {
    _onSuccess.Reset();
    _onError.Reset();
    _onLoginFail.Reset();
    UnsubscribeOwner(this);
}

void AuthenticationController::OnGameplayEventReceived(GameplayEventTypes type, const std::string&) {
    if (type != Types::EnterLogin) return;
    if (HudFlow* hud = HudFlow::Current()) hud->OnHUDChange(HudFlow::HUDType::Login);
    // The answer comes back as GetTitleData_General, which HandleCallbackSuccess drops while no
    // chain step is awaited.
    if (!PF_PlayerData::PlayerId.empty()) GameController::Instance()->TitleDataRefresh();
}

void AuthenticationController::Start() {
    // Step 1 runs here, before the routine starts, so the bar's own load (begun here) resumes
    // ahead of step 2 in the next frame and the bar listens when step 2 counts its step.
    if (!_loader) _loader = std::make_unique<XJ_Loader>();
    _loader->ServerSwitch();
    // AfterLeaderBoard hides the bar and does not destroy it, so a bar that is already there only
    // needs switching on.
    if (!goLoadingBar) {
        if (GameObject* bar = LoadingBarController::DoSpawn(_tHud ? &_tHud->transform() : nullptr)) goLoadingBar = bar;
    } else {
        goLoadingBar->SetActive(true);
    }
    _needAppUpdate = false;
    // (The device log file, whose skip list would take "/Client/GetLeaderboard", is not built.)
    StartRoutine(StartRoutineSteps());
    // The watch runs from the start but stays idle until Progress marks the first awaited step.
    StartRoutine(ChainWatch());
}

// Spreads the start over several frames, so that the loading bar and other routines get their turn
// between the steps.
Routine AuthenticationController::StartRoutineSteps() {
    co_await NextFrame();
    if (gameContainer) gameContainer->Init();
    Step(Loading::CreateGameController);
    co_await NextFrame();
    // The readiness comes from the analytics service's own thread: only the flag is set there.
    std::shared_ptr<std::atomic<bool>> ready = _InitializeAnalytics;
    // The lambda holds its own share of the flag, so an answer that comes after this component is
    // destroyed still writes to live memory.
    MarlAnalytics::instance().InitializeAnalytics([ready] { ready->store(true); });
    co_await NextFrame();
    DataTable::Instance()->LoadData();
    co_await NextFrame();
    _loginPanelType = PanelLogin::PanelType::Google;
    Step(Loading::LoadDataTable);
    GameController* app = GameController::Instance();
    SystemOption& option = app->systemOption();
    option.Load();
    option.SetupResolution();
    option.SetupFullFPS();
    option.SetDragThreshold();
    app->advertising().InitializeAds();
    co_await NextFrame();
    // The start goes on without analytics after 5 s of real time.
    const double since = Time::realtimeAsDouble();
    while (!ready->load() && Time::realtimeAsDouble() - since < ANALYTICS_WAIT_LIMIT) co_await NextFrame();
    // The loop ends on either condition, so the flag is read again to tell a timeout from
    // readiness.
    if (!ready->load()) Trace::Warning("analytics did not report ready within 5 s; the start goes on");
    co_await Seconds(0.3);
    Ref<AuthenticationController> self(this);
    // The routine ends with this call and the rest hangs on the callback. No chain step is awaited
    // yet, so the player may take any time over the terms without tripping the stall watch.
    TermsOfUsePopup::DoCheckTermsOfUsePopup([self] {
        if (self) self->OnAgreementToTerms();
    });
}

void AuthenticationController::OnAgreementToTerms() {
    Ref<AuthenticationController> self(this);
    GameController::Instance()->CheckInternetConnection([self](bool reachable) {
        if (!self) return;
        if (reachable) self->DoAuthentication();
        else self->DoGoOfflineMode();
    });
}

void AuthenticationController::DoAuthentication() {
    MarlAnalytics::LogEvent(MarlAnalytics::event_game_state_app_on, MarlAnalytics::parameter_game_state,
                            "game_state_app_on");
    // DoGoOfflineMode sets this static flag, which would otherwise outlast a reload of the title
    // and mark an online session as offline.
    PF_PlayerData::isOffLineMode = false;
    ProcessLogin();
}

// The Custom, Google and GameCenter kinds sign in directly. The Reload kinds and None go to the
// panel; a Reload kind also sets its caption, where ReloadCustom shares the Google one.
void AuthenticationController::ProcessLogin() {
    LoginController& login = LoginController::Instance();
    switch (login.StoredLogin()) {
    case LoginType::Custom: {
        const std::string id = login.CustomId();
        // A stored kind without its id cannot sign in by itself, so the player chooses again on
        // the panel.
        if (id.empty()) ShowLoginPanel();
        else SigninWithCustomID(id, false);
        break;
    }
    case LoginType::Google: LoginWidthGoogleAcount(false); break;
    case LoginType::GameCenter: LoginWidthGameCenter(false); break;
    case LoginType::ReloadCustom:
    case LoginType::ReloadGoogle:
        _loginPanelType = PanelLogin::PanelType::Google;
        ShowLoginPanel();
        break;
    case LoginType::ReloadGameCenter:
        _loginPanelType = PanelLogin::PanelType::GameCenter;
        ShowLoginPanel();
        break;
    case LoginType::None: ShowLoginPanel(); break;
    }
}

void AuthenticationController::DoSpawnPanelLogin() {
    Ref<AuthenticationController> self(this);
    PanelLogin::DoSpawn(
        _loginPanelType,
        // The platform button starts the Google sign-in, also under the Game Center caption.
        [self] {
            if (self) self->LoginWidthGoogleAcount(false);
        },
        [self] {
            if (!self) return;
            std::string id = LoginController::Instance().CustomId();
            // GetCustomId is asked only when CustomId has nothing; if it returns nothing either,
            // SigninWithCustomID falls back to the device id.
            if (id.empty()) id = LoginController::Instance().GetCustomId();
            self->SigninWithCustomID(id, false);
        },
        _tHud ? &_tHud->transform() : nullptr);
}

// Both callers here pass createAccount as false, so an id unknown to the backend comes back as not
// found, and HandleCallbackError turns that into the tutorial.
void AuthenticationController::SigninWithCustomID(std::string id, bool createAccount) {
    if (id.empty()) id = LoginController::Instance().GetDeviceId();
    // Called before the request is sent, so that an answer that never comes ends in ChainFailed
    // after 30 s and does not leave the title hanging.
    Progress();
    // Success goes on through the bridge event GenericLogin; not found through its error event.
    PF_Authentication::LoginWithCustomId(id, createAccount, nullptr);
}

// Works in two stages: the platform yields a code, then the backend login uses it. An empty code
// means the first stage gave nothing, and the player returns to the panel.
void AuthenticationController::LoginWidthGoogleAcount(bool createAccount) {
    Ref<AuthenticationController> self(this);
    GameServicesController::Instance().AuthenticateGoogleUser(false, [self, createAccount](const std::string& code) {
        if (!self) return;
        if (code.empty()) {
            self->ShowLoginPanel();
            return;
        }
        // The stall clock starts only now, so the time the player spends in the platform's own
        // sign-in does not count.
        self->Progress();
        // The callback only records the sign-in; the chain itself goes on from the GenericLogin
        // event.
        PF_Authentication::LoginWithGoogleAccount(code, createAccount, [](const std::optional<LoginResult>& result) {
            if (result) AfterPlatformLogin(LoginType::Google);
        });
    });
}

void AuthenticationController::LoginWidthGameCenter(bool createAccount) {
    Ref<AuthenticationController> self(this);
    GameServicesController::Instance().AuthenticateUser([self, createAccount](bool authenticated) {
        if (!self || !authenticated) return;
        GameServicesController::Instance().GameCenterAuthenticationCredentials(
            [self, createAccount](const AuthorizeGameCenter::Credentials& c) {
                if (!self) return;
                // AuthorizeGameCenter reports a failure as empty credentials, so the key URL alone
                // tells whether there is anything to sign in with.
                if (c.publicKeyUrl.empty()) {
                    self->ShowLoginPanel();
                    return;
                }
                self->Progress();
                PF_Authentication::LoginWithGameCenter(createAccount, c.playerID, c.publicKeyUrl, c.timestamp,
                                                       c.signature, c.salt,
                                                       [](const std::optional<LoginResult>& result) {
                                                           if (result) AfterPlatformLogin(LoginType::GameCenter);
                                                       });
            });
    });
}

// Resets a tutorial counter above 8 so that DoGoOfflineMode takes its tutorial branch. A saved 12
// becomes 1, fails the "> 8" test there and leads to StartTutorialMode; a saved 4 is kept, and the
// tutorial goes on from it.
void AuthenticationController::SetTutorialMode() {
    OfflineController* offline = GameController::Instance()->offlineController();
    if (offline && offline->GetPrefs(OfflineController::OfflineKey::TutorialMain) > 8) {
        offline->UpdatetPrefs(OfflineController::OfflineKey::TutorialMain, 1);
        offline->UpdatetPrefs(OfflineController::OfflineKey::TutorialSub, 0);
    }
    DoGoOfflineMode();
}

void AuthenticationController::DoGoOfflineMode() {
    // Without this, ChainWatch would later open the apology box over guest mode, since the sign-in
    // that led here may still count as awaited.
    StopChain();
    PF_PlayerData::isOffLineMode = true;
    OfflineController* offline = GameController::Instance()->offlineController();
    if (!offline) {
        Trace::Error("guest mode: the application object has no offline controller");
        return;
    }
    // Both conditions are needed: with no stored login kind even a counter above 8 leads to the
    // tutorial, and a counter of exactly 8 still does.
    if (LoginController::Instance().StoredLogin() != LoginType::None &&
        offline->GetPrefs(OfflineController::OfflineKey::TutorialMain) > 8) {
        offline->StartOfflineMode();
    } else {
        offline->StartTutorialMode();
    }
    offline->DoOfflineMode();
}

void AuthenticationController::HandleCallbackError(const std::string&, PlayFabAPIMethods method,
                                                   MessageDisplayStyle style) {
    if (method == PlayFabAPIMethods::GenericLogin && style == MessageDisplayStyle::notFound) {
        SetTutorialMode();
        return;
    }
    // The common reporter's event of a failed chain step: the chain cannot go on.
    if (method == PlayFabAPIMethods::Generic && _chainWaiting) ChainFailed();
}

// The cases stand in chain order, from GenericLogin to GetAccountInfo. Each restarts the stall
// clock and sends the request whose success event enters the next case, so a request taken out or
// moved breaks the chain at that point. ServerMaintenance and AccountBanned lie outside this order
// and end the chain.
void AuthenticationController::HandleCallbackSuccess(const std::string&, PlayFabAPIMethods method,
                                                     MessageDisplayStyle) {
    Ref<AuthenticationController> self(this);
    switch (method) {
    case PlayFabAPIMethods::GenericLogin: {
        Progress();
        MarlAnalytics::SetUserProperty(MarlAnalytics::event_user_id, PF_PlayerData::PlayerId);
        MarlAnalytics::LogEvent(MarlAnalytics::event_player_login);
        OverlayChannel::RaiseGameplayEvent(Types::LeaveLoadingBusy);
        // Wrapped in a lambda because it has two ways in: directly for a known account, or as the
        // continuation of NewlyCreated, so that a new account is prepared before GoodMorning is
        // asked.
        auto goodMorning = [self] {
            PF_PlayerData::GoodMorning([self](bool ok, const std::optional<QV_Result_GoodMorning>& result) {
                DRIFT_TRACE(std::string("title: GoodMorning ") + (ok ? "answered" : "failed"));
                // Kept for the end of the chain, where OnLoadComplete reads the maintenance switch
                // from it.
                if (self && ok && result) self->resultGoodMorning = *result;
            });
        };
        if (PF_PlayerData::IsNewlyCreated) PF_PlayerData::NewlyCreated(goodMorning);
        else goodMorning();
        break;
    }
    case PlayFabAPIMethods::GoodMorning:
        Progress();
        GameController::Instance()->TitleDataRefresh();
        break;
    case PlayFabAPIMethods::GetTitleData_General:
        // Without this test, the refresh sent by OnGameplayEventReceived would call CheckIn and
        // start the rest of the chain a second time.
        if (!_chainWaiting) break; // a refresh outside the chain
        Progress();
        PF_PlayerData::CheckIn();
        break;
    case PlayFabAPIMethods::DoCheckIn:
        Progress();
        Step(Loading::CheckIn);
        PF_PlayerData::GetTotalPlayerData();
        break;
    case PlayFabAPIMethods::GetPlayerData:
        Progress();
        Step(Loading::GetUserData);
        PF_PlayerData::GetUserReadOnlyData({"Garage", "MailBox"});
        break;
    case PlayFabAPIMethods::GetUserReadOnlyData:
        Progress();
        Step(Loading::GetUserReadOnlyData);
        PF_PlayerData::GetUserAccountInfo();
        break;
    case PlayFabAPIMethods::GetAccountInfo:
        Progress();
        PF_PlayerData::PlayerData.tutorial = 1000;
        Step(Loading::GetPlayerCombinedInfo);
        // Shows the message but asks for no quit. The answer is kept, because OnLoadComplete uses
        // it to hold the player back from the lobby.
        _needAppUpdate = AuthController::Instance()->NeedAppUpdate(true, false);
        if (PF_PlayerData::DisplayName.empty()) {
            PF_PlayerData::SetProfileLanguage(LocalCode::GetLocalCode(), 0);
        }
        // This step answers through its callback and not through a bridge event, so the chain goes
        // on in AfterLeaderBoard.
        GameController::Instance()->UpdateLeaderBoard([self] {
            if (self) self->AfterLeaderBoard();
        });
        break;
    // OnLoadComplete raises this event itself, so its closed gate shows the same notice.
    case PlayFabAPIMethods::ServerMaintenance:
        StopChain();
        SystemNotice("Notice/str_Maintenance", [] { Device::OpenUrl(KelConstants::Market_URL); });
        break;
    case PlayFabAPIMethods::AccountBanned:
        // The chain will not go on for a banned player; if it still counted as awaited, the
        // apology box would follow this notice.
        StopChain();
        SystemNotice("Notice/str_TitleBannedDesc", [] { Device::Quit(); });
        break;
    default: break;
    }
}

// Parts the two kinds of account by display name. One with a name is done and goes to
// OnLoadComplete. One without gets default missions, then a generated name in SetDefaultName, and
// comes back here after a second pass through the chain.
void AuthenticationController::AfterLeaderBoard() {
    PF_GamePlay::NeedUpdate_LeaderBoard = true;
    Step(Loading::GetLeaderboardAroundPlayer);
    if (PF_PlayerData::DisplayName.empty()) {
        Progress();
        Ref<AuthenticationController> self(this);
        KelMission::MakeDefaultMission([self](const UpdateUserDataResult&) {
            if (self) self->SetDefaultName();
        });
        auto lp = PF_PlayerData::statistics.find("league_point_01");
        // A missing entry and a zero both count as unset, so points the account already has are
        // not overwritten. The update is sent beside the mission request, and no step waits for
        // it.
        if (lp == PF_PlayerData::statistics.end() || lp->second == 0) {
            PF_PlayerData::UpdateUserStatistics({{"league_point_01", DataTable::Instance()->data.constData.defaultLp}});
        }
    } else {
        OnLoadComplete();
    }
    if (goLoadingBar) goLoadingBar->SetActive(false);
}

void AuthenticationController::SetDefaultName() {
    Progress();
    PF_PlayerData::Nationflag = "DF";
    // The suffix repeats Nationflag, so FullDisplayName yields the same form from the account's
    // title name as from the stored name and flag.
    const std::string name = NickNameCreatePopup::GenerateName(6) + "#DF";
    Ref<AuthenticationController> self(this);
    PF_Authentication::UpdateDisplayName(name, [self](const std::optional<UpdateUserTitleDisplayNameResult>&) {
        if (!self) return;
        self->Progress();
        PF_PlayerData::PlayerData.tutorial = 1000;
        // Runs the chain again from GetPlayerData, this time to the end.
        PF_PlayerData::GetTotalPlayerData();
    });
}

// The lobby opens at once only when maintenance is off and no update is needed. Otherwise the
// player sees the notices and stays on the title until the white list lets them through.
void AuthenticationController::OnLoadComplete() {
    // A player held at the gate may wait far longer than 30 s, which must not count as a stall.
    StopChain();
    DRIFT_TRACE("title: load complete, maintenance " + std::string(resultGoodMorning.mainTenanceAos ? "on" : "off") +
                (_needAppUpdate ? ", update needed" : ""));
    if (!resultGoodMorning.mainTenanceAos && !_needAppUpdate) {
        StartLobbyChange();
        return;
    }
    OperationNoticePopup::DoShowNoticePopup("PatchNote");
    PF_Bridge::RaiseCallbackSuccess("Server Maintenance", PlayFabAPIMethods::ServerMaintenance,
                                    MessageDisplayStyle::none);
    // Cleared before the list is asked for, since a true left over from an earlier visit would let
    // WhiteListPoll through at once.
    PF_PlayerData::IsGM = false;
    PF_GameData::GetWhiteList([](const std::optional<QV_WhiteListData>& list) {
        if (!list || PF_PlayerData::DisplayName.empty()) return;
        PF_PlayerData::IsGM = IsOnWhiteList(list->whiteList, FullDisplayName());
    });
    // The list's answer only sets the static flag; the poll notices it within about a second and
    // opens the lobby. For a player who is not listed the poll simply goes on.
    StartRoutine(WhiteListPoll());
}

bool AuthenticationController::IsOnWhiteList(const std::vector<std::string>& whiteList,
                                             const std::string& fullDisplayName) {
    // An empty name is turned away first, so that an empty entry in the list cannot match a player
    // without a name.
    return !fullDisplayName.empty() &&
           std::find(whiteList.begin(), whiteList.end(), fullDisplayName) != whiteList.end();
}

std::string AuthenticationController::FullDisplayName() {
    const auto& title = PF_PlayerData::AccountInfo.TitleInfo;
    if (title && title->DisplayName && !title->DisplayName->empty()) return *title->DisplayName;
    // Returns an empty string and not a bare "#KR", because IsOnWhiteList takes empty as no match.
    if (PF_PlayerData::DisplayName.empty()) return "";
    return PF_PlayerData::DisplayName + "#" + PF_PlayerData::Nationflag;
}

Routine AuthenticationController::WhiteListPoll() {
    co_await NextFrame();
    while (!PF_PlayerData::IsGM) co_await Seconds(1.0);
    StartLobbyChange();
}

void AuthenticationController::StartLobbyChange() {
    if (SceneController* scenes = GameController::Instance()->sceneController())
        scenes->RequestSceneChange("ScMainLobby", 0.1f);
}

void AuthenticationController::Progress() {
    // This arms the watch again even after StopChain, so a path that leaves the chain has to call
    // StopChain after its last Progress.
    _chainWaiting = true;
    _lastProgress = Time::timeAsDouble();
}

Routine AuthenticationController::ChainWatch() {
    while (!_chainFailed) {
        // With the last step at 100.0 this holds from 130.0 on. The 1e-6 lets a time that rounding
        // left just below the limit count as reached.
        if (_chainWaiting && Time::timeAsDouble() - _lastProgress >= CHAIN_STALL_LIMIT - 1e-6) {
            Trace::Warning("the load chain made no progress for 30 s");
            ChainFailed();
            co_return;
        }
        co_await NextFrame();
    }
}

void AuthenticationController::ChainFailed() {
    if (_chainFailed) return;
    // Stays set for the life of this object: later errors open no second box, and ChainWatch
    // leaves its loop.
    _chainFailed = true;
    _chainWaiting = false;
    // The same box as the network-busy watchdog's: the manager drops the second one.
    ToastPopup::PopupData data(Localization::Translate("Notice/str_Sorry"),
                               Localization::Translate("Notice/str_NetworkOrServerFail"), true, nullptr, false, nullptr,
                               false, nullptr);
    // The title is loaded again only when the box closes, so the player gets to read it first.
    KelDialogManager::Instance()->DoShow(ToastPopup::DialogName, data, true, nullptr, [](KelDialog*) {
        if (SceneController* scenes = GameController::Instance()->sceneController()) scenes->RequestLoginReload();
    });
}

void AuthenticationController::OnToggleDevelopMode(bool enabled) {
    if (goLoginControll) goLoginControll->SetActive(enabled);
}

// Matches ProcessLogin: true for just those stored kinds that it signs in without going to the
// panel first.
bool AuthenticationController::CheckStoredLogin() const {
    LoginController& login = LoginController::Instance();
    switch (login.StoredLogin()) {
    case LoginType::Google:
    case LoginType::GameCenter: return true;
    case LoginType::Custom: return !login.CustomId().empty();
    default: return false;
    }
}
