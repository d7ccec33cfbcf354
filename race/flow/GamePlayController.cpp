/*
 * Runs a race from loading the track to leaving it, driven by gameplay events that each start one
 * step. Loading spawns the cars and picks the rival's recording, entering places them and counts
 * down, and StartRace hands the cars their contexts. At the goal the player's car calls back, the
 * run is stored, and EndRace works out the result from that stored run. Results live in
 * PF_GamePlay's shared state and outlast a race, so StartRace clears them before a new one.
 */
#include "race/flow/GamePlayController.h"

#include <algorithm>

#include "app/audio/AudioManager.h"
#include "app/controller/GameController.h"
#include "app/data/DataTable.h"
#include "app/dialog/KelDialogManager.h"
#include "app/overlay/FrameRateSettings.h"
#include "app/scene/SceneController.h"
#include "app/util/KelConstants.h"
#include "backend/analytics/MarlAnalytics.h"
#include "backend/gameplay/PF_GamePlay.h"
#include "backend/gameplay/ServerClock.h"
#include "app/store/PF_GameData.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/pool/Pools.h"
#include "platform/scene3d/Physics.h"
#include "platform/time/Calendar.h"
#include "platform/time/Clock.h"
#include "platform/trace/Trace.h"
#include "race/car/BezierCar.h"
#include "race/car/RaceGoal.h"
#include "race/flow/DriftRaceCamera.h"
#include "race/flow/PausePopupData.h"
#include "race/flow/RoadObstacle.h"
#include "race/flow/RaceResultPopup.h"
#include "race/flow/RaceResultRules.h"
#include "race/flow/RaceSavePath.h"
#include "race/flow/RaceHud.h"
#include "race/flow/RaceLessons.h"
#include "race/recording/InputVCR.h"
#include "race/replay/ReplayRecording.h"

using namespace drift;
using Types = PF_GamePlay::GameplayEventTypes;

namespace {

void Sound(AudioManager::SoundName name) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(name);
}

// Null stands for both a missing car and a car without a recorder, so callers need one check.
InputVCR* VcrOf(BezierCar* car) { return car ? car->GetComponent<InputVCR>() : nullptr; }

ReplayLevels LevelsOf(const RecordingData& data) { return {data.lvSpeed, data.lvAccel}; }

} // namespace

std::string GamePlayController::RaceTypeName() {
    switch (PF_GamePlay::RaceType) {
    case UB_RACE_TYPE::Tournament: return "Tournament";
    case UB_RACE_TYPE::Tutorial: return "Tutorial";
    case UB_RACE_TYPE::Rally: return "Rally";
    default: return "None";
    }
}

void GamePlayController::OnEnable() { SubscribeOwner(this); }
void GamePlayController::OnDisable() { UnsubscribeOwner(this); }

void GamePlayController::OnDestroy() {
    // The progress handlers capture this controller, so they must be dropped before it goes away.
    for (auto& s : _progressSubs) s.Reset();
}

void GamePlayController::OnGameplayEventReceived(GameplayEventTypes type, const std::string&) {
    switch (type) {
    case Types::LoadTrack: LoadTrack(); break;
    case Types::EnterTrack: EnterTrack(); break;
    case Types::LeaveTrack: LeaveTrack(); break;
    case Types::EndRace: EndRace(); break;
    case Types::CleanUpRace: CleanUpRace(); break;
    case Types::RestartRace: RestartRace(); break;
    case Types::FinishRace: FinishRace(); break;
    case Types::PausePopup: HandlePausePopup(); break;
    // Event types without a step here are ignored, and so is the event's text.
    default: break;
    }
}

// ---- spawning and loading ----

void GamePlayController::SpawnSlot(Ref<BezierCar>& slot, const char* name, int playMode) {
    // A filled slot keeps its car, so loading again does not spawn a second one.
    if (slot) return;
    GameObject* go = Pools::Spawn(CarPoolName, CarItemName, _carContainer ? &_carContainer->transform() : nullptr);
    if (!go) return;
    go->SetName(name);
    go->SetTag(name);
    BezierCar* car = go->GetComponent<BezierCar>();
    if (!car) return;
    car->playMode = static_cast<BezierCar::PlayMode>(playMode);
    car->presentationEnabled = presentationEnabled;
    // The slot is filled last, so an object that could not be spawned or has no car component
    // leaves it empty and later steps skip it.
    slot = car;
}

void GamePlayController::SpawnCar() {
    SpawnSlot(_playerCar, "PlayerCar", static_cast<int>(BezierCar::PlayMode::NormalPlayer));
    SpawnSlot(_competitorCar, "CompetitorCar", static_cast<int>(BezierCar::PlayMode::ReplayCompetitor));
    SpawnSlot(_ghostCar, "GhostCar", static_cast<int>(BezierCar::PlayMode::ReplayGhost));
}

void GamePlayController::LoadTrack() {
    PF_PlayerData::UpdateLoginTracker(false, nullptr);
    if (AudioManager* audio = AudioManager::Instance()) {
        _volMusic = audio->MusicVolume();
        _volSound = audio->SoundVolume();
    }
    SystemOption& settings = GameController::Instance()->systemOption();
    // These volumes go to the pause popup later. A volume of 0 is replaced by the default from the
    // settings.
    if (_volMusic == 0) _volMusic = settings.DEFAULT_VOLUME_MUSIC;
    if (_volSound == 0) _volSound = settings.DEFAULT_VOLUME_SOUND;
    if (GameObject* hub = Pools::Spawn(RaceHud::PoolName, RaceHud::ItemName)) {
        hub->transform().SetParent(nullptr, false);
        _uiPanel = hub->GetComponent<RaceHud>();
    }
    _carContainer = GameObject::Create("CarContainer");
    _isLoadCompleted = false;
    _audioListner = GameObject::Create("AudioListener");
    // Cleared first, so a race type without a case below runs without a rival; later steps test
    // this pointer to decide whether one takes part.
    _recordingDataCompetitor = nullptr;
    switch (PF_GamePlay::RaceType) {
    case UB_RACE_TYPE::Tournament: _recordingDataCompetitor = PF_GamePlay::RecordingDataCompetitor(); break;
    case UB_RACE_TYPE::Rally: _recordingDataCompetitor = PF_GamePlay::RecordingDataRally(PF_GamePlay::selectedTrackKey); break;
    case UB_RACE_TYPE::Tutorial: _recordingDataCompetitor = PF_GamePlay::RecordingDataTutorial(); break;
    default: break;
    }
    // A load still running is stopped, so two routines do not set up the same cars.
    StopRoutine(_load);
    _load = StartRoutine(LoadRoutine());
}

void GamePlayController::ListenProgress(BezierCar* car, int slot) {
    // The slot picks which subscription is replaced. The value itself is filed by the index that
    // the car sends, which OnTrackProgress checks.
    _progressSubs[slot] = car->onTrackProgressWithLap.Subscribe([this](int i, float p) { OnTrackProgress(i, p); });
}

Routine GamePlayController::LoadRoutine() {
    co_await Frames(2);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayMusic(AudioManager::MusicName::TrackMusic01);
    _rallyNum = GameController::Instance()->RallyNumber();
    const data_TrackInfo* row = DataTable::Instance()->GetTrack(PF_GamePlay::selectedTrackKey);
    // The row is copied, so the controller keeps its own track data for the whole race. A missing
    // row leaves it empty, and the later steps test for that.
    if (row) _trackInfo = *row;
    else _trackInfo.reset();
    // The day's angle follows the backend clock's date, so every player sees the same one.
    float angle = 0;
    // The check for an empty list also protects the remainder below from a division by zero.
    if (_trackInfo && !_trackInfo->angleList.empty()) {
        const int d = ServerClock::ServerDateTime().dayOfYear;
        // On day 45 with 7 angles the index is 45 % 7 = 3, the fourth angle; the list repeats
        // through the year.
        angle = _trackInfo->angleList[static_cast<size_t>(d) % _trackInfo->angleList.size()];
    }
    // The hub gets the same angle as the camera below, so the two agree on the direction of view.
    if (RaceHud* hub = _uiPanel.Get()) hub->LoadTrack(angle);
    _racingReport = RacingReport{};
    _racingReport.InitReport();
    SpawnCar();
    // Without a chosen car id the player's car stays spawned but is not initialised, and its
    // progress is not followed.
    if (BezierCar* player = _playerCar.Get(); player && !PF_PlayerData::PlayerCarId.empty()) {
        player->InitCar(PF_PlayerData::PlayerCarId);
        ListenProgress(player, 0);
        if (GameObject* listener = _audioListner.Get()) {
            // The listener rides on the player's car, so the race is heard from there until
            // FinishRace hands listening to the camera's object.
            listener->transform().SetParent(&player->transform(), false);
            if (AudioManager* audio = AudioManager::Instance()) audio->SetCurrentAudioListener(listener);
        }
    }
    if (BezierCar* rival = _competitorCar.Get(); rival && _recordingDataCompetitor) {
        // The rival drives the car of its recording, not one from the player's garage.
        rival->InitCar(_recordingDataCompetitor->carId);
        ListenProgress(rival, 1);
    }
    if (_path) {
        // The cars stand 5.5 to either side of the path, 11 apart. EnterTrack places them again,
        // since a restart does not pass through this routine.
        PlaceOnStart(_playerCar.Get(), 5.5f);
        PlaceOnStart(_competitorCar.Get(), -5.5f);
        if (DriftRaceCamera* cam = _raceCamera.Get()) {
            cam->Target(_playerCar ? _playerCar->gameObject() : nullptr);
            cam->distance = 40;
            cam->height = 65;
            // The low damping makes the camera drift slowly into place before the race; StartRace
            // raises it to 2 so that it keeps up with the car.
            cam->heightDamping = 0.2f;
            cam->rotationDamping = 0.2f;
            if (_trackInfo) cam->angleOffset = angle;
        }
    }
    // Set last, when cars and camera are ready.
    _isLoadCompleted = true;
    PF_GamePlay::isLoadingInprogress = false;
}

void GamePlayController::PlaceOnStart(BezierCar* car, float side) {
    BezierSolution::BezierSpline* path = _path.Get();
    if (!car || !path) return;
    // Progress wraps at 1, so 0.99 puts the cars just before the start line.
    const Vector3 p = path->GetPoint(0.99f);
    const Quaternion r = Quaternion::LookRotation(path->GetTangent(0.99f), Vector3::up());
    car->transform().SetRotation(r);
    // The side is measured along the rotated right vector, so the cars stand next to each other
    // whichever way the road points.
    car->transform().SetPosition(p + (r * Vector3::right()) * side);
    // The presentation keeps its own pose, which must match the transform that was just moved.
    car->presentation.rotation = r;
    car->presentation.worldPosition = car->transform().position();
}

// ---- entering and starting ----

void GamePlayController::EnterTrack() {
    // ShowRaceReport switches the camera off, so a further run in the same scene has to switch it
    // on again.
    if (DriftRaceCamera* cam = _raceCamera.Get()) cam->SetEnabled(true);
    FrameRateSettings::Current().SetupFullFPS();
    PF_GamePlay::isRestart = false;
    // The old progress has to go before the next run, or RaceWatcher would compare positions from
    // the last one.
    InitRace();
    if (RaceHud* hub = _uiPanel.Get()) hub->EnterTrack();
    if (_path) {
        if (BezierCar* player = _playerCar.Get()) {
            PlaceOnStart(player, 5.5f);
            player->EngineStart();
            if (RaceHud* hub = _uiPanel.Get()) hub->ActivateIndicator(PlayerIndicatorType::Player, true);
        }
        if (BezierCar* rival = _competitorCar.Get()) {
            if (_recordingDataCompetitor) {
                // The object may have been switched off by an earlier entry without a recording,
                // so it is activated before it is placed.
                rival->gameObject()->SetActive(true);
                PlaceOnStart(rival, -5.5f);
                if (RaceHud* hub = _uiPanel.Get()) hub->ActivateIndicator(PlayerIndicatorType::Competitor, true);
                rival->EngineStart();
            } else {
                rival->gameObject()->SetActive(false);
                if (RaceHud* hub = _uiPanel.Get()) hub->ActivateIndicator(PlayerIndicatorType::Competitor, false);
            }
        }
        // The ghost car is spawned with the others but takes no part in the race.
        if (BezierCar* ghost = _ghostCar.Get()) ghost->gameObject()->SetActive(false);
        if (_trackInfo) MarlAnalytics::LogEvent(MarlAnalytics::event_go_racing, MarlAnalytics::parameter_racing_track, _trackInfo->trackName);
        MarlAnalytics::LogEvent(MarlAnalytics::event_go_racing, MarlAnalytics::parameter_racing_type, RaceTypeName());
        if (PF_GamePlay::RaceType == UB_RACE_TYPE::Tournament) MarlAnalytics::LogEvent(MarlAnalytics::event_go_racing_tournament, MarlAnalytics::parameter_racing_type, RaceTypeName());
        else if (PF_GamePlay::RaceType == UB_RACE_TYPE::Rally) MarlAnalytics::LogEvent(MarlAnalytics::event_go_racing_rally, MarlAnalytics::parameter_racing_type, RaceTypeName());
    }
    // The in-race lessons (tutorial step below 8): a new object at every entry.
    _trackTutorialController = nullptr;
    if (PF_PlayerData::PlayerData.tutorial < 8 && RaceLessons::Factory) {
        GameObject* host = GameObject::Create("TrackTutorialController");
        _trackTutorialController = RaceLessons::Factory(*host);
        // The factory may return nothing; its host object is then removed and the countdown starts
        // at once.
        if (!_trackTutorialController) Engine::Destroy(host);
    }
    if (RaceLessons* lessons = _trackTutorialController.Get()) {
        lessons->Init();
        // With lessons the countdown waits until they call back, so the race cannot start before
        // that.
        lessons->OnCheckTutorial([this] { DoStartCountDown(); });
    } else {
        DoStartCountDown();
    }
}

void GamePlayController::DoStartCountDown() {
    KelDialogManager::Instance()->DoShowPopup("TrafficLightPopup");
    // A countdown still pending from an earlier entry is replaced, so the race does not start
    // twice.
    StopRoutine(_countdown);
    _countdown = StartRoutine(CountdownRoutine());
}

Routine GamePlayController::CountdownRoutine() {
    // The start depends on this wait and not on the popup, so a change to the length of the
    // traffic light must be matched here.
    co_await RealSeconds(4.6);
    StartRace();
}

void GamePlayController::InitRace() {
    _trackProgress[0] = _trackProgress[1] = 0;
    _raceDistance = 0;
}

RaceContext GamePlayController::MakeRaceContext(const std::string& carId, bool startBoost) {
    return RaceContextFor(carId, startBoost, expertMode);
}

RaceContext GamePlayController::RaceContextFor(const std::string& carId, bool startBoost, bool expertMode) {
    // Copies what the car needs out of the stores, so the race core reads no globals. A missing
    // stats row or a car the player does not own leaves its optional empty. The goal callback and
    // the recording are not set here; StartRace adds the callback for the player's car.
    RaceContext c;
    c.carSpec = PF_GameData::CarSpecs;
    c.carStats = PF_GameData::FindCarStats(carId);
    c.maxLevel = KelConstants::MaxLevel(carId, PF_PlayerData::carList, PF_GameData::CarStatsList, PF_GameData::CarSpecs);
    // The item is copied by value, so the context does not depend on the garage list staying in
    // place.
    if (const QV_O_CarItem* owned = PF_PlayerData::GetCarItem(carId)) c.ownedCar = *owned;
    c.tutorial = PF_PlayerData::PlayerData.tutorial;
    c.raceCount = PF_PlayerData::PlayerData.raceCount;
    c.expertMode = expertMode;
    c.gameContents = PF_GameData::GameContents;
    c.startBoost = startBoost;
    return c;
}

void GamePlayController::StartRace() {
    // RaceWatcher loops on this flag, so it must be set before that routine starts.
    _inRacing = true;
    // A same-scene restart must not keep the last run's result (a slower run
    // would be saved over the best, a rally restart after a win would leave).
    PF_GamePlay::RaceResult = UB_RACE_RESULT::None;
    PF_GamePlay::RaceResult_LP_Point = 0;
    PF_GamePlay::isWin = false;
    if (RaceHud* hub = _uiPanel.Get()) hub->StartRace();
    if (DriftRaceCamera* cam = _raceCamera.Get()) {
        cam->distance = 40;
        cam->height = 65;
        cam->heightDamping = 2;
    }
    PF_GamePlay::NeedUpdate_PlayerData = false;
    PF_GamePlay::NeedUpdate_LeaderBoard = false;
    // Without a hub there is no turbo start.
    const bool startBoost = _uiPanel ? _uiPanel->GetTurboStart() : false;
    const int laps = PF_GamePlay::maxLapCount;
    if (BezierCar* player = _playerCar.Get()) {
        RaceContext context = MakeRaceContext(player->CarId(), startBoost);
        // Only the player's context gets this callback, so a rival reaching the goal does not end
        // the race.
        context.onGoal = [this](const RaceGoal& goal) { OnPlayerGoal(goal); };
        // No replay levels are passed, unlike for the rival below, which drives at the levels of
        // its recording.
        player->StartRace(laps, _path.Get(), std::nullopt, context);
    }
    _isHighPosition = false;
    BezierCar* rival = _competitorCar.Get();
    if (_recordingDataCompetitor && rival) {
        // The inputs are put in place before the car starts, so its run can begin from the
        // recording's first frame.
        if (InputVCR* vcr = VcrOf(rival)) vcr->SetPlayback(std::make_shared<Recording>(*_recordingDataCompetitor));
        rival->StartRace(laps, _path.Get(), LevelsOf(*_recordingDataCompetitor),
                         MakeRaceContext(_recordingDataCompetitor->carId, false));
        const std::string lbKey = _trackInfo ? _trackInfo->lbKey : std::string();
        // A larger record is the better one. This is true when the rival beats the player's saved
        // best, for example 6000 against 5000. It is read before the run, because UpdateRaceResult
        // needs to know what the rival was worth at the start.
        _isHighPosition = PF_PlayerData::PreviousRecord(lbKey) < _recordingDataCompetitor->record;
    }
    StopRoutine(_IEUpdateRace);
    _IEUpdateRace = StartRoutine(RaceWatcher());
    if (RaceLessons* lessons = _trackTutorialController.Get()) lessons->OnStartRace();
    if (_trackInfo && _trackInfo->obstacle) {
        // ObstacleCheck has no end of its own: it runs until CleanUpRace stops it or a new start
        // replaces it.
        StopRoutine(_IECheckObstacle);
        _IECheckObstacle = StartRoutine(ObstacleCheck());
    }
}

Routine GamePlayController::RaceWatcher() {
    co_await Seconds(2);
    while (_inRacing) {
        // The gap is the rival's progress minus the player's, so it is positive while the rival
        // leads.
        _raceDistance = _trackProgress[1] - _trackProgress[0];
        // The rival is in ghost mode while it is less than 1 behind or less than 1.5 ahead: a gap
        // of 1.2 turns it on, a gap of -1.2 turns it off.
        if (BezierCar* rival = _competitorCar.Get())
            rival->SetGhostMode(_raceDistance > -1.0f && _raceDistance < 1.5f, false);
        if (RaceLessons* lessons = _trackTutorialController.Get()) lessons->OnUpdateRacing(_trackProgress[0]);
        // Once CleanUpRace clears the flag, the loop ends after this wait.
        co_await Seconds(0.1);
    }
}

// Scenery between the camera and the player's car turns see-through for a moment.
Routine GamePlayController::ObstacleCheck() {
    while (true) {
        // The wait comes first, so the continue statements below cannot loop within a single
        // frame. A missing camera or car skips one check and does not end the routine.
        co_await Seconds(0.3);
        DriftRaceCamera* cam = _raceCamera.Get();
        BezierCar* player = _playerCar.Get();
        if (!cam || !player) continue;
        RaycastHit hit;
        // The mask limits the line to the obstacle layer, so the cars and the road on other layers
        // do not count as hits.
        if (!Physics::Linecast(cam->transform().position(), player->transform().position(), &hit,
                               RoadObstacle::ObstacleLayerMask))
            continue;
        RoadObstacle* obstacle = hit.collider ? hit.collider->GetComponent<RoadObstacle>() : nullptr;
        // An obstacle that is already see-through is left alone, so its change is not started
        // again at each check.
        if (obstacle && obstacle->Opaque()) obstacle->ToTransParent();
    }
}

void GamePlayController::OnTrackProgress(int index, float progress) {
    // Other indices are dropped, since the array has one place for the player and one for the
    // rival.
    if (index >= 0 && index < 2) _trackProgress[index] = progress;
}

void GamePlayController::OnPlayerGoal(const RaceGoal& goal) {
    BezierCar* player = _playerCar.Get();
    InputVCR* vcr = VcrOf(player);
    std::shared_ptr<RecordingData> data;
    // With a recorder its data is completed in place, keeping the recorded inputs. Without one an
    // empty recording carries the time and record, so the result steps still have a run to read.
    if (vcr) data = vcr->GetRecording()->recordingData;
    else data = std::make_shared<RecordingData>();
    data->totalTime = goal.totalTime;
    data->record = goal.record;
    data->displayName = PF_PlayerData::DisplayName;
    data->carId = player ? player->CarId() : std::string();
    data->lvSpeed = goal.lvSpeed;
    data->lvAccel = goal.lvAccel;
    // A deep copy is stored, so later changes to the recorder's data do not reach the saved run.
    PF_GamePlay::UpdateRecordingDataMine(PF_GamePlay::selectedTrackKey, data->DeepCopy());
    // Raised last, because EndRace reads the run that was stored just above.
    RaiseGameplayEvent(Types::EndRace);
}

// ---- the end ----

void GamePlayController::EndRace() {
    if (!PF_PlayerData::CheckLoginTracker()) return;
    Sound(AudioManager::SoundName::GoalSwipe);
    // The cars stop before the result is worked out. The same step can also be asked for by its
    // own event.
    CleanUpRace();
    if (PF_GamePlay::RaceType == UB_RACE_TYPE::Tournament) {
        // Signed out, the result is still worked out and shown; only the save is skipped.
        UpdateRaceResult();
        // This must follow UpdateRaceResult, which adds a win to the counters; in the other order
        // the win would be missing from the missions.
        UpdateMissionData();
        ShowRaceResult();
        if (RaceSavePath::Current().IsSignedIn()) UpdatePlayerRecord();
        else DRIFT_TRACE("race result not saved: signed out");
    } else if (PF_GamePlay::RaceType == UB_RACE_TYPE::Rally) {
        // A rally does not save here. Its run is kept as the new ghost when the player finishes or
        // restarts.
        UpdateRaceResultForRally2();
        ShowRaceResult();
    }
}

void GamePlayController::CleanUpRace() {
    // Ends RaceWatcher at its next check, so that routine needs no stop of its own.
    _inRacing = false;
    if (RaceHud* hub = _uiPanel.Get()) hub->EndRace();
    for (BezierCar* car : {_playerCar.Get(), _competitorCar.Get(), _ghostCar.Get()})
        if (car) car->EndRace();
    StopRoutine(_IECheckObstacle);
}

void GamePlayController::UpdateRaceResult() {
    const std::string lbKey = _trackInfo ? _trackInfo->lbKey : std::string();
    const int prev = PF_PlayerData::PreviousRecord(lbKey);
    auto mineData = PF_GamePlay::RecordingDataMine(PF_GamePlay::selectedTrackKey);
    const int mine = mineData ? mineData->record : 0;
    // Without a rival the comparison uses a fixed record from the rules, so the steps below need
    // no separate case.
    const int rival = _recordingDataCompetitor ? _recordingDataCompetitor->record : RaceResultRules::NoRivalRecord;
    BezierCar* player = _playerCar.Get();
    MissionCar* mission = player ? player->_missionCar : nullptr;
    // League points need the player's leaderboard entry and a tier for its value; without either
    // they stay at the 0 set by StartRace.
    const auto myEntry = PF_GameData::GetMyLBEntry();
    if (myEntry) {
        if (auto tier = data_LeagueTierInfo::GetTierInfo(myEntry->StatValue)) {
            const auto rivalEntry = PF_GameData::GetCompetitorLBEntry();
            const int rivalLP = rivalEntry ? rivalEntry->StatValue : RaceResultRules::NoRivalEntryPoints;
            PF_GamePlay::RaceResult_LP_Point =
                RaceResultRules::LeaguePoints(mine, rival, myEntry->StatValue, rivalLP, tier->winPoint, tier->losePoint);
        }
    }
    QV_PlayerData& record = PF_PlayerData::PlayerData;
    // The comparison is strict, so a tie is not a win.
    if (mine > rival) {
        Sound(AudioManager::SoundName::Cheer);
        if (mission) mission->missionData.dataList[static_cast<int>(QV_MissionData::MissionType::RaceWin)] += 1;
        // Beating the rival gives Win_Rival only when the rival was better than the player's saved
        // best at the start. With a best of 5000, a rival at 4000 and a run of 4500, the race is
        // won but the result stays None, as the best was not improved.
        if (_isHighPosition) PF_GamePlay::RaceResult = UB_RACE_RESULT::Win_Rival;
        record.raceWin += 1;
    }
    const int drift = player ? player->MissionData().GetDate(static_cast<int>(QV_MissionData::MissionType::Drift)) : 0;
    const int boosts = player ? player->MissionData().GetDate(static_cast<int>(QV_MissionData::MissionType::Boost)) : 0;
    const QV_GameContents& gc = PF_GameData::GameContents;
    // The experience depends on the metres drifted in this race, on top of the base amount.
    const int e = RaceResultRules::Experience(gc.ExpBase, gc.DriftToExp, drift);
    record.exp += e;
    _racingReport.gettingExp = e;
    // A new personal best counts as Win_MySelf, but must not replace the stronger Win_Rival set
    // above.
    if (prev < mine && PF_GamePlay::RaceResult != UB_RACE_RESULT::Win_Rival) PF_GamePlay::RaceResult = UB_RACE_RESULT::Win_MySelf;
    record.oldPosition = PF_GameData::myPosition;
    // A saved best of 0 means no earlier record on this track, so the old position is taken as the
    // lowest rank.
    if (prev == 0) record.oldPosition = gc.MaxRank;
    UpdateRaceGrade();
    _racingReport.isWinner = rival < mine;
    // An empty record stands in when the player's car is missing, so the report can still be
    // shown.
    _racingReport.UpdateRaceResult(player ? player->RacingRecord() : RacingReport::RacingRecord{});
    if (_trackInfo) MarlAnalytics::LogEvent(MarlAnalytics::event_race_result, MarlAnalytics::parameter_racing_track, _trackInfo->trackName);
    const std::string grade = RaceResultRules::PlayGrade(drift);
    // Grades other than bad and perfect are logged as good.
    const std::string& gradeEvent = grade == "bad"       ? MarlAnalytics::event_game_play_bad
                                  : grade == "perfect" ? MarlAnalytics::event_game_play_perfect
                                                       : MarlAnalytics::event_game_play_good;
    MarlAnalytics::LogEvent(gradeEvent, MarlAnalytics::parameter_game_play, grade);
    MarlAnalytics::LogEvent(MarlAnalytics::event_race_result, MarlAnalytics::parameter_drift_distance, drift);
    MarlAnalytics::LogEvent(MarlAnalytics::event_race_result, MarlAnalytics::parameter_boost_count, boosts);
    MarlAnalytics::LogEvent(MarlAnalytics::event_race_result, MarlAnalytics::parameter_race_record,
                            static_cast<double>(KelConstants::GetRecordTime(mine)));
    MarlAnalytics::LogEvent(MarlAnalytics::event_total_exp, MarlAnalytics::parameter_total_exp, record.exp);
}

void GamePlayController::UpdateMissionData() {
    BezierCar* player = _playerCar.Get();
    if (!player) return;
    const MissionCar::MissionData& counters = player->MissionData();
    // A mission's id is also the index of its counter. Ids outside the range are left unchanged,
    // and the values add up over several races.
    for (QV_MissionData& m : PF_PlayerData::PlayerData.missionList)
        if (m.id >= 0 && m.id < QV_MissionData::MissionTypeCount) m.value += counters.GetDate(m.id);
}

void GamePlayController::UpdatePlayerRecord() {
    std::map<std::string, int> statistics{{"league_point_01", PF_GamePlay::RaceResult_LP_Point}};
    // None means that the run improved neither on the rival nor on the saved best in the sense of
    // UpdateRaceResult, so the stored recording is kept.
    if (PF_GamePlay::RaceResult == UB_RACE_RESULT::None) return;
    auto data = PF_GamePlay::RecordingDataMine(PF_GamePlay::selectedTrackKey);
    if (!data || !_trackInfo) return;
    data->displayName = PF_PlayerData::DisplayName;
    data->carId = PF_PlayerData::PlayerCarId;
    // For an owned car the garage levels replace the capped race levels that OnPlayerGoal stored.
    if (const QV_O_CarItem* car = PF_PlayerData::GetCarItem(PF_PlayerData::PlayerCarId)) {
        data->lvSpeed = car->lvSpeed;
        data->lvAccel = car->lvAccel;
    }
    XJ_RacingResultData result{_trackInfo->rpKey, data};
    // Lost or zero points leave the battle pass unchanged.
    if (PF_GamePlay::RaceResult_LP_Point > 0) {
        PF_PlayerData::PlayerData.battlePassData.LPPoint += PF_GamePlay::RaceResult_LP_Point;
        PF_PlayerData::PlayerData.battlePassData.WPPoint += 1;
    }
    PF_GamePlay::NeedUpdate_LeaderBoard = true;
    // The record is posted under the track's statistic key, where the saved
    // best is read (PreviousRecord); the recording itself goes under rpKey.
    const std::string lbKey = _trackInfo->lbKey;
    const int record = data->record;
    // The statistics go out from the callback, after the recording's update. Everything it needs
    // is captured by value because this method has returned by then, and mutable lets it add the
    // record to its own copy of the map.
    RaceSavePath::Current().UpdatePlayerDataRecord(result, [statistics, lbKey, record]() mutable {
        statistics[lbKey] = record;
        RaceSavePath::Current().UpdateUserStatistics(statistics);
    });
}

void GamePlayController::UpdateRaceGrade() {
    auto mineData = PF_GamePlay::RecordingDataMine(PF_GamePlay::selectedTrackKey);
    // The grade is worked out from the record converted back to a time; with no stored run the
    // record is 0.
    const float t = KelConstants::GetRecordTime(mineData ? mineData->record : 0);
    int grade = 0;
    if (_trackInfo) {
        if (const UB_TrackInfo* row = PF_GameData::FindTrackInfo(_trackInfo->id))
            grade = RaceResultRules::Grade(t, row->master, row->pro);
    }
    // The larger value is kept, so a slow race does not lower a grade reached before.
    PF_PlayerData::PlayerData.raceGrade = std::max(PF_PlayerData::PlayerData.raceGrade, grade);
}

void GamePlayController::UpdateRaceResultForRally2() {
    PF_PlayerData::RaceCount += 1;
    auto mineData = PF_GamePlay::RecordingDataMine(PF_GamePlay::selectedTrackKey);
    const int mine = mineData ? mineData->record : 0;
    const int rival = _recordingDataCompetitor ? _recordingDataCompetitor->record : RaceResultRules::NoRivalRecord;
    BezierCar* player = _playerCar.Get();
    QV_PlayerData& record = PF_PlayerData::PlayerData;
    // Rally races use the same strict comparison, but set no race result and no league points.
    if (rival < mine) {
        Sound(AudioManager::SoundName::Cheer);
        // The counter list is changed directly, after a check that the car has its mission
        // component.
        if (player && player->_missionCar)
            player->_missionCar->missionData.dataList[static_cast<int>(QV_MissionData::MissionType::RaceWin)] += 1;
        record.raceWin += 1;
    }
    // A rally gives the base experience alone; the drift distance adds nothing.
    record.exp += PF_GameData::GameContents.ExpBase;
    _racingReport.gettingExp = PF_GameData::GameContents.ExpBase;
    _racingReport.isWinner = rival < mine;
    _racingReport.UpdateRaceResult(player ? player->RacingRecord() : RacingReport::RacingRecord{});
}

void GamePlayController::UpdateGhostRecordingData() {
    // Works only in scenes whose name contains this text, so it must run before the scene changes.
    if (SceneManager::GetActiveScene().name.find("ScKVD") == std::string::npos) return;
    if (PF_GamePlay::RaceType == UB_RACE_TYPE::Rally) UpdateRallyRecordingData();
}

void GamePlayController::UpdateRallyRecordingData() {
    // With no ghost the bar is 0, so a first run with a positive record becomes the ghost.
    const int ghost = _recordingDataCompetitor ? _recordingDataCompetitor->record : 0;
    auto mine = PF_GamePlay::RecordingDataMine(PF_GamePlay::selectedTrackKey);
    if (!mine) return;
    // The copy is renamed and given other levels below, while the player's own stored run stays as
    // it is.
    auto copy = mine->DeepCopy();
    // An equal record keeps the old ghost.
    if (!(copy->record > ghost)) return;
    copy->carId = PF_PlayerData::PlayerCarId;
    copy->displayName = "Ghost";
    if (const QV_O_CarItem* car = PF_PlayerData::GetCarItem(PF_PlayerData::PlayerCarId)) {
        copy->lvSpeed = car->lvSpeed;
        copy->lvAccel = car->lvAccel;
    }
    PF_GamePlay::UpdateRecordingDataExplore(PF_GamePlay::selectedTrackKey, copy);
    // The controller's own pointer is replaced too, so a restart in this scene races against the
    // new ghost without loading the track again.
    _recordingDataCompetitor = copy;
    // The file is tied to the player, the track and the record version, so a ghost is stored
    // separately for each combination.
    ReplayRecordingFile::SaveReplay(PF_PlayerData::PlayerId, _trackInfo ? _trackInfo->lbKey : std::string(),
                                    PF_GameData::GameContents.RecordVersion, *copy);
}

void GamePlayController::ShowRaceResult() {
    BezierCar* player = _playerCar.Get();
    const int distance = player ? player->MissionData().GetDate(static_cast<int>(QV_MissionData::MissionType::Drift)) : 0;
    // The two callbacks lead on from the result: one opens the detailed report, the other leaves
    // the race directly. Both capture this controller, so it must outlive the popup.
    RaceResultPopup::PopupData data(distance, _racingReport, [this] { ShowRaceReport(); }, [this] { FinishRace(); });
    KelDialogManager::Instance()->DoShow(RaceResultPopup::DialogName, data, false,
                                         [](KelDialog*) { FrameRateSettings::Current().SetupHalfFPS(); });
}

void GamePlayController::ShowRaceReport() {
    KelDialogManager::Instance()->DoShow("RacingReportPopup", _racingReport, false);
    // The camera stays off until EnterTrack enables it again.
    if (DriftRaceCamera* cam = _raceCamera.Get()) cam->SetEnabled(false);
    // FinishRace on the controller makes the same call when the player leaves, so a car has to
    // accept it twice.
    for (BezierCar* car : {_playerCar.Get(), _competitorCar.Get(), _ghostCar.Get()})
        if (car) car->FinishRace();
}

void GamePlayController::FinishRace() {
    if (AudioManager* audio = AudioManager::Instance()) {
        // The listener sat on the player's car; without a race camera no object takes its place.
        GameObject* camListener = _raceCamera ? _raceCamera->gameObject() : nullptr;
        audio->SetCurrentAudioListener(camListener);
    }
    // This has to come before the scene change below, because it checks the name of the active
    // scene.
    UpdateGhostRecordingData();
    for (BezierCar* car : {_playerCar.Get(), _competitorCar.Get(), _ghostCar.Get()})
        if (car) car->FinishRace();
    if (RaceHud* hub = _uiPanel.Get()) hub->FinishRace();
    // The rival is cleared in the shared state, so the next race does not start with this one's
    // opponent.
    PF_GamePlay::UpdateRecordingDataCompetitor(nullptr);
    PF_GameData::ResetCompetitorInfo();
    // The way back to the lobby goes through the tagged controller object; if it is not found, no
    // scene change is requested.
    if (GameObject* g = Engine::FindWithTag("GameController"))
        if (auto* scenes = g->GetComponent<SceneController>()) scenes->RequestSceneChange(SceneController::GameScenes::ScMainLobby, 1);
}

void GamePlayController::RestartRace() {
    PF_GamePlay::isRestart = true;
    PF_GamePlay::NeedUpdate_LeaderBoard = false;
    // Checked before EnterTrack, whose countdown leads to StartRace and clears the flag. After a
    // win the restart turns into leaving the track.
    if (PF_GamePlay::isWin) {
        FinishRace();
        return;
    }
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayMusic(AudioManager::MusicName::TrackMusic01);
    // Runs before the new entry, so a better run is already the opponent when the cars are placed
    // again.
    UpdateGhostRecordingData();
    if (BezierCar* p = _playerCar.Get()) p->FinishRace();
    if (BezierCar* r = _competitorCar.Get()) r->FinishRace();
    // Enters the same scene again without LoadTrack: the spawned cars, the track row and the day's
    // angle are reused, and the countdown runs as on a first entry.
    EnterTrack();
}

void GamePlayController::HandlePausePopup() {
    Sound(AudioManager::SoundName::Click);
    GameController::Instance()->OnPause(true);
    // Passes the volumes that LoadTrack read, with the defaults already filled in for 0.
    KelDialogManager::Instance()->DoShowPopup("PausePopup", PausePopupData{_volMusic, _volSound});
}

void GamePlayController::LeaveTrack() {
    // The slots are tested one by one because the player can leave before the cars have been
    // spawned.
    if (BezierCar* p = _playerCar.Get()) p->Unload();
    if (BezierCar* g = _ghostCar.Get()) g->Unload();
    if (BezierCar* r = _competitorCar.Get()) r->Unload();
}
