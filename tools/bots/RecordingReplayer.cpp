/*
 * Replays a track's recordings one after another with a single car. BuildScene makes the camera
 * and the controller, and LoadTrack starts a routine that reads the recordings, spawns the car and
 * only then reports the load as completed. EnterTrack prepares the car for the recording at
 * _recordIndex and starts the race after a short wait; EndRace files the run, advances the index
 * and either enters the track again or leaves it. DebugTextManager supplies the text line that
 * shows the progress.
 */
#include "tools/bots/RecordingReplayer.h"

#include "app/audio/AudioManager.h"
#include "app/data/DataTable.h"
#include "app/overlay/FrameRateSettings.h"
#include "backend/gameplay/PF_GamePlay.h"
#include "platform/pool/Pools.h"
#include "platform/scene3d/Camera.h"
#include "platform/trace/Trace.h"
#include "platform/ui/Text.h"
#include "race/car/BezierCar.h"
#include "race/car/RaceCarAssembly.h"
#include "race/flow/DriftRaceCamera.h"
#include "race/flow/RaceHud.h"
#include "race/input/DriftInput.h"
#include "race/recording/InputVCR.h"
#include "race/track/TrackFile.h"
#include "tools/bots/BotReplayFiles.h"

using namespace drift;

// ---- DebugTextManager ----

namespace {
// The one place that holds the current manager; instance() builds another when this reference
// gives null.
Ref<DebugTextManager>& TextManagerSlot() {
    static Ref<DebugTextManager> slot;
    return slot;
}
} // namespace

void DebugTextManager::RegisterTemplate() {
    Resources::RegisterTemplate(TemplatePath, [](GameObject& go) {
        auto* manager = go.AddComponent<DebugTextManager>();
        // GetDebugText puts its lines under this child, which keeps them apart from the manager's
        // own object.
        manager->root = GameObject::CreateUI("Lines", &go.transform());
    }, true);
}

DebugTextManager* DebugTextManager::instance() {
    if (DebugTextManager* m = TextManagerSlot().Get()) return m;
    GameObject* hud = Engine::FindWithTag("HUD");
    auto tmpl = Resources::Load(TemplatePath);
    // The template is registered only when the first load finds none, then loaded again.
    if (!tmpl) RegisterTemplate(), tmpl = Resources::Load(TemplatePath);
    GameObject* go = tmpl ? tmpl->Instantiate(hud ? &hud->transform() : nullptr) : nullptr;
    if (!go) return nullptr;
    go->SetName(SingletonName);
    go->SetActive(true);
    // Only a manager made without a HUD to sit under is marked to survive a scene load.
    if (!hud) go->SetSurviveSceneLoad();
    DebugTextManager* manager = go->GetComponent<DebugTextManager>();
    TextManagerSlot() = manager;
    return manager;
}

GameObject* DebugTextManager::GetDebugText() {
    GameObject* parent = root.Get();
    // Falls back to the manager's own transform when the root is gone.
    GameObject* line = GameObject::CreateUI("DebugText", parent ? &parent->transform() : &transform());
    line->AddComponent<Text>()->fontSize = 32;
    _spawnedList.push_back(line);
    // The line is already in the list here, so the size counts it: the second line gets -120.
    line->transform().SetLocalPosition({0, -60.0f * static_cast<float>(_spawnedList.size()), 0});
    return line;
}

void DebugTextManager::ReleaseText(GameObject* line) {
    // Also clears out references whose object is gone, so a null line just tidies the list. The
    // remaining lines keep their positions.
    std::erase_if(_spawnedList, [&](const Ref<GameObject>& r) { return !r || r.Get() == line; });
    if (line) Engine::Destroy(line);
}

// ---- the replayer ----

void RecordingDataPlayController::BuildToolCar(GameObject& root) {
    GameObject* button = GameObject::Create("DriftButton", &root.transform());
    auto* input = button->AddComponent<DriftInput>();
    auto* vcr = root.AddComponent<InputVCR>();
    // The recorder sits on the car's root and is handed the input of the child button; both are in
    // place before RaceCarAssembly builds the car on the same root.
    vcr->_driftInput = input;
    BezierCar* car = RaceCarAssembly::Build(root, BezierCar::PlayMode::RecordingPlayer);
    input->OnEnterTrack(&root);
    (void)car;
}

void RecordingDataPlayController::BuildScene(const std::string& trackName) {
    GameObject* camGo = GameObject::Create("RaceCamera");
    camGo->SetTag("MainCamera");
    camGo->AddComponent<Camera>()->farClipPlane = 3000;
    auto* raceCamera = camGo->AddComponent<DriftRaceCamera>();
    GameObject* go = GameObject::Create("RecordingDataPlayController");
    auto* controller = go->AddComponent<RecordingDataPlayController>();
    controller->_trackName = trackName;
    controller->_raceCamera = raceCamera;
    // Set before any load, because SpawnCar copies this value to the car.
    controller->presentationEnabled = false;
    auto track = TrackFile::LoadTrack(trackName);
    // Without a track _path stays unset; the loading routine and EnterTrack test it before they
    // place the car.
    if (track) controller->_path = track.Value().Build();
    else Trace::Warning("replayer scene " + trackName + ": no track: " + track.Error().Text());
}

void RecordingDataPlayController::StartOpenedScene() {
    if (auto* controller = Engine::FindObjectOfType<RecordingDataPlayController>())
        controller->StartRoutine(controller->LoadThenEnter());
}

Routine RecordingDataPlayController::LoadThenEnter() {
    // Waits frame by frame for the flag that the loading routine sets last, so that EnterTrack
    // finds the car and the list of keys ready.
    RaiseGameplayEvent(GameplayEventTypes::LoadTrack);
    while (!_isLoadCompleted) co_await NextFrame();
    RaiseGameplayEvent(GameplayEventTypes::EnterTrack);
}

void RecordingDataPlayController::LoadTrack() {
    // The source file is shared by the tracks and read by track name, while the runs go to a file
    // in the track's own folder.
    _recordingFileRead = std::make_unique<AIRecordingFile>(AIRecordingFile::PathType::Tool, "/RecordingData_RawEdited.bytes");
    _recordingFileWrite = std::make_unique<AIRecordingFile>(AIRecordingFile::PathType::Tool,
                                                            "/" + _trackName + "/RecordingData_RecordPlay.bytes");
    _listRecordingKey.clear();
    // The race HUD from its pool, at the scene root (none when the pool is not there).
    if (GameObject* hub = Pools::Spawn(RaceHud::PoolName, RaceHud::ItemName)) {
        hub->transform().SetParent(nullptr, false);
        _uiPanel = hub->GetComponent<RaceHud>();
    }
    _carContainer = GameObject::Create("CarContainer");
    // Cleared before the routine starts, so a wait on the flag cannot end on an earlier load.
    _isLoadCompleted = false;
    // The controller's own listener, off until a recording's car takes it.
    _audioListner = GameObject::Create("AudioListener");
    _audioListner->SetActive(false);
    if (DebugTextManager* texts = DebugTextManager::instance()) _textList = texts->GetDebugText();
    // Stops a load still running, so that two routines do not fill the same list and car.
    StopRoutine(_load);
    _load = StartRoutine(IERecodingLoadTrack());
}

Routine RecordingDataPlayController::IERecodingLoadTrack() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayMusic(AudioManager::MusicName::TrackMusic01);
    co_await NextFrame();
    co_await NextFrame();
    _aiRecording = bot_files::Read(*_recordingFileRead, _trackName);
    _listRecordingKey.clear();
    // The keys are copied to a vector so that _recordIndex can step through the map by position.
    for (const auto& [key, recording] : _aiRecording.dicRecording) _listRecordingKey.push_back(key);
    co_await NextFrame();
    // The first track of this name supplies the info and the selected key, which EndRace uses to
    // look up the finished run. Without a match both keep their former values.
    for (const data_TrackInfo& track : DataTable::Instance()->trackInfoList())
        if (track.trackName == _trackName) {
            _trackInfo = track;
            PF_GamePlay::selectedTrackKey = track.id;
            break;
        }
    // The car has to exist before it can be placed on the start and become the camera's target.
    SpawnCar();
    // The HUD gets the same angle as the camera: 45 when the camera was set up on a path,
    // otherwise 0.
    float angle = 0;
    if (BezierSolution::BezierSpline* path = _path.Get()) {
        PlaceOnStart(_playerCar.Get(), 5.5f);
        DriftRaceCamera* cam = _raceCamera.Get();
        if (cam && _playerCar) {
            cam->Target(_playerCar->gameObject());
            cam->distance = 40;
            cam->height = 65;
            cam->heightDamping = 1;
            cam->rotationDamping = 0.2f;
            cam->angleOffset = 45;
            angle = 45;
        }
        (void)path;
    }
    if (RaceHud* hub = _uiPanel.Get()) hub->LoadTrack(angle);
    // Has to stay last, since LoadThenEnter raises EnterTrack once this is true.
    _isLoadCompleted = true;
}

void RecordingDataPlayController::SpawnCar() {
    // One car serves all the recordings; a second call keeps the one there is.
    if (_playerCar) return;
    GameObject* carGo = GameObject::Create("PlayerCar", _carContainer ? &_carContainer->transform() : nullptr);
    BuildToolCar(*carGo);
    carGo->SetTag("PlayerCar");
    BezierCar* car = carGo->GetComponent<BezierCar>();
    car->presentationEnabled = presentationEnabled;
    _playerCar = car;
}

const RecordingData* RecordingDataPlayController::Current() const {
    // Covers an empty list too: index 0 with no keys gives null, and EnterTrack then warns and
    // starts no race. The pointer returned goes into _aiRecording, so reading the file again
    // invalidates it.
    if (_recordIndex < 0 || _recordIndex >= static_cast<int>(_listRecordingKey.size())) return nullptr;
    auto it = _aiRecording.dicRecording.find(_listRecordingKey[_recordIndex]);
    return it == _aiRecording.dicRecording.end() ? nullptr : &it->second;
}

std::string RecordingDataPlayController::LineText() const {
    GameObject* line = _textList.Get();
    Text* text = line ? line->GetComponent<Text>() : nullptr;
    return text ? text->text : std::string();
}

void RecordingDataPlayController::SetRecodingCar(const std::string& carId) {
    BezierCar* car = _playerCar.Get();
    // An empty id leaves the car and the listener as they are.
    if (!car || carId.empty()) return;
    car->InitCar(carId);
    // The car's own listener replaces the race camera's.
    if (GameObject* listener = _audioListner.Get()) {
        listener->SetActive(true);
        listener->transform().SetParent(&car->transform(), false);
        if (AudioManager* audio = AudioManager::Instance()) audio->SetCurrentAudioListener(listener);
    }
}

void RecordingDataPlayController::EnterTrack() {
    if (DriftRaceCamera* cam = _raceCamera.Get()) cam->SetEnabled(true);
    FrameRateSettings::Current().SetupFullFPS();
    if (RaceHud* hub = _uiPanel.Get()) hub->EnterTrack();
    const RecordingData* source = Current();
    if (!source) {
        Trace::Warning("replayer: no recording of " + _trackName + " to drive");
        return;
    }
    if (_path) {
        // InitCar runs first, then the car is put on the start and its engine started. This
        // repeats for each recording, as the car is still where the previous run left it.
        SetRecodingCar(source->carId);
        PlaceOnStart(_playerCar.Get(), 5.5f);
        if (BezierCar* car = _playerCar.Get()) car->EngineStart();
        if (RaceHud* hub = _uiPanel.Get()) hub->ActivateIndicator(PlayerIndicatorType::Player, true);
    }
    // The index is shown counted from one: index 0 of 3 recordings reads "1 / 3".
    if (GameObject* line = _textList.Get())
        if (Text* text = line->GetComponent<Text>())
            text->text = "Recording index " + std::to_string(_recordIndex + 1) + " / " +
                         std::to_string(_listRecordingKey.size());
    // EndRace comes back through EnterTrack, so this wait precedes every race, not just the first.
    StartRoutine(StartAfter(0.1));
}

Routine RecordingDataPlayController::StartAfter(double realSeconds) {
    co_await RealSeconds(realSeconds);
    StartRace();
}

void RecordingDataPlayController::StartRace() {
    const RecordingData* source = Current();
    BezierCar* car = _playerCar.Get();
    // Checked again because time has passed since EnterTrack looked.
    if (!source || !car) return;
    _inRacing = true;
    RaceContext context = MakeRaceContext(car->CarId(), false);
    // The race gets its own copy of the recording, independent of the map that source points into.
    context.recording = std::make_shared<RecordingData>(*source);
    // Two laps, with the speed and acceleration levels stored in the recording rather than levels
    // from elsewhere.
    car->StartRace(2, _path.Get(), ReplayLevels{source->lvSpeed, source->lvAccel}, context);
    // Angle offset and rotation damping stay as the load set them; height damping rises from 1 to
    // 2 for the race.
    if (DriftRaceCamera* cam = _raceCamera.Get()) {
        cam->distance = 40;
        cam->height = 65;
        cam->heightDamping = 2;
    }
    PF_GamePlay::NeedUpdate_PlayerData = false;
    PF_GamePlay::NeedUpdate_LeaderBoard = false;
}

void RecordingDataPlayController::EndRace() {
    _inRacing = false;
    CleanUpRace(); // the HUD's end of race comes with the base's clean-up
    if (BezierCar* car = _playerCar.Get()) {
        car->EndRace();
        car->FinishRace();
    }
    // The run is looked up by the selected track key but filed under the track name, after the car
    // has ended and finished its race. When there is none, nothing is written and the sequence
    // still goes on.
    if (auto mine = PF_GamePlay::RecordingDataMine(PF_GamePlay::selectedTrackKey); mine && _recordingFileWrite)
        bot_files::SaveReplay(*_recordingFileWrite, _trackName, *mine);
    // Advanced only after the run is filed. With 3 recordings, indices 1 and 2 enter the track
    // again without a reload, and 3 leaves it.
    ++_recordIndex;
    if (_recordIndex < static_cast<int>(_listRecordingKey.size())) EnterTrack();
    else LeaveTrack();
}
