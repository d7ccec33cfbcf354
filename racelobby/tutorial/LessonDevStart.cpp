/*
 * Waits for the main lobby scene on an object of its own, then runs a supplied action once; Begin
 * supplies one that looks up a lesson row, opens it and prints the outcome.
 */
#include "racelobby/tutorial/LessonDevStart.h"

#include <cstdio>
#include <utility>

#include "app/tutorial/TutorialLesson.h"
#include "platform/core/Core.h"

using namespace drift;

namespace {

class AfterLobbyStart : public Component {
public:
    std::function<void()> action;

    void Start() override {
        // Has to precede the wait: the load that brings in the lobby would otherwise destroy this
        // object, and its routine with it.
        gameObject()->SetSurviveSceneLoad();
        StartRoutine(Go());
    }

private:
    static bool InLobby() { return SceneManager::GetActiveScene().name == "ScMainLobby"; }
    Routine Go() {
        co_await Until(InLobby);
        co_await RealSeconds(LessonDevStart::LobbyDelay);
        if (action) action();
        Engine::Destroy(gameObject());
    }
};

} // namespace

void LessonDevStart::AfterLobbyShows(const std::string& name, std::function<void()> action) {
    GameObject::Create(name)->AddComponent<AfterLobbyStart>()->action = std::move(action);
}

void LessonDevStart::Begin(const std::string& subStep) {
    // subStep is captured by value because the action runs long after Begin has returned.
    AfterLobbyShows("CommandLineLesson", [subStep] {
        if (const data_Tutorial* row = TutorialLesson::FindRow(subStep); row && TutorialLesson::Open(subStep))
            std::printf("drift: --lesson: %s opens %s\n", subStep.c_str(), row->prefab.c_str());
        else
            std::fprintf(stderr, "drift: --lesson: no lesson row for %s\n", subStep.c_str());
    });
}
