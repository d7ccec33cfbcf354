// See-through scenery: the track file's boxes, the obstacle's real-time
// revert, and the race's line cast from the camera to the player's car.
#include "FlowFixture.h"
#include "RaceFlowRig.h"
#include "platform/scene3d/BoxCollider.h"
#include "platform/scene3d/MeshBuilder.h"
#include "race/flow/DriftRaceCamera.h"
#include "race/flow/RoadObstacle.h"
#include "platform/trace/Trace.h"
#include "race/track/TrackFile.h"

using namespace drift;
using namespace racetest;

namespace {

// The points of a small two-point track. The text stops after the array, so more fields can follow
// before the object is closed.
constexpr const char* kTwoPoints = R"("points": [
  {"position": [0, 0, 0], "precedingControlPointPosition": [-1, 0, 0], "followingControlPointPosition": [1, 0, 0]},
  {"position": [10, 0, 0], "precedingControlPointPosition": [9, 0, 0], "followingControlPointPosition": [11, 0, 0]}])";

// The scenery text is put right behind the points array, so it must bring its own leading comma or
// be empty.
std::string TrackWith(const std::string& scenery) {
    return std::string("{\"name\": \"t\", \"loop\": true, ") + kTwoPoints + scenery + "}";
}

// Steps the engine together with the test clock, 1/60 s per frame, so that waits in real time can
// be checked to the frame.
class SceneryTest : public FlowTest {
protected:
    void Frame(int n = 1) {
        for (int k = 0; k < n; ++k) {
            // The clock moves first, so the frame that follows already sees the new time.
            clock.Advance(1.0 / 60.0);
            Engine::StepFrame();
        }
    }
    // Goes through the same scenery builder as a track file's boxes, so the obstacle gets its
    // collider and both materials the usual way.
    RoadObstacle* MakeObstacle() {
        std::vector<TrackFile::Box> boxes(1);
        boxes[0].position = {0, 2, 0};
        boxes[0].size = {4, 4, 4};
        boxes[0].color = {0.5f, 0.4f, 0.3f};
        boxes[0].obstacle = true;
        RaceScenes::BuildScenery(boxes);
        return Engine::FindObjectOfType<RoadObstacle>();
    }
};

} // namespace

// No list at all is valid and gives no boxes. In the good list the second box leaves out the
// obstacle flag, which then is false, and has a fourth colour value, which is accepted.
TEST_F(SceneryTest, TheBoxListIsOptionalAndCheckedBoxByBox) {
    auto plain = TrackFile::Parse(TrackWith(""));
    ASSERT_TRUE(plain) << plain.Error().Text();
    EXPECT_TRUE(plain->scenery.empty());
    auto good = TrackFile::Parse(TrackWith(
        R"(, "scenery": [{"position": [1, 2, 3], "size": [4, 5, 6], "color": [0.1, 0.2, 0.3], "obstacle": true},
                         {"position": [0, 0, 0], "size": [1, 1, 1], "color": [1, 1, 1, 0.5]}])"));
    ASSERT_TRUE(good) << good.Error().Text();
    ASSERT_EQ(good->scenery.size(), 2u);
    EXPECT_TRUE(good->scenery[0].obstacle);
    EXPECT_FALSE(good->scenery[1].obstacle);

    // A box with one mistake, and the words its error must contain: for most of them the index and
    // the field.
    struct Bad {
        const char* box;
        const char* reason;
    };
    // Covers a missing field, too few numbers, a zero and a negative size, a colour value above 1
    // and a flag that isn't a boolean.
    for (const Bad& b : {
             Bad{R"({"size": [1, 1, 1], "color": [1, 1, 1]})", "scenery[0]: position"},
             Bad{R"({"position": [0, 0], "size": [1, 1, 1], "color": [1, 1, 1]})", "scenery[0]: position"},
             Bad{R"({"position": [0, 0, 0], "size": [1, 0, 1], "color": [1, 1, 1]})", "scenery[0]: size"},
             Bad{R"({"position": [0, 0, 0], "size": [1, 1, -2], "color": [1, 1, 1]})", "scenery[0]: size"},
             Bad{R"({"position": [0, 0, 0], "size": [1, 1, 1], "color": [1, 1]})", "scenery[0]: color"},
             Bad{R"({"position": [0, 0, 0], "size": [1, 1, 1], "color": [1, 2, 1]})", "scenery[0]: color"},
             Bad{R"({"position": [0, 0, 0], "size": [1, 1, 1], "color": [1, 1, 1], "obstacle": 3})", "obstacle"},
         }) {
        auto r = TrackFile::Parse(TrackWith(std::string(", \"scenery\": [") + b.box + "]"));
        ASSERT_FALSE(r) << b.box;
        EXPECT_NE(r.Error().Text().find(b.reason), std::string::npos) << r.Error().Text();
    }
}

// One flagged and one plain box, 10 apart along x, so that the line cast below can meet only the
// first.
TEST_F(SceneryTest, BoxesGetCollidersOnTheSceneryLayerAndOnlyFlaggedOnesTurnSeeThrough) {
    std::vector<TrackFile::Box> boxes(2);
    boxes[0] = {{0, 1, 0}, {2, 2, 2}, {1, 0, 0}, true};
    boxes[1] = {{10, 1, 0}, {2, 2, 2}, {0, 1, 0, 0.5f}, false};
    RaceScenes::BuildScenery(boxes);
    auto colliders = Engine::FindObjectsOfType<BoxCollider>();
    ASSERT_EQ(colliders.size(), 2u);
    for (BoxCollider* c : colliders) {
        EXPECT_EQ(c->gameObject()->layer(), RoadObstacle::ObstacleLayer);
        EXPECT_EQ(c->size, (Vector3{2, 2, 2}));
    }
    auto obstacles = Engine::FindObjectsOfType<RoadObstacle>();
    ASSERT_EQ(obstacles.size(), 1u);
    EXPECT_EQ(obstacles[0]->transform().position(), (Vector3{0, 1, 0}));
    EXPECT_FALSE(obstacles[0]->_matOpaque->isTransparent());
    EXPECT_TRUE(obstacles[0]->_matTransparent->isTransparent());
    RaycastHit hit;
    // Runs along z at x = 0 and y = 1, straight through the first box; the one at x = 10 lies well
    // off the line.
    ASSERT_TRUE(Physics::Linecast({0, 1, -20}, {0, 1, 20}, &hit, RoadObstacle::ObstacleLayerMask));
    EXPECT_EQ(hit.collider->GetComponent<RoadObstacle>(), obstacles[0]);
}

TEST_F(SceneryTest, AnObstacleRevertsThreeTenthsOfRealTimeLaterAlsoPausedUnlessItIsGone) {
    // At time scale 0 game time stands still, so a revert there proves that the wait runs on real
    // time.
    for (float scale : {1.0f, 0.0f}) {
        SCOPED_TRACE(scale);
        Reset();
        Time::SetTimeScale(scale);
        RoadObstacle* o = MakeObstacle();
        ASSERT_NE(o, nullptr);
        Frame();
        EXPECT_TRUE(o->Opaque());
        o->ToTransParent();
        EXPECT_FALSE(o->Opaque());
        EXPECT_EQ(o->_renderer->material, o->_matTransparent);
        // 17 frames are 17/60 = 0.283 s, just short of 0.3 s. The single frame after them makes
        // 18/60 = 0.3 s, and the obstacle reverts.
        Frame(17);
        EXPECT_FALSE(o->Opaque());
        Frame();
        EXPECT_TRUE(o->Opaque());
        EXPECT_EQ(o->_renderer->material, o->_matOpaque);
    }
    // Gone before the revert: nothing happens (and nothing is reported).
    Time::SetTimeScale(1);
    RoadObstacle* o = MakeObstacle();
    Frame();
    o->ToTransParent();
    Engine::Destroy(o->gameObject());
    // 30 frames are half a second, well past the moment the revert would have come.
    Frame(30);
    EXPECT_TRUE(Trace::Warnings().empty());
    // Enabled again: opaque.
    o = MakeObstacle();
    Frame();
    o->ToTransParent();
    // No frame runs between the two calls, so the timer can't have done it: enabling alone must
    // restore the opaque material.
    o->gameObject()->SetActive(false);
    o->gameObject()->SetActive(true);
    EXPECT_TRUE(o->Opaque());
    EXPECT_EQ(o->_renderer->material, o->_matOpaque);
}

namespace {

// Adds the full race scene to the obstacle tests, with a controller, a camera and a car to cast
// the line between.
class ObstacleCheckTest : public SceneryTest {
protected:
    void SetUp() override {
        SceneryTest::SetUp();
        RaceFlowRig::SeedData();
    }
    RaceFlowRig rig;
};

} // namespace

// The same race is run on a track that marks obstacles and on one that doesn't. The box is held in
// the line of sight for a second, and changes of its material are counted. Then the race is
// cleaned up and the count must stay at zero.
TEST_F(ObstacleCheckTest, ABoxBetweenTheCameraAndThePlayersCarTurnsSeeThroughOnceAndRevertsOnTracksThatMarkObstacles) {
    for (bool marked : {true, false}) {
        SCOPED_TRACE(marked);
        Reset();
        RaceFlowRig::SeedData();
        // Set before the scene is built, on freshly seeded data, so the race starts with the flag
        // in place.
        DataTable::Instance()->data.trackInfoList[0].obstacle = marked;
        rig.BuildScene();
        rig.Frame(clock, 3);
        GamePlayController::RaiseGameplayEvent(PF_GamePlay::GameplayEventTypes::EnterTrack);
        // The line is cast during the race, so the test waits until it runs, for at most 400
        // frames.
        ASSERT_TRUE(rig.FrameUntil(clock, [&] { return rig.controller->_inRacing; }, 400));
        RoadObstacle* o = MakeObstacle();
        // A box that keeps itself on the line from the camera to the car.
        DriftRaceCamera* cam = rig.controller->_raceCamera.Get();
        BezierCar* player = rig.controller->_playerCar.Get();
        // The midpoint between camera and car. It is worked out anew before each frame because
        // both move.
        auto follow = [&] {
            o->transform().SetPosition(Vector3::Lerp(cam->transform().position(), player->transform().position(), 0.5f));
        };
        int turned = 0;
        std::vector<int> opaqueFrames;
        bool wasOpaque = true;
        for (int f = 0; f < 60; ++f) {
            follow();
            rig.Frame(clock);
            // Counts only the change from opaque to see-through, so an obstacle that stays
            // see-through for many frames counts once.
            if (wasOpaque && !o->Opaque()) ++turned;
            if (!wasOpaque && o->Opaque()) opaqueFrames.push_back(f);
            wasOpaque = o->Opaque();
        }
        if (marked) {
            EXPECT_GE(turned, 2); // every 0.3 s while it hides the car
            ASSERT_FALSE(opaqueFrames.empty());
        } else {
            EXPECT_EQ(turned, 0);
        }
        rig.controller->CleanUpRace(); // stops the check
        // wasOpaque is kept from the first loop on purpose: a box still see-through at the cleanup
        // isn't counted as a new turn, and its pending revert doesn't disturb the count.
        turned = 0;
        for (int f = 0; f < 60; ++f) {
            follow();
            rig.Frame(clock);
            if (wasOpaque && !o->Opaque()) ++turned;
            wasOpaque = o->Opaque();
        }
        EXPECT_EQ(turned, 0);
    }
}
