#pragma once
#include <functional>
#include <string>

// `drift --lesson SUB_STEP`: the game starts as usual, and once the main lobby has been shown
// for a second the lesson of that sub-step's row opens over it (the row's `prefab`, with the
// sub-step name as argument), whatever the tutorial step. A sub-step without a lesson row is
// reported on stderr and the game goes on.
class LessonDevStart {
public:
    static constexpr double LobbyDelay = 1.0; // seconds of real time after the lobby scene loaded

    static void Begin(const std::string& subStep);
    // The developer starts' common wait: once the main lobby has been shown for LobbyDelay,
    // `action` runs once (from an object named `name` that survives scene loads, then goes).
    static void AfterLobbyShows(const std::string& name, std::function<void()> action);
};
