#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/ads/XJ_Advertising.h"
#include "app/core/Singleton.h"
#include "app/settings/SystemOption.h"
#include "backend/data/SharedEnums.h"
#include "platform/backend/BackendModels.h"
#include "backend/data/data_GameData.h"
#include "backend/gameplay/ServerClock.h"
#include "platform/core/Core.h"
#include "platform/time/Calendar.h"

class XJ_Events;
class OfflineController;
class SceneController;
class ShopItemController;
class TutorialControllerEx;

// The persistent application controller, on the application object
// ("Prefabs/GameContainer/GameController", with the scene switcher and the guest-mode
// controller beside it). It keeps the backend clock and the rally key of the day, turns
// scene-loaded notifications into the gameplay events the lobby, garage and race wait for,
// watches the application going to the background and back (a resync after 10 s away, a
// restart from the title after 180 s), polls the back key, checks the league tier, refreshes
// the leaderboard, answers reachability, forwards the rewarded ads and starts races.
class GameController : public Singleton<GameController> {
public:
    GameController();

    // ---- owned objects ----
    SceneController* sceneController() const;
    OfflineController* offlineController() const;
    XJ_Advertising& advertising() { return _advertising; }
    // The one settings record (created again if ever empty), installed as the frame-rate
    // settings screens ask for.
    SystemOption& systemOption();
    ShopItemController& shopItemController();

    // The audit-event sender, made by the constructor.
    XJ_Events& bkEvents() { return *_bkEvents; }

    // Set by the sign-in paths once a backend login succeeded.
    bool IsCliendLogined() const { return _IsCliendLogined; }
    void SetIsCliendLogined(bool value) { _IsCliendLogined = value; }
    bool IsNotifyInternetLost() const { return _isNotifyInternetLost; }
    void SetIsNotifyInternetLost(bool value) { _isNotifyInternetLost = value; }

    // ---- clock and rally ----
    // The backend clock (ServerClock) in ticks: the backend time at the last synchronisation
    // plus the whole seconds of real time since (plus the developer time shift).
    static std::int64_t ServerTime() { return ServerClock::ServerTime(); }
    static drift::UtcDate ServerDateTime() { return ServerClock::ServerDateTime(); }

    // The day of the year the rally key was last computed for, and today's rally track id.
    int RallyNumber() const { return _rallyNumber; }
    int RallyKey() const { return _rallyKey; }

    // Asks the backend for its time (PF_GameData::GetServerTime); on the answer resynchronises the clock, updates the
    // rally day and calls back true. A failure goes to the common error reporter only.
    void GetServerTime(std::function<void(bool)> callback = nullptr);
    // count = max(1, tracks in the data table); key = (day + TrackOffset) mod count.
    void DoUpdateRallyNumber(int rallyNumber);
    // When the backend day of the year moved on, resynchronises and answers true after it;
    // otherwise answers false at once.
    void DoCheckRallyNumber(std::function<void(bool)> callback);
    // Today's rally track, or none.
    const data_TrackInfo* GetTrackInfo() const;
    const data_TrackInfo* GetTrackInfo(int rallyKey) const;
    // Title news, title data (then the rally key from the device's UTC day, corrected by a
    // backend time request) and the catalog, sent one after the other without waiting.
    void TitleDataRefresh();

    // ---- scenes, pause, lifecycle ----
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    // By the loaded scene's name, substrings tested in this order: "ScMainLobby" → EnterLobby
    // on the overlay, then the lobby; "ScKVD" → LoadTrack on the race; "ScGarageEx" →
    // EnterGarage on the garage, then the overlay; "KVD_Tutorial" → LoadTrack; "ScLogin" → the
    // top HUD hides over 0.1 s. Nothing without the scene switcher.
    void OnLevelLoad(const std::string& sceneName);

    // Lobby actions (GameControllerLobby.cpp). The buttons of the lobby, the HUD and the race
    // lobby call these; each applies the common refusals (race running, guest past the
    // tutorial, dialog not openable), hides the HUD and opens its dialog by name with the
    // callbacks that set the HUD layout and commit the screen's manager on close.
    // Device back key: during a race nothing; a message box on top closes; otherwise the exit question.
    void OnClickESC();
    // HUD back: closes a page-kind top dialog and re-lays the HUD; in the garage with no
    // dialog asks the garage to leave.
    void OnClickGoBack();
    void OnClickRallyInfo();
    void OnClickTicketShop();
    void OnClickEnterGarage();
    void GoGarage();
    void OnClickMailBox();
    void OnClickMission();
    void OnClickLootBox();
    void OnClickLobbyEvent();
    void OnClickBattlePass(GameEnums::BattlePassType type);
    void OnClickRaceLobby();
    // All three open the shop on its hot-deal row.
    void OnClickShopHotdeal();
    void OnClickShopGold();
    void OnClickShopGem();
    // The sale popup's product button: the shop on its limited-offer row.
    void OnClickShopLimitedDeal();
    void DoOpenShop(GameEnums::ProductCategory category);
    void OnClickMyInfo();
    void OnClickUserInfo(const drift::PlayerLeaderboardEntry* userEntry);
    void OnClickOption();
    void OnClickTimeReward();
    // Claims the current time slot: the record saved, then the slot's mail template through
    // "SdM" (slots of count 1 and 3 → timeRewardMailId1, 2 and 4 → timeRewardMailId2), then
    // the toast. A failed "SdM" undoes the claim and saves it; a refused or failed save undoes
    // it in memory.
    void GetTimeReward();
    // The claimable slot (hour ÷ timeRewardCycle + 1; cycle 0 gives slot 1), or the smallest
    // 32-bit integer when this slot was already claimed today.
    int CheckTimeReward() const;
    // Guest past the tutorial: "NetWorkErrorToastPopup" and true (the caller stops).
    bool CheckOfflineMode();
    void OnClickMail();
    // Back to the login scene, which signs in again from the stored login: forgets the race's
    // ghost and rival recordings, the chosen rival and the race outcome, marks the leaderboard
    // position unknown (1000) and clears the cached leaderboard, hides the top HUD at once in its
    // splash layout, resumes the game (a reload from the pause screen must not leave the clock
    // stopped), then asks for "ScLogin" after 0.5 s. Does nothing without a scene switcher.
    void DoReloading();
    // The options' logout: through the race state's logout (back to the login scene).
    void OnClickLogout();
    // Paused: the game clock stands (time scale 0); resumed: it runs at 1.
    void OnPause(bool paused);
    bool isPause() const { return _isPause; }
    bool IsPause() const { return _isPause; }
    bool CheckScMainLobby() const;
    // Once: the story tutorial's controller, then EnterTutorial on its channel.
    void CreateTutorialController();
    bool HasTutorialController() const { return _tutorialControllerEx != nullptr; }
    // The first lobby entry since start or logout: the first-login garage check, and 4 s later
    // the once-a-day first-entry audit.
    void OnFirstEnter();
    // Once per day of the year (the year is not compared): stores the day under "FirstEnter",
    // then after 4 s (game time) the "PlayerData" audit, 1.2 s later the "Garage" one.
    void SaveFirstEnterPlayerData();
    // Counts `delay` down by twice the unscaled frame time every second frame, then runs the
    // action; a delay of 0 or less runs it at once.
    void IEDelayAction(std::function<void()> action, float delay);
    void ApplicationQuit();

    // The next main-lobby entry runs its first-entry steps (set at start and by the logout).
    static inline bool IsFirstEnterLobby = true;

    // ---- league and leaderboard ----
    // Raises the season's best tier from the own leaderboard entry's points: false without an
    // entry, a tier, or a rise; true after a rise (a tier of type 0 without more; else the
    // tier-up dialog 0.5 s later in game time and the save 3 s later in real time).
    bool CheckPlayerTier();
    // The season's best tier the last rise replaced (what a failed tier-up save puts back).
    int replacedMaxTier = 1;
    // "league_point_01" around the player, then (with a top position) the top entries; `success`
    // runs when given, after the top page or, without one, after the cache was reversed.
    void UpdateLeaderBoard(std::function<void()> success = nullptr);

    // ---- connectivity and ads ----
    // Answer at once: whether the device reports any network reachability.
    void CheckInternetConnection(std::function<void(bool)> onCheckResult);
    void CheckInternetConnectionForDisConnect(std::function<void(bool)> pingResult);
    void ShowRewardAD(std::function<void(bool)> onCallback) { _advertising.DoShowAd(std::move(onCallback)); }
    bool IsRewardVideoAvailable() const { return _advertising.IsRewardVideoAvailable(); }

    // ---- race starts (GameControllerRaceStarts.cpp) ----
    // With no ticket: "Notice/str_OutOfTicket", the ticket shop, false. Otherwise
    // HideRaceLobbyMainMenu on the race lobby and a random track: true when there was one.
    bool CheckGoRace();
    // The random track only.
    bool CheckRestartRace();
    // Spends one ticket, then the ranked start (nothing during a race). `started` hears whether
    // the ticket went and the start began.
    void OnClickGoRace();
    void OnClickGoRace(std::function<void(bool started)> started);
    // The ranked start without a ticket (nothing during a race).
    void OnClickRestartRace();
    // Ranked: "Qx_LeaguePlay", the selected track, type Tournament, 2 laps; the rival the race
    // lobby fetched is kept.
    void GoRace();
    // Rally on the track: "Qx_RallyPlay" (also when refused), only from the main lobby; the
    // rival cleared, the opponent the cached run, the stored ghost or an empty "Ghost".
    void OnClickGoRally(int trackKey);
    // The story race of the progress record's sub-step, only from the main lobby: type
    // Tutorial, 1 lap, the lesson's opponent replay.
    void OnClickGoTutorial();
    // The versus wait of the race start: 3.5 s of real time below 7 finished races, else 2.5 s.
    static float VersusWait(int raceCount) { return raceCount < 7 ? 3.5f : 2.5f; }

    // Without a caller: the Google completion handler set 1 s later does nothing.
    void OnClickSigninWithGoogle();
    void OnGoogleOK(const std::string&) {}

    // Busy and versus cover now, the race HUD layout 0.3 s later, the race scene named by the
    // row's `trackName` after the versus wait (real time). Once past its checks a start cannot
    // be called back. The race starts above use it; so does the developer start of the
    // tutorial race scene, which no row names.
    void StartRaceScene(const data_TrackInfo& track);

private:
    // A race is running: the toast "Notice/str_RaceTime" and true.
    bool RaceTimeRefused();

    std::shared_ptr<XJ_Events> _bkEvents;
    drift::Routine FirstEnterAudit();

    XJ_Advertising _advertising;
    std::shared_ptr<TutorialControllerEx> _tutorialControllerEx;
    std::shared_ptr<SystemOption> _systemOption;
    std::shared_ptr<ShopItemController> _shopItemController;
    // The device's UTC time at the last synchronisation; nothing reads it.
    std::int64_t _clientDateTicks = 0;
    // Backend-clock time of the last move to the background (or back).
    std::int64_t _focusOutTime = 0;
    bool _IsCliendLogined = false;
    bool _isPause = false;
    bool _isNotifyInternetLost = false;
    int _rallyNumber = 0;
    int _rallyKey = 0;
    drift::Subscription _sceneLoaded;
};
