/*
 * Checks debug lines by the pixels they leave in a rendered frame: how long they show, whether the
 * world hides them and whether the sink can be switched off. A test opens the scene, sets the
 * DebugDraw switch and queues lines with Add; the LineSource component passes them to DebugDraw in
 * its next Update. RedNear then projects a world point through the camera and looks for red around
 * it in the captured picture.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Core.h"
#include "platform/core/DebugDraw.h"
#include "platform/device/Device.h"
#include "platform/render/testing/ScreenshotWindow.h"
#include "platform/reset/ProcessReset.h"
#include "platform/scene3d/Camera.h"
#include "platform/scene3d/Material.h"
#include "platform/scene3d/MeshBuilder.h"
#include "platform/scene3d/MeshRenderer.h"

using namespace drift;

namespace {

// Adds its lines in its next update, as game code draws them (the frame's time is the lines' start).
class LineSource : public Component {
public:
    std::vector<DebugDraw::Line> lines;
    float duration = 0;
    void Update() override {
        // The fixture's duration is used here, not the time stored in the line, and it holds for
        // all lines waiting in this update. Clearing the list afterwards means each line is added
        // once, so whatever still shows later was kept by DebugDraw.
        for (const DebugDraw::Line& l : lines) DebugDraw::AddLine(l.start, l.end, l.color, duration, l.depthTest);
        lines.clear();
    }
};

// A camera at the origin looking along +z over a black background; lines at z = 10.
class DebugLinesTest : public ::testing::Test {
protected:
    void SetUp() override { ResetAll(); }
    void TearDown() override { ResetAll(); }
    // Runs on both sides of a test so that no state leaks in or out. The screen size is put back
    // to the 1280 x 720 of ScreenshotWindow, with the dpi left as it stands.
    static void ResetAll() {
        ProcessReset::Run();
        Device::SetScreen(1280, 720, Device::Dpi());
    }
    void OpenScene() {
        screen = ScreenshotWindow::Open(&why, true, &displayStarted);
        if (!screen) return;
        GameObject* camGo = GameObject::Create("Main Camera");
        camGo->SetTag("MainCamera");
        cam = camGo->AddComponent<Camera>();
        cam->backgroundColor = {0, 0, 0, 1};
        cam->fieldOfView = 60;
        Engine::StepFrame();
    }
    // Some pixel within two of the world point's own is mostly red (a line one pixel wide).
    bool RedNear(Vector3 world) const {
        // Projection gives fractional pixels and a line is thin, so the point is rounded and a 5 x
        // 5 block around it is searched.
        Vector3 s = cam->WorldToScreenPoint(world);
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                auto p = screen->PixelAt(static_cast<int>(std::lround(s.x)) + dx, static_cast<int>(std::lround(s.y)) + dy);
                if (p.r > 180 && p.g < 60 && p.b < 60) return true;
            }
        return false;
    }
    void Add(Vector3 a, Vector3 b, float duration, bool depthTest) {
        // One component serves the whole test; it is created by the first line.
        if (!source) source = GameObject::Create("Lines")->AddComponent<LineSource>();
        source->duration = duration;
        source->lines.push_back({a, b, Color::red(), 0, depthTest});
    }
    LineSource* source = nullptr;
    std::string why;
    bool displayStarted = false;
    std::unique_ptr<ScreenshotWindow> screen;
    Camera* cam = nullptr;
    FakeClock clock;
};

} // namespace

TEST_F(DebugLinesTest, ALineShowsForItsFrameAndGoesAfter) {
    OpenScene();
    // A display without a window fails the test, while a missing display only skips it. Both
    // macros return from the function they stand in, so they belong in the test body and not in
    // OpenScene.
    if (!screen && displayStarted) FAIL() << why;
    if (!screen) GTEST_SKIP() << why;
    DebugDraw::SetEnabled(true);
    Add({-3, 1, 10}, {3, 1, 10}, 0, true);
    ASSERT_TRUE(screen->CaptureFrame());
    EXPECT_TRUE(RedNear({0, 1, 10}));
    EXPECT_TRUE(RedNear({-2.5f, 1, 10}));
    // The mirrored point has no line and must stay dark, which shows that the red comes from the
    // line.
    EXPECT_FALSE(RedNear({0, -1, 10}));
    // A one-frame line is gone by the next frame.
    ASSERT_TRUE(screen->CaptureFrame());
    EXPECT_FALSE(RedNear({0, 1, 10}));
    EXPECT_TRUE(DebugDraw::Lines().empty());
}

TEST_F(DebugLinesTest, ALineWithATimeStaysThatLong) {
    OpenScene();
    if (!screen && displayStarted) FAIL() << why;
    if (!screen) GTEST_SKIP() << why;
    DebugDraw::SetEnabled(true);
    Add({-3, 0, 10}, {3, 0, 10}, 0.5f, false);
    Engine::StepFrames(18); // 0.3 s at the fixed step
    ASSERT_TRUE(screen->CaptureFrame());
    EXPECT_TRUE(RedNear({1, 0, 10}));
    // 18 steps for 0.3 s make a step 1/60 s. The line is added in the first step, so the next
    // capture, in step 32, comes 31/60 s or about 0.52 s later.
    Engine::StepFrames(12); // past 0.5 s
    ASSERT_TRUE(screen->CaptureFrame());
    EXPECT_FALSE(RedNear({1, 0, 10}));
}

TEST_F(DebugLinesTest, DepthTestedLinesHideBehindTheWorldOthersDoNot) {
    OpenScene();
    if (!screen && displayStarted) FAIL() << why;
    if (!screen) GTEST_SKIP() << why;
    // A grey wall at z = 5 covering the middle, facing the camera.
    GameObject* wall = GameObject::Create("Wall");
    // The wall reaches 2 units to each side at z = 5, which hides about 4 units at z = 10, so both
    // lines lie wholly behind it.
    wall->AddComponent<MeshRenderer>(MeshBuilder::Box({4, 4, 0.1f}, Color::white()),
                                     Material::Create(Color{0.5f, 0.5f, 0.5f, 1}, MaterialShading::Unlit));
    wall->transform().SetPosition({0, 0, 5});
    DebugDraw::SetEnabled(true);
    Add({-0.5f, 0.5f, 10}, {0.5f, 0.5f, 10}, 1, true);
    Add({-0.5f, -0.5f, 10}, {0.5f, -0.5f, 10}, 1, false);
    Engine::StepFrame();
    ASSERT_TRUE(screen->CaptureFrame());
    EXPECT_FALSE(RedNear({0, 0.5f, 10}));
    EXPECT_TRUE(RedNear({0, -0.5f, 10}));
}

TEST_F(DebugLinesTest, ASwitchedOffSinkDrawsNothing) {
    OpenScene();
    if (!screen && displayStarted) FAIL() << why;
    if (!screen) GTEST_SKIP() << why;
    DebugDraw::SetEnabled(false); // a shipped build's sink
    Add({-3, 1, 10}, {3, 1, 10}, 1, false);
    Engine::StepFrame();
    ASSERT_TRUE(screen->CaptureFrame());
    EXPECT_TRUE(DebugDraw::Lines().empty());
    EXPECT_FALSE(RedNear({0, 1, 10}));
    // Looks at the renderer's own list too, so a line that was passed on but happened to be
    // invisible would still be noticed.
    EXPECT_TRUE(screen->display().renderer().lastScene().debugLines.empty());
}
