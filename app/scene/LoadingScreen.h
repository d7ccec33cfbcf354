#pragma once
#include <string>

#include <memory>

#include "app/overlay/SceneFlow.h"
#include "app/scene/VSController.h"
#include "platform/core/Core.h"
#include "platform/ui/Image.h"

// The covers on the overlay canvas during a scene change: a plain fade cover
// for lobby, garage and login scenes, and the versus cover for race scenes.
// While awake it is the loading screen and scene switcher the overlay talks to.
class LoadingScreen : public drift::Component {
public:
    // The cover object (holding _imageBG); the versus panel draws above it.
    drift::Ref<drift::GameObject> _goCover;
    drift::Ref<drift::Image> _imageBG;
    drift::Ref<VSController> vsController;

    void Awake() override;
    void OnDestroy() override;

    const std::string& sceneToTransition() const { return _sceneToTransition; }

    // EnterTransition: the cover goes up for that scene.
    void DoFadeIn(const std::string& sceneToTransition);
    // LeaveTransition: the versus cover 1 s later, else a half fade and hide.
    void DoFadeOut();
    // VSPreload: the versus cover before the race scene is even requested.
    void VSPreloading();
    // The versus cover is gone: the race scene may start.
    void OnVSFadeOutFinish();

private:
    void ShowCover(bool show);

    std::string _sceneToTransition;
    std::shared_ptr<SceneFlow> _flow;
};
