#pragma once
#include "app/boot/GameContainer.h"
#include "platform/core/Core.h"

// The first two steps of the login scene's start-up, until the login
// sequence takes the scene over: spawn the loading bar under the HUD, and in
// the next frame create the persistent objects and count the first step.
class LoginSceneStart : public drift::Component {
public:
    drift::Ref<drift::GameObject> _tHud;
    drift::Ref<drift::GameObject> goLoadingBar;
    drift::Ref<GameContainer> gameContainer;

    void Start() override;

private:
    drift::Routine AfterFirstStep();
};
