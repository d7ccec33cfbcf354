// The developer cameras, stepped frame by frame at 1/60 s.
#include <cmath>

#include "BotsFixture.h"
#include "platform/scene3d/Camera.h"
#include "tools/bots/DeveloperCameras.h"

using namespace drift;

namespace {

// Both objects exist before a test body starts. Each test adds the camera component it examines to
// camGo, and that component works on camGo's own transform.
class CamerasTest : public BotsTest {
protected:
    void SetUp() override {
        BotsTest::SetUp();
        targetGo = GameObject::Create("Target");
        camGo = GameObject::Create("Camera");
    }
    GameObject* targetGo = nullptr;
    GameObject* camGo = nullptr;
};

} // namespace

TEST_F(CamerasTest, ControllerPitchSinksThirtyDegreesASecondForAStillTargetAndRisesTenWhileItFalls) {
    // The pitch is set before StartGame because the controller takes its starting angle from the
    // transform. 30 frames are 0.5 s, so at 30 degrees a second the pitch goes from 30 to 15.
    camGo->transform().SetEulerAngles({30, 0, 0});
    auto* cam = camGo->AddComponent<CameraController>();
    cam->target = targetGo;
    cam->StartGame();
    Frame(30); // half a second still: 30 - 15
    EXPECT_NEAR(cam->yPos, 15, 1e-3);
    // Another full second would take the pitch from 15 to -15, so the 0 shows the lower limit at
    // work and not a lucky stop.
    Frame(60); // down to the lower limit and held there
    EXPECT_FLOAT_EQ(cam->yPos, 0);

    // The target is moved before each frame so that every step sees it lower than the one before.
    // 60 frames at 10 degrees a second lift the pitch from 0 to 10.
    for (int k = 0; k < 60; ++k) { // falling 0.02 a frame for one second
        targetGo->transform().SetPosition(targetGo->transform().position() - Vector3{0, 0.02f, 0});
        Frame();
    }
    EXPECT_NEAR(cam->yPos, 10, 1e-3);
    // The camera stands `dist` from the target along its rotation.
    EXPECT_NEAR(Vector3::Distance(camGo->transform().position(), targetGo->transform().position()), 9, 1e-3);
}

TEST_F(CamerasTest, ClampAngleWrapsOnceThenClamps) {
    struct Case {
        float angle, min, max, want;
    };
    // One turn is added or removed before clamping: 370 becomes 10 and -370 becomes -10. 45 passes
    // unchanged, 80 is cut to 60, and -5 rises to 0 because it is not below -360 and so does not
    // wrap.
    for (Case c : {Case{370, 0, 60, 10}, Case{-370, -60, 0, -10}, Case{45, 0, 60, 45}, Case{80, 0, 60, 60}, Case{-5, 0, 60, 0}})
        EXPECT_FLOAT_EQ(CameraController::ClampAngle(c.angle, c.min, c.max), c.want) << c.angle;
}

TEST_F(CamerasTest, Camera2DFitsTheWholeAreaOnAFullHdScreen) {
    Camera::SetScreenSize(1920, 1080);
    auto* mainCam = camGo->AddComponent<Camera>();
    mainCam->orthographic = true;
    camGo->SetTag("MainCamera");
    camGo->transform().SetPosition({0, 0, -10});
    GameObject* area = GameObject::Create("Area");
    auto* framer = camGo->AddComponent<Camera2D>();
    framer->Area = area;
    struct Case {
        Vector3 scale;
        float size;
    };
    // The orthographic size is half the view's height. At 16:9 a width of 19.2 needs 19.2 / (16/9)
    // / 2 = 5.4, and a height of 10.8 also needs 5.4. In the second case the height decides, in
    // the third the width, so the larger need wins.
    for (Case c : {Case{{19.2f, 10.8f, 1}, 5.4f}, Case{{9.6f, 10.8f, 1}, 5.4f}, Case{{19.2f, 5.4f, 1}, 5.4f}}) {
        area->transform().SetLocalScale(c.scale);
        Frame();
        EXPECT_NEAR(mainCam->orthographicSize, c.size, 1e-4) << c.scale.x << " x " << c.scale.y;
    }
    area->transform().SetPosition({3, 2, 0}); // the view centres on the area
    Frame();
    EXPECT_NEAR(camGo->transform().position().x, 3, 1e-3);
    EXPECT_NEAR(camGo->transform().position().y, 2, 1e-3);
}

TEST_F(CamerasTest, TimedFollowerReachesTheGoalAfterItsTimeThenFollowsExactlyOnTheChosenAxes) {
    auto* follower = camGo->AddComponent<TargetFollower>();
    follower->smooth = false;
    follower->useFollowTime = true;
    follower->followTime = 1;
    follower->yFollow = false;
    follower->_targetTrans = targetGo;
    camGo->transform().SetPosition({0, 5, 0});
    targetGo->transform().SetPosition({10, 0, 20});
    // 30 frames are half of the one second of followTime, so x must lie strictly between start and
    // goal. The shape of the movement in between is left open.
    Frame(30);
    EXPECT_GT(camGo->transform().position().x, 0);
    EXPECT_LT(camGo->transform().position().x, 10);
    Frame(30);
    EXPECT_FLOAT_EQ(camGo->transform().position().x, 10);
    EXPECT_FLOAT_EQ(camGo->transform().position().z, 20);
    EXPECT_FLOAT_EQ(camGo->transform().position().y, 5); // not followed
    // With the follow time used up, a single frame is enough to land exactly on a target that has
    // jumped.
    targetGo->transform().SetPosition({-4, 1, 2});
    Frame();
    EXPECT_FLOAT_EQ(camGo->transform().position().x, -4);

    follower->SetEnabled(false); // re-enabling restarts the timing
    follower->SetEnabled(true);
    // Had the timing not restarted, this one frame would have put x at 16, as the jump to -4 did
    // above.
    targetGo->transform().SetPosition({16, 1, 2});
    Frame();
    EXPECT_LT(camGo->transform().position().x, 16);
}

TEST_F(CamerasTest, CautionModeUndoneWithinItsTimeGoesToOneAndThreeAndAHalfInATenthOfASecond) {
    auto* cam = camGo->AddComponent<CameraSmoothFollow>();
    cam->Target(targetGo);
    cam->CautionMode(true);
    // Six frames are 0.1 s. Height and distance are checked only for having left 1 and 3.5, since
    // the change is still under way, while the damping has already switched to 30.
    Frame(6);
    EXPECT_FLOAT_EQ(cam->heightDamping, 30);
    EXPECT_GT(cam->height, 1);
    EXPECT_LT(cam->distance, 3.5f);
    // The damping returns to 3 at once, but height and distance need the next six frames to get
    // back to their normal values.
    cam->CautionMode(false);
    EXPECT_FLOAT_EQ(cam->heightDamping, 3);
    Frame(6);
    EXPECT_FLOAT_EQ(cam->height, 1);
    EXPECT_FLOAT_EQ(cam->distance, 3.5f);
    // If undoing caution mode left the first routine running, it would pull height and distance
    // away again during these 0.2 s.
    Frame(12); // the first routine does not come back
    EXPECT_FLOAT_EQ(cam->height, 1);
    EXPECT_FLOAT_EQ(cam->distance, 3.5f);
}

TEST_F(CamerasTest, SmoothFollowSettlesItsDistanceBehindAStillTarget) {
    targetGo->transform().SetPosition({5, 0, 5});
    camGo->transform().SetPosition({40, 12, -30});
    auto* cam = camGo->AddComponent<CameraSmoothFollow>();
    cam->Target(targetGo);
    cam->angleOffset = 90;
    // Ten seconds let the damping die out, so the far-off starting position no longer shows in the
    // result.
    Frame(600);
    const Vector3 p = camGo->transform().position();
    EXPECT_NEAR(p.x, 5 - 3.5f, 1e-3); // behind along forward(90°) = +X
    EXPECT_NEAR(p.z, 5, 1e-3);
    EXPECT_NEAR(p.y, 1, 1e-3);
}

TEST_F(CamerasTest, LookDownTakesItsYawFromTheTargetsXRotation) {
    auto* cam = camGo->AddComponent<CameraLookDown>();
    cam->target = targetGo;
    // The pitch expected below is this lower limit, while the target's x rotation of 30 comes out
    // as the camera's yaw.
    cam->yMinLimit = 20;
    targetGo->transform().SetEulerAngles({30, 0, 0});
    cam->StartGame();
    Frame();
    EXPECT_NEAR(camGo->transform().eulerAngles().x, 20, 1e-2);
    EXPECT_NEAR(camGo->transform().eulerAngles().y, 30, 1e-2);
    EXPECT_NEAR(Vector3::Distance(camGo->transform().position(), targetGo->transform().position()), 9, 1e-3);
}
