// The race camera: follow step, dip, lifts, wind, caution mode and its shakes,
// stepped frame by frame on unscaled time.
#include <cmath>

#include "FlowFixture.h"
#include "RaceFlowRig.h"
#include "app/util/Easing.h"
#include "platform/core/Core.h"
#include "platform/pool/Pools.h"
#include "race/flow/DriftRaceCamera.h"

using namespace drift;
using namespace racetest;

namespace {

// A shake whose every sample is the same vector, in a state the test sets.
class FixedShake : public CameraShake {
public:
    // The rotation influence is twice the position influence, so the tests can tell the two
    // offsets apart although every sample is the same.
    FixedShake(Vector3 s, CameraShakeState st, bool deleteWhenInactive) : CameraShake(1, 1, 0), sample(s), state(st) {
        deleteOnInactive = deleteWhenInactive;
        positionInfluence = {1, 1, 1};
        rotationInfluence = {2, 2, 2};
    }
    // Ignores the elapsed time and counts its calls, which reveals how often the camera samples a
    // shake per frame.
    Vector3 UpdateShake(float) override {
        ++samples;
        return sample;
    }
    CameraShakeState currentState() const override { return state; }
    Vector3 sample;
    CameraShakeState state;
    int samples = 0;
};

class RaceCameraTest : public FlowTest {
protected:
    void SetUp() override {
        // The base set-up resets the process, so the scene objects may only be created after it.
        FlowTest::SetUp();
        targetGo = GameObject::Create("Car");
        camGo = GameObject::Create("RaceCamera");
        cam = camGo->AddComponent<DriftRaceCamera>();
        cam->Target(targetGo);
    }
    void Frame(int n = 1) {
        for (int k = 0; k < n; ++k) {
            // The camera runs on unscaled time, which follows the fake clock. The clock has to
            // move before the step, or the frame would see no time pass, and this holds even at
            // time scale 0.
            clock.Advance(1.0 / 60.0);
            Engine::StepFrame();
        }
    }
    float Yaw() const { return camGo->transform().eulerAngles().y; }

    GameObject* targetGo = nullptr;
    GameObject* camGo = nullptr;
    DriftRaceCamera* cam = nullptr;
};

} // namespace

// The target stands at 0 and the height is 20, so the wanted height of 20 lies under the floor of
// 30. With no rotation damping the yaw stays at 45 despite the offset of 90.
TEST_F(RaceCameraTest, StandsBehindAlongItsYawNeverBelowThirtyAndKeepsItsYawWithoutDamping) {
    targetGo->transform().SetPosition({10, 0, 5});
    targetGo->transform().SetEulerAngles({0, 123, 0}); // the car's heading plays no part
    camGo->transform().SetEulerAngles({0, 45, 0});
    cam->height = 20;
    cam->heightDamping = 60; // one whole step per frame
    cam->rotationDamping = 0;
    cam->angleOffset = 90;
    cam->distance = 25;
    Frame(3);
    const Vector3 p = camGo->transform().position();
    EXPECT_FLOAT_EQ(p.y, 30);
    EXPECT_NEAR(Yaw(), 45, 1e-3);
    // The expected place is 25 units back along the camera's own yaw: about 17.7 on each axis, so
    // x is near -7.7 and z near -12.7.
    const Vector3 back = Vector3{10, 0, 5} - (Quaternion::Euler(0, 45, 0) * Vector3::forward()) * 25;
    EXPECT_NEAR(p.x, back.x, 1e-3);
    EXPECT_NEAR(p.z, back.z, 1e-3);

    // Higher up the height eases toward target + height at heightDamping x dt.
    targetGo->transform().SetPosition({10, 40, 5});
    cam->heightDamping = 6;
    Frame();
    // The goal is now 40 + 20 = 60 and the step 6 / 60 = 0.1, so the camera rises from 30 to 33 in
    // one frame.
    EXPECT_NEAR(camGo->transform().position().y, 30 + (60 - 30) * 0.1f, 1e-3);
}

// From 350 to 10 the short way is 20 degrees through zero. A plain interpolation of the numbers
// would sweep back through 180 and fail the range check in the loop.
TEST_F(RaceCameraTest, TheYawTakesTheShorterArcThroughZeroAlsoWhilePaused) {
    camGo->transform().SetEulerAngles({0, 350, 0});
    cam->rotationDamping = 6;
    cam->angleOffset = 10;
    Time::SetTimeScale(0);
    // A yaw that never moved from 350 would also pass the range check, so the crossing is recorded
    // separately.
    bool sawWrap = false;
    for (int k = 0; k < 120; ++k) {
        Frame();
        const float y = Yaw();
        ASSERT_TRUE(y >= 349.9f || y <= 10.01f) << y;
        if (y <= 10.01f) sawWrap = true;
    }
    EXPECT_TRUE(sawWrap);
    EXPECT_NEAR(Yaw(), 10, 0.05f);
}

// The dip reaches -20 after 0.4 s and stays there for as long as the drift is flagged.
TEST_F(RaceCameraTest, TheDipRampsToMinusTwentyHoldsWhileFlaggedAndRecoversAfterTheStop) {
    Time::SetTimeScale(0); // unscaled time: the same while paused
    cam->DriftEffect();
    EXPECT_EQ(cam->_remainDriftTime, 0.3f);
    Frame(12);
    EXPECT_LT(cam->_driftHeight, -19.0f);
    EXPECT_GT(cam->_driftHeight, -20.0f);
    Frame(12); // 0.4 s
    EXPECT_EQ(cam->_driftHeight, -20.0f);
    Frame(30);
    EXPECT_EQ(cam->_driftHeight, -20.0f);
    EXPECT_EQ(cam->_remainDriftTime, 0.3f); // a flag, never counted down

    cam->StopDrift();
    Frame();
    const float dt = 1.0f / 60.0f;
    // Recovery closes 5 / 60, or one twelfth, of the remaining gap per frame: -20 becomes about
    // -18.33.
    EXPECT_FLOAT_EQ(cam->_driftHeight, Mathf::Lerp(-20.0f, 0, 5 * dt));
    float h = cam->_driftHeight;
    int frames = 0;
    // Easing alone would only approach zero, so the camera snaps the last 0.1. That takes about 61
    // frames; the limit of 600 keeps a missing snap from looping forever. After the loop h holds
    // the last value before the snap.
    while (cam->_driftHeight != 0 && frames < 600) {
        h = cam->_driftHeight;
        Frame();
        ++frames;
    }
    EXPECT_EQ(cam->_driftHeight, 0.0f);
    EXPECT_LT(Mathf::Lerp(h, 0, 5 * dt), 0.0f); // snapped from just below -0.1 ... -0.0
    EXPECT_GT(Mathf::Lerp(h, 0, 5 * dt), -0.1f);

    // A nitro gain after the stop flags a drift again: the dip returns and holds.
    cam->DriftEffect();
    Frame(24);
    EXPECT_EQ(cam->_driftHeight, -20.0f);
    Frame(30);
    EXPECT_EQ(cam->_driftHeight, -20.0f);
}

// A stop does not cut the ramp short: 5 + 19 = 24 frames are the full 0.4 s, and recovery starts
// within the last of them.
TEST_F(RaceCameraTest, TheDipRunsToItsEndAfterAStopThenRecovers) {
    cam->DriftEffect();
    Frame(5);
    cam->StopDrift();
    Frame(19); // the ramp's last step sets -20, the recovery then takes its first step
    EXPECT_FLOAT_EQ(cam->_driftHeight, Mathf::Lerp(-20.0f, 0, 5.0f / 60.0f));
}

// Three shakes cover the cases: a running one is sampled, an inactive one stays unsampled in the
// list, and an inactive one marked for deletion is removed.
TEST_F(RaceCameraTest, ShakesAreSampledTwiceAndLeaveTheListOnlyInactiveAndMarked) {
    auto active = std::make_shared<FixedShake>(Vector3{1, 2, 3}, CameraShakeState::Sustained, true);
    auto kept = std::make_shared<FixedShake>(Vector3{9, 9, 9}, CameraShakeState::Inactive, false);
    auto gone = std::make_shared<FixedShake>(Vector3{9, 9, 9}, CameraShakeState::Inactive, true);
    cam->ShakeOnce(active);
    cam->ShakeOnce(kept);
    cam->ShakeOnce(gone);
    Frame(2);
    ASSERT_EQ(cam->_shakerList.size(), 2u);
    EXPECT_EQ(cam->_shakerList[0], active);
    EXPECT_EQ(cam->_shakerList[1], kept);
    // Two frames with two samples each, one for the position and one for the rotation.
    EXPECT_EQ(active->samples, 4);
    EXPECT_EQ(kept->samples, 0);
    EXPECT_EQ(cam->_posAddShake, (Vector3{1, 2, 3}));
    EXPECT_EQ(cam->_rotAddShake, (Vector3{2, 4, 6}));

    // The position offset lands on top of the follow step's pose.
    active->state = CameraShakeState::Inactive;
    Frame();
    const Vector3 rest = camGo->transform().position();
    EXPECT_EQ(cam->_shakerList.size(), 1u);
    active->state = CameraShakeState::Sustained;
    cam->ShakeOnce(active);
    Frame();
    const Vector3 shaken = camGo->transform().position();
    EXPECT_NEAR(shaken.x - rest.x, 1, 0.05f);
    EXPECT_NEAR(shaken.z - rest.z, 3, 0.05f);
}

TEST_F(RaceCameraTest, TheLiftsEaseOutFromNearTheirPeakToExactlyZeroAndTheLaterBoostCounts) {
    cam->ShortBoostEffect();
    EXPECT_NEAR(cam->_shortBoostHeight, 9.99f, 0.01f);
    // The short lift lasts about 0.4 s: 23 frames are 0.38 s and still show some height, 26 frames
    // are 0.43 s and show none.
    Frame(23);
    EXPECT_GT(cam->_shortBoostHeight, 0.0f);
    Frame(3);
    EXPECT_EQ(cam->_shortBoostHeight, 0.0f);

    // Two boosts 0.3 s apart: the later one's values are what the camera shows.
    cam->BoostEffect();
    float peak = cam->_boostHeight;
    Frame(18);
    cam->BoostEffect();
    // The first step is taken inside the call itself, so the remaining time is already one frame
    // short of 0.8 s. It is then reduced frame by frame, because the exact comparison needs the
    // same float subtractions in the same order.
    float r = 0.8f - 1.0f / 60.0f;
    EXPECT_EQ(cam->_boostHeight, ::Easing::easeOutExpo(0, 25, r / 0.8f));
    for (int k = 0; k < 10; ++k) {
        Frame();
        r -= 1.0f / 60.0f;
        ASSERT_EQ(cam->_boostHeight, ::Easing::easeOutExpo(0, 25, std::max(r / 0.8f, 0.0f)));
    }
    EXPECT_NEAR(peak, 25, 0.05f);
    Frame(60);
    EXPECT_EQ(cam->_boostHeight, 0.0f);
}

// The wind is taken from a pool that must exist before the first second is over. It is made a
// child of the camera and stays switched off until a boost.
TEST_F(RaceCameraTest, TheWindComesOnceASecondAfterTheFirstEnableAndBlowsDuringABoost) {
    Pools::Create(DriftRaceCamera::WindPool)->AddItem(DriftRaceCamera::WindItem, [](GameObject&) {});
    Frame(59);
    EXPECT_FALSE(cam->_goWindEffect);
    Frame();
    ASSERT_TRUE(cam->_goWindEffect);
    GameObject* wind = cam->_goWindEffect.Get();
    EXPECT_EQ(wind->transform().parent(), &camGo->transform());
    EXPECT_FALSE(wind->activeSelf());
    // Enabling the camera again must not start a second wait, so after another 1.5 s the same
    // object is in use and the pool has handed out only one.
    cam->SetEnabled(false);
    cam->SetEnabled(true);
    Frame(90);
    EXPECT_EQ(cam->_goWindEffect.Get(), wind);
    EXPECT_EQ(Pools::Get(DriftRaceCamera::WindPool)->SpawnedCount(), 1u);

    // A boost: wind on at once, and still on while paused after the lift;
    // off 0.3 s of game time after the lift ends.
    cam->BoostEffect();
    EXPECT_TRUE(wind->activeSelf());
    // The two parts use different clocks: the lift ends in unscaled time even while paused, but
    // the delay before the wind stops counts game time and stands still.
    Time::SetTimeScale(0);
    Frame(80);
    EXPECT_EQ(cam->_boostHeight, 0.0f);
    Frame(60);
    EXPECT_TRUE(wind->activeSelf());
    Time::SetTimeScale(1);
    // 17 frames are 0.283 s, still within the delay of 0.3 s; two more make 0.317 s and pass it.
    Frame(17);
    EXPECT_TRUE(wind->activeSelf());
    Frame(2);
    EXPECT_FALSE(wind->activeSelf());
}

// Two seconds are well past the moment the wind would appear. The boost then runs with an empty
// handle, and the test passes by getting through it.
TEST_F(RaceCameraTest, WithoutThePoolThereIsNoWind) {
    Frame(120);
    EXPECT_FALSE(cam->_goWindEffect);
    cam->BoostEffect(); // and nothing to switch
    Frame(60);
}

// The normal values are a height of 1 and a distance of 3.5, not the 65 and 40 set here, so the
// way back does not return to where it began.
TEST_F(RaceCameraTest, CautionThenBackWithinItsTransitionEndsExactlyOnTheNormalValues) {
    cam->height = 65;
    cam->distance = 40;
    cam->CautionMode(true);
    EXPECT_EQ(cam->heightDamping, 30);
    Frame(6);
    EXPECT_LT(cam->height, 65);
    cam->CautionMode(false);
    EXPECT_EQ(cam->heightDamping, 3);
    Frame(5);
    EXPECT_NE(cam->height, 1);
    Frame();
    EXPECT_EQ(cam->height, 1);
    EXPECT_EQ(cam->distance, 3.5f);
    // Half a second more shows that the interrupted caution transition no longer writes to the
    // height or distance.
    Frame(30);
    EXPECT_EQ(cam->height, 1);
    EXPECT_EQ(cam->distance, 3.5f);
}

namespace {

class RaceCameraInSceneTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        RaceFlowRig::SeedData();
    }
    RaceFlowRig rig;
};

} // namespace

// The two cases differ in what happens to the offset: an empty angle list writes 0, whereas a
// missing track row leaves the camera's own value of 77 alone.
TEST_F(RaceCameraInSceneTest, AnEmptyAngleListOrNoTrackRowGivesAngleZeroAndTheCameraStillFollows) {
    struct Case {
        const char* what;
        bool row;
        float expected; // the camera's angleOffset after the load
    };
    for (const Case& c : {Case{"empty angle list", true, 0}, Case{"no track row", false, 77}}) {
        SCOPED_TRACE(c.what);
        // The order matters: the reset clears the previous case, the data is seeded and then
        // edited, and only after that is the scene built to load it.
        Reset();
        RaceFlowRig::SeedData();
        if (c.row) DataTable::Instance()->data.trackInfoList[0].angleList.clear();
        else DataTable::Instance()->data.trackInfoList.clear();
        rig.BuildScene();
        DriftRaceCamera* cam = rig.controller->_raceCamera.Get();
        // A marker that neither case would load, so an untouched offset can be told from one set
        // to 0.
        cam->angleOffset = 77;
        rig.Frame(clock, 3);
        ASSERT_TRUE(rig.controller->_isLoadCompleted);
        EXPECT_EQ(cam->angleOffset, c.expected);
        ASSERT_EQ(cam->Target(), rig.controller->_playerCar->gameObject());
        rig.Frame(clock, 2);
        const Vector3 car = rig.controller->_playerCar->transform().position();
        const Vector3 at = cam->transform().position();
        // Only the horizontal distance is compared, since the camera's height is eased separately.
        EXPECT_NEAR(std::hypot(at.x - car.x, at.z - car.z), 40, 0.01f);
    }
}
