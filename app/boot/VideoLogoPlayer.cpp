/*
 * Forwards logo calls to the engine's video player and gives a fixed answer in its place when the
 * reference is empty.
 */
#include "app/boot/VideoLogoPlayer.h"

VideoLogoPlayer::VideoLogoPlayer(drift::VideoPlayer* videoPlayer, drift::AudioSource* audioSource)
    : videoPlayer(videoPlayer), audioSource(audioSource) {
    // In this body the names mean the raw parameters, which must not be null.
    videoPlayer->playOnAwake = false;
    audioSource->playOnAwake = false;
    videoPlayer->SetTargetAudioSource(audioSource);
}

void VideoLogoPlayer::SetUrl(const std::string& url) {
    if (videoPlayer) videoPlayer->SetUrl(url);
}

void VideoLogoPlayer::Prepare() {
    if (videoPlayer) videoPlayer->Prepare();
}

bool VideoLogoPlayer::isPrepared() const { return videoPlayer && videoPlayer->isPrepared(); }
// An empty reference counts as failed, so the splash stops waiting for preparation at once instead
// of running to its time-out.
bool VideoLogoPlayer::failed() const { return !videoPlayer || videoPlayer->failed(); }

void VideoLogoPlayer::Play() {
    if (videoPlayer) videoPlayer->Play();
}

bool VideoLogoPlayer::isPlaying() const { return videoPlayer && videoPlayer->isPlaying(); }

std::shared_ptr<drift::Texture> VideoLogoPlayer::texture() const {
    return videoPlayer ? videoPlayer->texture() : nullptr;
}
