#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"

namespace drift {

// Placeholder sounds made from a clip's name, so every audio id the game names
// plays something. The same name always gives the same samples. The kind comes
// from words in the name: "Engine" (not "EngineStart") a seamless loop (its pitch is driven by the
// caller from the engine speed), "Screech"/"Skid"/"Tire" a noise loop,
// "Bang"/"Burst"/"Boost"/"Crash"/"Swipe" a noise burst, "Music" (and anything
// played on the music channel) a short melody loop, anything else a short tone.
class AudioSynth {
public:
    enum class Kind { Tone, NoiseBurst, NoiseLoop, EngineLoop, Music };

    static Kind KindOf(const std::string& name);
    static std::shared_ptr<AudioClip> Make(const std::string& name, int sampleRate = 44100);
    static std::shared_ptr<AudioClip> Make(const std::string& name, Kind kind, int sampleRate = 44100);
    // Info for a name nobody registered: loops loop, music goes to "Music".
    static AudioClipInfo DefaultInfo(const std::string& name);
};

} // namespace drift
