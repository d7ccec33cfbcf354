/*
 * Forwards the overlay's SceneFlow calls to the loading screen it was built with and to the scene
 * switcher, dropping a call whose target is absent.
 */
#include "app/scene/SceneFlowBridge.h"

#include "app/scene/LoadingScreen.h"
#include "app/scene/SceneController.h"

using namespace drift;

namespace {
SceneController* Switcher() {
    // Looked up anew for each request, so no pointer to a switcher is kept between scenes. Callers
    // must test the result for null.
    SceneController* found = Engine::FindObjectOfType<SceneController>();
    if (!found) Trace::Warning("scene change asked for with no scene switcher");
    return found;
}
} // namespace

SceneFlowBridge::SceneFlowBridge(LoadingScreen* loadingScreen) : loadingScreen(loadingScreen) {}

void SceneFlowBridge::DoFadeIn(const std::string& sceneName) {
    if (loadingScreen) loadingScreen->DoFadeIn(sceneName);
}

void SceneFlowBridge::DoFadeOut() {
    if (loadingScreen) loadingScreen->DoFadeOut();
}

void SceneFlowBridge::VSPreloading() {
    if (loadingScreen) loadingScreen->VSPreloading();
}

void SceneFlowBridge::RequestSceneChange(const std::string& requestScene, float delay) {
    if (SceneController* switcher = Switcher()) switcher->RequestSceneChange(requestScene, delay);
}

void SceneFlowBridge::ReloadLogin() {
    if (SceneController* switcher = Switcher()) switcher->RequestLoginReload();
}
