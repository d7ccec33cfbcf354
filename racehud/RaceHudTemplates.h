#pragma once
#include <string>

namespace drift {
class GameObject;
}

// The race's screen templates (placeholder layout on the generated "KVD"
// atlas until real art): the HUD hub "KVDPanel" and every widget it spawns in
// the pool "GameUI", the minimap markers "MiniMapCar" in "GamePlayerCar", the
// flashes "FX_UI_Flash" and "FX_UseTicket" in "CommonUI" (UI image effects),
// one minimap "MiniMap_" + lbKey per track (made with the track's scene from
// its track file), the race scene's HUD layers, and the dialogs
// "RaceResultPopup", "TrafficLightPopup" and "PausePopup" in "PopupGame".
// Each widget's pointer events go to its race component's handlers, one
// finger each.
class RaceHudTemplates {
public:
    // The UI layer: the HUD layers' objects and the markers, drawn by the UI camera.
    static constexpr int UILayer = 5;

    static void Register();
    // The race scene's HUD layers: canvases tagged "HUD" (buttons, static
    // panels), "DynamicHUD" (nitro widgets) and "MovingHUD" (markers and
    // minimap, laid out in window pixels from the bottom left), a UI camera for
    // the UI layer, and the minimap template of the scene's track.
    static void BuildHudLayers(const std::string& trackName);
    // The minimap template of a track ("MiniMap_" + lbKey), made from its track file.
    static bool RegisterMiniMap(const std::string& trackName, const std::string& lbKey);
    // The same baked road as a sprite of an atlas (the race lobby's rally cells), made once per
    // name; false when the track file cannot be read (the name keeps its placeholder).
    static bool AddMiniMapSprite(const std::string& atlasName, const std::string& spriteName,
                                 const std::string& trackName, int size = 256);
    static void BuildKVDPanel(drift::GameObject& root);
    static void BuildRaceResultPopup(drift::GameObject& root);
    static void BuildShootFirework(drift::GameObject& root);
};
