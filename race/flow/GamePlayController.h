#pragma once
#include <memory>
#include <optional>
#include <string>

#include "app/overlay/GameplayChannel.h"
#include "backend/data/data_GameData.h"
#include "platform/core/Core.h"
#include "race/car/RaceContext.h"
#include "race/report/RacingReport.h"
#include "race/spline/BezierSpline.h"

class BezierCar;
class DriftRaceCamera;
class RaceHud;
class RaceLessons;
struct RecordingData;

// Runs one race in a race scene: loads the track, spawns the three cars (the
// player, the rival replay and a ghost car that stays deactivated), starts the
// countdown and the race, watches the gap to the rival, works out the result
// at the goal and restarts or leaves for the main lobby. It never polls: every
// step comes from an event on its race channel (codes 28 to 35), its own
// routines or a dialog's callback. Each step is overridable (the scripted
// tutorial races replace some); RestartRace and HandlePausePopup are not.
class GamePlayController : public drift::Component, public GameplayChannel<GamePlayController> {
public:
    static constexpr int TRACK_INDEX_PLAYER = 0;
    static constexpr int TRACK_INDEX_COMPETITOR = 1;
    static constexpr const char* CarPoolName = "GamePlayerCar";
    static constexpr const char* CarItemName = "CarPrefabPlayer";

    drift::Ref<DriftRaceCamera> _raceCamera;
    drift::Ref<BezierSolution::BezierSpline> _path;
    drift::Ref<RaceHud> _uiPanel;
    // The story race's lessons (tutorial step below 8), a new object at every track entry.
    drift::Ref<RaceLessons> _trackTutorialController;
    drift::Ref<BezierCar> _playerCar, _competitorCar, _ghostCar;
    std::shared_ptr<RecordingData> _recordingDataCompetitor;
    std::optional<data_TrackInfo> _trackInfo;
    drift::Ref<drift::GameObject> _audioListner;
    drift::Ref<drift::GameObject> _carContainer;
    drift::RoutineHandle _coCameraMove, _IEUpdateRace, _IECheckObstacle, _countdown, _load;
    bool _isHighPosition = false;
    bool _inRacing = false;
    RacingReport _racingReport;
    float _trackProgress[2] = {0, 0};
    float _raceDistance = 0;
    float _volMusic = 1, _volSound = 1;
    int _rallyNum = 0;
    bool _isLoadCompleted = false;
    // The player's setting (the local settings object keeps it).
    bool expertMode = false;
    // Whether the cars write their presentation (the window build); off in tests.
    bool presentationEnabled = true;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnGameplayEventReceived(GameplayEventTypes type, const std::string& message);

    // The nine overridable steps.
    virtual void SpawnCar();
    virtual void LoadTrack();
    virtual void EnterTrack();
    virtual void LeaveTrack();
    virtual void StartRace();
    virtual void EndRace();
    virtual void CleanUpRace();
    virtual void FinishRace();
    virtual void UpdateGhostRecordingData();

    void RestartRace();
    void HandlePausePopup();

    void OnTrackProgress(int index, float progress);
    void DoStartCountDown();
    void InitRace();

    // The result of a race (ranked and rally).
    void UpdateRaceResult();
    void UpdateMissionData();
    void UpdatePlayerRecord();
    void UpdateRaceResultForRally2();
    void UpdateRaceGrade();
    void UpdateRallyRecordingData();
    void ShowRaceResult();
    void ShowRaceReport();

    // What a car's StartRace reads, filled from the data store and the settings.
    RaceContext MakeRaceContext(const std::string& carId, bool startBoost);
    // The same from the data store for any race controller (the developer tools' too).
    static RaceContext RaceContextFor(const std::string& carId, bool startBoost, bool expertMode);
    // The player's goal: the recording is completed and stored, then EndRace is raised.
    void OnPlayerGoal(const struct RaceGoal& goal);

    static std::string RaceTypeName();

protected:
    drift::Routine LoadRoutine();
    drift::Routine CountdownRoutine();
    drift::Routine RaceWatcher();
    drift::Routine ObstacleCheck();
    void PlaceOnStart(BezierCar* car, float side);
    void SpawnSlot(drift::Ref<BezierCar>& slot, const char* name, int playMode);
    void ListenProgress(BezierCar* car, int slot);

    drift::Subscription _progressSubs[2];
};
