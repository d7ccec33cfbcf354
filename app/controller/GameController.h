#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "app/core/Singleton.h"
#include "app/settings/SystemOption.h"
#include "backend/data/SharedEnums.h"
#include "platform/backend/BackendModels.h"
#include "backend/gameplay/ServerClock.h"
#include "platform/time/Calendar.h"

class XJ_Events;

// The persistent application controller. So far the parts the sign-in and the account
// load stand on: the local settings object, the signed-in flag, and the backend clock with
// the rally day derived from it. The scene-loaded, pause and back-key duties join here.
class GameController : public Singleton<GameController> {
public:
    GameController();

    // The one settings record (created again if ever empty), installed as the frame-rate
    // settings screens ask for.
    SystemOption& systemOption();

    // The audit-event sender, made by the constructor.
    XJ_Events& bkEvents() { return *_bkEvents; }

    // Set by the sign-in paths once a backend login succeeded.
    bool IsCliendLogined() const { return _IsCliendLogined; }
    void SetIsCliendLogined(bool value) { _IsCliendLogined = value; }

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
    // Title news, title data and the catalog, sent together; once the title data is in, the rally
    // day from the device's UTC day of the year, then GetServerTime corrects it from the backend's.
    void TitleDataRefresh();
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

    // The next main-lobby entry runs its first-entry steps (set at start and by the logout).
    static inline bool IsFirstEnterLobby = true;

private:
    // A race is running: the toast "Notice/str_RaceTime" and true.
    bool RaceTimeRefused();

    std::shared_ptr<SystemOption> _systemOption;
    std::shared_ptr<XJ_Events> _bkEvents;
    // The device's UTC time at the last synchronisation; nothing reads it.
    std::int64_t _clientDateTicks = 0;
    bool _IsCliendLogined = false;
    bool _isPause = false;
    int _rallyNumber = 0;
    int _rallyKey = 0;
};
