// The garage drawn in a real window: the viewed car's colour at the turntable's screen position,
// the carousel's and the panel's texts; after viewing another car, that car's colour.
#include "app/tests/OverlayFixture.h"

#include <cmath>
#include <filesystem>

#include "app/data/DataTable.h"
#include "app/store/PF_GameData.h"
#include "backend/data/data_GameData.h"
#include "backend/player/PF_PlayerData.h"
#include "garage/carlist/GarageExCarList.h"
#include "garage/carstats/CarStatsController.h"
#include "garage/scene/GarageExController.h"
#include "garage/scene/GarageExScene.h"
#include "platform/device/Device.h"
#include "platform/render/testing/ScreenshotWindow.h"
#include "platform/scene3d/Camera.h"
#include "race/model/CarModels.h"

using namespace drift;
using Rgb = ScreenshotWindow::Rgb;

namespace {

// Builds on registered car models and colours, with three cars listed and two held. Pixels are
// judged by comparing two body colours with each other, not against fixed values, because the
// lighting changes the brightness.
class GarageScreenshotTest : public OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        Device::SetScreen(1280, 720, Device::Dpi());
        Canvas::SetScreenSizeOverride({0, 0}); // lay out for the window
        auto& cars = DataTable::Instance()->data.carInfoDictionary;
        cars.carIdList = {"car_001", "car_002", "car_003"};
        cars.carIdToName = {{"car_001", "car_001"}, {"car_002", "car_002"}, {"car_003", "car_003"}};
        for (const char* id : {"car_001", "car_002", "car_003"})
            PF_GameData::CarStatsList.push_back(QV_CarStats{id, 0, 1, 1, 1, 1});
        PF_GameData::CarSpecs.enhanceInfo_B = {{1, 10, 500}, {2, 20, 1000}, {3, 40, 2000}};
        PF_PlayerData::carList = {QV_O_CarItem{"car_001", 1, 1, 0, 0, 0, 5}, QV_O_CarItem{"car_002", 1, 0, 0, 0, 0, 0}};
        PF_PlayerData::PlayerCarId = "car_001";
        PF_PlayerData::isOffLineMode = true; // no service here: the entry asks the guard nothing
        CarModels::RegisterTemplates();
    }
    void TearDown() override {
        // The flag is static, so it is put back before the base class tears down and the next test
        // starts.
        PF_PlayerData::isOffLineMode = false;
        OverlayTest::TearDown();
    }
    // How near a pixel is to a body colour, by the direction of the colour (lighting scales it).
    static float Likeness(Rgb p, const std::vector<float>& body) {
        const float a[3] = {p.r / 255.0f, p.g / 255.0f, p.b / 255.0f};
        float dot = 0, na = 0, nb = 0;
        for (int i = 0; i < 3; ++i) {
            dot += a[i] * body[i];
            na += a[i] * a[i];
            nb += body[i] * body[i];
        }
        return na > 0 && nb > 0 ? dot / std::sqrt(na * nb) : 0;
    }
    // The share of pixels around the car's screen position that look like `carId`'s body more
    // than `otherId`'s.
    float ShareLike(const ScreenshotWindow& screen, Vector3 at, const std::string& carId, const std::string& otherId) {
        Camera* cam = Camera::main();
        const Vector3 p = cam->WorldToScreenPoint(at);
        const auto body = CarDescription::For(carId).body;
        const auto other = CarDescription::For(otherId).body;
        int like = 0, all = 0;
        // A grid of 9 rows and 21 columns, 3 pixels apart, gives 189 samples around the projected
        // point.
        for (int dy = -12; dy <= 12; dy += 3)
            for (int dx = -30; dx <= 30; dx += 3) {
                const Rgb px = screen.PixelAt(static_cast<int>(p.x) + dx, static_cast<int>(p.y) + dy);
                ++all;
                // The margin of 0.02 keeps out pixels that lean to neither car, such as grey ones,
                // which would score almost the same for both.
                like += Likeness(px, body) > Likeness(px, other) + 0.02f;
            }
        return static_cast<float>(like) / static_cast<float>(all);
    }
};

// The three channels must average more than 150 out of 255, which picks light text from a darker
// ground.
bool Bright(Rgb p) { return p.r + p.g + p.b > 450; }

TEST_F(GarageScreenshotTest, TheTurntableShowsTheViewedCarsColour) {
    std::string why;
    auto screen = ScreenshotWindow::Open(&why);
    // A machine that cannot open a window skips the test with the reason and does not fail it.
    if (!screen) GTEST_SKIP() << why;
    GarageExController* controller = GarageExScene::Build();
    controller->HandleEnterGarage();
    // One second, longer than the 0.5 s drop, so the car is at rest when the frame is taken.
    StepReal(60);
    ASSERT_NE(controller->_tCar.Get(), nullptr);
    ASSERT_TRUE(screen->CaptureFrame());
    // Aims 0.45 above the car's root, at the body and not at the platform. The root serves both
    // cars, so the same point is used again after the change.
    const Vector3 carAt = controller->_trRootCar->transform().position() + Vector3{0, 0.45f, 0};
    EXPECT_GT(ShareLike(*screen, carAt, "car_001", "car_002"), 0.3f) << "car_001 on the turntable";
    CarStatsController* panel = controller->_carStatsController.Get();
    ASSERT_NE(panel, nullptr);
    auto [lit, area] = screen->Count(panel->_statsTopSpeed->_textNameLevel->gameObject(), Bright);
    EXPECT_GT(lit, 10) << "the panel's stat text";
    // Some lit pixels show that there is text; fewer than half the area shows that it is not
    // simply a bright block.
    EXPECT_LT(lit, area / 2);
    GameObject* cells = controller->_carList->gameObject();
    auto* cell = cells->GetComponentInChildren<GarageExCarListItem>();
    ASSERT_NE(cell, nullptr);
    auto [cellLit, cellArea] = screen->Count(cell->textCollect->gameObject(), Bright);
    EXPECT_GT(cellLit, 10) << "the carousel's parts text";
    EXPECT_LT(cellLit, cellArea / 2);
    const std::string png = (std::filesystem::temp_directory_path() / "drift_garage.png").string();
    EXPECT_TRUE(screen->display().SaveCapture(png, &why)) << why;

    // Goes through the carousel's own selection, so the link from the list to the turntable is
    // tested along with the drawing.
    controller->_carList->OnSelectItem("car_002");
    StepReal(30); // the 0.5 s drop
    ASSERT_TRUE(screen->CaptureFrame());
    EXPECT_GT(ShareLike(*screen, carAt, "car_002", "car_001"), 0.3f) << "car_002 on the turntable";
    screen.reset();
    Engine::StepFrame();
}

} // namespace
