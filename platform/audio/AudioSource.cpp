/*
 * Holds one handle and stops its sound before starting another, so the source's sounds do not
 * overlap. Volume and pitch are read when a sound starts.
 */
#include "platform/audio/AudioSource.h"

#include "platform/core/GameObject.h"

namespace drift {

void AudioSource::Start() {
    if (playOnAwake && !clipName.empty()) Play();
}

void AudioSource::Play() {
    Stop();
    handle_ = Audio::Play(clipName, gameObject(), volume);
    handle_.SetPitch(pitch);
}

void AudioSource::PlayStream(std::shared_ptr<AudioStream> stream) {
    Stop();
    handle_ = Audio::PlayStream(std::move(stream), category, volume, gameObject());
}

void AudioSource::Stop() {
    handle_.Stop();
    handle_ = {};
}

} // namespace drift
