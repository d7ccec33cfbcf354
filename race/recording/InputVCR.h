#pragma once
#include <memory>

#include "platform/core/Core.h"
#include "race/car/CarInputSource.h"
#include "race/recording/Recording.h"

class BezierCar;
class BoostCar;
class DriftInput;

// The input recorder on every race car. On the player's car it records each
// frame's input from the drift button (one event per frame at most, the
// button's top-priority flag) with the recording clock at the start of that
// frame; on a replay car it hands out a recording's events, one per frame, a
// frame after they fall due, and keeps the replay in step after 20 s. It works
// in the late step, after every car's per-frame step.
class InputVCR : public drift::Component, public CarInputSource {
public:
    enum class InputVCRMode { Passthru = 0, Record = 1, Playback = 2, Pause = 3 };

    static constexpr int INPUT_PRESS = 1;
    static constexpr int INPUT_RELEASE = 2;
    static constexpr int INPUT_BOOST = 3;
    static constexpr int INPUT_SPIN360 = 4;
    static constexpr int INPUT_AUTO_RELEASE = 5;

    DriftInput* _driftInput = nullptr;
    BezierCar* _bezierCar = nullptr;
    BoostCar* _boostCar = nullptr;
    std::shared_ptr<Recording> currentRecording;
    InputInfo lastFrameInput;
    InputInfo thisFrameInput;
    float _playbackTime = 0;
    float _recordTime = 0;
    int recordingFrameRate = 60;
    drift::Event<> finishedPlayback;

    InputVCRMode mode() const { return _mode; }

    void Init();
    // Record from here, clock at 0 (the player's car at its StartRace).
    void NewRecording(int version) override;
    // Play a private copy of `recording` from its first event.
    void Play(const Recording& recording);
    // The recording the next Play() plays (a replay car's StartRace calls Play()).
    void SetPlayback(std::shared_ptr<Recording> recording) { _nextPlayback = std::move(recording); }
    void Play() override;
    void Stop() override;
    // Stamps totalTime and record into the recording and answers a deep copy.
    std::shared_ptr<Recording> GetRecording();
    float GetRecordTime() const override { return _recordTime; }

    bool GetFingerDown() const override;
    bool GetFingerUp() const override;
    bool GetUsingBoost() const override;
    bool GetSpin360() const override;
    bool GetAutoRelease() const override;
    float GetProgress() const override;

    void LateUpdate() override;

private:
    bool Fresh(int code) const;
    drift::Routine KeepInStep();

    InputVCRMode _mode = InputVCRMode::Passthru;
    std::shared_ptr<Recording> _nextPlayback;
    drift::RoutineHandle _keepInStep;
};
