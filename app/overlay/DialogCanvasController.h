#pragma once
#include <functional>
#include <string>

#include "app/overlay/GameplayChannel.h"
#include "platform/core/Core.h"
#include "platform/ui/Canvas.h"

class GameTip;
enum class PlayFabAPIMethods : int;
enum class MessageDisplayStyle : int;

// The persistent overlay canvas above every screen, and the owner of the
// app-wide gameplay-event channel: any code raises
// DialogCanvasController::RaiseGameplayEvent(type, arg) and the overlay reacts
// before the call returns: the white tint and the two busy overlays, the
// loading screen, the game tips, the top HUD and the frame rate.
//
// The network-busy overlay carries a 30 s watchdog: a backend call that never
// reports back ends in an apology box and, once the player closes it, a return
// to the main lobby.
class DialogCanvasController : public drift::Component, public GameplayChannel<DialogCanvasController> {
public:
    using RequestCallBackSceneTransition = std::function<void(bool isShow, const std::string& scene)>;
    using RequestCallBack = std::function<void()>;
    using RequestCallBackIndex = std::function<void(int index)>;
    using RequestCallBackShow = std::function<void(bool show)>;

    // Declared for scene transitions; nothing raises or subscribes to it.
    static inline drift::Event<bool, const std::string&> RaiseSceneChangeRequest;

    drift::Ref<drift::Canvas> _canvas;
    static constexpr float CONST_PLANE_DISTANCE = 2.0f;
    drift::Ref<drift::GameObject> goOverlayTint;
    drift::Ref<drift::GameObject> goLoadingBusy;
    drift::Ref<drift::GameObject> goNetworkBusy;
    // The loading screen is reached through SceneFlow (installed by the scene switcher).
    drift::Ref<GameTip> gameTip;

    bool _isNetworkBusy = false;
    static constexpr float MAX_WAITTIME_FOR_TIMEOUT = 30.0f;
    float _remainWaitTime = 0.0f;
    drift::RoutineHandle _IECheckTimeOutForNetworkBusy;

    void OnEnable() override;
    void OnDisable() override;

    // The overlay channel's handler (public so the channel can subscribe it).
    void OnGameplayEventReceived(GameplayEventTypes type, const std::string& arg);
    // The backend bridge's success event, listened to while enabled; it does nothing.
    void OnPlayFabCallbackSuccess(const std::string& details, PlayFabAPIMethods method, MessageDisplayStyle style);

    // Builds the overlay on `root`: canvas, white tint, loading-busy and
    // network-busy overlays and the game-tip banner, all hidden, and the controller.
    static DialogCanvasController* Build(drift::GameObject& root);

private:
    void SetLoadingBusy(bool show);
    void EnterNetworkBusy();
    void LeaveNetworkBusy();
    void StopWatchdog();
    void AttachToMainCamera();
    drift::Routine IECheckTimeOutForNetworkBusy();
    static void ReturnAfterTimeout();
};
