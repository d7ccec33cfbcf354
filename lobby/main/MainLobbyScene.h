#pragma once

class MainLobbyController;

// The main lobby scene's content: lobby camera and turning sun, the turntable under a drag
// area, the showcase camera rendering into a texture, the guide's root at the lower left and the
// leaderboard panel at the right with the bridge strip behind it. The car models ("GameCar")
// are registered by whoever registers the scene.
class MainLobbyScene {
public:
    static constexpr const char* SceneName = "ScMainLobby";
    static constexpr const char* RowTemplate = "Prefabs/Lobby/MainLobbyLeaderBoardListItem";
    static constexpr const char* BridgeTemplate = "Prefabs/Lobby/LobbyBridgeListitem";

    // The templates the scene uses (guide panel in "CommonUI", rows, bridge cells, flag atlas).
    static void RegisterTemplates();
    // Builds the scene into the current one and answers its controller.
    static MainLobbyController* Build();
};
