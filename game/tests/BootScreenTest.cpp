#include <cmath>

#include "ServicesFixture.h"
#include "game/GameBoot.h"
#include "platform/render/testing/ScreenshotWindow.h"
#include "platform/standins/AnalyticsRecorder.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/SpriteAtlas.h"

using namespace drift;

namespace {
class BootScreenTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp(); // the device's 1280 x 720 screen; the canvases lay out for it
    }
};
} // namespace

// The login scene under a virtual display: the loading bar's fill shows at step 2 (the data
// table), where the start waits while analytics is not ready (the real clock stands still).
TEST_F(BootScreenTest, TheLoginSceneShowsTheLoadingBarsFill) {
    std::string why;
    auto screen = ScreenshotWindow::Open(&why, /*hidden=*/false);
    if (!screen) GTEST_SKIP() << why;

    AnalyticsRecorder::Shared().SetDependencyStatus(std::nullopt);
    GameBoot::RegisterScenes();
    SceneManager::LoadScene("ScLogin");
    Engine::StepFrames(180);
    ASSERT_TRUE(screen->CaptureFrame());

    // The 1450-unit bar on the 1920 x 1080 canvas: at 1280 x 720 it starts at
    // x = 157 px, 93 px above the bottom; step 2 fills about 176 px of it.
    const auto fill = screen->PixelAt(170, 93);
    EXPECT_NEAR(fill.r, 255, 8);
    EXPECT_NEAR(fill.g, std::lround(0.55 * 255), 8);
    EXPECT_NEAR(fill.b, std::lround(0.1 * 255), 8);
    const auto empty = screen->PixelAt(900, 93);
    EXPECT_LT(empty.r, 80);

    screen.reset();
}
