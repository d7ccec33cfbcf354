#pragma once

// The bot tools' scenes for the developer build: the recording replayer of each
// track (RecordingDataPlayController::SceneName), added to ToolScenes.
namespace bot_tools {
void RegisterScenes();
} // namespace bot_tools
