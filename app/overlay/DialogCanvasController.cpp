/*
 * Reacts to gameplay events by switching overlays, tips, HUD, frame rate and scene fades. Events
 * reach one switch while the component is enabled, and the HUD and scene flow are looked up afresh
 * for each event, with missing ones skipped. Network busy also starts a countdown routine; if no
 * leave event stops it in time, it shows a box whose closing leads to a scene change. Build
 * creates the objects that the handlers switch on and off.
 */
#include "app/overlay/DialogCanvasController.h"

#include <charconv>
#include <optional>

#include "app/dialog/KelDialogManager.h"
#include "app/overlay/FrameRateSettings.h"
#include "app/overlay/HudFlow.h"
#include "app/overlay/SceneFlow.h"
#include "app/popup/ToastPopup.h"
#include "app/tip/GameTip.h"
#include "app/bridge/PF_Bridge.h"
#include "platform/l10n/Localization.h"
#include "platform/scene3d/Camera.h"
#include "platform/trace/Trace.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using namespace drift;
using Types = PF_GamePlay::GameplayEventTypes;

namespace {
// The decimal tip id of ShowGameTip; empty is 0 (a random tip). Anything else
// that is not a number is refused: nothing on the overlay changes.
std::optional<int> TipId(const std::string& arg) {
    if (arg.empty()) return 0;
    int id = 0;
    auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), id);
    // Both checks are needed: from_chars accepts "12a" as 12 and stops at the letter, which only
    // the end pointer reveals, while a number too large for int shows up in ec.
    if (ec != std::errc() || end != arg.data() + arg.size()) {
        Trace::Warning("ShowGameTip: '" + arg + "' is not a tip id");
        return std::nullopt;
    }
    return id;
}
} // namespace

void DialogCanvasController::OnEnable() {
    // Both events are static and outlive this component, so each subscription made here needs its
    // matching removal in OnDisable.
    SubscribeOwner(this);
    PF_Bridge::OnPlayfabCallbackSuccess.Add(this, &DialogCanvasController::OnPlayFabCallbackSuccess);
}

void DialogCanvasController::OnDisable() {
    UnsubscribeOwner(this);
    PF_Bridge::OnPlayfabCallbackSuccess.Remove(this, &DialogCanvasController::OnPlayFabCallbackSuccess);
}

void DialogCanvasController::OnPlayFabCallbackSuccess(const std::string&, PlayFabAPIMethods, MessageDisplayStyle) {}

void DialogCanvasController::OnGameplayEventReceived(GameplayEventTypes type, const std::string& arg) {
    HudFlow* const hud = HudFlow::Current();
    switch (type) {
    case Types::RefreshAccountInfo:
        // Only the exact text "Immediately" asks for an instant update; an empty argument counts
        // as false.
        if (hud) hud->UpdateVirtualCurrency(arg == "Immediately");
        break;
    case Types::OverlayWhiteTint:
        // Any argument other than "On" hides the tint, including the empty default of a raise
        // without one.
        if (goOverlayTint) goOverlayTint->SetActive(arg == "On");
        break;
    case Types::EnterLoadingBusy:
        SetLoadingBusy(true);
        break;
    case Types::LeaveLoadingBusy:
        SetLoadingBusy(false);
        break;
    case Types::EnterNetworkBusy:
        EnterNetworkBusy();
        break;
    case Types::LeaveNetworkBusy:
        LeaveNetworkBusy();
        break;
    case Types::EnterTransition:
        if (SceneFlow* flow = SceneFlow::Current()) flow->DoFadeIn(arg);
        break;
    case Types::LeaveTransition:
        if (SceneFlow* flow = SceneFlow::Current()) flow->DoFadeOut();
        break;
    case Types::ShowGameTip:
        // A refused id leaves the tip that is showing as it was.
        if (auto id = TipId(arg); id && gameTip) gameTip->ShowGameTip(*id);
        break;
    case Types::HideGameTip:
        if (gameTip) gameTip->Hide();
        break;
    case Types::EnterLobby:
        if (hud) hud->UpdateVirtualCurrency(true);
        if (gameTip) gameTip->Init();
        FrameRateSettings::Current().SetupFullFPS();
        if (hud) hud->UpdateExp();
        if (hud) hud->OnHUDChange(HudFlow::HUDType::Lobby);
        break;
    case Types::LeaveLobby:
        if (hud) hud->UpdateVirtualCurrency(true);
        if (gameTip) gameTip->Init();
        break;
    case Types::VSPreload:
        // Set before the preload starts, so code run from VSPreloading already sees it. This class
        // does not clear it again.
        PF_GamePlay::isLoadingInprogress = true;
        if (SceneFlow* flow = SceneFlow::Current()) flow->VSPreloading();
        break;
    case Types::EnterGarage:
        if (gameTip) gameTip->Init();
        // LeaveGarage does not undo this; within this switch the full rate comes back with
        // EnterLobby.
        FrameRateSettings::Current().SetupHalfFPS();
        if (hud) hud->OnHUDChange(HudFlow::HUDType::Garage);
        break;
    case Types::LeaveGarage:
        if (gameTip) gameTip->Init();
        break;
    default:
        break; // not the overlay's
    }
}

void DialogCanvasController::SetLoadingBusy(bool show) {
    if (goLoadingBusy) goLoadingBusy->SetActive(show);
    // Done on showing and on hiding alike, so the canvas picks up the new main camera if the scene
    // changed in between.
    AttachToMainCamera();
}

void DialogCanvasController::AttachToMainCamera() {
    if (!_canvas) return;
    Camera* main = Camera::main();
    if (!main) return; // headless, or a scene without a main camera: stay as we are
    _canvas->worldCamera = main;
    _canvas->planeDistance = CONST_PLANE_DISTANCE;
}

void DialogCanvasController::StopWatchdog() {
    // With no countdown running only the handle is reset, so enter and leave can both call this
    // without checking first.
    if (_IECheckTimeOutForNetworkBusy.IsRunning()) StopRoutine(_IECheckTimeOutForNetworkBusy);
    _IECheckTimeOutForNetworkBusy = {};
}

void DialogCanvasController::EnterNetworkBusy() {
    // Busy is a flag, not a count: a second enter restarts the full 30 seconds, and one leave ends
    // the busy state however many enters came before.
    StopWatchdog();
    _IECheckTimeOutForNetworkBusy = StartRoutine(IECheckTimeOutForNetworkBusy());
    // Setting this after the start is fine because the routine reads the flag only once its wait
    // is over.
    _isNetworkBusy = true;
    if (goNetworkBusy) goNetworkBusy->SetActive(true);
}

void DialogCanvasController::LeaveNetworkBusy() {
    StopWatchdog();
    _isNetworkBusy = false;
    if (goNetworkBusy) goNetworkBusy->SetActive(false);
}

Routine DialogCanvasController::IECheckTimeOutForNetworkBusy() {
    _remainWaitTime = MAX_WAITTIME_FOR_TIMEOUT;
    while (_remainWaitTime > 0) {
        // 30 seconds in steps of 0.1 make about 300 rounds; float rounding can shift that by one.
        // The time left is a member, so each new start has to refill it first.
        _remainWaitTime -= 0.1f;
        co_await Seconds(0.1);
    }
    if (!_isNetworkBusy) co_return;

    // The flag stays set: only a leave clears it.
    if (goNetworkBusy) goNetworkBusy->SetActive(false);
    DRIFT_TRACE("network busy for 30 s: apology box");
    ToastPopup::PopupData data(Localization::Translate("Notice/str_Sorry"),
                               Localization::Translate("Notice/str_NetworkOrServerFail"), true, nullptr, false, nullptr,
                               false, nullptr);
    // The callback captures nothing and ReturnAfterTimeout is static, so closing the box does not
    // depend on this overlay still existing.
    KelDialogManager::Instance()->DoShow(ToastPopup::DialogName, data, true, nullptr,
                                         [](KelDialog*) { ReturnAfterTimeout(); });
}

void DialogCanvasController::ReturnAfterTimeout() {
    SceneFlow* flow = SceneFlow::Current();
    if (!flow) return;
    // Changing to the lobby from the login scene would skip the sign-in and the
    // load chain: there the way back is the login scene itself.
    if (SceneManager::GetActiveScene().name == "ScLogin") flow->ReloadLogin();
    else flow->RequestSceneChange("ScMainLobby", 1.0f);
}

DialogCanvasController* DialogCanvasController::Build(GameObject& root) {
    RectTransform& rootRect = root.EnsureRectTransform();
    (void)rootRect;
    Canvas* canvas = root.GetComponent<Canvas>();
    // A canvas already on the root is reused, but its sort order is overwritten below.
    if (!canvas) canvas = root.AddComponent<Canvas>();
    canvas->sortOrder = 100; // above every screen

    auto Overlay = [&root](const char* name, Color color) {
        GameObject* go = GameObject::CreateUI(name, &root.transform());
        go->rectTransform()->StretchToParent();
        go->AddComponent<Image>()->color = color;
        go->SetActive(false);
        return go;
    };
    GameObject* tint = Overlay("OverlayTint", Color(1, 1, 1, 0.85f));
    GameObject* loading = Overlay("LoadingBusy", Color(0, 0, 0, 0.5f));
    GameObject* network = Overlay("NetworkBusy", Color(0, 0, 0, 0.35f));
    // A small "busy" mark in the middle of each busy overlay.
    for (GameObject* busy : {loading, network}) {
        // The mark is a child of its overlay, so it appears and disappears with it and needs no
        // reference in the controller.
        GameObject* mark = GameObject::CreateUI("Spinner", &busy->transform());
        mark->rectTransform()->sizeDelta = Vector2(96, 96);
        mark->AddComponent<Image>()->color = Color(1, 1, 1, 0.9f);
    }

    GameTip* tip = GameTip::Build(root, root.transform());

    // The references are filled in only after the component is added. OnEnable uses none of them
    // and the handlers test each one, so an event arriving earlier just skips that part.
    DialogCanvasController* overlay = root.AddComponent<DialogCanvasController>();
    overlay->_canvas = canvas;
    overlay->goOverlayTint = tint;
    overlay->goLoadingBusy = loading;
    overlay->goNetworkBusy = network;
    overlay->gameTip = tip;
    return overlay;
}
