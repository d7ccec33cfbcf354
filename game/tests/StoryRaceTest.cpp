// The first two story races end to end, headless, on the fake clock against the real service on
// loopback: a new guest reaches the race lobby's story tab, a scripted player closes each lesson
// with a tap, drifts with the drift key (held, then let go) and boosts with the boost key; step 1
// ends in the lobby with step 2 stored, and the next race on the same pooled car runs its own
// lessons, where the skip leaves for the lobby with step 3.
#include <algorithm>
#include <vector>

#include "StoryRaceFixture.h"
#include "race/car/BezierCar.h"
#include "racelobby/tutorial/TrackTutorialController.h"

using namespace drift;

TEST_F(StoryRaceTest, ANewGuestPlaysTheFirstTwoStoryRacesFromTheRaceLobby) {
    ASSERT_NO_FATAL_FAILURE(EnterAsGuest());

    // Step 1: the lobby sends the player to the race lobby's story tab, its lesson and overlay
    // lead into the teaching race.
    ASSERT_TRUE(PlayUntil([] { return Race() != nullptr; })) << "the first story race starts";
    Ref<TrackTutorialController> lessons(Engine::FindObjectOfType<TrackTutorialController>());
    ASSERT_TRUE(lessons);
    EXPECT_EQ(PF_GamePlay::maxLapCount, 1000);
    Ref<BezierCar> car = lessons->_bezierCar;
    ASSERT_TRUE(car);
    // Three drifts, three perfect drifts, then the step is done and the race leaves for the lobby.
    ASSERT_TRUE(PlayUntil([] { return PF_PlayerData::PlayerData.tutorial == 2; })) << "step 1 completed";
    EXPECT_EQ(Logged("Qx_tuto_1"), 1);
    EXPECT_EQ(Logged("Qx_tuto_2"), 1);
    EXPECT_EQ(Preferences::GetInt("TutorialMain", 0), 2);
    ASSERT_TRUE(PlayUntil(InLobby)) << "back in the lobby";
    EXPECT_EQ(Engine::FindObjectOfType<TrackTutorialController>(), nullptr) << "the lesson object went with the race";

    // Step 2 on the pooled cars: its own lesson object, none of the last race's.
    skip = true;
    ASSERT_TRUE(PlayUntil([] { return Race() != nullptr; })) << "the second story race starts";
    auto all = Engine::FindObjectsOfType<TrackTutorialController>();
    ASSERT_EQ(all.size(), 1u);
    // The first race's car either went with its scene or drives here again from the pool; only
    // the new lesson object hears the player car.
    if (car) {
        auto cars = Engine::FindObjectsOfType<BezierCar>();
        EXPECT_NE(std::find(cars.begin(), cars.end(), car.Get()), cars.end());
    }
    EXPECT_FALSE(lessons) << "the first race's lesson object is gone";
    EXPECT_EQ(PF_GamePlay::maxLapCount, 1000);
    // The skip completes step 2 without its analytics and leaves for the lobby (the player
    // boosts no more, so the lesson's own goal is not reached first).
    ASSERT_TRUE(PlayUntil([] { return PF_PlayerData::PlayerData.tutorial == 3; })) << "skipped";
    ASSERT_TRUE(PlayUntil(InLobby));
    EXPECT_EQ(Logged("Qx_tuto_3"), 0);
    EXPECT_EQ(Preferences::GetInt("TutorialMain", 0), 3);
}

// The story races that end at the line: steps 3 and 4 (one lap each) and 7 (two laps, then the
// licence lesson); each leaves for the lobby with the step one higher, stored for the guest.
class RacedStoryStepTest : public StoryRaceTest {};

TEST_F(RacedStoryStepTest, StepsThreeAndFourEachEndInTheLobbyOneStepHigher) {
    ASSERT_NO_FATAL_FAILURE(EnterAsGuest(3));
    ASSERT_NO_FATAL_FAILURE(PlayRaces(3, {1, 1}));
    EXPECT_EQ(Logged("Qx_tuto_4"), 1);
    EXPECT_EQ(Logged("Qx_tuto_5"), 1);
}

TEST_F(RacedStoryStepTest, StepSevenEndsInTheLobbyAtStepEight) {
    ASSERT_NO_FATAL_FAILURE(EnterAsGuest(7));
    ASSERT_NO_FATAL_FAILURE(PlayRaces(7, {2}));
    EXPECT_EQ(Logged("Qx_tuto_10"), 1);
}
