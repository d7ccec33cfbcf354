// A lesson on a virtual display: the guide, its bubble with the typed line and the lecture
// picture are drawn where the template puts them.
#include <string>

#include "app/data/DataTable.h"
#include "app/tests/OverlayFixture.h"
#include "platform/render/testing/ScreenshotWindow.h"
#include "racelobby/tutorial/TutoriaNpcType3Popup.h"
#include "racelobby/tutorial/TutorialTemplates.h"

using namespace drift;
using Rgb = ScreenshotWindow::Rgb;

namespace {
class LessonScreenshotTest : public OverlayTest {
protected:
    // The base SetUp runs first, and the screen, template and data changes are laid over it. The
    // pieces must agree by string: the row's key is what the test hands to DoShowPopup, and its
    // message "line" is looked up as "Tutorial/line" in the table loaded here.
    void SetUp() override {
        OverlayTest::SetUp();
        Device::SetScreen(1280, 720, Device::Dpi());
        Canvas::SetScreenSizeOverride({0, 0}); // lay out for the window
        TutorialTemplates::Register();
        ASSERT_TRUE(Localization::LoadTableText("English", R"({"Tutorial/line": "Drift through the bend!"})"));
        data_Tutorial row;
        row.key = "RaceLobby_1_4_1_RivalRacing1";
        row.msgList = {"line"};
        row.lecture = TutorialTemplates::LectureNames()[3];
        row.prefab = TutoriaNpcType3Popup::DialogName;
        // Replaces the whole list, so this row is the only lesson the popup can find.
        DataTable::Instance()->data.tutorialInfoList = {row};
    }
};
} // namespace

TEST_F(LessonScreenshotTest, TheGuideTheBubbleWithItsLineAndTheLecturePictureAreDrawn) {
    std::string why;
    auto screen = ScreenshotWindow::Open(&why);
    // Without a window the test is skipped, not failed, with the reason from Open as the message.
    if (!screen) GTEST_SKIP() << why;
    manager->DoShowPopup(TutoriaNpcType3Popup::DialogName, std::string("RaceLobby_1_4_1_RivalRacing1"));
    StepReal(3);
    auto* lesson = Dialog<TutoriaNpcType3Popup>(TutoriaNpcType3Popup::DialogName);
    ASSERT_NE(lesson, nullptr);
    // Up to 300 single steps, ending early once the full line stands in the bubble. Running out is
    // not an error here; the assertion on the text below reports it.
    for (int i = 0; i < 300 && !(lesson->_textMessage->text == "Drift through the bend!"); ++i) StepReal(1);
    StepReal(30); // the guide is in place
    ASSERT_EQ(lesson->_textMessage->text, "Drift through the bend!");
    ASSERT_NE(lesson->_tLecture.Get(), nullptr);
    ASSERT_TRUE(screen->CaptureFrame());

    // Count gives the pixels that match and the area they were looked for in. A pixel is light
    // when all three channels exceed 200, and over half of the box must be.
    auto [bubble, bubbleArea] = screen->Count(lesson->_goMessageBG.Get(), [](Rgb p) { return p.r > 200 && p.g > 200 && p.b > 200; });
    ASSERT_GT(bubbleArea, 0) << "bubble drawn";
    EXPECT_GT(bubble, bubbleArea / 2) << "a light bubble";
    auto [ink, textArea] = screen->Count(lesson->_textMessage->gameObject(), [](Rgb p) { return p.r < 90 && p.g < 90 && p.b < 90; });
    ASSERT_GT(textArea, 0);
    EXPECT_GT(ink, 100) << "the line's dark strokes";
    auto [guide, guideArea] = screen->Count(lesson->_goLeftNpc.Get(), [](Rgb p) { return p.g > p.r + 40 && p.b > p.r + 40; });
    ASSERT_GT(guideArea, 0);
    EXPECT_GT(guide, guideArea / 3) << "the teal guide";
    EXPECT_NE(screen->DrawnRect(lesson->_tLecture.Get()), nullptr) << "the lecture picture";
    screen.reset();
}
