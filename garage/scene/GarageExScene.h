#pragma once

class GarageExController;

// The garage scene's content: a perspective camera looking at a turntable (a generated disc as
// the rotated platform, the car root on it) under a directional light, the three spark roots and
// the glow parent beside the car, a road ribbon behind with a box car riding it (a looping tween
// drives its progress), and a canvas with the stat panel's root and the guide root. The
// car models ("GameCar") and the scene's registration are the composition root's.
class GarageExScene {
public:
    static constexpr const char* SceneName = "ScGarageEx";
    static constexpr int SceneIndex = 4;

    static constexpr float RoadLapTime = 12; // seconds of one lap of the road's box car

    // Builds the scene into the current one and answers its controller (also headless).
    static GarageExController* Build();
    // The garage's templates: the stat panel, the upgrade and evolution dialogs and the working
    // effects (a second call changes nothing).
    static void RegisterTemplates();
};
