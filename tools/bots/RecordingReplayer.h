#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app/core/MonoSingleton.h"
#include "backend/data/AIRecordingFile.h"
#include "platform/core/Core.h"
#include "race/flow/GamePlayController.h"

// Developer text lines on the HUD, 60 units apart downwards (the first at −60).
class DebugTextManager : public MonoSingleton<DebugTextManager> {
public:
    static constexpr const char* SingletonName = "DebugTextManager";
    static constexpr const char* TemplatePath = "Prefabs/Debug/DebugTextManager";
    drift::Ref<drift::GameObject> root;
    std::vector<drift::Ref<drift::GameObject>> _spawnedList;

    // Under the object tagged "HUD" when there is one; kept across scene loads.
    static DebugTextManager* instance();
    drift::GameObject* GetDebugText();
    void ReleaseText(drift::GameObject* line);
    // The template: the manager and its root of lines.
    static void RegisterTemplate();
};

// Empty components of the replayer scene.
class WorldRacingReplayRecording : public drift::Component {};
class WorldRacingReplayRecordingFile : public drift::Component {};

// The recording replayer, a race controller for one track: every recording of
// the track in "/RecordingData_RawEdited.bytes" is driven again, one two-lap
// race each, by a RecordingPlayer car, and each run is filed into the track's
// "<track>/RecordingData_RecordPlay.bytes". No rival, ghost, countdown, result
// or upload.
class RecordingDataPlayController : public GamePlayController {
public:
    std::string _trackName;
    std::unique_ptr<AIRecordingFile> _recordingFileRead, _recordingFileWrite;
    AIRecording _aiRecording;
    std::vector<std::string> _listRecordingKey;
    int _recordIndex = 0;
    drift::Ref<drift::GameObject> _textList;

    void SpawnCar() override;
    void LoadTrack() override;
    void EnterTrack() override;
    void StartRace() override;
    void EndRace() override;
    void SetRecodingCar(const std::string& carId);
    void UpdateRaceResult() {}
    // The text of the current line.
    std::string LineText() const;

    // The replayer scene of a track: "ScKVD_ReplayTool_" + track (a race scene by its name).
    static std::string SceneName(const std::string& trackName) { return "ScKVD_ReplayTool_" + trackName.substr(6); }
    static void BuildScene(const std::string& trackName);
    // The replayer scene opened directly (drift --tool-scene), without the scene switcher and
    // the loading screen: LoadTrack on the race channel, then EnterTrack once the track is loaded.
    static void StartOpenedScene();
    // The car template of the tools: a RecordingPlayer car.
    static void BuildToolCar(drift::GameObject& root);

private:
    drift::Routine IERecodingLoadTrack();
    drift::Routine StartAfter(double realSeconds);
    drift::Routine LoadThenEnter();
    const RecordingData* Current() const;
};
