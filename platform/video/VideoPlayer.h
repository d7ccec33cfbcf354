#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/AudioHandle.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/video/VideoDecoder.h"

namespace drift {

class AudioSource;
class AudioStream;
class Texture;

// Plays a video file into a texture (shown by a raw image), its sound through
// an audio source. The playing clock advances by the unscaled frame time in
// Update, so the same frames show in headless and window runs. A file that
// cannot be opened or decoded sets failed() and raises errorReceived; it never
// becomes prepared.
class VideoPlayer : public Component {
public:
    bool playOnAwake = false;
    bool isLooping = false;

    // An absolute path, or a path relative to the streaming-assets folder.
    void SetUrl(const std::string& url);
    const std::string& url() const { return url_; }
    void SetTargetAudioSource(AudioSource* source) { audioSource_ = source; }

    void Prepare();
    bool isPrepared() const { return prepared_; }
    void Play();
    void Pause();
    void Stop();
    bool isPlaying() const { return playing_; }
    bool failed() const { return failed_; }
    const std::string& error() const { return error_; }

    double duration() const { return duration_; }
    double time() const { return clock_; }
    int64_t frame() const { return framesShown_ - 1; } // index of the frame on screen, -1 before the first
    int64_t framesDecoded() const { return framesShown_; }
    int width() const;
    int height() const;
    // The frame on screen (RGBA); the same object for the player's lifetime.
    std::shared_ptr<Texture> texture() const { return texture_; }

    Event<VideoPlayer*> prepareCompleted;
    Event<VideoPlayer*> loopPointReached; // the end was reached
    Event<VideoPlayer*, std::string> errorReceived;

    VideoPlayer();
    ~VideoPlayer() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void Fail(const std::string& why);
    void StartSound();
    void StopSound();

    std::string url_;
    VideoDecoder decoder_;
    std::shared_ptr<Texture> texture_;
    std::shared_ptr<AudioStream> stream_;
    AudioSource* audioSource_ = nullptr;
    bool prepared_ = false, playing_ = false, failed_ = false;
    std::string error_;
    double duration_ = 0, clock_ = 0;
    int64_t framesShown_ = 0;
};

} // namespace drift
