// The story races of a player signed in to the service: each race's completed step reaches the
// service's stored progress record (read back from the service), as well as the record in memory
// and "TutorialMain".
#include "StoryRaceFixture.h"

using namespace drift;

namespace {
class SignedInStoryRaceTest : public StoryRaceTest {};
} // namespace

TEST_F(SignedInStoryRaceTest, TheFirstTwoStoryRacesStoreEachNewStepOnTheService) {
    ASSERT_NO_FATAL_FAILURE(EnterSignedIn("story-step-1", 1));
    // Step 1 played to its end (three drifts, three perfect drifts), step 2 left with the skip.
    ASSERT_NO_FATAL_FAILURE(PlayRaces(1, {1000}));
    skip = true;
    ASSERT_NO_FATAL_FAILURE(PlayRaces(2, {1000}));
    EXPECT_EQ(Logged("Qx_tuto_2"), 1);
    EXPECT_EQ(Logged("Qx_tuto_3"), 0);
}

TEST_F(SignedInStoryRaceTest, TheRacedStepsThreeAndFourStoreEachNewStepOnTheService) {
    ASSERT_NO_FATAL_FAILURE(EnterSignedIn("story-step-3", 3));
    ASSERT_NO_FATAL_FAILURE(PlayRaces(3, {1, 1}));
    EXPECT_EQ(Logged("Qx_tuto_5"), 1);
}
