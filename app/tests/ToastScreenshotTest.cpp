#include <cmath>
#include <filesystem>
#include <string>

#include "OverlayFixture.h"
#include "platform/render/Display.h"
#include "platform/render/VirtualDisplay.h"

using namespace drift;

namespace {
struct Rgb {
    int r, g, b;
};

class ToastScreenshotTest : public OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        Device::SetScreen(1280, 720, Device::Dpi());
        Canvas::SetScreenSizeOverride({0, 0}); // lay out for the window
    }

    static Rgb PixelAt(const Display& d, int x, int yFromBottom) {
        const int y = d.captureHeight() - 1 - yFromBottom;
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(d.captureWidth()) + static_cast<size_t>(x)) * 4;
        const auto& p = d.capture();
        return {p[i], p[i + 1], p[i + 2]};
    }
    // Pixels inside the object's drawn rectangle that pass `test`, and the total.
    template <class F>
    static std::pair<int, int> Count(Display& d, const GameObject* g, F test) {
        const UIDrawItem* item = d.renderer().lastUI().FindBySource(g);
        if (!item) return {-1, 0};
        int hits = 0, total = 0;
        for (int y = std::max(0, static_cast<int>(item->rect.y)); y < std::min(d.captureHeight(), static_cast<int>(item->rect.yMax())); ++y)
            for (int x = std::max(0, static_cast<int>(item->rect.x)); x < std::min(d.captureWidth(), static_cast<int>(item->rect.xMax())); ++x) {
                ++total;
                hits += test(PixelAt(d, x, y));
            }
        return {hits, total};
    }
};
} // namespace

TEST_F(ToastScreenshotTest, ToastPopupShowsTitleMessageAndAcceptButton) {
    std::string why;
    auto vd = VirtualDisplay::Ensure(&why);
    if (!vd) GTEST_SKIP() << "no virtual display could be started: " << why;
    DisplayOptions opt;
    opt.window.width = 1280;
    opt.window.height = 720;
    opt.window.hidden = true;
    auto display = Display::Open(opt, &why);
    if (!display) GTEST_SKIP() << "no OpenGL window on " << vd->name() << ": " << why;

    manager->DoShow(ToastPopup::DialogName,
                    ToastPopup::PopupData(Localization::Translate("Notice/str_Sorry"),
                                          Localization::Translate("Notice/str_NetworkOrServerFail"), true, nullptr, false,
                                          nullptr, false, nullptr),
                    true);
    Engine::StepFrames(30); // opened, shown, popped in
    ToastPopup* box = Dialog<ToastPopup>(ToastPopup::DialogName);
    ASSERT_NE(box, nullptr);
    display->CaptureNextFrame();
    Engine::StepFrame();
    ASSERT_TRUE(display->hasCapture());

    // Title (yellow strokes) and message (white strokes): real text, not blank and not a block.
    auto [title, titleArea] = Count(*display, box->_textTitle->gameObject(), [](Rgb p) { return p.r > 200 && p.g > 150 && p.b < 150; });
    EXPECT_GT(title, 100) << "title text pixels";
    EXPECT_LT(title, titleArea / 2);
    auto [message, messageArea] = Count(*display, box->_textMsg->gameObject(), [](Rgb p) { return p.r + p.g + p.b > 600; });
    EXPECT_GT(message, 200) << "message text pixels";
    EXPECT_LT(message, messageArea / 2);

    // The accept button: its green face with its label on it; the other two are not drawn.
    auto [green, buttonArea] = Count(*display, box->_goAccept.Get(), [](Rgb p) {
        return std::abs(p.r - 51) < 12 && std::abs(p.g - 153) < 12 && std::abs(p.b - 77) < 12;
    });
    EXPECT_GT(green, buttonArea / 2) << "accept button face";
    auto [label, labelArea] = Count(*display, box->_goAccept->GetComponentInChildren<Text>()->gameObject(),
                                    [](Rgb p) { return p.r + p.g + p.b > 600; });
    EXPECT_GT(label, 20) << "accept label pixels";
    EXPECT_GT(labelArea, 0);
    EXPECT_EQ(display->renderer().lastUI().FindBySource(box->_goDecline.Get()), nullptr);
    EXPECT_EQ(display->renderer().lastUI().FindBySource(box->_goCancel.Get()), nullptr);

    const std::string png = (std::filesystem::temp_directory_path() / "drift_toastpopup.png").string();
    EXPECT_TRUE(display->SaveCapture(png, &why)) << why;
    display.reset();
    Engine::StepFrame();
}
