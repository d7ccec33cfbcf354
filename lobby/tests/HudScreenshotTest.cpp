/*
 * Renders the lobby HUD in a window and checks what reached the screen: lit pixels for the labels,
 * drawn rectangles for the images. Player data goes in first, then the currency refresh and the
 * layout change; the frame is captured only after the slides end, since the later checks read that
 * capture. Without a window the test is skipped with the reason.
 */
#include <filesystem>

#include "HudFixture.h"
#include "platform/device/Device.h"
#include "platform/render/testing/ScreenshotWindow.h"

using namespace drift;
using Rgb = ScreenshotWindow::Rgb;

namespace {
class HudScreenshotTest : public HudWorld {
protected:
    void SetUp() override {
        HudWorld::SetUp();
        Device::SetScreen(1280, 720, Device::Dpi());
        Canvas::SetScreenSizeOverride({0, 0}); // lay out for the window
    }
};
// The channel sum must pass 600, so near-white counts and strong colours do not: 201+200+200 is
// bright, yellow at 255+255+0 = 510 is not.
bool Bright(Rgb p) { return p.r + p.g + p.b > 600; }
} // namespace

TEST_F(HudScreenshotTest, TheLobbyLayoutShowsTheNameTheBalancesTheBottomBarAndABadge) {
    std::string why;
    auto screen = ScreenshotWindow::Open(&why);
    if (!screen) GTEST_SKIP() << why;

    PF_PlayerData::DisplayName = "DriftKing";
    PF_PlayerData::VirtualCurrency = {{"TK", 5}, {"GC", 12345}, {"GM", 678}, {"LT", 2}, {"FC", 1}};
    hud().UpdateVirtualCurrency(true);
    hud().OnHUDChange(TopHudManager::HUDType::Lobby);
    Step(40); // the 0.1 s wait, then both slides
    ASSERT_TRUE(screen->CaptureFrame());

    TopHudManager& h = hud();
    EXPECT_EQ(h._textGold->text, "12,345");
    for (Text* label : {h._textDisplayName, h._textTicket, h._textGold, h._textGem}) {
        // Both bounds matter: for an area of 1000 pixels, 21 to 499 lit ones pass.
        auto [lit, area] = screen->Count(label->gameObject(), Bright);
        EXPECT_GT(lit, 20) << label->text;
        EXPECT_LT(lit, area / 2) << label->text << ": strokes, not a block";
    }
    EXPECT_NE(screen->DrawnRect(bar().gameObject()->GetComponentInChildren<Image>()->gameObject()), nullptr)
        << "the bottom bar";
    EXPECT_NE(screen->DrawnRect(bar()._buttonTournamentRace->gameObject()), nullptr) << "the race button";
    ASSERT_TRUE(bar()._tShopNotice) << "the shop badge (a free offer marker)";
    EXPECT_NE(screen->DrawnRect(bar()._tShopNotice.Get()), nullptr);
    EXPECT_EQ(screen->DrawnRect(h.trLootBoxTicketInfo), nullptr) << "the lobby leaves the loot-box tickets out";

    const std::string png = (std::filesystem::temp_directory_path() / "drift_lobby_hud.png").string();
    EXPECT_TRUE(screen->display().SaveCapture(png, &why)) << why;
    screen.reset();
    Engine::StepFrame();
}
