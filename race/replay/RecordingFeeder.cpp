#include "race/replay/RecordingFeeder.h"

#include "race/input/DriftInput.h"
#include "race/recording/InputVCR.h"

void RecordingFeeder::Feed(float clock) {
    if (!_input) return;
    while (_next < _events.size() && _events[_next].t <= clock) {
        const InputInfo& e = _events[_next++];
        if (e.t != clock) continue; // never due in a frame of this run
        switch (e.i) {
        case InputVCR::INPUT_PRESS: _input->OnDriftStart(); break;
        case InputVCR::INPUT_RELEASE: _input->OnDriftEnd(); break;
        case InputVCR::INPUT_BOOST:
            if (!(_turbo && e.t == 0)) _input->OnClickBoost();
            break;
        default: break; // spins and automatic releases: the logic's own
        }
    }
}
