#pragma once
#include "app/boot/LogoPlayer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Core.h"
#include "platform/video/VideoPlayer.h"

// The splash's logo player on the engine's video player, its sound (audio
// track 0) through an audio source.
class VideoLogoPlayer : public LogoPlayer {
public:
    VideoLogoPlayer(drift::VideoPlayer* videoPlayer, drift::AudioSource* audioSource);

    void SetUrl(const std::string& url) override;
    void Prepare() override;
    bool isPrepared() const override;
    bool failed() const override;
    void Play() override;
    bool isPlaying() const override;
    std::shared_ptr<drift::Texture> texture() const override;

private:
    drift::Ref<drift::VideoPlayer> videoPlayer;
    drift::Ref<drift::AudioSource> audioSource;
};
