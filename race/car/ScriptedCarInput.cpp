/*
 * Steps through a table of input flags sorted by frame. Starting a mode loads frame 0, and each
 * late step outside Passthru advances the clock and the frame, then loads the new frame's flags.
 * Within a run the cursor moves forward only, so the table must stay sorted.
 */
#include "race/car/ScriptedCarInput.h"

#include <algorithm>

void ScriptedCarInput::SetScript(std::vector<Step> steps) {
    // A stable sort keeps the given order within a frame, so the last Release of that frame
    // decides the progress.
    std::stable_sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) { return a.frame < b.frame; });
    _script = std::move(steps);
    _cursor = 0;
}

void ScriptedCarInput::NewRecording(int version) {
    _version = version;
    Begin(Mode::Record);
}

void ScriptedCarInput::Play() { Begin(Mode::Playback); }

void ScriptedCarInput::Stop() {
    _mode = Mode::Passthru;
    _flags = 0;
}

void ScriptedCarInput::Begin(Mode mode) {
    _mode = mode;
    _frame = 0;
    _cursor = 0;
    _recordTime = 0;
    LoadFrame();
}

void ScriptedCarInput::LoadFrame() {
    _flags = 0;
    _progress = 0;
    while (_cursor < _script.size() && _script[_cursor].frame < _frame) ++_cursor;
    while (_cursor < _script.size() && _script[_cursor].frame == _frame) {
        _flags |= _script[_cursor].flags;
        if (_script[_cursor].flags & Release) _progress = _script[_cursor].progress;
        ++_cursor;
    }
}

void ScriptedCarInput::LateUpdate() {
    if (_mode == Mode::Passthru) return;
    _recordTime += drift::Time::deltaTime();
    ++_frame;
    LoadFrame();
}
