/*
 * Records the player's input against a clock and plays recordings back through the same getters,
 * so a car can read either source alike. LateUpdate does the work: it stores the button's event,
 * or moves the next due event into thisFrameInput, and then advances the clocks. The getters
 * compare thisFrameInput with lastFrameInput, so a played event counts as pressed for one frame
 * only.
 */
#include "race/recording/InputVCR.h"

#include "app/util/KelConstants.h"
#include "race/car/BezierCar.h"
#include "race/car/BoostCar.h"
#include "race/input/DriftInput.h"

void InputVCR::Init() {
    if (!_driftInput) {
        if (drift::GameObject* g = drift::Engine::FindWithTag(DriftInput::Tag)) _driftInput = g->GetComponent<DriftInput>();
    }
    if (!_boostCar) _boostCar = GetComponent<BoostCar>();
    if (!_bezierCar) _bezierCar = GetComponent<BezierCar>();
}

void InputVCR::NewRecording(int version) {
    Init();
    // Set before the mode, because LateUpdate adds events to it in Record mode without a null
    // test.
    currentRecording = std::make_shared<Recording>(recordingFrameRate, version);
    _recordTime = 0;
    _mode = InputVCRMode::Record;
}

void InputVCR::Play(const Recording& recording) {
    // The copy starts with its cursor before the first event, even if the source has been played
    // already.
    currentRecording = std::make_shared<Recording>(recording);
    _mode = InputVCRMode::Playback;
    _playbackTime = _recordTime = 0;
    lastFrameInput.Reset();
    thisFrameInput.Reset();
    // A routine left from an earlier playback would add its own lead to the new clock.
    StopRoutine(_keepInStep);
    _keepInStep = StartRoutine(KeepInStep());
}

void InputVCR::Play() {
    if (_nextPlayback) Play(*_nextPlayback);
}

// _recordTime is kept, so GetRecording can still stamp the full time after a stop.
void InputVCR::Stop() {
    _mode = InputVCRMode::Passthru;
    _playbackTime = 0;
}

std::shared_ptr<Recording> InputVCR::GetRecording() {
    if (!currentRecording) currentRecording = std::make_shared<Recording>(recordingFrameRate, 0);
    currentRecording->recordingData->totalTime = _recordTime;
    currentRecording->recordingData->record = KelConstants::GetLeaderBoardValue(_recordTime);
    // The copy keeps later recording from changing what the caller holds.
    return std::make_shared<Recording>(*currentRecording);
}

bool InputVCR::Fresh(int code) const {
    return thisFrameInput.i == code && !thisFrameInput.IsSameEvent(lastFrameInput);
}

bool InputVCR::GetFingerDown() const {
    if (_mode == InputVCRMode::Record) return _driftInput && _driftInput->start();
    return _mode == InputVCRMode::Playback && Fresh(INPUT_PRESS);
}

bool InputVCR::GetFingerUp() const {
    if (_mode == InputVCRMode::Record) return _driftInput && _driftInput->end();
    return _mode == InputVCRMode::Playback && Fresh(INPUT_RELEASE);
}

bool InputVCR::GetUsingBoost() const {
    if (_mode == InputVCRMode::Record) return _driftInput && _driftInput->boost();
    return _mode == InputVCRMode::Playback && Fresh(INPUT_BOOST);
}

bool InputVCR::GetSpin360() const { return _mode == InputVCRMode::Playback && Fresh(INPUT_SPIN360); }

bool InputVCR::GetAutoRelease() const { return _mode == InputVCRMode::Playback && Fresh(INPUT_AUTO_RELEASE); }

// The value of the latest event, which holds until the next event replaces it.
float InputVCR::GetProgress() const { return _mode == InputVCRMode::Playback ? thisFrameInput.d : 0.0f; }

void InputVCR::LateUpdate() {
    const float dt = drift::Time::deltaTime();
    if (_mode == InputVCRMode::Record) {
        if (_driftInput) {
            if (_driftInput->HasInput()) {
                InputInfo e;
                // Stamped before the clock advances, so input in the first recorded frame gets
                // time 0.
                e.t = _recordTime;
                e.i = _driftInput->GetInput();
                e.d = _driftInput->GetExtraData();
                currentRecording->AddInput(e);
            }
            // Cleared only after the event is stored and the cars have read the flags in this
            // frame.
            _driftInput->Reset();
        }
        _recordTime += dt;
    } else if (_mode == InputVCRMode::Playback && currentRecording) {
        lastFrameInput = thisFrameInput;
        // Tested before an event is fetched, so a totalTime of 0 ends the playback without handing
        // out anything.
        if (_playbackTime >= currentRecording->recordingData->totalTime) {
            finishedPlayback.Invoke();
            _mode = InputVCRMode::Passthru;
            _playbackTime = 0;
            return;
        }
        // An event at 0.04 is not taken while the clock reads 0.04, but on the next pass, at 0.06
        // with frames of 0.02.
        if (auto e = currentRecording->GetInput(_playbackTime)) {
            if (!e->IsSameEvent(thisFrameInput)) thisFrameInput = *e;
        }
        _playbackTime += dt;
        _recordTime += dt;
    }
}

// After 20 s of game time the replay's clock gains 8 frame times, one every
// third frame, and keeps that lead.
drift::Routine InputVCR::KeepInStep() {
    co_await drift::Seconds(20);
    for (int k = 0; k < 8; ++k) {
        // Only the playback clock gains; _recordTime keeps the time really played. At a steady
        // 0.02 the lead comes to 0.16 s.
        _playbackTime += drift::Time::deltaTime();
        co_await drift::Frames(3);
    }
}
