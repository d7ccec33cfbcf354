/*
 * Plays the logo videos one after the other, then hands over to the login scene. Start picks the
 * player, real or supplied by the factory, and launches the first logo's routine; logoCount
 * decides whether that routine launches another. The player must exist before the first routine
 * runs, as the routine uses it unchecked.
 */
#include "app/boot/SplashController.h"

#include "app/boot/VideoLogoPlayer.h"
#include "platform/device/Device.h"

using namespace drift;

SplashController::PlayerFactory& SplashController::CreatePlayer() {
    static PlayerFactory factory;
    return factory;
}

void SplashController::Start() {
    Device::SetRunInBackground(true);
    if (CreatePlayer()) {
        player = CreatePlayer()(*this);
    } else {
        videoPlayer = gameObject()->AddComponent<VideoPlayer>();
        audioSource = gameObject()->AddComponent<AudioSource>();
        player = std::make_unique<VideoLogoPlayer>(videoPlayer, audioSource);
    }
    StartRoutine(PlayVideo(Resources::StreamingAssetsRoot() + "/Logo_Quarlo.mp4"));
}

Routine SplashController::PlayVideo(std::string url) {
    // From 2, the first logo leaves 1 and goes on to the second, which leaves 0 and loads the
    // scene.
    --logoCount;
    player->SetUrl(url);
    player->Prepare();

    // A logo that fails, or is not ready within the time-out, is skipped as if it had ended.
    const double preparing = Time::realtimeAsDouble();
    while (!player->isPrepared()) {
        if (player->failed()) {
            Trace::Warning("splash: skipping " + url);
            break;
        }
        // The 1e-6 lets a wait that rounding leaves a hair under 5 s count as timed out.
        if (Time::realtimeAsDouble() - preparing >= PREPARE_TIME_OUT - 1e-6) {
            Trace::Warning("splash: " + url + " not ready in time, skipped");
            break;
        }
        co_await NextFrame();
    }
    // Both breaks above arrive here with the player unprepared and pass over playback.
    if (player->isPrepared()) {
        if (image) image->texture = player->texture();
        player->Play();
        while (player->isPlaying()) co_await NextFrame();
    }

    if (logoCount <= 0) {
        SceneManager::LoadScene("ScLogin");
    } else {
        co_await Seconds(0.5);
        StartRoutine(PlayVideo(Resources::StreamingAssetsRoot() + "/Logo_Twindle.mp4"));
    }
}
