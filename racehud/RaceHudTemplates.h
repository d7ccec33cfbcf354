#pragma once

namespace drift {
class GameObject;
}

// The race's screen templates (placeholder widgets until real art): the HUD
// hub "KVDPanel" in the pool "GameUI" (drift button, boost button, turbo-start
// pedal, the text line), the dialogs "RaceResultPopup", "TrafficLightPopup"
// and "PausePopup" in "PopupGame", and the ticket effect "FX_UseTicket" in "CommonUI".
// Each widget's pointer events go to its race component's handlers, one
// finger each.
class RaceHudTemplates {
public:
    static void Register();
    static void BuildKVDPanel(drift::GameObject& root);
    static void BuildRaceResultPopup(drift::GameObject& root);
};
