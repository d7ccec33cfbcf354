/*
 * Runs the application-wide state around the scenes: the backend clock and the rally track derived
 * from it, the pause flag, reloads, league rises and leaderboard refreshes. Scene loads and
 * returns from the background enter through engine callbacks and leave as channel events, a clock
 * request or a full reload. Backend answers arrive later in callbacks that hold a reference to the
 * controller and test it before touching its members. The rally number and key are set together,
 * so comparing the stored day with the backend clock is enough to tell whether the key is stale.
 */
#include "app/controller/GameController.h"

#include <algorithm>

#include "app/core/KelCoroutine.h"
#include "app/data/DataTable.h"
#include "app/economy/XJ_Events.h"
#include "app/dialog/KelDialogManager.h"
#include "app/overlay/GameplayChannels.h"
#include "app/overlay/HudFlow.h"
#include "app/overlay/SceneFlow.h"
#include "app/player/OfflineController.h"
#include "app/scene/SceneController.h"
#include "app/shop/ShopItemController.h"
#include "app/store/PF_CloudScript.h"
#include "app/store/PF_GameData.h"
#include "backend/gameplay/PF_GamePlay.h"
#include "backend/player/PF_PlayerData.h"
#include "backend/player/TutorialControllerEx.h"
#include "platform/core/Time.h"
#include "platform/device/Device.h"
#include "platform/http/Http.h"
#include "platform/input/Input.h"
#include "platform/reset/ProcessReset.h"
#include "platform/time/Clock.h"
#include "platform/trace/Trace.h"

using namespace drift;

namespace {
// The game-contents record's shift of the rally day.
int TrackOffset() { return PF_GameData::GameContents.TrackOffset; }
} // namespace

// systemOption() is called for its side effect: the settings record exists and is installed before
// the constructor returns.
GameController::GameController() : _bkEvents(std::make_shared<XJ_Events>()) { systemOption(); }

// Looked up on each call and possibly null, which OnLevelLoad and CheckScMainLobby test for.
SceneController* GameController::sceneController() const { return gameObject()->GetComponent<SceneController>(); }

OfflineController* GameController::offlineController() const { return gameObject()->GetComponent<OfflineController>(); }

ShopItemController& GameController::shopItemController() {
    if (!_shopItemController) _shopItemController = std::make_shared<ShopItemController>();
    return *_shopItemController;
}

SystemOption& GameController::systemOption() {
    if (!_systemOption) {
        _systemOption = std::make_shared<SystemOption>();
        FrameRateSettings::SetCurrent(_systemOption);
    }
    return *_systemOption;
}

void GameController::GetServerTime(std::function<void(bool)> callback) {
    Ref<GameController> self(this);
    // The backend's GetTime; a failure goes to the common error reporter only.
    PF_GameData::GetServerTime([self, callback](std::int64_t serverTicks) {
        if (!self) return;
        // Synchronised first, because the ServerDateTime() call below reads this clock.
        ServerClock::Synchronise(serverTicks);
        self->_clientDateTicks = Clock::UtcNowTicks();
        self->DoUpdateRallyNumber(self->ServerDateTime().dayOfYear);
        if (callback) callback(true);
    });
}

void GameController::DoUpdateRallyNumber(int rallyNumber) {
    // At least 1, so an empty track table cannot cause a modulo by zero. With 10 tracks and an
    // offset of 3, day 45 gives (45 + 3) % 10 = 8.
    int count = std::max<int>(1, static_cast<int>(DataTable::Instance()->trackInfoList().size()));
    _rallyNumber = rallyNumber;
    _rallyKey = (rallyNumber + TrackOffset()) % count;
}

void GameController::DoCheckRallyNumber(std::function<void(bool)> callback) {
    if (_rallyNumber != ServerDateTime().dayOfYear) {
        // The callback moves into the request, hence the return: falling through would also answer
        // false.
        GetServerTime(std::move(callback));
        return;
    }
    if (callback) callback(false);
}

void GameController::DoReloading() {
    SceneFlow* scenes = SceneFlow::Current();
    // Checked before anything is cleared: without a switcher the current scene stays, and its race
    // state with it.
    if (!scenes) return;
    PF_GamePlay::UpdateRecordingDataGhost(nullptr);
    PF_GamePlay::UpdateRecordingDataCompetitor(nullptr);
    PF_GameData::ResetCompetitorInfo();
    PF_GamePlay::isRaceTime = false;
    PF_GamePlay::RaceResult = UB_RACE_RESULT::None;
    PF_GamePlay::NeedUpdate_PlayerData = false;
    PF_GamePlay::RaceType = UB_RACE_TYPE::None;
    PF_GamePlay::RaceResult_LP_Point = 0;
    PF_PlayerData::PlayerData.oldPosition = 1000;
    PF_GameData::LeaderBoardReset();
    if (HudFlow* hud = HudFlow::Current()) {
        hud->OnHUDChange(HudFlow::HUDType::Splash);
        hud->DoHide(0.0f, nullptr, false);
    }
    OnPause(false);
    scenes->RequestSceneChange("ScLogin", 0.5f);
}

void GameController::OnClickLogout() { PF_GamePlay::DoLogout(); }

void GameController::OnPause(bool paused) {
    _isPause = paused;
    // Waits in game time, such as those in FirstEnterAudit, stand still at scale 0; IEDelayAction
    // counts unscaled time and runs on.
    Time::SetTimeScale(paused ? 0.0f : 1.0f);
}

namespace {
// The variable exists for its initialiser, which registers the hook during static initialisation;
// the plus turns the lambda into a plain function pointer.
[[maybe_unused]] const bool firstEnterReset =
    ProcessReset::Add(ResetOrder::Services, +[] { GameController::IsFirstEnterLobby = true; });
} // namespace

using Types = PF_GamePlay::GameplayEventTypes;

const data_TrackInfo* GameController::GetTrackInfo() const { return GetTrackInfo(_rallyKey); }

const data_TrackInfo* GameController::GetTrackInfo(int rallyKey) const { return DataTable::Instance()->GetTrack(rallyKey); }

void GameController::TitleDataRefresh() {
    PF_GameData::GetTitleNews();
    Ref<GameController> self(this);
    PF_GameData::GetTitleData([self] {
        if (!self) return;
        // Gives GetTrackInfo a key for the day while the time request is under way; the backend's
        // answer overwrites it.
        self->DoUpdateRallyNumber(Calendar::FromTicks(Clock::UtcNowTicks()).dayOfYear);
        self->GetServerTime();
    });
    PF_GameData::GetCatalogInfo();
}

// ---- scenes, pause, lifecycle ----

void GameController::OnEnable() {
    Ref<GameController> self(this);
    _sceneLoaded = SceneManager::sceneLoaded().Subscribe([self](const Scene& scene, LoadSceneMode) {
        if (self) self->OnLevelLoad(scene.name);
    });
}

void GameController::OnDisable() { _sceneLoaded.Reset(); }

void GameController::Start() {
    // The container (its parent) survives the scene loads with it.
    if (Transform* parent = transform().parent()) parent->gameObject()->SetSurviveSceneLoad();
}

void GameController::Update() {
    if (Input::GetKeyDown(KeyCode::Escape)) OnClickESC();
}

void GameController::OnLevelLoad(const std::string& name) {
    if (!sceneController()) return;
    auto has = [&name](const char* part) { return name.find(part) != std::string::npos; };
    // "KVD_Tutorial" does not contain "ScKVD", so the tutorial track needs a test of its own
    // further down.
    if (has("ScMainLobby")) {
        OverlayChannel::RaiseGameplayEvent(Types::EnterLobby);
        LobbyChannel::RaiseGameplayEvent(Types::EnterLobby);
    } else if (has("ScKVD")) {
        RaceChannel::RaiseGameplayEvent(Types::LoadTrack);
    } else if (has("ScGarageEx")) {
        GarageChannel::RaiseGameplayEvent(Types::EnterGarage);
        OverlayChannel::RaiseGameplayEvent(Types::EnterGarage);
    } else if (has("KVD_Tutorial")) {
        RaceChannel::RaiseGameplayEvent(Types::LoadTrack);
    } else if (has("ScLogin")) {
        if (HudFlow* hud = HudFlow::Current()) hud->DoHide(0.1f, nullptr, false);
    }
}

void GameController::OnApplicationPause(bool paused) {
    const int scene = SceneManager::GetActiveScene().buildIndex;
    if (scene == 0 || scene == 1) return; // splash, title
    const std::int64_t now = ServerTime();
    if (paused) {
        _focusOutTime = now;
        return;
    }
    // Ticks are 100 ns, so this is whole seconds, rounded down: 1,850,000,000 ticks are 185 s and
    // reload, while 180.9 s counts as 180 and only resynchronises.
    const std::int64_t away = (now - _focusOutTime) / 10'000'000;
    if (away > 180) {
        DoReloading();
        return;
    }
    if (away > 10) GetServerTime();
    // Moves the mark to now, so a second resume without a pause between counts only the time since
    // this one.
    _focusOutTime = ServerTime();
    if (_IsCliendLogined) CheckInternetConnectionForDisConnect([](bool) {});
}

bool GameController::CheckScMainLobby() const {
    SceneController* scenes = sceneController();
    return scenes && scenes->nowScene() == SceneController::GameScenes::ScMainLobby;
}

void GameController::CreateTutorialController() {
    if (_tutorialControllerEx) return;
    _tutorialControllerEx = std::make_shared<TutorialControllerEx>();
    // Initialised before the event goes out, so listeners meet a controller that has been set up.
    _tutorialControllerEx->Init();
    TutorialChannel::RaiseGameplayEvent(Types::EnterTutorial);
}

void GameController::OnFirstEnter() {
    IsFirstEnterLobby = false;
    PF_PlayerData::CheckGarageDataFirstLogin();
    Ref<GameController> self(this);
    // This 4 s and the 4 s in FirstEnterAudit add up: at normal speed the first audit leaves about
    // 8 s after the lobby entry, the second about 9.2 s.
    IEDelayAction(
        [self] {
            if (self) self->SaveFirstEnterPlayerData();
        },
        4.0f);
}

void GameController::SaveFirstEnterPlayerData() {
    SystemOption& option = systemOption();
    const UtcDate today = ServerDateTime();
    // A day never stored is no day of the year (tick 0 would read as 1 January).
    const std::int64_t stored = option.GetSaveTime("FirstEnter");
    if (stored != 0 && Calendar::FromTicks(stored).dayOfYear == today.dayOfYear) return;
    // Stored before the audits start, so another call on the same day ends at the test above even
    // while they are still waiting.
    option.SaveTime("FirstEnter", ServerTime());
    StartRoutine(FirstEnterAudit());
}

Routine GameController::FirstEnterAudit() {
    co_await Seconds(4.0);
    bkEvents().FirstEnterPlayerData("PlayerData");
    co_await Seconds(1.2);
    bkEvents().FirstEnterPlayerData("Garage");
    co_await Seconds(1.2);
}

namespace {
Routine DelayAction(std::function<void()> action, float delay) {
    float remaining = delay;
    // Each turn waits two frames and charges twice the latest frame's time. At a steady 60 frames
    // a second a turn takes off 1/30 s, so 4 s lasts about 120 turns; uneven frames make the delay
    // approximate.
    while (remaining > 0) {
        co_await Frames(2);
        remaining -= 2 * Time::unscaledDeltaTime();
    }
    action();
}
} // namespace

void GameController::IEDelayAction(std::function<void()> action, float delay) {
    // An empty function would throw when called after the delay, so it is dropped here.
    if (!action) return;
    if (delay <= 0) {
        action();
        return;
    }
    StartRoutine(DelayAction(std::move(action), delay));
}

void GameController::ApplicationQuit() { Device::Quit(); }

void GameController::OnClickSigninWithGoogle() {
    KelCoroutine::Instance()->WaitTime([] {}, 1.0f);
}

// ---- league and leaderboard ----

namespace {
// The tier-up dialog takes the tier's row.
Routine OpenTierDialog(data_LeagueTierInfo tier) {
    // The row is a by-value parameter held in the routine's frame, so it outlives the caller's
    // copy during this wait.
    co_await Seconds(0.5);
    KelDialogManager::Instance()->DoShow("TierChangeAnimPopup", tier, true);
}
} // namespace

bool GameController::CheckPlayerTier() {
    const PlayerLeaderboardEntry* mine = PF_GameData::GetMyLBEntry();
    if (!mine) return false;
    const data_LeagueTierInfo* tier = data_LeagueTierInfo::GetTierInfo(mine->StatValue);
    if (!tier) return false;
    int& maxTier = PF_PlayerData::PlayerData.seasonData.maxTier;
    if (maxTier >= tier->id) return false;
    // Kept before the overwrite: a rise from tier 2 to tier 4 leaves 2 here and 4 in the season
    // data.
    replacedMaxTier = maxTier;
    maxTier = tier->id;
    if (tier->tierType == data_LeagueTierInfo::Type::Bronze) return true;
    const data_LeagueTierInfo shown = *tier;
    StartRoutine(OpenTierDialog(shown));
    KelCoroutine::Instance()->WaitTime([] { PF_CloudScript::UpdatePlayerData(nullptr); }, 3.0f);
    return true;
}

void GameController::UpdateLeaderBoard(std::function<void()> success) {
    OverlayChannel::RaiseGameplayEvent(Types::EnterLoadingBusy);
    Ref<GameController> self(this);
    PF_GameData::GetLeaderboardAroundPlayer("league_point_01", [self, success] {
        // Raised before the test of the controller, so the busy state ends even when the
        // controller is gone.
        OverlayChannel::RaiseGameplayEvent(Types::LeaveLoadingBusy);
        if (!self) return;
        const int top = PF_GameData::positionTopPlayer;
        if (top != 0) {
            // Caps the request at 20: position 7 passes 7, position 150 passes 20.
            PF_GameData::GetTotalLeaderboard("league_point_01", 0, std::min(top, 20), [self, success](int, int) {
                OverlayChannel::RaiseGameplayEvent(Types::LeaveLoadingBusy);
                if (self && success) success();
            });
        } else if (success) {
            PF_GameData::TopPositionSort();
            success();
        }
    });
}

// ---- connectivity ----

void GameController::CheckInternetConnection(std::function<void(bool)> onCheckResult) {
    if (onCheckResult) onCheckResult(Http::IsReachable());
}

void GameController::CheckInternetConnectionForDisConnect(std::function<void(bool)> pingResult) {
    if (pingResult) pingResult(Http::IsReachable());
}
