#pragma once
#include <atomic>
#include <memory>
#include <string>

#include "app/boot/GameContainer.h"
#include "app/bridge/PF_Bridge.h"
#include "app/overlay/GameplayChannel.h"
#include "app/player/XJ_Loader.h"
#include "app/signin/PanelLogin.h"
#include "backend/data/QV_Result_GoodMorning.h"
#include "platform/core/Core.h"

// The title scene "ScLogin": a stepped start (backend title, loading bar, application object,
// analytics, data table, settings, ads, terms), the reachability check, the sign-in by the
// stored login kind or through the login panel, and the post-login load chain driven by the
// bridge's success events until the lobby has everything it needs. On the way stand the
// maintenance switch with its white list, the app-update check and the ban. With no network,
// or no account for the player, guest mode takes over. A chain that stalls or fails ends in
// an apology box whose close loads the title again.
class AuthenticationController : public drift::Component, public GameplayChannel<AuthenticationController> {
public:
    static constexpr double ANALYTICS_WAIT_LIMIT = 5.0; // real seconds
    static constexpr double CHAIN_STALL_LIMIT = 30.0;   // game seconds without a step

    drift::Ref<drift::GameObject> _tHud;
    drift::Ref<drift::GameObject> goLoadingBar;
    drift::Ref<drift::GameObject> goLoginControll;
    drift::Ref<GameContainer> gameContainer;
    QV_Result_GoodMorning resultGoodMorning;
    bool _needAppUpdate = false;
    PanelLogin::PanelType _loginPanelType = PanelLogin::PanelType::Google;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnGameplayEventReceived(GameplayEventTypes type, const std::string& arg);

    // The steps after the terms.
    void OnAgreementToTerms();
    void DoCheckConnection() { OnAgreementToTerms(); }
    void DoAuthentication();
    void ProcessLogin();
    void DoSpawnPanelLogin();
    void SigninWithCustomID(std::string id, bool createAccount);
    void LoginWidthGoogleAcount(bool createAccount);
    void LoginWidthGameCenter(bool createAccount);
    void SetTutorialMode();
    void DoGoOfflineMode();

    void HandleCallbackSuccess(const std::string& details, PlayFabAPIMethods method, MessageDisplayStyle style);
    void HandleCallbackError(const std::string& details, PlayFabAPIMethods method, MessageDisplayStyle style);
    // The maintenance and update gate at the end of the chain.
    void OnLoadComplete();
    // The white list holds the player's full title display name ("Nick#KR"), exactly.
    static bool IsOnWhiteList(const std::vector<std::string>& whiteList, const std::string& fullDisplayName);
    // "Nick#KR": the account's title display name, else the name and flag of the data store.
    static std::string FullDisplayName();

    // Handlers of the scene's developer controls.
    void OnToggleDevelopMode(bool enabled);
    void EnableDevelopMode() { OnToggleDevelopMode(true); }
    void DisableDelvopMode() { OnToggleDevelopMode(false); }
    bool CheckStoredLogin() const;
    bool CheckMainTenance() const { return resultGoodMorning.mainTenanceAos; }

    // Whether the apology box was opened (once per title visit).
    bool chainFailed() const { return _chainFailed; }
    // A chain step is awaited.
    bool chainWaiting() const { return _chainWaiting; }

private:
    drift::Routine StartRoutineSteps();
    drift::Routine ChainWatch();
    drift::Routine WhiteListPoll();
    void ShowLoginPanel() { DoSpawnPanelLogin(); }
    void StartLobbyChange();
    void AfterLeaderBoard();
    void SetDefaultName();
    // A chain step began or answered: the stall clock starts again.
    void Progress();
    void StopChain() { _chainWaiting = false; }
    void ChainFailed();

    std::unique_ptr<XJ_Loader> _loader;
    std::shared_ptr<std::atomic<bool>> _InitializeAnalytics = std::make_shared<std::atomic<bool>>(false);
    drift::Subscription _onSuccess;
    drift::Subscription _onError;
    drift::Subscription _onLoginFail;
    bool _chainWaiting = false;
    bool _chainFailed = false;
    double _lastProgress = 0;
};
