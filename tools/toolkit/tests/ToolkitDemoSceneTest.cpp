/*
 * Loads the toolkit demo scene into a freshly reset engine and checks it in two ways: through the
 * data its components hold, and through the pixels of a captured frame. Open registers the scene,
 * loads it by name and steps a frame, so a test calls it before looking up objects. The pixel test
 * opens its window first, then projects world points through the main camera to choose the pixels
 * it reads.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Core.h"
#include "platform/device/Device.h"
#include "platform/render/testing/ScreenshotWindow.h"
#include "platform/reset/ProcessReset.h"
#include "platform/scene3d/Camera.h"
#include "platform/scene3d/LineRenderer.h"
#include "platform/scene3d/Mesh.h"
#include "platform/scene3d/MeshRenderer.h"
#include "tools/toolkit/CurveComponents.h"
#include "tools/toolkit/ToolkitDemoScene.h"

using namespace drift;

namespace {

class ToolkitDemoSceneTest : public ::testing::Test {
protected:
    void SetUp() override { ResetAll(); }
    void TearDown() override { ResetAll(); }
    static void ResetAll() {
        ProcessReset::Run();
        // Follows the reset so that each test begins at this size whatever the reset left; the DPI
        // is passed back as it stands.
        Device::SetScreen(1280, 720, Device::Dpi());
    }
    static void Open() {
        ToolkitDemoScene::Register();
        SceneManager::LoadScene(ToolkitDemoScene::kSceneName);
        Engine::StepFrame();
    }
    FakeClock clock;
};

} // namespace

TEST_F(ToolkitDemoSceneTest, HoldsACircleACurveAndARoad) {
    Open();
    auto* circle = Engine::Find(ToolkitDemoScene::kCircleName)->GetComponent<DrawCircle>();
    // Fatal on null, because the next line dereferences the pointer.
    ASSERT_NE(circle->line(), nullptr);
    EXPECT_EQ(circle->line()->positionCount(), 49);
    auto* curve = Engine::Find(ToolkitDemoScene::kCurveName)->GetComponent<LineRenderer>();
    EXPECT_EQ(curve->positionCount(), 32);
    EXPECT_EQ(curve->positions[0], (Vector3{-22, -6, 0}));
    auto* road = Engine::Find(ToolkitDemoScene::kRoadName)->GetComponent<MeshRenderer>();
    ASSERT_NE(road->mesh, nullptr);
    EXPECT_GT(road->mesh->vertices.size(), 100u);
    EXPECT_NE(Engine::Find("Sphere"), nullptr);
}

TEST_F(ToolkitDemoSceneTest, DrawsUnderAVirtualDisplay) {
    std::string why;
    bool displayStarted = false;
    auto screen = ScreenshotWindow::Open(&why, true, &displayStarted);
    // No window although a display started is a failure; if no display started either, the next
    // line skips the test.
    if (!screen && displayStarted) FAIL() << why;
    if (!screen) GTEST_SKIP() << why;
    Open();
    Engine::StepFrames(3);
    ASSERT_TRUE(screen->CaptureFrame());
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    auto at = [&](Vector3 world) {
        Vector3 s = cam->WorldToScreenPoint(world);
        return screen->PixelAt(static_cast<int>(std::lround(s.x)), static_cast<int>(std::lround(s.y)));
    };
    auto isBackground = [](ScreenshotWindow::Rgb p) {
        int bg = static_cast<int>(std::lround(ToolkitDemoScene::kBackground * 255));
        // Each channel may be off by at most 5: a background of 0.5 would round to 128 and accept
        // 123 to 133.
        return std::abs(p.r - bg) < 6 && std::abs(p.g - bg) < 6 && std::abs(p.b - bg) < 6;
    };
    // Some pixel within two of the point's own passes the test (thin lines fall between pixels).
    auto anyNear = [&](Vector3 world, auto test) {
        Vector3 s = cam->WorldToScreenPoint(world);
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (test(screen->PixelAt(static_cast<int>(std::lround(s.x)) + dx, static_cast<int>(std::lround(s.y)) + dy)))
                    return true;
        return false;
    };
    EXPECT_TRUE(isBackground(at({0, 5, 0}))); // inside the circle
    // The circle's top and side: yellow added onto the background.
    auto yellow = [](ScreenshotWindow::Rgb p) { return p.r > 120 && p.g > 120 && p.b < 90; };
    // Both points lie 10 units from the origin, while the background check above sits at 5,
    // halfway in.
    EXPECT_TRUE(anyNear({0, 10, 0}, yellow));
    EXPECT_TRUE(anyNear({10, 0, 0}, yellow));
    // The curve's line, from its first control point to the untouched vertices at the origin.
    auto blue = [](ScreenshotWindow::Rgb p) { return p.b > 200 && p.r < 120; };
    EXPECT_TRUE(anyNear({-11, -3, 0}, blue));
    // On the straight line from (-22, -6) to the origin y is x * 6 / 22, so x = -20 gives -5.4545
    // and x = -11 gives -3.
    EXPECT_TRUE(anyNear({-20, -5.4545f, 0}, blue));
    // The road beside its first sample (clear of the marker sphere there): the road's grey.
    const Mesh& mesh = *Engine::Find(ToolkitDemoScene::kRoadName)->GetComponent<MeshRenderer>()->mesh;
    // A point 5% of the way from vertex 0 to vertex 1, just off the corner itself.
    Vector3 edge = mesh.vertices[0] * 0.95f + mesh.vertices[1] * 0.05f;
    // Accepts red 129 to 151 and blue 142 to 164; green is not looked at.
    auto grey = [](ScreenshotWindow::Rgb p) { return std::abs(p.r - 140) < 12 && std::abs(p.b - 153) < 12; };
    EXPECT_TRUE(grey(at(edge)));
    EXPECT_TRUE(isBackground(at({20, -5, 0}))); // inside the loop
}
