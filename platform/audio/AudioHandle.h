#pragma once
#include <cstdint>
#include <string>

namespace drift {

class GameObject;

// Reference to one playing sound instance. It becomes empty (IsValid false)
// when the instance ends and its slot is recycled; every call on an empty
// handle is harmless and answers defaults.
class AudioHandle {
public:
    AudioHandle() = default;

    bool IsValid() const;
    explicit operator bool() const { return IsValid(); }
    // Playing: started or waiting out its delay, not paused.
    bool isPlaying() const;
    bool isPaused() const;
    // Pauses this instance alone (category pauses are separate).
    void SetPaused(bool paused);
    const std::string& name() const;
    float volume() const;
    void SetVolume(float v);
    float pitch() const;
    void SetPitch(float p);
    // Volume as heard: volume x category volume x distance falloff (0 when paused).
    float effectiveVolume() const;
    GameObject* parent() const;
    void Stop();

    bool operator==(const AudioHandle& o) const { return slot_ == o.slot_ && generation_ == o.generation_; }

    // Made by the audio service only.
    AudioHandle(uint32_t slot, uint32_t generation) : slot_(slot), generation_(generation) {}

private:
    friend class Audio;
    uint32_t slot_ = 0;
    uint32_t generation_ = 0; // 0: never refers to anything
};

} // namespace drift
