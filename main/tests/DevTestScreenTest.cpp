#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "main/DevTestScreen.h"
#include "platform/audio/Audio.h"
#include "platform/core/Core.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/render/Display.h"
#include "platform/render/testing/ScreenshotWindow.h"
#include "platform/reset/ProcessReset.h"
#include "platform/scene3d/Camera.h"
#include "platform/scene3d/MeshRenderer.h"
#include "platform/ui/UI.h"

using namespace drift;
using Rgb = ScreenshotWindow::Rgb;

namespace {

class DevTestScreenTest : public ::testing::Test {
protected:
    void SetUp() override { ResetAll(); }
    void TearDown() override { ResetAll(); }
    // A fresh process: the device's 1280 x 720 screen, the fixed-width font metrics.
    static void ResetAll() { ProcessReset::Run(); }
    static void Open() {
        DevTestScreen::Register();
        SceneManager::LoadScene(DevTestScreen::kSceneName);
        Engine::StepFrame();
    }
    FakeClock clock;
};

void ExpectColor(Rgb got, float r, float g, float b, int tolerance, const char* what) {
    EXPECT_NEAR(got.r, std::lround(r * 255), tolerance) << what;
    EXPECT_NEAR(got.g, std::lround(g * 255), tolerance) << what;
    EXPECT_NEAR(got.b, std::lround(b * 255), tolerance) << what;
}

} // namespace

TEST_F(DevTestScreenTest, ButtonPlaysASoundListScrollsAndEscapeQuits) {
    Open();
    ASSERT_TRUE(UIDriver::Click(DevTestScreen::kSoundButtonName));
    EXPECT_EQ(Audio::CountPlaying("Click"), 1);
    EXPECT_NE(UIDriver::TextOf("ClickCount").find("x1"), std::string::npos);

    GameObject* content = UIDriver::Find("Content");
    ASSERT_NE(content, nullptr);
    float before = content->rectTransform()->anchoredPosition.y;
    UIDriver::Drag(UIDriver::Find("ScrollView"), {0, 200}, 8);
    EXPECT_GT(content->rectTransform()->anchoredPosition.y, before + 100);

    ASSERT_TRUE(UIDriver::Click("NameField"));
    UIDriver::Type("Kel");
    EXPECT_EQ(UIDriver::Find("NameField")->GetComponent<InputField>()->text(), "Kel");
    Input::QueueKeyDown(KeyCode::Escape); // ends the edit, does not quit
    Engine::StepFrame();
    Input::QueueKeyUp(KeyCode::Escape);
    Engine::StepFrame();
    EXPECT_FALSE(Engine::QuitRequested());
    EXPECT_EQ(UIDriver::TextOf("NameField"), "Kel");

    GameObject* car = Engine::Find("Car");
    Vector3 p0 = car->transform().position();
    Engine::StepFrames(30);
    EXPECT_GT(Vector3::Distance(p0, car->transform().position()), 5.0f); // it drives

    EXPECT_FALSE(Engine::QuitRequested());
    Input::QueueKeyDown(KeyCode::Escape);
    Engine::StepFrame();
    EXPECT_TRUE(Engine::QuitRequested());
}

TEST_F(DevTestScreenTest, HeadlessDisplayTakesTheSceneAndUIListsAndHasNoPicture) {
    DisplayOptions opt;
    opt.headless = true;
    auto display = Display::Open(opt);
    ASSERT_NE(display, nullptr);
    EXPECT_TRUE(display->headless());
    EXPECT_TRUE(display->renderer().isHeadless());
    Open();
    Engine::StepFrames(4);
    EXPECT_EQ(display->renderer().framesRendered(), 5);
    EXPECT_GT(display->renderer().lastUI().ItemCount(), 50u);
    EXPECT_NE(display->renderer().lastUI().FindBySource(UIDriver::Find(DevTestScreen::kSwatchName)), nullptr);
    // The 3D too: the minimap's render target first, and its marker only in its list.
    const SceneDrawList& scene = display->renderer().lastScene();
    ASSERT_EQ(scene.cameras.size(), 2u);
    EXPECT_EQ(scene.cameras[0].camera->name(), "Minimap Camera");
    EXPECT_EQ(scene.cameras[1].camera, Camera::main());
    auto* marker = Engine::Find("MapMarker")->GetComponent<MeshRenderer>();
    EXPECT_NE(scene.cameras[0].FindBySource(marker), nullptr);
    EXPECT_EQ(scene.cameras[1].FindBySource(marker), nullptr);
    EXPECT_EQ(scene.cameras[1].Count(ScenePass::Transparent), 1u); // the ghost
    EXPECT_EQ(scene.cameras[1].Count(ScenePass::Particles), 1u);   // the exhaust
    display->CaptureNextFrame();
    Engine::StepFrame();
    std::string why;
    EXPECT_FALSE(display->SaveCapture("/tmp/never-written.png", &why));
    EXPECT_NE(why.find("headless"), std::string::npos);
    display.reset(); // detaches from the frame
    Engine::StepFrame();
}

TEST_F(DevTestScreenTest, RendersRealPixelsUnderAVirtualDisplay) {
    std::string why;
    bool displayStarted = false;
    auto screen = ScreenshotWindow::Open(&why, true, &displayStarted);
    // Only a machine without any display may skip; a display without a GL window is a fault.
    if (!screen && displayStarted) FAIL() << why;
    if (!screen) GTEST_SKIP() << why;
    Display& display = screen->display();

    Open();
    Engine::StepFrames(20);
    ASSERT_TRUE(screen->CaptureFrame());
    ASSERT_EQ(display.captureWidth(), 1280);
    ASSERT_EQ(display.captureHeight(), 720);

    // The sky (the main camera's clear colour) between the title bar and the ground.
    ExpectColor(screen->PixelAt(640, 720 - 100), DevTestScreen::kSkyR, DevTestScreen::kSkyG, DevTestScreen::kSkyB, 3, "sky");

    // The swatch image: its colour across its rectangle.
    const Rect* swatch = screen->DrawnRect(UIDriver::Find(DevTestScreen::kSwatchName));
    ASSERT_NE(swatch, nullptr);
    for (Vector2 f : {Vector2{0.5f, 0.5f}, Vector2{0.1f, 0.1f}, Vector2{0.9f, 0.9f}}) {
        int x = static_cast<int>(swatch->x + swatch->width * f.x);
        int y = static_cast<int>(swatch->y + swatch->height * f.y);
        ExpectColor(screen->PixelAt(x, y), DevTestScreen::kSwatchR, DevTestScreen::kSwatchG, DevTestScreen::kSwatchB, 3, "swatch");
    }

    // The title is real text: white strokes on the dark bar, neither blank nor a solid block.
    const Rect* title = screen->DrawnRect(UIDriver::Find(DevTestScreen::kTitleName));
    ASSERT_NE(title, nullptr);
    auto [bright, total] = screen->Count(*title, [](Rgb p) { return p.r + p.g + p.b > 600; });
    EXPECT_GT(bright, 800) << "text pixels in the title";
    EXPECT_LT(bright, total / 3);

    // The minimap is a render-target camera shown by a raw image: the car's marker (a layer
    // only that camera draws) shows up in it.
    const Rect* map = screen->DrawnRect(UIDriver::Find("Minimap"));
    ASSERT_NE(map, nullptr);
    const int marker = screen->Count(*map, [](Rgb p) { return p.r > 235 && p.g > 200 && p.g < 235 && p.b < 50; }).first;
    EXPECT_GT(marker, 30) << "marker pixels in the minimap";

    std::string png = (std::filesystem::temp_directory_path() / "drift_devtestscreen.png").string();
    EXPECT_TRUE(display.SaveCapture(png, &why)) << why;
}
