/*
 * Opens a network error popup in a real window and checks the rendered pixels, not just the object
 * tree. It counts pixels by colour inside the title, the message and the accept button, after
 * enough frames for the popup to finish opening. The bounds are loose, so small differences in
 * font rendering do not matter.
 */
#include <cmath>
#include <filesystem>
#include <string>

#include "OverlayFixture.h"
#include "platform/render/testing/ScreenshotWindow.h"

using namespace drift;
using Rgb = ScreenshotWindow::Rgb;

namespace {
class ToastScreenshotTest : public OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        Device::SetScreen(1280, 720, Device::Dpi());
        Canvas::SetScreenSizeOverride({0, 0}); // lay out for the window
    }
};
} // namespace

TEST_F(ToastScreenshotTest, ToastPopupShowsTitleMessageAndAcceptButton) {
    std::string why;
    auto screen = ScreenshotWindow::Open(&why);
    // A machine that cannot open a window skips the test, with the reason, instead of failing it.
    if (!screen) GTEST_SKIP() << why;

    manager->DoShow(ToastPopup::DialogName,
                    ToastPopup::PopupData(Localization::Translate("Notice/str_Sorry"),
                                          Localization::Translate("Notice/str_NetworkOrServerFail"), true, nullptr, false,
                                          nullptr, false, nullptr),
                    true);
    Engine::StepFrames(30); // opened, shown, popped in
    ToastPopup* box = Dialog<ToastPopup>(ToastPopup::DialogName);
    ASSERT_NE(box, nullptr);
    // Has to follow the frames above: captured earlier, the popup would still be opening.
    ASSERT_TRUE(screen->CaptureFrame());

    // Title (yellow strokes) and message (white strokes): real text, not blank and not a block.
    auto [title, titleArea] = screen->Count(box->_textTitle->gameObject(), [](Rgb p) { return p.r > 200 && p.g > 150 && p.b < 150; });
    EXPECT_GT(title, 100) << "title text pixels";
    EXPECT_LT(title, titleArea / 2);
    // The sum over 600 needs all three channels to be bright. Pure yellow reaches only 510, so it
    // would not count as white.
    auto [message, messageArea] = screen->Count(box->_textMsg->gameObject(), [](Rgb p) { return p.r + p.g + p.b > 600; });
    EXPECT_GT(message, 200) << "message text pixels";
    EXPECT_LT(message, messageArea / 2);

    // The accept button: its green face with its label on it; the other two are not drawn.
    auto [green, buttonArea] = screen->Count(box->_goAccept.Get(), [](Rgb p) {
        return std::abs(p.r - 51) < 12 && std::abs(p.g - 153) < 12 && std::abs(p.b - 77) < 12;
    });
    // Just over half is enough, because the label covers part of the green face.
    EXPECT_GT(green, buttonArea / 2) << "accept button face";
    auto [label, labelArea] = screen->Count(box->_goAccept->GetComponentInChildren<Text>()->gameObject(),
                                            [](Rgb p) { return p.r + p.g + p.b > 600; });
    EXPECT_GT(label, 20) << "accept label pixels";
    EXPECT_GT(labelArea, 0);
    // A null rectangle means that the button was not drawn at all.
    EXPECT_EQ(screen->DrawnRect(box->_goDecline.Get()), nullptr);
    EXPECT_EQ(screen->DrawnRect(box->_goCancel.Get()), nullptr);

    const std::string png = (std::filesystem::temp_directory_path() / "drift_toastpopup.png").string();
    EXPECT_TRUE(screen->display().SaveCapture(png, &why)) << why;
    // The window is released first, so the last frame runs without it.
    screen.reset();
    Engine::StepFrame();
}
