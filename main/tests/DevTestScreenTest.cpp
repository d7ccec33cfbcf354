#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "main/DevTestScreen.h"
#include "platform/audio/Audio.h"
#include "platform/core/Core.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/render/Display.h"
#include "platform/render/VirtualDisplay.h"
#include "platform/ui/UI.h"

using namespace drift;

namespace {

class DevTestScreenTest : public ::testing::Test {
protected:
    void SetUp() override { ResetAll(); }
    void TearDown() override { ResetAll(); }
    static void ResetAll() {
        Engine::Reset();
        Input::Reset();
        EventSystem::Reset();
        Audio::Reset();
        SpriteAtlas::Reset();
        FontMetrics::SetCurrent(nullptr);
        Device::SetScreen(1280, 720, Device::Dpi());
    }
    static void Open() {
        DevTestScreen::Register();
        SceneManager::LoadScene(DevTestScreen::kSceneName);
        Engine::StepFrame();
    }
    FakeClock clock;
};

struct Rgb {
    int r, g, b;
};

Rgb PixelAt(const Display& d, int x, int yFromBottom) {
    int y = d.captureHeight() - 1 - yFromBottom;
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(d.captureWidth()) + static_cast<size_t>(x)) * 4;
    const auto& p = d.capture();
    return {p[i], p[i + 1], p[i + 2]};
}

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

TEST_F(DevTestScreenTest, HeadlessDisplayTakesTheUIListsAndHasNoPicture) {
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
    auto vd = VirtualDisplay::Ensure(&why);
    if (!vd) GTEST_SKIP() << "no virtual display could be started: " << why;
    DisplayOptions opt;
    opt.window.width = 1280;
    opt.window.height = 720;
    opt.window.hidden = true;
    auto display = Display::Open(opt, &why);
    if (!display) GTEST_SKIP() << "no OpenGL 3.3 window on " << vd->name() << ": " << why;

    Open();
    Engine::StepFrames(20);
    display->CaptureNextFrame();
    Engine::StepFrame();
    ASSERT_TRUE(display->hasCapture());
    ASSERT_EQ(display->captureWidth(), 1280);
    ASSERT_EQ(display->captureHeight(), 720);

    // The sky (the main camera's clear colour) between the title bar and the ground.
    ExpectColor(PixelAt(*display, 640, 720 - 100), DevTestScreen::kSkyR, DevTestScreen::kSkyG, DevTestScreen::kSkyB, 3, "sky");

    // The swatch image: its colour across its rectangle.
    const UIDrawItem* swatch = display->renderer().lastUI().FindBySource(UIDriver::Find(DevTestScreen::kSwatchName));
    ASSERT_NE(swatch, nullptr);
    for (Vector2 f : {Vector2{0.5f, 0.5f}, Vector2{0.1f, 0.1f}, Vector2{0.9f, 0.9f}}) {
        int x = static_cast<int>(swatch->rect.x + swatch->rect.width * f.x);
        int y = static_cast<int>(swatch->rect.y + swatch->rect.height * f.y);
        ExpectColor(PixelAt(*display, x, y), DevTestScreen::kSwatchR, DevTestScreen::kSwatchG, DevTestScreen::kSwatchB, 3, "swatch");
    }

    // The title is real text: white strokes on the dark bar, neither blank nor a solid block.
    const UIDrawItem* title = display->renderer().lastUI().FindBySource(UIDriver::Find(DevTestScreen::kTitleName));
    ASSERT_NE(title, nullptr);
    int bright = 0, total = 0;
    for (int y = static_cast<int>(title->rect.y); y < static_cast<int>(title->rect.yMax()); ++y)
        for (int x = static_cast<int>(title->rect.x); x < static_cast<int>(title->rect.xMax()); ++x) {
            Rgb p = PixelAt(*display, x, y);
            ++total;
            bright += (p.r + p.g + p.b) > 600;
        }
    EXPECT_GT(bright, 800) << "text pixels in the title";
    EXPECT_LT(bright, total / 3);

    // The minimap is a render-target camera shown by a raw image: the car's marker (a layer
    // only that camera draws) shows up in it.
    const UIDrawItem* map = display->renderer().lastUI().FindBySource(UIDriver::Find("Minimap"));
    ASSERT_NE(map, nullptr);
    int marker = 0;
    for (int y = static_cast<int>(map->rect.y); y < static_cast<int>(map->rect.yMax()); ++y)
        for (int x = static_cast<int>(map->rect.x); x < static_cast<int>(map->rect.xMax()); ++x) {
            Rgb p = PixelAt(*display, x, y);
            marker += p.r > 235 && p.g > 200 && p.g < 235 && p.b < 50;
        }
    EXPECT_GT(marker, 30) << "marker pixels in the minimap";

    std::string png = (std::filesystem::temp_directory_path() / "drift_devtestscreen.png").string();
    EXPECT_TRUE(display->SaveCapture(png, &why)) << why;
}
