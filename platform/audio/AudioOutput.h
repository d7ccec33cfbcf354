#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioStream.h"

namespace drift {

// What one sounding instance should sound like right now. The audio service
// decides (frame by frame, deterministically) which instances exist; an output
// only renders that state.
struct VoiceMix {
    uint64_t id = 0;                        // stable for the instance's lifetime
    std::shared_ptr<const AudioClip> clip;  // or
    std::shared_ptr<AudioStream> stream;
    float gain = 1;   // volume x category volume x distance falloff
    float pitch = 1;
    bool loop = false;
    bool paused = false;
    double startPosition = 0; // seconds into the clip when the output first sees the instance
};

// Where sound goes: the null output for headless runs, SDL2_mixer for the window build.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // True when something is heard (decoders skip audio work otherwise).
    virtual bool IsAudible() const = 0;
    virtual int SampleRate() const = 0;
    // The instances of this frame; instances not listed have ended.
    virtual void Submit(const std::vector<VoiceMix>& voices) = 0;
    // A clip file for `name` this output can decode (content/Audio), or null.
    virtual std::shared_ptr<AudioClip> LoadClip(const std::string& /*name*/) { return nullptr; }
};

} // namespace drift
