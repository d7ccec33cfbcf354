#pragma once
#include <string>

#include "app/bridge/PF_Bridge.h"
#include "app/overlay/GameplayChannels.h"
#include "lobby/guide/NpcGuidePanel.h"
#include "lobby/leaderboard/LobbyBridgeList.h"
#include "lobby/leaderboard/MainLobbyLeaderBoardList.h"
#include "platform/core/Core.h"

// The main lobby scene's controller ("ScMainLobby"): the player's car on a turntable, the guide
// at the lower left, the league leaderboard sliding in from the right with the bridge strip
// behind it, the showcase camera for the loot-box screens and the timed entry sequence. It owns
// the lobby channel: the HUD, the application controller, the tutorial and the loot-box screens
// steer it through RaiseGameplayEvent while it is enabled.
class MainLobbyController : public drift::Component, public GameplayChannel<MainLobbyController> {
public:
    static constexpr const char* CarPool = "GameCar";
    static constexpr float PlatformSpeed = 12;  // degrees per second of scaled time
    static constexpr float PickUpSpeed = 9;
    static constexpr float BoardHiddenX = 800;

    drift::Ref<drift::GameObject> _trRootCar;
    drift::Ref<drift::GameObject> _goCameraRender; // the showcase camera object
    drift::Ref<drift::GameObject> _trRootCameraRender;
    drift::Ref<drift::GameObject> _tRootNpc;
    drift::Ref<drift::GameObject> _rtLeaderBoard;
    drift::Ref<MainLobbyLeaderBoardList> _leaderBoardList;
    drift::Ref<LobbyBridgeList> _bridgeList;

    std::string _carId;
    drift::Ref<drift::GameObject> _tCar;
    drift::Ref<drift::GameObject> _tCarPickUp;
    drift::Ref<NpcGuidePanel> _npcGuide;
    drift::RoutineHandle _IERotatePlatform, _IERotatePickUpCar;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnGameplayEventReceived(GameplayEventTypes type, const std::string& arg);

    void HandleEnterLobby();
    void HandleNpc(bool show);
    void HandleLeaderBoard(bool show);
    void HandleUpdateLeaderBoard();
    void HandleChangedDisplayName();
    void HandleCameraRender(const std::string& carId);
    void HandleOpenLootBoxPickUp(bool isRotate);
    void HandleOpenLicense();
    void DoSpawnCar(const std::string& carId);
    void OnUpdateLeaderBoardOK();
    void GetLeaderBoardOk();

    bool IsPlatformRotating() const { return _IERotatePlatform.IsRunning(); }
    bool IsPickUpRotating() const { return _IERotatePickUpCar.IsRunning(); }

private:
    drift::Routine RotatePlatform();
    drift::Routine RotatePickUpCar();
    drift::Routine EntrySequence();
    drift::Routine TutorialEntry();
    void OnBridgeError(const std::string& details, PlayFabAPIMethods method, MessageDisplayStyle style);

    bool _fetching = false; // a leaderboard fetch of this lobby is out
};
