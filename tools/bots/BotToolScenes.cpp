#include "tools/bots/BotToolScenes.h"

#include "tools/bots/BotReplayFiles.h"
#include "tools/bots/RecordingReplayer.h"
#include "tools/bots/ReplayStepper.h"
#include "tools/scenes/ToolScenes.h"

namespace bot_tools {

void RegisterScenes() {
    DebugTextManager::RegisterTemplate();
    for (const std::string& track : RecordingData_DB_Builder::tracks())
        drift::ToolScenes::Add(RecordingDataPlayController::SceneName(track),
                               "the recording replayer of " + track + " (raise LoadTrack, then EnterTrack)",
                               [track] { RecordingDataPlayController::BuildScene(track); });
    for (const std::string& track : RecordingData_DB_Builder::tracks())
        drift::ToolScenes::Add(ReplayPlayController::SceneName(track),
                               "the bot replay stepper of " + track + " (pairs the next bot and recording of RecodingData.bytes)",
                               [track] { ReplayPlayController::BuildScene(track); });
}

} // namespace bot_tools
