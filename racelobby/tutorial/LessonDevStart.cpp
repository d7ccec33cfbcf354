#include "racelobby/tutorial/LessonDevStart.h"

#include <cstdio>

#include "app/dialog/KelDialogManager.h"
#include "platform/core/Core.h"
#include "racelobby/tutorial/TutoriaNpcType1Popup.h"

using namespace drift;

namespace {

class CommandLineLesson : public Component {
public:
    std::string subStep;

    void Start() override {
        gameObject()->SetSurviveSceneLoad();
        StartRoutine(Go());
    }

private:
    static bool InLobby() { return SceneManager::GetActiveScene().name == "ScMainLobby"; }
    Routine Go() {
        co_await Until(InLobby);
        co_await RealSeconds(LessonDevStart::LobbyDelay);
        const data_Tutorial* row = TutoriaNpcType1Popup::FindRow(subStep);
        if (!row || row->prefab.empty()) {
            std::fprintf(stderr, "drift: --lesson: no lesson row for %s\n", subStep.c_str());
        } else {
            std::printf("drift: --lesson: %s opens %s\n", subStep.c_str(), row->prefab.c_str());
            KelDialogManager::Instance()->DoShowPopup(row->prefab, subStep);
        }
        Engine::Destroy(gameObject());
    }
};

} // namespace

void LessonDevStart::Begin(const std::string& subStep) {
    GameObject::Create("CommandLineLesson")->AddComponent<CommandLineLesson>()->subStep = subStep;
}
