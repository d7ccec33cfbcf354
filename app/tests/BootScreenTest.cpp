#include <gtest/gtest.h>

#include <cmath>

#include "app/boot/GameBoot.h"
#include "app/core/SingletonSlots.h"
#include "platform/audio/Audio.h"
#include "platform/core/Core.h"
#include "platform/device/Device.h"
#include "platform/pool/Pools.h"
#include "platform/render/Display.h"
#include "platform/render/VirtualDisplay.h"
#include "platform/tween/Tween.h"
#include "platform/ui/SpriteAtlas.h"

using namespace drift;

namespace {
void ResetAll() {
    Engine::Reset();
    Pools::Reset();
    SingletonSlots::ResetAll();
    Tween::Reset();
    Audio::Reset();
    SpriteAtlas::Reset();
    Device::SetScreen(1280, 720, Device::Dpi());
}
} // namespace

// The login scene under a virtual display: the loading bar's fill shows at step 1.
TEST(BootScreenTest, TheLoginSceneShowsTheLoadingBarsFill) {
    ResetAll();
    FakeClock clock;
    std::string why;
    auto vd = VirtualDisplay::Ensure(&why);
    if (!vd) GTEST_SKIP() << "no virtual display could be started: " << why;
    DisplayOptions opt;
    opt.window.width = 1280;
    opt.window.height = 720;
    auto display = Display::Open(opt, &why);
    if (!display) GTEST_SKIP() << "no OpenGL 3.3 window on " << vd->name() << ": " << why;

    GameBoot::RegisterScenes();
    SceneManager::LoadScene("ScLogin");
    Engine::StepFrames(180);
    display->CaptureNextFrame();
    Engine::StepFrame();
    ASSERT_TRUE(display->hasCapture());

    // The 1450-unit bar on the 1920 x 1080 canvas: at 1280 x 720 it starts at
    // x = 157 px, 93 px above the bottom; step 1 fills about 88 px of it.
    auto pixel = [&](int x, int yFromBottom) {
        const int y = display->captureHeight() - 1 - yFromBottom;
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(display->captureWidth()) + static_cast<size_t>(x)) * 4;
        const auto& p = display->capture();
        return std::array<int, 3>{p[i], p[i + 1], p[i + 2]};
    };
    const auto fill = pixel(170, 93);
    EXPECT_NEAR(fill[0], 255, 8);
    EXPECT_NEAR(fill[1], std::lround(0.55 * 255), 8);
    EXPECT_NEAR(fill[2], std::lround(0.1 * 255), 8);
    const auto empty = pixel(900, 93);
    EXPECT_LT(empty[0], 80);

    display.reset();
    ResetAll();
}
