/*
 * Registers the bot tools as developer scenes: two account scenes with fixed names, then a
 * replayer and a stepper for each track in the database builder's list. Each entry pairs a scene
 * name and a description with a callback that builds the scene. A track added to that list gets
 * both scenes with no change here.
 */
#include "tools/bots/BotToolScenes.h"

#include "tools/bots/BotAccounts.h"
#include "tools/bots/BotReplayFiles.h"
#include "tools/bots/RecordingReplayer.h"
#include "tools/bots/ReplayStepper.h"
#include "tools/scenes/ToolScenes.h"

namespace bot_tools {

void RegisterScenes() {
    drift::ToolScenes::Add(AICreator::kSceneName,
                           "the bot-account creator: signs in ai001 to ai035 and names them (needs DRIFT_ADMIN_TOKEN)",
                           [] { AICreator::BuildScene(); });
    drift::ToolScenes::Add(AICreatorcontroller::kSceneName,
                           "the bot-account jobs over a range of ai ids (needs DRIFT_ADMIN_TOKEN)",
                           [] { AICreatorcontroller::BuildScene(); });
    DebugTextManager::RegisterTemplate();
    // The track is captured by value, so the stored callback does not depend on the loop variable.
    // Replayer entries also pass a start function; the stepper entries below do not.
    for (const std::string& track : RecordingData_DB_Builder::tracks())
        drift::ToolScenes::Add(RecordingDataPlayController::SceneName(track),
                               "the recording replayer of " + track +
                                   " (loads the track and drives every recording of RecordingData_RawEdited.bytes)",
                               [track] { RecordingDataPlayController::BuildScene(track); },
                               &RecordingDataPlayController::StartOpenedScene);
    for (const std::string& track : RecordingData_DB_Builder::tracks())
        drift::ToolScenes::Add(ReplayPlayController::SceneName(track),
                               "the bot replay stepper of " + track + " (pairs the next bot and recording of RecodingData.bytes)",
                               [track] { ReplayPlayController::BuildScene(track); });
}

} // namespace bot_tools
