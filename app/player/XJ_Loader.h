#pragma once

// Picks the backend title before sign-in: the development title when the folder "go_dev"
// exists under the persistent data folder, else the live one.
class XJ_Loader {
public:
    bool showLoginTool = true;
    bool showConsole = true;

    // Both flags off; the game's client set to the development or the live title.
    void ServerSwitch();
};
