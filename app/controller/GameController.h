#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "app/core/Singleton.h"
#include "app/settings/SystemOption.h"
#include "backend/gameplay/ServerClock.h"
#include "platform/time/Calendar.h"

// The persistent application controller. So far the parts the sign-in and the account
// load stand on: the local settings object, the signed-in flag, and the backend clock with
// the rally day derived from it. The scene-loaded, pause and back-key duties join here.
class GameController : public Singleton<GameController> {
public:
    GameController();

    // The one settings record (created again if ever empty), installed as the frame-rate
    // settings screens ask for.
    SystemOption& systemOption();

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
    std::shared_ptr<SystemOption> _systemOption;
    // The device's UTC time at the last synchronisation; nothing reads it.
    std::int64_t _clientDateTicks = 0;
    bool _IsCliendLogined = false;
    bool _isPause = false;
    int _rallyNumber = 0;
    int _rallyKey = 0;
};
