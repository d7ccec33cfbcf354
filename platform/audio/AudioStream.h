#pragma once
#include <cstddef>
#include <mutex>
#include <vector>

namespace drift {

// A live sound feed (a video's audio track): the producer pushes interleaved
// stereo frames at the output rate, the mixer pulls them on the audio thread.
// Bounded: pushing into a full buffer drops the oldest frames, so a stalled
// consumer never grows memory.
class AudioStream {
public:
    explicit AudioStream(int sampleRate = 44100, double capacitySeconds = 2.0);

    int sampleRate() const { return sampleRate_; }
    void Push(const float* interleavedStereo, size_t frames);
    // Copies up to `frames` frames into `out`; returns how many were available.
    size_t Pull(float* interleavedStereo, size_t frames);
    size_t BufferedFrames() const;
    void Clear();

private:
    int sampleRate_;
    mutable std::mutex mutex_;
    std::vector<float> ring_; // stereo frames
    size_t capacity_;         // in frames
    size_t head_ = 0;         // next frame to read
    size_t size_ = 0;
};

} // namespace drift
