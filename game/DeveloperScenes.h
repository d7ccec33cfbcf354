#pragma once

// The developer build's tool and test scenes. In a developer build (DEVELOP_MODE)
// `Register` asks every tools/ library to add its scenes to `ToolScenes` and hands them
// to the scene manager; in the shipped build it does nothing, so no tool scene exists.
class DeveloperScenes {
public:
    static bool Enabled(); // a developer build
    static void Register();
    // The developer build's persistent tools: the developer console panel (F1), spawned once
    // under a persistent object by DevelopmentController::DoSpawnConsoleTool. Nothing elsewhere.
    static void SpawnTools();
};
