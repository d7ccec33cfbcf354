#pragma once
#include <functional>
#include <string>

// "ScMainLobby": the main lobby scene (lobby/main) with the car models it shows, and a marked
// developer strip at the top left: the loaded player (name and flag, guest or not), the
// balances and the car. Return calls the installed race-again action when there is one
// (`drift --race`). The strip's buttons stay until the story tutorial and the options dialog
// reach their screens.
class LobbyScene {
public:
    static void Register();
    static void Build();
    // The developer strip's text, from the data store.
    static std::string Describe();
    static inline std::function<void()> onReturn;
};
