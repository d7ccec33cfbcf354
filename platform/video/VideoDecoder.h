#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace drift {

class AudioStream;
class Texture;

// One video file decoded with FFmpeg: frames converted to RGBA into a texture,
// the first audio track resampled to stereo float into an audio stream. Every
// blocking call runs under a deadline, so a missing or broken file fails with a
// message instead of hanging.
class VideoDecoder {
public:
    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // audioRate 0: the sound track is skipped.
    bool Open(const std::string& path, int audioRate, std::string* error);
    void Close();
    bool isOpen() const;

    double duration() const;  // seconds
    double frameRate() const; // frames per second (nominal)
    int width() const;
    int height() const;
    bool hasAudio() const;

    // Shows every frame whose time is at or before `seconds` (the last one lands
    // in `target`) and feeds the sound decoded on the way into `audio` (may be
    // null). Returns the number of frames decoded; -1 on a decoding failure
    // (message in `error`). atEnd() tells when no frame is left.
    int DecodeUntil(double seconds, Texture& target, AudioStream* audio, std::string* error);
    bool atEnd() const;
    // Back to the start (for looping).
    bool Rewind(std::string* error);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace drift
