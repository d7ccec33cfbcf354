#pragma once
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioOutput.h"

namespace drift {

// Software mixer shared by the real outputs: resamples every instance by its
// pitch, applies its gain (ramped over a buffer to avoid clicks) and sums into
// interleaved stereo float. SetVoices runs on the main thread, Mix on the audio thread.
class AudioMixer {
public:
    explicit AudioMixer(int sampleRate) : sampleRate_(sampleRate) {}

    void SetVoices(const std::vector<VoiceMix>& voices);
    // Writes `frames` stereo frames into `out` (overwrites, clamps to [-1, 1]).
    void Mix(float* out, int frames);
    int sampleRate() const { return sampleRate_; }

private:
    struct Playing {
        VoiceMix mix;
        double cursor = 0;     // frame position in the clip
        float appliedGain = 0; // gain at the end of the previous buffer
        bool finished = false;
    };
    int sampleRate_;
    std::mutex mutex_;
    std::unordered_map<uint64_t, Playing> playing_;
    std::vector<float> scratch_;
};

} // namespace drift
