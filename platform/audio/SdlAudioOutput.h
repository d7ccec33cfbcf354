#pragma once
#include <memory>
#include <string>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioOutput.h"

namespace drift {

// Sound through SDL2_mixer: the device is opened as stereo float and our mixer
// feeds it through the mixer's post-mix hook (pitch changes every tenth of a
// second for the engine, which fixed mixer chunks cannot do). Clip files under
// content/Audio (name.wav / name.ogg) are decoded with SDL2_mixer.
class SdlAudioOutput : public AudioOutput {
public:
    // Opens the default device; null when there is none (the caller falls back to silence).
    static std::unique_ptr<SdlAudioOutput> Open(std::string* error = nullptr);
    ~SdlAudioOutput() override;

    bool IsAudible() const override { return true; }
    int SampleRate() const override { return mixer_.sampleRate(); }
    void Submit(const std::vector<VoiceMix>& voices) override { mixer_.SetVoices(voices); }
    std::shared_ptr<AudioClip> LoadClip(const std::string& name) override;

private:
    explicit SdlAudioOutput(int rate) : mixer_(rate) {}
    static void Callback(void* self, unsigned char* stream, int bytes);
    AudioMixer mixer_;
};

} // namespace drift
