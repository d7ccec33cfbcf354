#include <gtest/gtest.h>

#include "platform/core/Core.h"
#include "platform/scene3d/BoxCollider.h"
#include "platform/scene3d/Camera.h"
#include "platform/scene3d/CameraShaker.h"
#include "platform/scene3d/MeshBuilder.h"
#include "platform/scene3d/ParticleSystem.h"
#include "platform/scene3d/Physics.h"
#include "platform/scene3d/SkeletonAnimation.h"
#include "platform/scene3d/Texture.h"
#include "platform/scene3d/TrailRenderer.h"

using namespace drift;

namespace {

class Scene3dTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        // The pixel values expected below follow from this size: the centre is 640, 360.
        Camera::SetScreenSize(1280, 720);
    }
    void TearDown() override { Engine::Reset(); }
    // As a member it is built before SetUp and destroyed after TearDown, so both engine resets run
    // while it exists.
    FakeClock clock;
};

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

} // namespace

TEST_F(Scene3dTest, CameraMapsWorldToScreenAndBack) {
    GameObject* go = GameObject::Create("Cam");
    go->SetTag("MainCamera");
    auto* cam = go->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), cam);
    go->transform().SetPosition({0, 0, -10});
    // The z of a screen point is the distance in front of the camera: from -10 to 0 is 10.
    ExpectNear(cam->WorldToScreenPoint({0, 0, 0}), {640, 360, 10});
    Vector3 right = cam->WorldToScreenPoint({1, 0, 0});
    EXPECT_GT(right.x, 640); // +X is to the right of the screen
    EXPECT_GT(cam->WorldToScreenPoint({0, 1, 0}).y, 360);
    ExpectNear(cam->ScreenToWorldPoint(cam->WorldToScreenPoint({3, -2, 5})), {3, -2, 5}, 1e-2f);

    cam->orthographic = true;
    cam->orthographicSize = 5;
    ExpectNear(cam->WorldToScreenPoint({0, 5, 0}), {640, 720, 10}); // top edge
    // Pixel 0, 0 is the bottom left corner. The half height is 5, so the half width is 5 * 1280 /
    // 720, about 8.89, and depth 10 from z -10 lands on z 0.
    ExpectNear(cam->ScreenToWorldPoint({0, 0, 10}), {-5 * 1280.0f / 720.0f, -5, 0}, 1e-3f);

    // Render targets use their own size.
    cam->targetTexture = Texture::CreateRenderTarget(200, 100);
    EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);
    cam->cullingMask = (1 << 0) | (1 << 9);
    EXPECT_TRUE(cam->DrawsLayer(9));
    EXPECT_FALSE(cam->DrawsLayer(5));
}

TEST_F(Scene3dTest, LinecastFindsTheNearestBoxOnTheMaskedLayers) {
    auto box = [](const char* name, Vector3 at, int layer) {
        GameObject* g = GameObject::Create(name);
        g->transform().SetPosition(at);
        g->SetLayer(layer);
        g->AddComponent<BoxCollider>()->size = {2, 2, 2};
        return g;
    };
    GameObject* near = box("Near", {0, 0, 5}, 8);
    GameObject* far = box("Far", {0, 0, 10}, 9);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Linecast({0, 0, 0}, {0, 0, 20}, &hit));
    EXPECT_EQ(hit.collider->gameObject(), near);
    // The box is 2 deep and centred at z 5, so its near face is at z 4, which is also why the line
    // ending at 3.9 misses.
    EXPECT_NEAR(hit.distance, 4.0f, 1e-4f);
    ExpectNear(hit.normal, {0, 0, -1});

    ASSERT_TRUE(Physics::Linecast({0, 0, 0}, {0, 0, 20}, &hit, 1 << 9)); // only layer 9
    EXPECT_EQ(hit.collider->gameObject(), far);
    EXPECT_FALSE(Physics::Linecast({0, 0, 0}, {0, 0, 3.9f}));  // stops short
    EXPECT_FALSE(Physics::Linecast({3, 0, 0}, {3, 0, 20}));    // passes beside
    near->SetActive(false);
    ASSERT_TRUE(Physics::Linecast({0, 0, 0}, {0, 0, 20}, &hit));
    EXPECT_EQ(hit.collider->gameObject(), far);

    // A turned and stretched box: 45 degrees about Y, 4 long in its own Z.
    EXPECT_FALSE(Physics::Linecast({1.2f, 0, 7}, {1.2f, 0, 13}));
    // Unturned, the half width is 1 and x 1.2 passes beside it. With half extents 1 and 2 turned
    // by 45 degrees, the reach along X grows to (1 + 2) * 0.707, about 2.12.
    far->transform().SetRotation(Quaternion::Euler(0, 45, 0));
    far->transform().SetLocalScale({1, 1, 2});
    EXPECT_TRUE(Physics::Linecast({1.2f, 0, 7}, {1.2f, 0, 13}));
}

TEST_F(Scene3dTest, ParticlesEmitByRateAndStopWithChildren) {
    GameObject* root = GameObject::Create("Smoke");
    auto* ps = root->AddComponent<ParticleSystem>();
    ps->emission.rateOverTime = 30;
    // Longer than the whole run, so no particle of this system dies and its count equals the
    // number emitted.
    ps->main.startLifetime = 10;
    GameObject* child = GameObject::Create("Sparks", &root->transform());
    auto* sparks = child->AddComponent<ParticleSystem>();
    sparks->main.startDelay = 0.5f;
    sparks->emission.rateOverTime = 60;

    Engine::StepFrames(60);
    EXPECT_NEAR(ps->particleCount(), 30, 1);
    // One second less the 0.5 s delay, at 60 per second, gives 30.
    EXPECT_NEAR(sparks->particleCount(), 30, 1); // half a second of delay
    EXPECT_TRUE(ps->isEmitting());

    ps->Stop(); // with children: both stop emitting, particles live on
    EXPECT_FALSE(sparks->isEmitting());
    int before = ps->particleCount();
    Engine::StepFrames(10);
    EXPECT_EQ(ps->particleCount(), before);
    EXPECT_TRUE(ps->IsAlive());
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_EQ(sparks->particleCount(), 0);
    EXPECT_TRUE(ps->isStopped());

    ps->Play(false); // only itself
    // A system with emission off still counts as playing, though it makes no particles.
    ps->emission.enabled = false;
    Engine::StepFrames(30);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_FALSE(sparks->isPlaying());
}

TEST_F(Scene3dTest, ParticleForceLifetimeColourAndBursts) {
    GameObject* go = GameObject::Create("Dirt");
    auto* ps = go->AddComponent<ParticleSystem>();
    // Keeps the system idle until the settings below are in place, so the burst at time 0 comes
    // from the explicit Play.
    ps->main.playOnAwake = false;
    ps->main.loop = false;
    ps->main.duration = 1;
    ps->main.startSpeed = 0;
    ps->main.startLifetime = 0.5f;
    ps->main.startColor = Color(1, 0, 0, 1);
    // With no steady rate, the five particles counted below can only come from the burst.
    ps->emission.rateOverTime = 0;
    ps->emission.bursts = {{0.0f, 5}};
    ps->forceOverLifetime.enabled = true;
    ps->forceOverLifetime.x = -10;
    ps->Play();
    Engine::StepFrame();
    ASSERT_EQ(ps->particleCount(), 5);
    Engine::StepFrames(14);
    // Start speed is 0, so the velocity is force times time: -10 * 15 / 60 = -2.5. The tolerance
    // of 0.2 leaves room for one frame's step of about 0.17.
    EXPECT_NEAR(ps->particles()[0].velocity.x, -10 * 15 / 60.0f, 0.2f);
    EXPECT_EQ(ps->ColorOf(ps->particles()[0]), Color(1, 0, 0, 1));
    // 35 frames in total are about 0.58 s, past the lifetime of 0.5 s.
    Engine::StepFrames(20); // lifetime over
    EXPECT_EQ(ps->particleCount(), 0);
    // 75 frames are 1.25 s, past the duration of 1 s.
    Engine::StepFrames(40); // duration over, no particles: stopped
    EXPECT_TRUE(ps->isStopped());
}

TEST_F(Scene3dTest, TrailKeepsPointsForItsTimeAndClears) {
    GameObject* car = GameObject::Create("Car");
    auto* trail = car->AddComponent<TrailRenderer>();
    trail->time = 0.5f;
    trail->minVertexDistance = 0.5f;
    for (int i = 0; i < 30; ++i) {
        car->transform().SetPosition({static_cast<float>(i), 0, 0});
        Engine::StepFrame();
    }
    // Each step of 1 unit exceeds the 0.5 minimum, so every frame lays a point, and the oldest is
    // 29 / 60 = 0.48 s old, just inside the limit.
    EXPECT_EQ(trail->positionCount(), 30);
    for (int i = 0; i < 10; ++i) Engine::StepFrame(); // standing still: no new points, old ones age out
    // At frame 40 the points laid in frames 1 to 10 are at least 30 / 60 = 0.5 s old and gone,
    // which leaves 20.
    EXPECT_EQ(trail->positionCount(), 20);
    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0);
    trail->emitting = false;
    // A jump this long would lay a point if the trail were emitting.
    car->transform().SetPosition({100, 0, 0});
    Engine::StepFrame();
    EXPECT_EQ(trail->positionCount(), 0);
}

TEST_F(Scene3dTest, ShakeFadesInThenOutAndIsDeletedWhenInactive) {
    CameraShake shake(2, 3, 0.5f, 0.5f);
    shake.positionInfluence = {3, 1.5f, 0};
    EXPECT_EQ(shake.currentState(), CameraShakeState::FadingIn);
    float peak = 0;
    // 30 updates use up the 0.5 s fade-in; the 40 below, about 0.67 s, outlast the 0.5 s fade-out.
    // The peak is therefore sampled from the fade-out alone.
    for (int i = 0; i < 30; ++i) shake.UpdateShake(1 / 60.0f);
    EXPECT_EQ(shake.currentState(), CameraShakeState::FadingOut);
    for (int i = 0; i < 40; ++i) peak = std::max(peak, shake.UpdateShake(1 / 60.0f).Magnitude());
    EXPECT_EQ(shake.currentState(), CameraShakeState::Inactive);
    EXPECT_GT(peak, 0.0f);
    EXPECT_LE(peak, 2.0f);
    EXPECT_EQ(shake.UpdateShake(1 / 60.0f), Vector3::zero());

    GameObject* cam = GameObject::Create("Cam");
    cam->transform().SetLocalPosition({0, 5, -10});
    auto* shaker = cam->AddComponent<CameraShaker>();
    shaker->ShakeOnce(2, 3, 0.1f, 0.1f);
    CameraShake keep(1, 1, 0, 0);
    // A finished shake is normally removed from the shaker; this one has to stay in the list after
    // it goes inactive.
    keep.deleteOnInactive = false;
    shaker->Add(keep);
    Engine::StepFrames(3);
    // Three frames are 0.05 s, still within the 0.1 s fade-in, so the camera is off its resting
    // place.
    EXPECT_NE(cam->transform().localPosition(), Vector3(0, 5, -10));
    Engine::StepFrames(60);
    EXPECT_EQ(shaker->shakes().size(), 1u); // the kept one, inactive
    ExpectNear(cam->transform().localPosition(), {0, 5, -10});
}

TEST_F(Scene3dTest, SkeletonStandInRecordsAnimationAndCompletes) {
    GameObject* guide = GameObject::Create("Guide");
    auto* anim = guide->AddComponent<SkeletonAnimation>();
    // Has to come before SetAnimation, which copies the duration into the track.
    anim->SetAnimationDuration("Happy", 0.5f);
    std::vector<std::string> done;
    anim->complete.Add([&](int, const std::string& n) { done.push_back(n); });
    anim->SetAnimation(0, "Happy", true);
    EXPECT_EQ(anim->animationName(), "Happy");
    EXPECT_TRUE(anim->loop());
    // 61 frames are about 1.02 s: past the ends at 0.5 and 1.0, short of the one at 1.5.
    Engine::StepFrames(61);
    EXPECT_EQ(done.size(), 2u); // every cycle
    anim->SetAnimation(0, "Win", false);
    // No duration is set for "Win", so the default of 1 s applies. 200 frames are about 3.3 s,
    // enough for three ends if it looped.
    Engine::StepFrames(200);
    EXPECT_EQ(done.size(), 3u); // once
    EXPECT_EQ(done.back(), "Win");
}

TEST(MeshBuilderTest, BoxesRibbonsAndSplines) {
    auto box = MeshBuilder::Box({1, 2, 3});
    // Four vertices for each of the six faces, not shared between faces; two triangles a face give
    // 6 * 2 * 3 = 36 indices.
    EXPECT_EQ(box->vertices.size(), 24u);
    EXPECT_EQ(box->triangles.size(), 36u);
    Vector3 lo, hi;
    box->Bounds(lo, hi);
    EXPECT_EQ(hi, Vector3(0.5f, 1, 1.5f));

    std::vector<Vector3> ring = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
    auto closed = MeshBuilder::Ribbon(ring, 4, true);
    EXPECT_EQ(closed->vertices.size(), 10u); // the first row repeats to close the loop
    // Four segments of two triangles make 4 * 6 = 24 indices; the open ribbon has only three
    // segments, hence 18.
    EXPECT_EQ(closed->triangles.size(), 24u);
    auto open = MeshBuilder::Ribbon(ring, 4, false);
    EXPECT_EQ(open->triangles.size(), 18u);
    // Width is across the path.
    EXPECT_NEAR(Vector3::Distance(open->vertices[2], open->vertices[3]), 4.0f, 1e-4f);

    auto smooth = MeshBuilder::CatmullRom(ring, 8, true);
    // Four spans of 8 samples each, so index 8 begins the second span, exactly at the second
    // control point.
    EXPECT_EQ(smooth.size(), 32u);
    EXPECT_EQ(smooth[8], ring[1]); // passes through the controls
}

TEST_F(Scene3dTest, SphereCastReportsEveryTouchedColliderNearestFirst) {
    auto place = [](const char* name, const char* tag, Vector3 at) {
        GameObject* g = GameObject::Create(name);
        g->SetTag(tag);
        g->transform().SetPosition(at);
        return g;
    };
    // A floor slab (top at y 0), a crate on it (top at 0.6) and a ball above the crate.
    place("Floor", "Ground", {0, -0.5f, 0})->AddComponent<BoxCollider>()->size = {20, 1, 20};
    place("Crate", "Wall", {3, 0.3f, 0})->AddComponent<BoxCollider>()->size = {1, 0.6f, 1};
    GameObject* ball = place("Ball", "Ball", {3, 2, 0});
    ball->AddComponent<SphereCollider>()->radius = 0.5f;
    GameObject* hidden = place("Hidden", "Ground", {3, 5, 0});
    hidden->SetLayer(Physics::kIgnoreRaycastLayer);
    // Lies in the path of the casts at x 3, so the count of three hits also proves that the
    // default mask skips this layer.
    hidden->AddComponent<BoxCollider>();

    // Straight down over the crate: ball, crate, floor, each touched by the ball's rim.
    std::vector<RaycastHit> hits = Physics::SphereCastAll({3, 10, 0}, 0.25f, {0, -1, 0}, 20);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider->gameObject()->tag(), "Ball");
    ExpectNear(hits[0].point, {3, 2.5f, 0});
    // The ball's top is at y 2.5 and the sphere touches it with its centre at 2.75, so it has
    // travelled 10 - 2.75 = 7.25.
    EXPECT_NEAR(hits[0].distance, 7.25f, 1e-3f);
    EXPECT_EQ(hits[1].collider->gameObject()->tag(), "Wall");
    ExpectNear(hits[1].point, {3, 0.6f, 0});
    EXPECT_EQ(hits[2].collider->gameObject()->tag(), "Ground");
    ExpectNear(hits[2].point, {3, 0, 0});
    // The floor is touched with the centre at 0.25: 10 - 0.25 = 9.75. A sweep of 9.5 therefore
    // falls short of it.
    EXPECT_NEAR(hits[2].distance, 9.75f, 1e-3f);

    // Beside the crate only the floor; a sweep that stops short reaches nothing.
    hits = Physics::SphereCastAll({0, 10, 0}, 0.25f, {0, -1, 0}, 20);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].collider->gameObject()->name(), "Floor");
    EXPECT_TRUE(Physics::SphereCastAll({0, 10, 0}, 0.25f, {0, -1, 0}, 9.5f).empty());
    // The rim touches colliders the centre line misses: the ball and the crate's edge at x 3.5.
    hits = Physics::SphereCastAll({3.7f, 10, 0}, 0.25f, {0, -1, 0}, 20);
    // The rim reaches x 3.45, past the crate's edge at 3.5, and the ball is 0.7 away sideways,
    // less than the radii's sum of 0.75.
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[1].collider->gameObject()->name(), "Crate");
    ExpectNear(hits[1].point, {3.5f, 0.6f, 0});
    // A start inside a collider hits it at distance 0; along +z in the floor's plane.
    hits = Physics::SphereCastAll({0, 0, 0}, 0.25f, {0, 0, 1}, 20);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].distance, 0.0f);

    // A turned box: its corner reaches x 1.41 once it is turned 45 degrees about Y.
    GameObject* turned = place("Turned", "Wall", {20, 0, 20});
    turned->AddComponent<BoxCollider>()->size = {2, 1, 2};
    // Unturned, the box ends at x 21, while the rim reaches only 21.25.
    EXPECT_TRUE(Physics::SphereCastAll({21.3f, 10, 20}, 0.05f, {0, -1, 0}, 20).empty());
    turned->transform().SetRotation(Quaternion::Euler(0, 45, 0));
    hits = Physics::SphereCastAll({21.3f, 10, 20}, 0.05f, {0, -1, 0}, 20);
    ASSERT_EQ(hits.size(), 1u);
    ExpectNear(hits[0].point, {21.3f, 0.5f, 20});
    // The rim reaches 21.45, just outside the turned corner at 21.41.
    EXPECT_TRUE(Physics::SphereCastAll({21.5f, 10, 20}, 0.05f, {0, -1, 0}, 20).empty());

    // Line casts see sphere colliders too, and report the base type.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Linecast({3, 10, 0}, {3, -10, 0}, &hit));
    EXPECT_EQ(hit.collider, ball->GetComponent<SphereCollider>());
    ExpectNear(hit.point, {3, 2.5f, 0});
    // With the ball inactive the same line goes on to the crate below it.
    ball->SetActive(false);
    ASSERT_TRUE(Physics::Linecast({3, 10, 0}, {3, -10, 0}, &hit));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Crate");
}
