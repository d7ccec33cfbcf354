/*
 * Runs a scene change as one coroutine, from the busy overlay through the cover, the leave events
 * and the load to the removal of both overlays. The public requests meet in BeginChange, which
 * refuses or starts ChangeScene and keeps its handle in sceneChangeInProgress as the lock against
 * a second change. A positive delay brings the cover and a timed activation; with zero delay the
 * scene may activate as soon as it is loaded and no transition events go out. The spinner request
 * is separate state that a scene change does not touch.
 */
#include "app/scene/SceneController.h"

#include <array>
#include <string_view>

#include "app/dialog/KelDialogManager.h"
#include "app/overlay/GameplayChannels.h"
#include "app/overlay/HudFlow.h"

using namespace drift;
using GameplayEventTypes = PF_GamePlay::GameplayEventTypes;

namespace {
// Indexed by the GameScenes value, so the order must follow the enum: index 4 is "ScGarageEx", as
// is the value 4.
constexpr std::array<std::string_view, 14> kSceneNames = {
    "ScSplash",  "ScLogin",   "ScLobby",   "ScKVD_Tutorial", "ScGarageEx", "ScMainLobby", "ScKVD",
    "ScKVD_011", "ScKVD_021", "ScKVD_031", "ScKVD_041",      "ScKVD_051",  "ScKVD_061",   "ScKVD_071",
};
} // namespace

Event<>& SceneController::StartSpinnerRequest() {
    static Event<> event;
    return event;
}

std::string SceneController::ToString(GameScenes scene) {
    const auto i = static_cast<size_t>(scene);
    return i < kSceneNames.size() ? std::string(kSceneNames[i]) : std::to_string(static_cast<int>(scene));
}

SceneController::GameScenes SceneController::StringToGameScenes(const std::string& name) {
    for (size_t i = 0; i < kSceneNames.size(); ++i) {
        const auto scene = static_cast<GameScenes>(i);
        // Both fall through to ScLogin: the splash is not a target, and ScKVD is the collective
        // value for races, not a scene to match.
        if (scene == GameScenes::ScSplash || scene == GameScenes::ScKVD) continue;
        if (kSceneNames[i] == name) return scene;
    }
    return GameScenes::ScLogin;
}

void SceneController::Start() {
    _nowScene = GameScenes::ScLogin;
    _activeSpinner = SpinnerType::off;
}

bool SceneController::RequestSceneChange(GameScenes requestScene, float delay) {
    return RequestSceneChange(ToString(requestScene), delay);
}

bool SceneController::RequestSceneChange(const std::string& strRequestScene, float delay) {
    return BeginChange(strRequestScene, delay, true);
}

bool SceneController::RequestLoginReload() { return BeginChange(ToString(GameScenes::ScLogin), 1, false); }

bool SceneController::BeginChange(const std::string& scene, float delay, bool refuseShownScene) {
    // Raised before the checks, so each refusal has to account for it: a running change lowers it
    // at its own end, the shown-scene refusal lowers it at once.
    OverlayChannel::RaiseGameplayEvent(GameplayEventTypes::EnterLoadingBusy);
    // The running change hides the busy overlay when it ends.
    if (sceneChangeInProgress) return false;
    if (refuseShownScene && SceneManager::GetActiveScene().name == scene) {
        OverlayChannel::RaiseGameplayEvent(GameplayEventTypes::LeaveLoadingBusy);
        return false;
    }
    if (HudFlow* hud = HudFlow::Current()) hud->ClearMoneyTransfer();
    sceneChangeInProgress = StartRoutine(ChangeScene(scene, delay));
    return true;
}

Routine SceneController::ChangeScene(std::string strRequestScene, float delay) {
    if (delay > 0) OverlayChannel::RaiseGameplayEvent(GameplayEventTypes::EnterTransition, strRequestScene);

    // When CloseAllPopUp reports true, three frames pass before the scene being left hears of it.
    if (KelDialogManager::Instance()->CloseAllPopUp()) co_await Frames(3);

    // The leave events go to the owner's channel first, then to the overlay.
    const GameScenes leaving = StringToGameScenes(SceneManager::GetActiveScene().name);
    // The tutorial is a race scene whose value (3) lies below ScKVD (6), so the range test alone
    // would miss it. The numbered tracks, 7 to 13, pass the range test.
    if (leaving == GameScenes::ScKVD_Tutorial || static_cast<int>(leaving) > static_cast<int>(GameScenes::ScKVD)) {
        RaceChannel::RaiseGameplayEvent(GameplayEventTypes::LeaveTrack);
        OverlayChannel::RaiseGameplayEvent(GameplayEventTypes::LeaveTrack);
    } else if (leaving == GameScenes::ScGarageEx) {
        GarageChannel::RaiseGameplayEvent(GameplayEventTypes::LeaveGarage);
        OverlayChannel::RaiseGameplayEvent(GameplayEventTypes::LeaveGarage);
    } else if (leaving == GameScenes::ScMainLobby) {
        LobbyChannel::RaiseGameplayEvent(GameplayEventTypes::LeaveLobby);
        OverlayChannel::RaiseGameplayEvent(GameplayEventTypes::LeaveLobby);
    }

    if (delay > 0) co_await RealSeconds(FADE_OUT_TIME);

    // The activation waits on game time; the cover's own waits count real time.
    const double start = Time::timeAsDouble();
    _currentLoadingOperation = SceneManager::LoadSceneAsync(strRequestScene);
    if (!_currentLoadingOperation) {
        // An unknown scene: nothing times the change out, so it never ends.
        Trace::Error("SceneController: no scene named \"" + strRequestScene + "\"");
        co_await Until([] { return false; });
    }
    // A copy of the shared pointer keeps the operation alive across the waits, whatever happens to
    // the member meanwhile.
    std::shared_ptr<SceneLoadOperation> op = _currentLoadingOperation;
    // Holds the loaded scene back until the cover has had its time. With delay 1 the second loop
    // below waits for start + 0.8, since FADE_OUT_TIME (0.2) was already spent before start was
    // taken.
    if (delay > 0) op->allowSceneActivation = false;

    while (op->progress() < 0.9f) co_await NextFrame();
    while (Time::timeAsDouble() < start + delay - FADE_OUT_TIME) co_await NextFrame();
    op->allowSceneActivation = true;
    const double activation = Time::timeAsDouble();

    // The cover stays longer after a slow load: 0.8 s from start to activation gives 0.8 * 0.1 +
    // 0.05 = 0.13 s, 3 s gives 0.35 s.
    if (delay > 0) co_await RealSeconds((activation - start) * 0.1 + 0.05);

    const GameScenes entered = StringToGameScenes(strRequestScene);
    // Folds the numbered tracks into one value: "ScKVD_031" (9) is kept as ScKVD, while the
    // tutorial keeps its own.
    _nowScene = static_cast<int>(entered) > static_cast<int>(GameScenes::ScKVD) ? GameScenes::ScKVD : entered;

    while (!op->isDone()) co_await NextFrame();
    _currentLoadingOperation.reset();
    if (delay > 0) OverlayChannel::RaiseGameplayEvent(GameplayEventTypes::LeaveTransition, strRequestScene);
    OverlayChannel::RaiseGameplayEvent(GameplayEventTypes::LeaveLoadingBusy);
    // Releases the lock last, after the leave events, so a request made by one of their listeners
    // is still refused.
    sceneChangeInProgress = {};
}

void SceneController::CancelLevelLoad() {
    sceneChangeInProgress = {};
    _cancelRequested = true;
}

bool SceneController::RequestSpinner(SpinnerType type) {
    if (type == SpinnerType::off) {
        _activeSpinner = SpinnerType::off;
        return true;
    }
    // A spinner needs a listener and no other spinner active; a second request is refused until
    // someone requests off.
    if (!StartSpinnerRequest().Empty() && _activeSpinner == SpinnerType::off) {
        _activeSpinner = type;
        StartSpinnerRequest().Invoke();
        return true;
    }
    return false;
}
