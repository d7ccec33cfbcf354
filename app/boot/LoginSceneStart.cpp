#include "app/boot/LoginSceneStart.h"

#include "app/boot/LoadingBarController.h"

using namespace drift;

void LoginSceneStart::Start() {
    // Step 1 runs before its routine is started, so the bar's own load (begun
    // here) resumes ahead of step 2 in the next frame and the bar is listening
    // when step 2 counts CreateGameController.
    if (!goLoadingBar) {
        if (GameObject* bar = LoadingBarController::DoSpawn(_tHud ? &_tHud->transform() : nullptr)) goLoadingBar = bar;
    } else {
        goLoadingBar->SetActive(true);
    }
    StartRoutine(AfterFirstStep());
}

Routine LoginSceneStart::AfterFirstStep() {
    co_await NextFrame();
    if (gameContainer) gameContainer->Init();
    LoadingBarController::RaiseLoadingEvent(LoadingBarController::LoadingEventType::CreateGameController);
}
