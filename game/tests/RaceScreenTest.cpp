// `drift --race` in a window on a virtual display: the cars are their models,
// in their colours, with their engines running.
#include <cmath>
#include <filesystem>

#include "DevRaceFixture.h"
#include "game/GameBoot.h"
#include "game/RaceDevStart.h"
#include "platform/audio/Audio.h"
#include "platform/device/Device.h"
#include "platform/fs/Folders.h"
#include "platform/render/testing/ScreenshotWindow.h"
#include "platform/scene3d/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "race/car/BezierCar.h"
#include "race/car/BoostCar.h"
#include "race/flow/GamePlayController.h"
#include "race/input/BoostInput.h"
#include "race/input/DriftInput.h"
#include "race/model/CarModelView.h"
#include "racehud/NitroWidgets.h"
#include "racehud/RaceInfoWidgets.h"
#include "racehud/TrafficLightPopup.h"
#include "racehud/UIKVDPanel.h"

using namespace drift;

namespace {

class RaceScreenTest : public DevRaceTest {
protected:
    RaceScreenTest() : DevRaceTest("drift-racescreen-") {}
};

} // namespace

TEST_F(RaceScreenTest, ThePlayersCarShowsItsBodyColourAndItsEngineRuns) {
    std::string why;
    auto screen = ScreenshotWindow::Open(&why);
    if (!screen) GTEST_SKIP() << why;
    GameBoot::RegisterScenes();
    RaceDevStart::Begin(0, false);
    // Looks the controller up on each call, since the race scene is still loading when the wait
    // begins and there may be none yet.
    auto racing = [] {
        auto* c = Engine::FindObjectOfType<GamePlayController>();
        return c && c->_inRacing;
    };
    ASSERT_TRUE(FramesUntil(racing, 60 * 40));
    // The condition is never true, so this simply runs 90 frames of driving; its false result is
    // expected and ignored.
    FramesUntil([] { return false; }, 90);
    auto* controller = Engine::FindObjectOfType<GamePlayController>();
    BezierCar* player = controller->_playerCar.Get();
    ASSERT_NE(player, nullptr);
    auto* view = player->GetComponent<CarModelView>();
    ASSERT_TRUE(view && view->_modelController);
    ModelController* mc = view->_modelController.Get();
    ASSERT_TRUE(mc->_soundModule);
    ASSERT_TRUE(screen->CaptureFrame());

    // The bonnet (the cabin covers the body's centre), projected by the race
    // camera, shows the body colour (lit).
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    // The point is given in the body's own space, 0.25 up and 1.6 forward of its origin, and so
    // follows the car wherever it has driven and turned by now.
    const Vector3 bonnet = mc->_rendererBody.front()->transform().TransformPoint({0, 0.25f, 1.6f});
    const Vector3 p = cam->WorldToScreenPoint(bonnet);
    const auto px = screen->PixelAt(static_cast<int>(p.x), static_cast<int>(p.y));
    const Color body = mc->_matSpecular->color;
    ASSERT_GT(body.r, body.g + 0.5f); // Pebble, car_001, is red
    // The material's red leads its green by more than 0.5, about 127 of 255, yet the picture needs
    // a lead of only 60, which leaves room for the lighting. A pixel of 150, 80, 70 passes: 150 is
    // over 140 and over 130.
    EXPECT_GT(px.r, px.g + 60) << px.r << " " << px.g << " " << px.b;
    EXPECT_GT(px.r, px.b + 60);

    // The engines run: the player's near its listener, with the pitch of its curve.
    int engines = 0;
    for (const AudioHandle& h : Audio::Instances())
        if (h.name() == "Engine01" && h.isPlaying()) ++engines;
    // At least one and not exactly one, because other cars may have the same engine sound playing.
    EXPECT_GE(engines, 1);
    EXPECT_TRUE(mc->_soundModule->_nearCamera);
    EXPECT_GT(mc->_soundModule->EngineCurrentRPM(), 3300);
    screen.reset();
}

TEST_F(RaceScreenTest, TheHudShowsTheGaugeTheLapTextAndTheButtonsAtTheirRectangles) {
    std::string why;
    auto screen = ScreenshotWindow::Open(&why);
    if (!screen) GTEST_SKIP() << why;
    Device::SetScreen(1280, 720, Device::Dpi());
    Canvas::SetScreenSizeOverride({0, 0}); // lay out for the window
    GameBoot::RegisterScenes();
    RaceDevStart::Begin(1, false);
    auto racing = [] {
        auto* c = Engine::FindObjectOfType<GamePlayController>();
        return c && c->_inRacing;
    };
    ASSERT_TRUE(FramesUntil(racing, 60 * 40));
    auto* controller = Engine::FindObjectOfType<GamePlayController>();
    auto* hub = dynamic_cast<UIKVDPanel*>(controller->_uiPanel.Get());
    ASSERT_NE(hub, nullptr);
    auto* tank = controller->_playerCar->GetComponent<BoostCar>();
    // A segment holds 1000, so 1400 fills the first and leaves 400 for the second, which is the
    // 0.4 checked below.
    tank->SetCurBoost(1400);
    // Invoked by hand after the tank is set, since no drift happens here to announce the new value
    // to the gauge.
    tank->onCurNitroUpdateEvent.Invoke(false, 1400); // as a drift's gain reports it
    FramesUntil([] { return false; }, 30);
    ASSERT_TRUE(screen->CaptureFrame());

    // The gauge: the first segment full (its full colour), the second 40 % filled (normal colour).
    using Rgb = ScreenshotWindow::Rgb;
    // Returns a test that holds its own copy of the colour. Each channel may be off by less than
    // 20 of 255, which allows for blending and rounding.
    auto near = [](Color c) {
        return [c](Rgb p) {
            return std::abs(p.r - c.r * 255) < 20 && std::abs(p.g - c.g * 255) < 20 && std::abs(p.b - c.b * 255) < 20;
        };
    };
    NitroGauge* first = hub->_nitroGaugeBar->nitroGauges[0];
    NitroGauge* second = hub->_nitroGaugeBar->nitroGauges[1];
    auto [fullPx, fullArea] = screen->Count(first->_imageGauge->gameObject(), near(first->_colorFull));
    EXPECT_GT(fullArea, 0);
    EXPECT_GT(fullPx, fullArea * 8 / 10) << "first segment full";
    auto [partPx, partArea] = screen->Count(second->_imageGauge->gameObject(), near(second->_colorNormal));
    // The area counted is that of the filled part alone. Over the whole segment a 40 % fill could
    // never reach 8 tenths.
    EXPECT_GT(partPx, partArea * 8 / 10) << "second segment filling";
    const Rect* part = screen->DrawnRect(second->_imageGauge->gameObject());
    const Rect* whole = screen->DrawnRect(second->gameObject());
    ASSERT_TRUE(part && whole);
    // The image's drawn rectangle shrinks with the fill while the segment's own does not, so the
    // ratio of their widths is the fill level.
    EXPECT_NEAR(part->width / whole->width, 0.4f, 0.02f);
    // Screen y grows upwards: the gauge's top edge has to stay below 72, while the lap text
    // further down must start above 600.
    EXPECT_LT(whole->yMax(), 720 * 0.1f); // along the bottom edge

    // The lap text: white strokes in its box at the top left.
    auto [lapPx, lapArea] = screen->Count(hub->_raceInfo->_textLap->gameObject(), [](Rgb p) { return p.r + p.g + p.b > 600; });
    EXPECT_GT(lapPx, 50) << "lap text pixels";
    EXPECT_LT(lapPx, lapArea / 2);
    const Rect* lap = screen->DrawnRect(hub->_raceInfo->_textLap->gameObject());
    ASSERT_NE(lap, nullptr);
    EXPECT_LT(lap->xMax(), 640);
    EXPECT_GT(lap->y, 600);

    // The buttons: drift on the left ("Controll" 0), boost on the right, both drawn.
    const Rect* driftRect = screen->DrawnRect(hub->_driftButton->_tButton.Get());
    const Rect* boostRect = screen->DrawnRect(hub->_boostButton->_tButton.Get());
    ASSERT_TRUE(driftRect && boostRect);
    // 640 is half of the 1280 set above, so each button has to lie wholly in its own half.
    EXPECT_LT(driftRect->xMax(), 640);
    EXPECT_GT(boostRect->x, 640);
    auto [driftPx, driftArea] = screen->Count(driftRect ? *driftRect : Rect{}, [](Rgb p) { return p.r > 170 && p.g > 170 && p.b > 180; });
    EXPECT_GT(driftPx, driftArea / 2) << "drift button face";

    // A fixed name in the temporary folder, so each run writes its picture to the same place.
    const std::string png = (std::filesystem::temp_directory_path() / "drift_racehud.png").string();
    EXPECT_TRUE(screen->display().SaveCapture(png, &why)) << why;
    screen.reset();
}

TEST_F(RaceScreenTest, TheStartLightsShowTheirFirstLampLit) {
    std::string why;
    auto screen = ScreenshotWindow::Open(&why);
    if (!screen) GTEST_SKIP() << why;
    GameBoot::RegisterScenes();
    RaceDevStart::Begin(0, false);
    // Compares the lamp's colour exactly with its lit colour, and also asks that the popup is
    // active, so lights that exist but are hidden do not end the wait.
    auto firstLit = [] {
        auto* lights = Engine::FindObjectOfType<TrafficLightPopup>();
        return lights && lights->gameObject()->activeInHierarchy() &&
               lights->_lightList[0]->color == lights->_colorOnList[0];
    };
    ASSERT_TRUE(FramesUntil(firstLit, 60 * 40));
    // Captured straight after the wait, with no extra frames, because the second lamp must still
    // be dark in the picture.
    ASSERT_TRUE(screen->CaptureFrame());
    auto* lights = Engine::FindObjectOfType<TrafficLightPopup>();
    const Color on = lights->_colorOnList[0];
    // The tolerance of 40 per channel is wider than the gauge's 20; in exchange 9 tenths of a
    // lamp's rectangle must match.
    auto near = [](const ScreenshotWindow::Rgb& px, const Color& c) {
        return std::abs(px.r - static_cast<int>(c.r * 255)) < 40 && std::abs(px.g - static_cast<int>(c.g * 255)) < 40 &&
               std::abs(px.b - static_cast<int>(c.b * 255)) < 40;
    };
    // The first lamp's rectangle is lit; the second one's is still dark.
    auto [lit, total] = screen->Count(lights->_lightList[0]->gameObject(), [&](const ScreenshotWindow::Rgb& px) { return near(px, on); });
    ASSERT_GT(total, 0);
    EXPECT_GT(lit, total * 9 / 10) << lit << " of " << total;
    // Lit and dark colours are kept per lamp, so the second lamp is compared with the entry at its
    // own index, 1.
    const Color off = lights->_colorOffList[1];
    auto [dark, total2] = screen->Count(lights->_lightList[1]->gameObject(), [&](const ScreenshotWindow::Rgb& px) { return near(px, off); });
    ASSERT_GT(total2, 0);
    EXPECT_GT(dark, total2 * 9 / 10) << dark << " of " << total2;
    screen.reset();
}
