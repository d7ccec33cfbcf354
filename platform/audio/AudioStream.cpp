/*
 * Holds stereo frames in a ring guarded by a mutex, as Push and Pull run on different threads. The
 * readable frames are the size_ frames from head_ on, wrapping at capacity_.
 */
#include "platform/audio/AudioStream.h"

#include <algorithm>

namespace drift {

// Capacity is at least one frame, as the % capacity_ below needs a nonzero divisor.
AudioStream::AudioStream(int sampleRate, double capacitySeconds)
    : sampleRate_(sampleRate), capacity_(std::max<size_t>(1, static_cast<size_t>(sampleRate * capacitySeconds))) {
    ring_.assign(capacity_ * 2, 0.0f);
}

void AudioStream::Push(const float* in, size_t frames) {
    std::lock_guard lock(mutex_);
    if (frames > capacity_) { // keep only the newest part
        in += (frames - capacity_) * 2;
        frames = capacity_;
    }
    // With capacity 4, 3 frames held and 2 pushed, overflow is 1: head_ moves past the oldest
    // frame, size_ drops to 2, and the new frames fill it back to 4.
    size_t overflow = size_ + frames > capacity_ ? size_ + frames - capacity_ : 0;
    head_ = (head_ + overflow) % capacity_;
    size_ -= overflow;
    size_t tail = (head_ + size_) % capacity_;
    for (size_t i = 0; i < frames; ++i) {
        size_t at = (tail + i) % capacity_;
        ring_[at * 2] = in[i * 2];
        ring_[at * 2 + 1] = in[i * 2 + 1];
    }
    size_ += frames;
}

size_t AudioStream::Pull(float* out, size_t frames) {
    std::lock_guard lock(mutex_);
    size_t n = std::min(frames, size_);
    for (size_t i = 0; i < n; ++i) {
        size_t at = (head_ + i) % capacity_;
        out[i * 2] = ring_[at * 2];
        out[i * 2 + 1] = ring_[at * 2 + 1];
    }
    head_ = (head_ + n) % capacity_;
    size_ -= n;
    return n;
}

size_t AudioStream::BufferedFrames() const {
    std::lock_guard lock(mutex_);
    return size_;
}

void AudioStream::Clear() {
    std::lock_guard lock(mutex_);
    head_ = size_ = 0;
}

} // namespace drift
