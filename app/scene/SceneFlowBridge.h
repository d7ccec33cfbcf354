#pragma once
#include <string>

#include "app/overlay/SceneFlow.h"
#include "platform/core/Core.h"

class LoadingScreen;

// The overlay's loading screen and scene switcher: the loading screen on the
// overlay canvas, and the scene switcher of the application object, found by
// a component query.
class SceneFlowBridge : public SceneFlow {
public:
    explicit SceneFlowBridge(LoadingScreen* loadingScreen);

    void DoFadeIn(const std::string& sceneName) override;
    void DoFadeOut() override;
    void VSPreloading() override;
    void RequestSceneChange(const std::string& requestScene, float delay) override;
    void ReloadLogin() override;

private:
    drift::Ref<LoadingScreen> loadingScreen;
};
