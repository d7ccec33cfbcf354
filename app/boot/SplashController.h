#pragma once
#include <functional>
#include <memory>
#include <string>

#include "app/boot/LogoPlayer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Core.h"
#include "platform/ui/RawImage.h"
#include "platform/video/VideoPlayer.h"

// The first scene: plays the two logo videos 0.5 s apart, then loads the
// login scene directly with the scene loader.
class SplashController : public drift::Component {
public:
    // Makes the logo player on the splash object; the default adds a video
    // player and an audio source. Tests put a scripted player here.
    using PlayerFactory = std::function<std::unique_ptr<LogoPlayer>(SplashController& splash)>;
    static PlayerFactory& CreatePlayer();

    // A logo not prepared within this much real time is skipped.
    static constexpr double PREPARE_TIME_OUT = 5;

    drift::Ref<drift::RawImage> image;
    drift::VideoPlayer* videoPlayer = nullptr;
    drift::AudioSource* audioSource = nullptr;
    int logoCount = 2;

    void Start() override;

private:
    drift::Routine PlayVideo(std::string url);

    std::unique_ptr<LogoPlayer> player;
};
