#pragma once
#include <functional>
#include <string>

// "ScMainLobby": the main lobby scene (lobby/main) with the car models it shows, and a marked
// developer strip at the top left: the loaded player (name and flag, guest or not), the
// balances and the car. Return calls the installed race-again action when there is one
// (`drift --race`). Its two buttons open the driver licence (a guest only) and the account pane
// until the story tutorial and the options dialog reach those screens.
class LobbyScene {
public:
    static void Register();
    static void Build();
    // The developer strip's text, from the data store.
    static std::string Describe();
    static inline std::function<void()> onReturn;
};
