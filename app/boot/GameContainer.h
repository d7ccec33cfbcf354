#pragma once
#include "platform/core/Core.h"

// The login scene's container of the persistent objects: creates the
// application object and the UI canvas once, and keeps itself across scene
// loads.
class GameContainer : public drift::Component {
public:
    static constexpr const char* GAME_CONTROLLER_TAG = "GameController";

    drift::Ref<drift::GameObject> _transform; // parent of the two objects
    // Further anchors of the scene; not used by the code.
    drift::Ref<drift::GameObject> tGameController;
    drift::Ref<drift::GameObject> tGameUI;
    drift::Ref<drift::GameObject> tLoadingBar;

    // Creates "GameController" and "Canvas_UI" from their templates when no
    // object tagged "GameController" exists; then keeps this object.
    void Init();
};
