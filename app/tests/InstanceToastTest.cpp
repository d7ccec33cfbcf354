/*
 * Checks the toast popup's size, slide and lifetime, stepping frames of 1/60 s of real time. A
 * request goes through the dialog manager, and ShowToast steps until the toast carries its text,
 * so the frame counts in the tests start there. From then on the toast slides up for 60 frames and
 * closes itself after 90, unless it is tapped first.
 */
#include <string>

#include "OverlayFixture.h"
#include "platform/tween/Ease.h"

using namespace drift;

namespace {
class InstanceToastTest : public OverlayTest {
protected:
    // Requests the toast and steps (with real time) until its OnShow has run;
    // returns the toast, or null when it never showed.
    InstanceToastPopup* ShowToast(const std::string& text, int* onActive = nullptr) {
        manager->DoShowPopup(InstanceToastPopup::DialogName, text, [onActive](KelDialog*) {
            if (onActive) ++*onActive;
        });
        for (int i = 0; i < 10; ++i) {
            StepReal(1);
            auto* toast = Dialog<InstanceToastPopup>(InstanceToastPopup::DialogName);
            // Finding the dialog is not enough: the matching text shows that OnShow has run for
            // this request and not for an earlier one.
            if (toast && toast->_textContents->text == text) return toast;
        }
        return nullptr;
    }
    static float Y(InstanceToastPopup* toast) { return toast->_rtContents->rectTransform()->anchoredPosition.y; }
};
} // namespace

TEST_F(InstanceToastTest, BackgroundFollowsTheText) {
    for (const char* text : {"Saved.", "A much longer line of toast text that is wider than the default background"}) {
        InstanceToastPopup* toast = ShowToast(text);
        ASSERT_NE(toast, nullptr) << text;
        const Vector2 size = toast->_rtMessageBG->rectTransform()->sizeDelta;
        // The width is the text's preferred width plus 40 and the height stays at 64, so the short
        // and the long text need different backgrounds.
        EXPECT_FLOAT_EQ(size.x, toast->_textContents->preferredWidth() + 40) << text;
        EXPECT_FLOAT_EQ(size.y, 64) << text;
        EXPECT_GT(toast->_textContents->preferredWidth(), 0) << text;
        // The toast has to be closed before the next text is requested, because a request made
        // while one is open is dropped.
        toast->OnClickCancel();
        StepReal(3);
    }
}

TEST_F(InstanceToastTest, SlidesUpOutBackAndClosesAfterRealSecondsEvenWhenPaused) {
    // Scaled time stands still from here on, so a slide or wait that used it would not finish.
    Time::SetTimeScale(0);
    InstanceToastPopup* toast = ShowToast("paused");
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(Audio::CountPlaying("PopInstanceToast"), 1);
    // The slide advanced once in the frame of OnShow.
    for (int frame = 1; frame <= 60; ++frame) {
        // Frame 1 is checked before any further step, at 1/60 of the slide. OutBack overshoots, so
        // the toast rises above 140 before it settles there at frame 60.
        EXPECT_NEAR(Y(toast), 140 * Easing::Evaluate(Ease::OutBack, frame / 60.0f), 1e-3) << frame;
        StepReal(1);
    }
    EXPECT_FLOAT_EQ(Y(toast), 140);
    // OnShow was 60 frames ago: 1.5 s is 90 frames of real time.
    StepReal(29);
    // 60 + 29 = 89 frames, one short of the 90 that close it.
    EXPECT_TRUE(IsOpen(InstanceToastPopup::DialogName));
    StepReal(1);
    EXPECT_FALSE(IsOpen(InstanceToastPopup::DialogName));
}

TEST_F(InstanceToastTest, WaitCountsRealTimeNotFrames) {
    InstanceToastPopup* toast = ShowToast("slow frames");
    ASSERT_NE(toast, nullptr);
    Engine::StepFrames(500); // frames without real time
    EXPECT_TRUE(IsOpen(InstanceToastPopup::DialogName));
    // One frame that carries the whole 1.5 s is enough: the wait compares clock times and does not
    // add up frames.
    clock.Advance(1.5);
    Engine::StepFrame();
    EXPECT_FALSE(IsOpen(InstanceToastPopup::DialogName));
}

TEST_F(InstanceToastTest, SecondToastWithinItsTimeIsDropped) {
    int secondActive = 0;
    InstanceToastPopup* toast = ShowToast("first");
    ASSERT_NE(toast, nullptr);
    StepReal(30);
    manager->DoShowPopup(InstanceToastPopup::DialogName, std::string("second"),
                         [&](KelDialog*) { ++secondActive; });
    // A queued second toast would have opened when the first closed at frame 90 and would still be
    // open now, 130 frames in.
    StepReal(100);
    EXPECT_EQ(secondActive, 0);
    EXPECT_EQ(toast->_textContents->text, "first");
    EXPECT_FALSE(IsOpen(InstanceToastPopup::DialogName));
    // Once closed, the next one shows, with its own full time.
    toast = ShowToast("third");
    ASSERT_NE(toast, nullptr);
    StepReal(89);
    EXPECT_TRUE(IsOpen(InstanceToastPopup::DialogName));
    StepReal(1);
    EXPECT_FALSE(IsOpen(InstanceToastPopup::DialogName));
}

TEST_F(InstanceToastTest, TapClosesEarlyAndTheOldWaitNeverClosesTheNextToast) {
    InstanceToastPopup* toast = ShowToast("tap me");
    ASSERT_NE(toast, nullptr);
    StepReal(60);
    ASSERT_TRUE(UIDriver::Click(toast->_rtMessageBG.Get()));
    StepReal(3);
    EXPECT_FALSE(IsOpen(InstanceToastPopup::DialogName));
    // 1 s into the next toast the first one's 1.5 s would have run out.
    toast = ShowToast("next");
    ASSERT_NE(toast, nullptr);
    // At least 60 + 3 + 60 = 123 frames have passed since the first toast showed, well beyond its
    // 90, so a wait left running by the tap would have closed this one.
    StepReal(60);
    EXPECT_TRUE(IsOpen(InstanceToastPopup::DialogName));
    StepReal(30);
    EXPECT_FALSE(IsOpen(InstanceToastPopup::DialogName));
}
