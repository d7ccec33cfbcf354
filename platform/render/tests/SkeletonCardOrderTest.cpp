/*
 * Renders two overlapping canvases and reads two pixels to see which layer is on top. The lobby
 * canvas holds a blue floor and a red skeleton card, and the dialog canvas, sorted higher, holds a
 * green panel over the upper half. The colours are pure, so a pixel tells its layer directly.
 */
#include <gtest/gtest.h>

#include "platform/core/Core.h"
#include "platform/device/Device.h"
#include "platform/render/testing/ScreenshotWindow.h"
#include "platform/reset/ProcessReset.h"
#include "platform/scene3d/Camera.h"
#include "platform/scene3d/SkeletonAnimation.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

using namespace drift;

namespace {

class SkeletonCardOrderTest : public ::testing::Test {
protected:
    void SetUp() override { ResetAll(); }
    void TearDown() override { ResetAll(); }
    // Clears process-wide state on both sides of the test and restores the screen size that the
    // pixel positions below rely on.
    static void ResetAll() {
        ProcessReset::Run();
        Device::SetScreen(1280, 720, Device::Dpi());
    }
    static Canvas* MakeCanvas(const char* name, int sortOrder) {
        GameObject* go = GameObject::CreateUI(name);
        auto* canvas = go->AddComponent<Canvas>();
        canvas->sortOrder = sortOrder;
        return canvas;
    }
    FakeClock clock;
};

} // namespace

// A character's stand-in card draws with its own canvas: a dialog's canvas sorted above covers
// it, and over its own canvas's items it stays in sight.
TEST_F(SkeletonCardOrderTest, ACardDrawsWithItsCanvasNotOverEveryCanvas) {
    std::string why;
    bool displayStarted = false;
    auto screen = ScreenshotWindow::Open(&why, true, &displayStarted);
    if (!screen && displayStarted) FAIL() << why;
    if (!screen) GTEST_SKIP() << why;
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->AddComponent<Camera>()->backgroundColor = {0, 0, 0, 1};

    Canvas* lobby = MakeCanvas("Lobby", 0);
    GameObject* floor = GameObject::CreateUI("Floor", &lobby->transform());
    floor->rectTransform()->StretchToParent();
    floor->AddComponent<Image>()->color = Color(0, 0, 1, 1);
    GameObject* guide = GameObject::CreateUI("Guide", &lobby->transform());
    // The panel's 540 units are half of the 720-pixel screen, so a unit is two thirds of a pixel.
    // The card is then about 267 pixels high and, centred, spans about 227 to 493; the two samples
    // at 300 and 420 fall on either side of the panel's edge at 360.
    guide->rectTransform()->sizeDelta = {400, 400};
    guide->AddComponent<SkeletonAnimation>()->color = Color(1, 0, 0, 1);

    Canvas* dialogs = MakeCanvas("Dialogs", 10);
    GameObject* panel = GameObject::CreateUI("Panel", &dialogs->transform());
    panel->rectTransform()->sizeDelta = {1920, 540}; // the upper half of the screen
    panel->rectTransform()->anchoredPosition = {0, 270};
    panel->AddComponent<Image>()->color = Color(0, 1, 0, 1);

    Engine::StepFrame();
    ASSERT_TRUE(screen->CaptureFrame());
    const auto below = screen->PixelAt(640, 300); // the card's lower half: under no dialog
    const auto above = screen->PixelAt(640, 420); // its upper half: under the dialog
    EXPECT_GT(below.r, 150) << "the card shows over its own canvas";
    // Little blue here means the card hides the floor of its own canvas.
    EXPECT_LT(below.b, 100);
    EXPECT_GT(above.g, 150) << "the dialog covers the card";
    EXPECT_LT(above.r, 100);
}
