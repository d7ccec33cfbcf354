/*
 * Shows one of two logos on a contrasting background for a set time, then loads the next scene.
 * Start sets the colours and enables only the chosen logo, then leaves the timing to a routine.
 * That routine sets _startTime, which Update also reads for the countdown text.
 */
#include "app/boot/SplashScreenController.h"

#include "platform/scene3d/Camera.h"
#include "platform/time/NumberFormat.h"
#include "platform/tween/Tween.h"

using namespace drift;

void SplashScreenController::Start() {
    if (hideFire) Tween::Fade(hideFire.Get(), 1, 0.005f).SetUpdate(true);
    const bool light = activeMode == SplashScreenMode::UseLightLogo;
    if (Camera* cam = Camera::main()) cam->backgroundColor = light ? Color::black() : Color::white();
    if (light) {
        if (lightImg) Tween::Fade(lightImg.Get(), 0, 0.01f).SetUpdate(true);
        if (darkImg) darkImg->SetEnabled(false);
        if (lightImg) lightImg->SetEnabled(true);
        // Only the colour changes to match the background; the alpha is kept because the fade
        // started above works on it.
        if (hideFire) hideFire->color = Color(0, 0, 0, hideFire->color.a);
    } else {
        if (darkImg) Tween::Fade(darkImg.Get(), 0, 0.01f).SetUpdate(true);
        if (darkImg) darkImg->SetEnabled(true);
        if (lightImg) lightImg->SetEnabled(false);
        if (hideFire) hideFire->color = Color(1, 1, 1, hideFire->color.a);
    }
    StartRoutine(FadeRoutine());
}

Routine SplashScreenController::FadeRoutine() {
    co_await Seconds(0.333);
    _startTime = Time::time();
    if (Image* logo = Logo()) Tween::Fade(logo, 1, fadeInTime).SetUpdate(true);
    // With the default 0.5 s this waits 1 s, which counts towards waitTime, so about 2 s of the 3
    // remain afterwards.
    co_await Seconds(2 * fadeInTime);
    if (hideFire) Tween::Fade(hideFire.Get(), 0, fadeInTime * 0.5f).SetUpdate(true);
    while (Time::time() < _startTime + waitTime) co_await EndOfFrame();
    if (Image* logo = Logo()) Tween::Fade(logo, 0, fadeOutTime).SetUpdate(true);
    const bool light = activeMode == SplashScreenMode::UseLightLogo;
    // With the defaults the light logo waits 1 s here and the dark one 0.5 s.
    co_await Seconds(light ? fadeOutTime + 0.5f : fadeOutTime);
    if (!sceneToLoadNext.empty()) SceneManager::LoadSceneAsync(sceneToLoadNext);
}

void SplashScreenController::Update() {
    if (countDown) countDown->text = NumberFormat::Format(_startTime + waitTime - Time::time(), "0.00");
}
