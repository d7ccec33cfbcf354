// `drift --race` end to end, headless: the persistent objects, the versus
// cover into the race scene, the countdown, two laps against the rival
// replay, the result, leaving to the placeholder lobby and racing again.
#include "DevRaceFixture.h"
#include "backend/gameplay/PF_GamePlay.h"
#include "game/GameBoot.h"
#include "game/RaceDevStart.h"
#include "lobby/main/MainLobbyController.h"
#include "app/scene/SceneController.h"
#include "platform/fs/Folders.h"
#include "platform/input/Input.h"
#include "race/flow/GamePlayController.h"
#include "race/flow/RaceResultPopup.h"
#include "race/flow/RoadObstacle.h"
#include "platform/ui/UIDriver.h"
#include "racehud/RaceInfoWidgets.h"
#include "app/controller/GameController.h"
#include "app/dialog/KelDialogManager.h"

using namespace drift;

namespace {

class RaceDevStartTest : public DevRaceTest {
protected:
    RaceDevStartTest() : DevRaceTest("drift-devstart-") {}
    static GamePlayController* Controller() { return Engine::FindObjectOfType<GamePlayController>(); }
    static RaceResultPopup* Result() {
        auto* p = Engine::FindObjectOfType<RaceResultPopup>();
        return p && p->gameObject()->activeInHierarchy() ? p : nullptr;
    }
};

} // namespace

TEST_F(RaceDevStartTest, RacesLeavesAndRacesAgain) {
    GameBoot::RegisterScenes();
    RaceDevStart::Begin(0, false);
    ASSERT_TRUE(FramesUntil([] { return SceneManager::GetActiveScene().name == "ScKVD_011"; }, 60 * 20));
    EXPECT_EQ(PF_GamePlay::RaceType, UB_RACE_TYPE::Tournament);
    EXPECT_TRUE(PF_GamePlay::RecordingDataCompetitor()); // the shipped rival
    // The versus cover goes, EnterTrack comes from the loading screen, the countdown runs.
    ASSERT_TRUE(FramesUntil([] { return Controller() && Controller()->_inRacing; }, 60 * 20));
    // The blocks on the far bend hide the car from the camera, and turn see-through.
    EXPECT_FALSE(Engine::FindObjectsOfType<RoadObstacle>().empty());
    bool seeThrough = false;
    ASSERT_TRUE(FramesUntil(
        [&seeThrough] {
            for (RoadObstacle* o : Engine::FindObjectsOfType<RoadObstacle>()) seeThrough = seeThrough || !o->Opaque();
            return Result() != nullptr;
        },
        60 * 200));
    EXPECT_TRUE(seeThrough);
    // Escape leaves for the main lobby, built with its car on the turntable.
    Input::QueueKeyDown(KeyCode::Escape);
    ASSERT_TRUE(FramesUntil([] { return SceneManager::GetActiveScene().name == "ScMainLobby"; }, 60 * 20));
    EXPECT_FALSE(PF_GamePlay::RecordingDataCompetitor());
    auto* lobby = Engine::FindObjectOfType<MainLobbyController>();
    ASSERT_NE(lobby, nullptr);
    EXPECT_TRUE(FramesUntil([lobby] { return lobby->_tCar && lobby->IsPlatformRotating(); }, 60));
    // Return there races again, once the change has ended.
    Input::QueueKeyUp(KeyCode::Escape);
    auto* scenes = Engine::FindWithTag("GameController")->GetComponent<SceneController>();
    ASSERT_TRUE(FramesUntil([scenes] { return !scenes->changeInProgress(); }, 60 * 20));
    Input::QueueKeyDown(KeyCode::Return);
    ASSERT_TRUE(FramesUntil([] { return SceneManager::GetActiveScene().name == "ScKVD_011"; }, 60 * 20));
    ASSERT_TRUE(FramesUntil([] { return Controller() && Controller()->_inRacing; }, 60 * 20));
}

TEST_F(RaceDevStartTest, AReloadWithThePauseDialogOpenReachesTheLoginScene) {
    GameBoot::RegisterScenes();
    RaceDevStart::Begin(0, false);
    ASSERT_TRUE(FramesUntil([] { return Controller() && Controller()->_inRacing; }, 60 * 40));
    // The race info's pause button, shown 5 s of real time after the entry.
    auto pauseButton = [] {
        auto* info = Engine::FindObjectOfType<RaceInfo>();
        return info && info->_goPause && info->_goPause->activeInHierarchy() ? info->_goPause.Get() : nullptr;
    };
    ASSERT_TRUE(FramesUntil([&] { return pauseButton() != nullptr; }, 60 * 5));
    ASSERT_TRUE(UIDriver::Click(pauseButton()));
    auto paused = [] {
        const auto& stack = KelDialogManager::Instance()->StackPopUp();
        return Time::timeScale() == 0 && std::find(stack.begin(), stack.end(), "PausePopup") != stack.end();
    };
    ASSERT_TRUE(FramesUntil(paused, 10));
    FramesUntil([] { return false; }, 4);
    GameController::Instance()->DoReloading();
    ASSERT_TRUE(FramesUntil([] { return SceneManager::GetActiveScene().name == "ScLogin"; }, 60 * 10));
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(RaceDevStartTest, AnUnknownTrackQuits) {
    GameBoot::RegisterScenes();
    RaceDevStart::Begin(99, false);
    ASSERT_TRUE(FramesUntil([] { return Engine::QuitRequested(); }, 10));
}

TEST_F(RaceDevStartTest, ARallyRacesAnEmptyGhostFirstAndItsBestRunAfterARestart) {
    GameBoot::RegisterScenes();
    RaceDevStart::Begin(1, true);
    ASSERT_TRUE(FramesUntil([] { return SceneManager::GetActiveScene().name == "ScKVD_021"; }, 60 * 20));
    ASSERT_TRUE(FramesUntil([] { return Controller() && Controller()->_inRacing; }, 60 * 20));
    ASSERT_TRUE(Controller()->_recordingDataCompetitor);
    EXPECT_EQ(Controller()->_recordingDataCompetitor->displayName, "Ghost");
    EXPECT_TRUE(Controller()->_recordingDataCompetitor->frames.empty());
    ASSERT_TRUE(FramesUntil([] { return Result() != nullptr; }, 60 * 200));
    EXPECT_TRUE(Controller()->_racingReport.isWinner);
    EXPECT_EQ(PF_GamePlay::RaceResult_LP_Point, 0);
    // Beating the empty ghost is a win on the result dialog, so racing again goes back to the
    // lobby for a new match; the run just made is the rally ghost now.
    ASSERT_TRUE(FramesUntil([] { return PF_GamePlay::isWin; }, 10));
    auto mine = PF_GamePlay::RecordingDataMine(1);
    Input::QueueKeyDown(KeyCode::Return);
    ASSERT_TRUE(FramesUntil([] { return SceneManager::GetActiveScene().name == "ScMainLobby"; }, 60 * 20));
    ASSERT_TRUE(mine);
    EXPECT_GT(mine->record, 0);
}
