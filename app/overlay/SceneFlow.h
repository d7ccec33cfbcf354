#pragma once
#include <memory>
#include <string>

// The loading screen and the scene switcher as the overlay and the message
// boxes use them. The real ones (the loading screen on the overlay canvas and
// the application controller's scene switcher) install themselves with
// SetCurrent; until then there is none and the requests go nowhere.
class SceneFlow {
public:
    virtual ~SceneFlow() = default;

    // Loading screen: cover the screen for the scene being loaded, uncover it,
    // and get the versus cover ready for a race.
    virtual void DoFadeIn(const std::string& sceneName) = 0;
    virtual void DoFadeOut() = 0;
    virtual void VSPreloading() = 0;
    // Scene switcher: change to a scene (after `delay` seconds of cover), and
    // reload the login scene (the application's restart path).
    virtual void RequestSceneChange(const std::string& requestScene, float delay) = 0;
    virtual void ReloadLogin() = 0;

    // The installed one, or null.
    static SceneFlow* Current();
    static void SetCurrent(std::shared_ptr<SceneFlow> flow);
};
