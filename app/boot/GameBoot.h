#pragma once

// The game's built-in scenes and the templates of its persistent objects: the
// splash "ScSplash" (build index 0) and the login scene "ScLogin" (1), the
// application object, the UI canvas, the loading bar and the flag textures.
class GameBoot {
public:
    // Templates and scenes; the executable then loads "ScSplash".
    static void RegisterScenes();
    // "Prefabs/GameContainer/GameController", "Prefabs/GameContainer/Canvas_UI",
    // "Prefabs/UI/LoadingBar", and the textures "Icons/Flag/" + each nation code.
    static void RegisterTemplates();

    static void BuildSplashScene();
    static void BuildLoginScene();
};
