#pragma once
#include "platform/audio/AudioOutput.h"

namespace drift {

// Silent output for headless runs and tests: remembers the last submitted frame.
class NullAudioOutput : public AudioOutput {
public:
    bool IsAudible() const override { return false; }
    int SampleRate() const override { return 44100; }
    void Submit(const std::vector<VoiceMix>& voices) override {
        last_ = voices;
        ++submits_;
    }
    const std::vector<VoiceMix>& lastVoices() const { return last_; }
    int submits() const { return submits_; }

private:
    std::vector<VoiceMix> last_;
    int submits_ = 0;
};

} // namespace drift
