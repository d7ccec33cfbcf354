#pragma once
#include <optional>
#include <string>

#include "app/bridge/PF_Bridge.h"
#include "app/overlay/GameplayChannel.h"
#include "platform/core/Core.h"
#include "race/spline/BezierSpline.h"
#include "tools/bots/BotAccounts.h"
#include "tools/bots/RecodingFile.h"

class BezierCar;
class DriftRaceCamera;

// The bot replay stepper's race controller, beside (not derived from) the race
// controller: it takes the next bot account and recording of its track key from
// "RecodingData.bytes", drives the recording once with the tool car behind the
// countdown, and at the end stamps the run with the bot's name, the recording's
// car and the account's levels of that car + 1. It listens on its own channel
// and on the race channel (where the car raises EndRace) while enabled.
class ReplayPlayController : public drift::Component, public GameplayChannel<ReplayPlayController> {
public:
    static constexpr int TRACK_INDEX_PLAYER = 0;
    static constexpr int TRACK_INDEX_COMPETITOR = 1;
    static constexpr double StartDelay = 4.6; // real seconds after the countdown opens

    std::string trackKey;
    std::string customId;
    drift::Ref<BezierSolution::BezierSpline> _path;
    drift::Ref<DriftRaceCamera> camera;
    drift::Ref<BezierCar> _playerCar;
    RecodingFile _recodingWriter;
    ReplayStep _step;
    bool _missionClaim = false;
    bool _inRacing = false;
    float _trackProgress[2] = {0, 0};
    float _raceDistance = 0;

    void OnEnable() override;
    void OnDisable() override;
    void OnGameplayEventReceived(GameplayEventTypes type, const std::string& message);

    // Checked sign-in with `customId` (the admin token's path to a bot); the post-login chain
    // (HandleCallbackSuccess, while enabled) loads the bot's data and its account info starts
    // IELoadTrack; a failed sign-in toasts and loads nothing.
    void DoLogin();
    void HandleCallbackSuccess(const std::string& arg, PlayFabAPIMethods method, MessageDisplayStyle style);
    void LoadTrack();
    bool LoadReplayData() { return _step.LoadReplayData(_recodingWriter, trackKey); }
    void SpawnCar();
    void InitRace();
    void EnterTrack();
    void LeaveTrack();
    void StartRace();
    void EndRace();
    void FinishRace();
    void UpdatePlayerRecord();
    void OnTrackProgress(int index, float progress);
    // Opens the result dialog; nothing calls it.
    void ShowRaceResult();
    void UpdateRaceResult() {}

    // The stepper scene of a track key: "ScKVD_ReplayStep_" + key.
    static std::string SceneName(const std::string& key) { return "ScKVD_ReplayStep_" + key; }
    static void BuildScene(const std::string& key);

private:
    drift::Routine IELogin();
    drift::Routine AfterAccountInfo(std::shared_ptr<bot_accounts::LoginChain::Bot> bot);
    drift::Routine IELoadTrack();
    drift::Routine CoCameraMove();
    drift::Routine StartAfter(double realSeconds);
    void Place();
    drift::Subscription _raceChannel;
    bot_accounts::LoginChain _chain{false};
    drift::RoutineHandle _coCameraMove, _load, _start;
};

// The stepper without a race: signs in with `customId`, then takes the next recording of its
// track (the data-table track whose id is `_trackType`) and the next bot, and gives the
// recording the bot's display name.
class RecodingDataController : public drift::Component {
public:
    enum class TrackType { TRACK_011 = 0, TRACK_021, TRACK_031, TRACK_041, TRACK_051, TRACK_061, TRACK_071, TRACK_081 };

    int _trackType = static_cast<int>(TrackType::TRACK_011);
    std::string customId;
    RecodingFile _recodingWriter;
    ReplayStep _step;
    bool busy = false;

    void OnEnable() override;
    void OnDisable() override;
    // Checked sign-in with `customId`; the post-login chain (HandleCallbackSuccess, while enabled)
    // loads the bot's data and its account info starts IEUpdateRecordData.
    void DoLogin();
    void HandleCallbackSuccess(const std::string& arg, PlayFabAPIMethods method, MessageDisplayStyle style);
    void DoUpdateRecordData();
    // The track key: the trackName of the data-table track `_trackType` ("" when none).
    std::string TrackKey() const;
    bool LoadReplayData() { return _step.LoadReplayData(_recodingWriter, TrackKey()); }
    drift::Routine IEUpdateRecordData();
    void UpdatePlayerRecord();

private:
    drift::Routine IELogin();
    drift::Routine AfterAccountInfo(std::shared_ptr<bot_accounts::LoginChain::Bot> bot);
    bot_accounts::LoginChain _chain{false};
};
