#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace drift {

// How a named clip plays: its volume category, how many copies may sound at
// once, looping, and whether its volume falls off with distance from the listener.
struct AudioClipInfo {
    std::string category = "Sound";
    int maxInstances = 3;
    bool loop = false;
    bool spatial = false;
    float minDistance = 1.0f;   // full volume up to here
    float maxDistance = 100.0f; // silent from here on
};

// Decoded sound: interleaved float samples in [-1, 1].
class AudioClip {
public:
    AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples);

    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    size_t frames() const { return channels_ > 0 ? samples_.size() / static_cast<size_t>(channels_) : 0; }
    // Seconds at pitch 1.
    double length() const { return sampleRate_ > 0 ? static_cast<double>(frames()) / sampleRate_ : 0.0; }
    const std::vector<float>& samples() const { return samples_; }
    // Sample of `channel` at frame `frame` (mono clips answer for every channel).
    float Sample(size_t frame, int channel) const {
        return samples_[frame * static_cast<size_t>(channels_) + static_cast<size_t>(channel < channels_ ? channel : 0)];
    }

private:
    std::string name_;
    int sampleRate_;
    int channels_;
    std::vector<float> samples_;
};

} // namespace drift
