// The earlier lesson set hears the options dialog: shown, "OptionPopup" raises EnterOption on the
// set's channel, and a subscribed `TutorialController` at step 12 looks up the next lesson (the
// lookup finds no row, so nothing opens).
#include <algorithm>
#include <string>

#include "app/account/AccountDialogs.h"
#include "app/controller/GameController.h"
#include "app/scene/SceneController.h"
#include "app/signin/LoginController.h"
#include "app/tests/OverlayFixture.h"
#include "backend/player/PF_PlayerData.h"
#include "lobby/help/HelpDialogs.h"
#include "lobby/options/OptionDialogs.h"
#include "lobby/options/OptionPopup.h"
#include "platform/trace/Trace.h"
#include "racelobby/legacytutorial/TutorialController.h"

using namespace drift;

namespace {

class LegacyTutorialOptionsTest : public OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        GameObject* go = GameObject::Create("GameController");
        go->SetSurviveSceneLoad();
        go->AddComponent<SceneController>();
        app = go->AddComponent<GameController>();
        AccountDialogs::RegisterTemplates();
        HelpDialogs::RegisterTemplates();
        OptionDialogs::RegisterTemplates();
        PF_PlayerData::isOffLineMode = false;
        LoginController::Instance().SetStoredLogin(LoginController::LoginType::Custom);
        Trace::Reset();
        Trace::SetEcho(false);
        Trace::SetEnabled(true);
        StepReal(1);
    }
    void TearDown() override {
        Trace::Reset();
        OverlayTest::TearDown();
    }
    static int Lookups(int step) {
        const std::string line = "Cannt find tutorial index = " + std::to_string(step);
        const auto lines = Trace::Lines();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                              [&](const std::string& l) { return l.find(line) != std::string::npos; }));
    }
    GameController* app = nullptr;
};

TEST_F(LegacyTutorialOptionsTest, ASubscribedControllerLooksUpTheNextLessonWhenTheOptionsShow) {
    TutorialController controller;
    controller.Init();
    PF_PlayerData::PlayerData.tutorial = 12;
    app->OnClickOption();
    StepReal(30);
    ASSERT_NE(Dialog<OptionPopup>(OptionPopup::DialogName), nullptr);
    EXPECT_EQ(Lookups(13), 1);
    EXPECT_TRUE(manager->StackPopUp().size() <= 1u); // no lesson opened over the options
    controller.Close();

    // Not subscribed, or at another step: no lookup.
    manager->CloseAllPopUp();
    StepReal(10);
    app->OnClickOption();
    StepReal(30);
    EXPECT_EQ(Lookups(13), 1);
}

} // namespace
