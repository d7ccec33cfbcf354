#pragma once
#include <functional>
#include <string>

// "ScMainLobby" until the main lobby's screens land: the loaded player (name and flag, guest or
// not), the balances and the car, over the lobby's background. Return calls the installed
// race-again action when there is one (`drift --race`), Escape goes to the application
// controller's back key. Two buttons open the driver licence (a guest only) and the account pane.
class PlaceholderLobby {
public:
    static void Register();
    static void Build();
    // The text the screen shows, from the data store.
    static std::string Describe();
    static inline std::function<void()> onReturn;
};
