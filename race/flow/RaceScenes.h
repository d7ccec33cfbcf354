#pragma once
#include <functional>
#include <string>
#include <vector>

#include "race/track/TrackFile.h"

namespace drift {
class GameObject;
}
class GamePlayController;

// The race scenes and the car template: the pool "GamePlayerCar" (item
// "CarPrefabPlayer": recorder, counters, tank, drift logic, car and a box
// model) and one scene per race scene name of the scene switcher, each built
// from content/race/tracks/<name>.json. The HUD and result templates are
// racehud/'s (RaceHudTemplates).
class RaceScenes {
public:
    // The car template and the scenes (build indexes 7 up, as SceneController::GameScenes numbers them).
    static void Register();
    static void RegisterTemplates();
    // The scene: the track spline with its ribbon and scenery, the race
    // camera, a light, the HUD layers, the race controller and the scene's start.
    // `makeController` puts the scene's race controller on its object (empty: a GamePlayController).
    static void BuildRaceScene(const std::string& trackName,
                               const std::function<GamePlayController*(drift::GameObject&)>& makeController = nullptr);
    // The track's scenery boxes: a mesh and a box collider each on the
    // scenery layer, and a RoadObstacle on the ones flagged as obstacles.
    static void BuildScenery(const std::vector<TrackFile::Box>& boxes);
    // The car template's builder.
    static void BuildCar(drift::GameObject& root);
    // Builds the HUD layers of a race scene (racehud/ sets it: the three
    // canvases tagged "HUD", "DynamicHUD", "MovingHUD" and their UI camera);
    // without it a race scene has no HUD layers.
    static inline std::function<void(const std::string& trackName)> buildHudLayers;
    // The race controller of the tutorial race scene "ScKVD_Tutorial" (racelobby/ sets it: the
    // scripted touch or intro movie race); without it that scene runs a plain race.
    static inline std::function<GamePlayController*(drift::GameObject&)> tutorialController;
};
