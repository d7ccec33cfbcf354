/*
 * Clears both flags, then has the shared client's settings choose their title by the persistent
 * data folder.
 */
#include "app/player/XJ_Loader.h"

#include "backend/bridge/PF_Client.h"
#include "platform/fs/Folders.h"

void XJ_Loader::ServerSwitch() {
    showLoginTool = false;
    showConsole = false;
    PF_Client::Get().Settings().SelectTitleFromDataFolder(drift::Folders::PersistentDataPath().string());
}
