#pragma once
#include <memory>
#include <string>

#include "platform/audio/Audio.h"
#include "platform/core/Component.h"

namespace drift {

// A sound emitter on a scene object: plays its clip (or a live feed such as a
// video's sound track) as an instance parented to its object, so the sound
// stops when the object goes away.
class AudioSource : public Component {
public:
    std::string clipName;
    std::string category = Audio::kSound; // used for live feeds; clips use their own category
    float volume = 1.0f;
    float pitch = 1.0f;
    bool playOnAwake = false;

    void Play();
    void PlayStream(std::shared_ptr<AudioStream> stream);
    void Stop();
    void Pause() { handle_.SetPaused(true); }
    void UnPause() { handle_.SetPaused(false); }
    bool isPlaying() const { return handle_.isPlaying(); }
    AudioHandle handle() const { return handle_; }

    void Start() override;
    void OnDisable() override { Stop(); }
    void OnDestroy() override { Stop(); }

private:
    AudioHandle handle_;
};

} // namespace drift
