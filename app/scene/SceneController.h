#pragma once
#include <memory>
#include <string>

#include "platform/core/Core.h"

// The scene switcher on the application object: one change at a time, behind
// the fade cover or the versus cover, telling the scene being left that it is
// left. Every scene change after the splash goes through it.
class SceneController : public drift::Component {
public:
    // The value's name is the scene's name, except ScKVD, which stands for any race scene.
    enum class GameScenes {
        ScSplash = 0,
        ScLogin = 1,
        ScLobby = 2,
        ScKVD_Tutorial = 3,
        ScGarageEx = 4,
        ScMainLobby = 5,
        ScKVD = 6,
        ScKVD_011 = 7,
        ScKVD_021 = 8,
        ScKVD_031 = 9,
        ScKVD_041 = 10,
        ScKVD_051 = 11,
        ScKVD_061 = 12,
        ScKVD_071 = 13,
    };
    enum class SpinnerType { off = 0, standard = 1, blocking = 2 };

    static constexpr float FADE_OUT_TIME = 0.2f;

    static drift::Event<>& StartSpinnerRequest();

    static std::string ToString(GameScenes scene);
    // Exact, case-sensitive match of the twelve requestable names; anything
    // else ("ScSplash" and "ScKVD" included) gives ScLogin.
    static GameScenes StringToGameScenes(const std::string& name);

    GameScenes nowScene() const { return _nowScene; }
    SpinnerType activeSpinner() const { return _activeSpinner; }
    bool changeInProgress() const { return static_cast<bool>(sceneChangeInProgress); }
    const std::shared_ptr<drift::SceneLoadOperation>& currentLoadingOperation() const { return _currentLoadingOperation; }

    // True when a change was started; false when one is running (the busy
    // overlay then stays until it ends) or the scene is already shown.
    bool RequestSceneChange(GameScenes requestScene, float delay);
    bool RequestSceneChange(const std::string& strRequestScene, float delay);
    // Loads the login scene again even when it is the one shown (one change at
    // a time still holds), with delay 1: the overlay's way back after its
    // network watchdog fired in the login scene.
    bool RequestLoginReload();

    // No caller in the game: forgets the running change (the routine goes on).
    void CancelLevelLoad();
    bool RequestSpinner(SpinnerType type);

    void Start() override;

private:
    bool BeginChange(const std::string& scene, float delay, bool refuseShownScene);
    drift::Routine ChangeScene(std::string strRequestScene, float delay);

    GameScenes _nowScene = GameScenes::ScLogin;
    SpinnerType _activeSpinner = SpinnerType::off;
    std::shared_ptr<drift::SceneLoadOperation> _currentLoadingOperation;
    drift::RoutineHandle sceneChangeInProgress;
    bool _cancelRequested = false; // set by CancelLevelLoad; nothing reads it
};
