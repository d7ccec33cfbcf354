/*
 * Opens the shop on a running hot deal in a real window and checks the captured pixels: the
 * package picture is drawn, and the countdown appears as thin bright strokes. The test is skipped,
 * with the reason, where no window can be opened.
 */
#include <filesystem>

#include "ShopFixture.h"
#include "platform/device/Device.h"
#include "platform/render/testing/ScreenshotWindow.h"
#include "platform/ui/RawImage.h"

using namespace drift;
using Rgb = ScreenshotWindow::Rgb;

namespace {
class ShopScreenshotTest : public ShopWorld {
protected:
    void SetUp() override {
        ShopWorld::SetUp();
        Device::SetScreen(1280, 720, Device::Dpi());
        Canvas::SetScreenSizeOverride({0, 0}); // lay out for the window
    }
};
// Near white: the channels must add up to more than 600, so 200 each fails and 201, 200, 200
// passes.
bool Bright(Rgb p) { return p.r + p.g + p.b > 600; }
} // namespace

TEST_F(ShopScreenshotTest, TheShopShowsTheHotDealsPictureAndItsCountdown) {
    std::string why;
    auto screen = ScreenshotWindow::Open(&why);
    if (!screen) GTEST_SKIP() << why;
    // Seven hours keep the deal current while the shop opens and the frame is captured.
    shopData().displayHotDealTicks = Now() + 7 * kHour;
    DriftShop* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    DriftShopProductListItemHotdeal_Item* card = HotdealCard(shop);
    ASSERT_NE(card, nullptr);
    Step(0.5);
    ASSERT_TRUE(screen->CaptureFrame());
    EXPECT_NE(screen->DrawnRect(card->_imagePanel->gameObject()), nullptr) << "the package picture";
    auto [lit, area] = screen->Count(card->_textRemainTime->gameObject(), Bright);
    EXPECT_GT(lit, 20) << card->_textRemainTime->text;
    EXPECT_LT(lit, area / 2) << "strokes, not a block";
    const std::string png = (std::filesystem::temp_directory_path() / "drift_shop.png").string();
    EXPECT_TRUE(screen->display().SaveCapture(png, &why)) << why;
    screen.reset();
    Engine::StepFrame();
}
