#pragma once
#include <string>

#include "platform/core/Core.h"

class KelDialogManager;

// Where dialog templates go, and the canvas set-up that the dialog manager needs.
class DialogRegistry {
public:
    // The pools that hold the pooled dialogs.
    static constexpr const char* kDialogPools[] = {"PopupCommon", "PopupLobby", "PopupGarage", "PopupGame"};

    // Puts a dialog template where the manager looks for it: into the pool that
    // GlobalStrings::POPUP_NAME_TO_POOL_NAME names (creating the pool if needed),
    // or else under "Prefabs/Dialog/" + name. Dialog templates are UI trees.
    static void Register(const std::string& dialogName, drift::Template::Builder builder);

    // Builds the dialog layer on a canvas object: the page root "RootDialog"
    // and the popup root "RootPopup" (both stretched over the canvas, popups
    // above pages), the four dialog pools and the manager holding the roots.
    static KelDialogManager* SetupDialogCanvas(drift::GameObject& canvas);
};
