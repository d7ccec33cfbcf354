// The bot replay stepper's race: the next pair from the file, the countdown, the
// run by the tool car, and the stamp at its end.
#include "BotsFixture.h"
#include "backend/gameplay/PF_GamePlay.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/prefs/KeyedSaveFile.h"
#include "race/car/BezierCar.h"
#include "race/flow/GamePlayController.h"
#include "race/replay/Resimulator.h"
#include "tools/bots/BotToolScenes.h"
#include "tools/bots/ReplayStepper.h"
#include "tools/scenes/ToolScenes.h"

using namespace drift;
using drift::KeyedSaveFile;
using Types = PF_GamePlay::GameplayEventTypes;

namespace {

// Scene must come before File: the recording is driven along the path of the loaded controller, so
// that it fits the track the stepper will race on.
class ReplayStepperTest : public BotsTest {
protected:
    ReplayPlayController* Scene() {
        // Both registrations come before LoadScene, which finds the scene by its name.
        bot_tools::RegisterScenes();
        ToolScenes::RegisterAll();
        EXPECT_TRUE(SceneManager::LoadScene(ReplayPlayController::SceneName("ScKVD_011")));
        return Engine::FindObjectOfType<ReplayPlayController>();
    }
    // The file: two bots and one drivable recording of car_001 on the track.
    std::shared_ptr<RecordingData> File(ReplayPlayController* controller) {
        FileUserData users;
        users.userList = {{"PF0", " Bot00"}, {"PF1", " Bot01"}};
        EXPECT_TRUE(KeyedSaveFile::Save(RecodingFile::TAG_USER, users, RecodingFile().FullPath()));
        const RaceContext context = GamePlayController::RaceContextFor("car_001", false, false);
        auto run = Resimulator::Drive({}, controller->_path.Get(), context, 2);
        EXPECT_TRUE(run);
        // The id must match the car the account owns in the first test, because the stamp at the
        // end of the race looks for it among the account's cars.
        run->carId = "car_001";
        FileRecodingData data;
        data.trackInfo = "ScKVD_011";
        data.recodingList = {*run};
        EXPECT_TRUE(KeyedSaveFile::Save("ScKVD_011", data, RecodingFile().FullPath()));
        return run;
    }
};

} // namespace

TEST_F(ReplayStepperTest, DrivesThePairBehindTheCountdownAndStampsTheRunWithTheBotAndTheAccountsLevels) {
    QV_O_CarItem owned;
    owned.carId = "car_001";
    owned.lvSpeed = 3;
    owned.lvAccel = 2;
    PF_PlayerData::carList = {owned};
    ReplayPlayController* controller = Scene();
    ASSERT_TRUE(controller && controller->_path);
    auto source = File(controller);
    ASSERT_TRUE(source);

    GamePlayController::RaiseGameplayEvent(Types::LoadTrack); // as for any race scene
    // The first toast marks the start of the countdown. The limit of 600 frames turns a scene that
    // never gets there into a failed check, not an endless loop.
    int frames = 0;
    while (frames < 600 && Toasts().empty()) Frame(), ++frames;
    ASSERT_EQ(Toasts(), (std::vector<std::string>{"[StartRace]  displayName  Bot00 "}));
    BezierCar* car = controller->_playerCar.Get();
    ASSERT_TRUE(car);
    // 4.6 x 60 = 276, so after 275 frames the car must still wait. Two more reach 277, which
    // leaves one frame of slack.
    Frame(275); // 4.6 s of real time is 276 frames
    EXPECT_FALSE(car->InRacing());
    Frame(2);
    EXPECT_TRUE(car->InRacing());

    // At most 300 s of race time are stepped before the test gives up on the race ending.
    for (int f = 0; f < 60 * 300 && controller->_inRacing; ++f) Frame();
    EXPECT_FALSE(controller->_inRacing);
    auto mine = PF_GamePlay::RecordingDataMine(PF_GamePlay::selectedTrackKey);
    ASSERT_TRUE(mine);
    EXPECT_EQ(PF_GamePlay::selectedTrackKey, 0);
    // The tool car repeats the recorded run to the same time, so the new record equals the one in
    // the file.
    EXPECT_EQ(mine->record, source->record);
    EXPECT_EQ(mine->displayName, " Bot00");
    EXPECT_EQ(mine->carId, "car_001");
    // The stamped levels are one above the stored ones: speed 3 becomes 4 and acceleration 2
    // becomes 3.
    EXPECT_EQ(mine->lvSpeed, 4);
    EXPECT_EQ(mine->lvAccel, 3);
    EXPECT_EQ(Toasts().back(), "[UpdateUserReplayData]  displayName  Bot00 ");
    // The first of the two bots has been used, so the stored index now points to the second.
    EXPECT_EQ(RecodingFile().GetFileUserData()->useIndex, 1);
}

TEST_F(ReplayStepperTest, AnUnownedCarToastsAndAnUnloadedSceneLeavesNoHandler) {
    ReplayPlayController* controller = Scene();
    ASSERT_TRUE(controller && controller->_path);
    ASSERT_TRUE(File(controller));
    GamePlayController::RaiseGameplayEvent(Types::LoadTrack);
    // The account has no cars in this test. The race still starts and runs, giving the first
    // toast, and the refusal comes as the second one at its end.
    for (int f = 0; f < 60 * 320 && (Toasts().size() < 2); ++f) Frame();
    ASSERT_EQ(Toasts().size(), 2u);
    EXPECT_EQ(Toasts()[1], "[UpdateUserReplayData] the account does not own car_001");

    const size_t handlers = GamePlayController::OnGameplayEvent.Count();
    SceneManager::Register("Empty", 5, [] {});
    SceneManager::LoadScene("Empty");
    Frame();
    // Compared with the earlier count and not with zero, since objects outside the scene may hold
    // handlers of their own.
    EXPECT_LT(GamePlayController::OnGameplayEvent.Count(), handlers);
    // A handler left behind by the unloaded controller would answer this event and could add a
    // third toast.
    GamePlayController::RaiseGameplayEvent(Types::EndRace); // reaches nothing
    EXPECT_EQ(Toasts().size(), 2u);
}
