#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/scene3d/BlobShadow.h"
#include "platform/scene3d/Camera.h"
#include "platform/scene3d/LineRenderer.h"
#include "platform/scene3d/MeshBuilder.h"
#include "platform/scene3d/MeshRenderer.h"
#include "platform/scene3d/ParticleSystem.h"
#include "platform/scene3d/SceneDraw.h"
#include "platform/scene3d/SkeletonAnimation.h"
#include "platform/scene3d/Texture.h"
#include "platform/scene3d/TrailRenderer.h"

using namespace drift;

namespace {

constexpr int kNearLayer = 8; // only the front camera draws it
constexpr int kRearLayer = 9; // only the rear camera draws it

struct Recorder : SceneRenderer {
    int frames = 0;
    SceneDrawList last;
    void Render(const SceneDrawList& frame) override {
        ++frames;
        last = frame;
    }
};

class SceneDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        Camera::SetScreenSize(1280, 720);
        SceneDraw::Attach(recorder);
    }
    void TearDown() override {
        SceneDraw::Attach(nullptr);
        Engine::Reset();
    }

    static GameObject* Object(const char* name, Vector3 at, int layer = 0) {
        GameObject* g = GameObject::Create(name);
        g->transform().SetPosition(at);
        g->SetLayer(layer);
        return g;
    }
    static MeshRenderer* Box(const char* name, Vector3 at, MaterialBlend blend, int layer = 0) {
        return Object(name, at, layer)->AddComponent<MeshRenderer>(MeshBuilder::Box({1, 1, 1}),
                                                                    Material::Create(Color::white(), MaterialShading::Lit, blend));
    }
    // "Pass Name" for each item, in drawing order.
    static std::vector<std::string> Names(const SceneCameraDraw& cam) {
        static const char* passes[] = {"Opaque", "Shadow", "Transparent", "Strip", "Particles", "Card"};
        std::vector<std::string> out;
        for (const auto& it : cam.items) out.push_back(std::string(passes[static_cast<int>(it.pass)]) + " " + it.source->name());
        return out;
    }

    FakeClock clock;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

} // namespace

// Two cameras facing each other along z with different layers: each list holds
// what its mask lets through, in pass order, with the see-through meshes sorted
// far first from that camera's own position.
TEST_F(SceneDrawTest, EachCameraListsItsLayersInPassOrderWithTransparentFarFirst) {
    GameObject* front = Object("Front", {0, 1, 0});
    auto* frontCam = front->AddComponent<Camera>();
    frontCam->cullingMask = (1 << 0) | (1 << kNearLayer);
    GameObject* rear = Object("Rear", {0, 1, 30});
    rear->transform().SetEulerAngles({0, 180, 0}); // looks back along -z
    auto* rearCam = rear->AddComponent<Camera>();
    rearCam->cullingMask = (1 << 0) | (1 << kRearLayer);
    rearCam->depth = -1; // drawn first

    Box("Road", {0, 0, 10}, MaterialBlend::Opaque);
    Box("GlassNear", {0, 1, 5}, MaterialBlend::Transparent);  // 5 from the front camera, 25 from the rear
    Box("GlassFar", {0, 1, 20}, MaterialBlend::Ghost);        // 20 from the front, 10 from the rear
    Box("Hidden", {0, 1, 8}, MaterialBlend::Opaque)->SetEnabled(false);
    Box("Parked", {0, 1, 8}, MaterialBlend::Opaque, 0)->gameObject()->SetActive(false);
    Object("Car", {0, 0.5f, 12})->AddComponent<BlobShadow>();

    GameObject* tyre = Object("Skid", {2, 0, 10}, kNearLayer);
    auto* trail = tyre->AddComponent<TrailRenderer>();
    trail->sortingOrder = 1;
    auto* guide = Object("Guide", {}, kNearLayer)->AddComponent<LineRenderer>();
    guide->SetPositions({{0, 0, 0}, {0, 0, 10}, {5, 0, 20}});
    guide->sortingOrder = -1; // before the trail, though made after it

    auto* smoke = Object("Smoke", {0, 1, 15}, kRearLayer)->AddComponent<ParticleSystem>();
    smoke->emission.rateOverTime = 0;
    smoke->Emit(5);

    Engine::StepFrame(); // the trail lays its first point
    tyre->transform().SetPosition({2, 0, 12});
    Engine::StepFrame();

    ASSERT_EQ(recorder->frames, 2);
    const SceneDrawList& frame = recorder->last;
    ASSERT_EQ(frame.cameras.size(), 2u);
    EXPECT_EQ(frame.cameras[0].camera, rearCam);
    EXPECT_EQ(frame.cameras[1].camera, frontCam);

    EXPECT_EQ(Names(*frame.FindCamera(frontCam)),
              (std::vector<std::string>{"Opaque Road", "Shadow Car", "Transparent GlassFar", "Transparent GlassNear", "Strip Guide",
                                        "Strip Skid"}));
    EXPECT_EQ(Names(*frame.FindCamera(rearCam)),
              (std::vector<std::string>{"Opaque Road", "Shadow Car", "Transparent GlassNear", "Transparent GlassFar", "Particles Smoke"}));

    // The geometry the items point at.
    const SceneCameraDraw& f = *frame.FindCamera(frontCam);
    const SceneStrip& skid = frame.strips[f.FindBySource(trail)->geometry];
    ASSERT_EQ(skid.points.size(), 2u);
    EXPECT_FLOAT_EQ(skid.points[0].z, 10);
    EXPECT_FLOAT_EQ(skid.points[1].z, 12);
    EXPECT_EQ(frame.strips[f.FindBySource(guide)->geometry].points.size(), 3u);
    EXPECT_FLOAT_EQ(f.FindBySource(Engine::Find("GlassNear")->GetComponent<MeshRenderer>())->distance, 5.0f);
    const SceneCameraDraw& r = *frame.FindCamera(rearCam);
    EXPECT_EQ(frame.particleSets[r.FindBySource(smoke)->geometry].particles.size(), 5u);
    EXPECT_FLOAT_EQ(r.FindBySource(Engine::Find("GlassFar")->GetComponent<MeshRenderer>())->distance, 10.0f);

    // A camera turned off, a destroyed mesh: gone from the next frame's lists.
    rearCam->SetEnabled(false);
    Engine::Destroy(Engine::Find("GlassNear"));
    Engine::StepFrame();
    ASSERT_EQ(recorder->last.cameras.size(), 1u);
    EXPECT_EQ(recorder->last.cameras[0].camera, frontCam);
    EXPECT_EQ(recorder->last.cameras[0].Count(ScenePass::Transparent), 1u);
}

// Render-target cameras come before the screen's whatever their depth; a camera
// whose texture is no render target draws nothing; stand-in skeletons outside
// the UI are cards; objects outside the loaded scenes are not drawn.
TEST_F(SceneDrawTest, RenderTargetsFirstAndOnlyLoadedSceneObjects) {
    auto* screen = Object("Screen", {0, 0, -10})->AddComponent<Camera>();
    screen->depth = -5;
    auto* map = Object("Map", {0, 50, 0})->AddComponent<Camera>();
    map->depth = 3;
    map->targetTexture = Texture::CreateRenderTarget(128, 128);
    auto* broken = Object("Broken", {})->AddComponent<Camera>();
    broken->targetTexture = std::make_shared<Texture>(16, 16); // a picture, not a render target

    Box("Road", {}, MaterialBlend::Opaque);
    GameObject* hidden = Object("Tools", {});
    hidden->SetHideFlags(HideFlags::Hidden);
    GameObject* child = GameObject::Create("Child", &hidden->transform());
    child->AddComponent<MeshRenderer>(MeshBuilder::Box({1, 1, 1}), Material::Create(Color::white()));
    Object("Guide", {0, 0, 5})->AddComponent<SkeletonAnimation>()->size = {200, 400};

    SceneDrawList list = SceneDraw::Build();
    ASSERT_EQ(list.cameras.size(), 2u);
    EXPECT_EQ(list.cameras[0].camera, map);
    EXPECT_EQ(list.cameras[0].target, map->targetTexture);
    EXPECT_EQ(list.cameras[1].camera, screen);
    EXPECT_EQ(Names(list.cameras[1]), (std::vector<std::string>{"Opaque Road", "Card Guide"}));
    const SceneDrawItem* card = list.cameras[1].FindBySource(Engine::Find("Guide")->GetComponent<SkeletonAnimation>());
    EXPECT_FLOAT_EQ(card->halfSize.x, 1.0f);
    EXPECT_FLOAT_EQ(card->halfSize.y, 2.0f);
    EXPECT_TRUE(list.uiSkeletons.empty());
}
