#pragma once

// The composition root: the one place that knows every subsystem. It registers
// the game's scenes and the templates of its persistent objects (the splash
// "ScSplash" at build index 0, the login scene "ScLogin" at 1, the race scenes
// with their car, HUD and result templates, the toolkit's developer scene
// "ToolkitDemo" at 901, the application object, the UI canvas, the loading bar
// and the flag textures) and installs the seams through which lower layers
// reach higher ones.
class GameBoot {
public:
    // Templates and scenes; the executable then loads "ScSplash".
    static void RegisterScenes();
    // "Prefabs/GameContainer/GameController", "Prefabs/GameContainer/Canvas_UI",
    // "Prefabs/UI/LoadingBar", and the textures "Icons/Flag/" + each nation code;
    // installs the top HUD (lobby/hud) as the overlay's and switcher's HudFlow.
    static void RegisterTemplates();
    // The race result's guide reaction (RaceResultPopup::Guide) through the lobby's guide panel.
    static void InstallGuideReaction();

    static void BuildSplashScene();
    static void BuildLoginScene();
};
