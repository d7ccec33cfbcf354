// The story tutorial's lesson dialogs and tap overlay on the dialog stack, frames stepped on the
// fake clock: the guide's slide-in, the typed lines and their auto-advance, taps, the arrow, the
// rival's bubble, lecture pictures from "TutorialUI", closing by themselves, pooled reuse.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/data/DataTable.h"
#include "app/tests/OverlayFixture.h"
#include "app/tutorial/TutorialLesson.h"
#include "app/tutorial/TutorialTouchPopup.h"
#include "racelobby/tutorial/TutoriaNpcType1Popup.h"
#include "racelobby/tutorial/TutoriaNpcType2Popup.h"
#include "racelobby/tutorial/TutoriaNpcType3Popup.h"
#include "racelobby/tutorial/TutorialTemplates.h"

using namespace drift;

namespace {

// The opening tag has 17 characters, the word 2 and the closing tag 8. Typing time and
// auto-advance count all 27, which is why the timings below use 27 and not 2. The text must equal
// the one SetUp loads for "Tutorial/go".
const std::string kMarkup = "<color=#ff0000ff>Go</color>"; // 27 characters, 2 of them shown

// Each test puts rows into the data table, opens a lesson by dialog name and row key, and steps
// frames of 1/60 s while it watches the dialog's public fields. Open returns with the guide's
// slide just begun, so frame counts start from there, and Until turns a wait into a number of
// frames that can be compared with FramesOf.
class LessonTest : public OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        // The templates must be registered before a lesson opens, and the lecture picture must
        // exist under the name that the "Lecture" row uses.
        TutorialTemplates::Register();
        TutorialTemplates::AddLecture("Lecture_Test");
        ASSERT_TRUE(Localization::LoadTableText("English", R"({"Tutorial/hello": "Hello", "Tutorial/go": ")" +
                                                               std::string("<color=#ff0000ff>Go</color>") +
                                                               R"(", "Tutorial/third": "Third"})"));
        // Lines are given without their "Tutorial/" prefix: "hello" is looked up as
        // "Tutorial/hello" and shows "Hello". Owner 0 is the guide, 1 the rival. "Three" has one
        // owner too few on purpose, and "Empty" is a row that exists but has nothing to say,
        // unlike a missing key.
        Row("Two", {"hello", "go"}, {0, 1});
        Row("Three", {"hello", "go", "third"}, {0, 1});
        Row("Lecture", {"hello", "go"}, {0, 0}, "Lecture_Test");
        Row("Empty", {}, {});
    }
    // Leaves prefab empty. The tests name the dialog themselves, and a test that opens a lesson
    // through its row has to fill prefab in afterwards.
    void Row(const std::string& key, std::vector<std::string> lines, std::vector<int> owners,
             const std::string& lecture = "") {
        data_Tutorial row;
        row.key = key;
        row.msgList = std::move(lines);
        row.msgOwner = std::move(owners);
        row.lecture = lecture;
        DataTable::Instance()->data.tutorialInfoList.push_back(row);
    }

    // Opens the lesson and steps until its OnShow (the guide's slide has started); counts the
    // close callbacks into `closes`.
    template <class T = TutoriaNpcType1Popup>
    T* Open(const std::string& dialog, std::any key) {
        // The callback counts into the fixture, so a test that opens several lessons resets
        // `closes` before each one it wants to count.
        manager->DoShowPopup(dialog, std::move(key), nullptr, [this](KelDialog*) { ++closes; });
        // The show takes a few frames. A running tween on the guide's rect marks the moment, so
        // the caller gets the lesson one slide frame in.
        for (int i = 0; i < 10; ++i) {
            StepReal(1);
            T* lesson = Dialog<T>(dialog);
            if (lesson && Tween::IsTweening(lesson->_rtNPC->rectTransform())) return lesson;
        }
        // Reached when the dialog is not a T or its slide did not start within 10 frames; callers
        // assert on the null.
        return nullptr;
    }
    // Steps until `done` (true) or `max` frames; answers the frames stepped.
    int Until(const std::function<bool()>& done, int max = 2000) {
        // The condition is tested before each step, so one that already holds costs 0 frames. A
        // result equal to `max` can mean that it was never met.
        int n = 0;
        while (!done() && n < max) {
            StepReal(1);
            ++n;
        }
        return n;
    }
    static float NpcX(TutoriaNpcType1Popup* l) { return l->_rtNPC->rectTransform()->anchoredPosition.x; }
    static float ArrowX(TutoriaNpcType1Popup* l) { return l->_rtContinue->rectTransform()->anchoredPosition.x; }
    // Compares the number of opening and closing brackets. "<colo" has 1 against 0 and fails;
    // "<color=#ff0000ff>G" has 1 against 1 and passes, so a missing end tag is not reported. It
    // relies on texts without loose brackets.
    static bool WholeTags(const std::string& shown) {
        return std::count(shown.begin(), shown.end(), '<') == std::count(shown.begin(), shown.end(), '>');
    }

    // The callback comes a few frames after the dialog stops being open, so tests step 3 frames
    // before they read this.
    int closes = 0;
};

// The text field a type's line `index` goes to.
Text* LineText(TutoriaNpcType1Popup* lesson, int index) {
    // Goes by line index, not by owner, so it fits rows whose owners are {0, 1}, such as "Two".
    // Types 1 and 3 write all their lines into one field.
    if (auto* t2 = dynamic_cast<TutoriaNpcType2Popup*>(lesson))
        return index == 1 ? t2->_textMessageRival.Get() : t2->_textMessageQuenna.Get();
    return lesson->_textMessage.Get();
}

// All in seconds. `type` and `advance` are per character, `pause` is added once per line, `swing`
// is one direction of the arrow. A line of n characters ends typing after type × n and is followed
// after advance × n + pause, both counted from its start. For "Hello" in type 1 that is 0.65 s and
// 2.75 s.
struct Pace {
    const char* dialog;
    double type, advance, pause, swing;
};
const Pace kPaces[] = {
    {"TutoriaNpcType1Popup", 0.13, 0.15, 2.0, 0.3},
    {"TutoriaNpcType2Popup", 0.11, 0.11, 1.5, 0.5},
    {"TutoriaNpcType3Popup", 0.13, 0.15, 2.0, 0.3},
};
// Frames of 1/60 s until `seconds` have passed.
int FramesOf(double seconds) { return static_cast<int>(std::ceil(seconds * 60 - 1e-3)); }

} // namespace

// Without a tap, the typing and the advance must take the same number of frames at time scale 0 as
// at 1. The slide is the one part here that follows scaled time.
TEST_F(LessonTest, ALessonLeftAloneTypesEachLineAndClosesByItselfWithOneCallback) {
    for (bool paused : {false, true}) {
        for (const Pace& pace : kPaces) {
            SCOPED_TRACE(std::string(pace.dialog) + (paused ? " at time scale 0" : ""));
            Time::SetTimeScale(paused ? 0 : 1);
            closes = 0;
            auto* lesson = Open(pace.dialog, std::string("Two"));
            ASSERT_NE(lesson, nullptr);
            // The guide slides in over 0.4 s of scaled time (out-back); paused, it stays out.
            StepReal(FramesOf(0.4) - 1);
            // Open has already run the first of the slide's 24 frames, so 23 more complete it. At
            // time scale 0 the guide has not left its starting place at -700.
            EXPECT_FLOAT_EQ(NpcX(lesson), paused ? -700 : 0);
            // Line 1 starts 0.6 s after the show (the wait has two-frame resolution).
            const int start = FramesOf(0.4) - 1 + Until([&] { return lesson->_isPlaying; });
            // The 23 slide frames are part of the 36 that make up 0.6 s, because the wait and the
            // slide start together.
            EXPECT_NEAR(start, FramesOf(0.6), 2);
            EXPECT_EQ(lesson->_curMessageIndex, 0);
            // "Hello" types over 0.13 s (type 2: 0.11 s) per character.
            const int typed = Until([&] { return !lesson->_isPlaying; });
            // 0.13 × 5 is 0.65 s, or 39 frames. FramesOf takes 1e-3 off before rounding up, so a
            // product that lands a hair above 39 does not become 40.
            EXPECT_EQ(typed, FramesOf(pace.type * 5));
            EXPECT_EQ(LineText(lesson, 0)->text, "Hello");
            // Line 2 starts 0.15 s (0.11 s) per character of line 1 + 2 s (1.5 s) after line 1 started.
            const int next = typed + Until([&] { return lesson->_curMessageIndex == 1; });
            EXPECT_EQ(next, FramesOf(pace.advance * 5 + pace.pause));
            // It types its 27 characters with its tag never cut.
            int line2 = 0;
            // The limit of 1000 frames makes a line that never finishes fail the length check
            // below instead of hanging the test.
            while (lesson->_isPlaying && line2 < 1000) {
                EXPECT_TRUE(WholeTags(LineText(lesson, 1)->text)) << LineText(lesson, 1)->text;
                StepReal(1);
                ++line2;
            }
            // 0.13 × 27 s is 210.6 frames and 0.11 × 27 s is 178.2, neither a whole number, hence
            // the tolerance of one.
            EXPECT_NEAR(line2, pace.type * 27 * 60, 1);
            EXPECT_EQ(LineText(lesson, 1)->text, kMarkup);
            // Then it closes by itself, once.
            const int closed = line2 + Until([&] { return !IsOpen(pace.dialog); });
            // For 27 characters this gives 6.05 s or 363 frames, and 4.47 s or 269 frames for type
            // 2.
            EXPECT_EQ(closed, FramesOf(pace.advance * 27 + pace.pause));
            // On the frame in which the dialog closes the callback is still due; it follows within
            // the next three.
            EXPECT_EQ(closes, 0);
            StepReal(3);
            EXPECT_EQ(closes, 1);
            // Ten seconds is longer than the longest wait above, so a timer left running would
            // show up as a second callback.
            StepReal(600);
            EXPECT_EQ(closes, 1);
        }
    }
}

TEST_F(LessonTest, ATapCompletesTheTypingLineAndTheLessonWaitsThenMovesOnAndClosesAfterTheLast) {
    for (const Pace& pace : kPaces) {
        SCOPED_TRACE(pace.dialog);
        closes = 0;
        auto* lesson = Open(pace.dialog, std::string("Two"));
        ASSERT_NE(lesson, nullptr);
        lesson->OnClickSkip(); // before the first line: nothing to finish or skip
        Until([&] { return lesson->_isPlaying; });
        EXPECT_EQ(lesson->_curMessageIndex, 0);
        // Five frames are shorter than one character (0.11 s is 6.6 frames), so the tap lands in
        // the middle of the line.
        StepReal(5);
        ASSERT_TRUE(lesson->_isPlaying);
        // The tap area finishes the line; no auto-advance follows.
        ASSERT_TRUE(UIDriver::Click(manager->GetDialog(pace.dialog)->transform().Find("TapArea")->gameObject()));
        // This tap goes through the real tap area to prove that it is wired up; the later ones
        // call OnClickSkip directly.
        EXPECT_FALSE(lesson->_isPlaying);
        EXPECT_EQ(LineText(lesson, 0)->text, "Hello");
        // The arrow swings to x 20 and back, 0.3 s (type 2: 0.5 s) per swing, in scaled time.
        const int out = Until([&] { return ArrowX(lesson) >= 20 - 1e-3; }, 100);
        // The first swing starts with the tap, between two frames, so it may be off by one. The
        // swings after it run from turn to turn and must match exactly: 18 frames, or 30 for type
        // 2.
        EXPECT_NEAR(out, FramesOf(pace.swing), 1);
        EXPECT_EQ(Until([&] { return ArrowX(lesson) <= 1e-3; }, 100), FramesOf(pace.swing));
        EXPECT_EQ(Until([&] { return ArrowX(lesson) >= 20 - 1e-3; }, 100), FramesOf(pace.swing));
        StepReal(600);
        EXPECT_EQ(lesson->_curMessageIndex, 0);
        EXPECT_EQ(LineText(lesson, 0)->text, "Hello");
        // The next tap starts line 2; once it is typed, a tap closes the lesson at once.
        lesson->OnClickSkip();
        // No frame is stepped since the tap: the next line has to start inside the call.
        EXPECT_EQ(lesson->_curMessageIndex, 1);
        EXPECT_TRUE(lesson->_isPlaying);
        Until([&] { return !lesson->_isPlaying; });
        lesson->OnClickSkip();
        EXPECT_FALSE(IsOpen(pace.dialog));
        lesson->OnClickSkip(); // a tap while it closes changes nothing
        StepReal(3);
        EXPECT_EQ(closes, 1);
    }
}

// A missing row and a row without lines both go through the normal show and wait, and must still
// report back, or whatever waits for the lesson would be stuck.
TEST_F(LessonTest, NoRowOrNoLinesClosesAfterTheWaitWithTheCallback) {
    for (const Pace& pace : kPaces) {
        for (const char* key : {"Missing", "Empty"}) {
            SCOPED_TRACE(std::string(pace.dialog) + " " + key);
            closes = 0;
            auto* lesson = Open(pace.dialog, std::string(key));
            ASSERT_NE(lesson, nullptr);
            EXPECT_EQ(lesson->_goLeftNpc->activeSelf(), std::string(key) == "Empty") << "shown when the row exists";
            // 33 of the 36 frames pass with the lesson open; the closing then has to come 1 to 5
            // frames later.
            StepReal(FramesOf(0.6) - 3);
            EXPECT_TRUE(IsOpen(pace.dialog)) << "not at once";
            EXPECT_NEAR(Until([&] { return !IsOpen(pace.dialog); }), 3, 2);
            StepReal(3);
            EXPECT_EQ(closes, 1);
        }
    }
}

TEST_F(LessonTest, TheRivalAnswersInItsOwnBubbleAndTheGuideKeepsItsLine) {
    auto* lesson = Open<TutoriaNpcType2Popup>(TutoriaNpcType2Popup::DialogName, std::string("Three"));
    ASSERT_NE(lesson, nullptr);
    // A line needs an owner to be played. "third" has none and is dropped, which is why the lesson
    // closes below after two lines.
    EXPECT_EQ(lesson->_messageList.size(), 2u) << "three lines, two owners";
    EXPECT_TRUE(lesson->_goLeftNpc->activeSelf());
    EXPECT_TRUE(lesson->_goRightRival->activeSelf());
    EXPECT_FALSE(lesson->_goMessageBGQuenna->activeSelf());
    Until([&] { return lesson->_isPlaying; });
    EXPECT_TRUE(lesson->_goMessageBGQuenna->activeSelf());
    EXPECT_FALSE(lesson->_goMessageBGRival->activeSelf());
    // The first tap completes the guide's line, the second starts the rival's.
    lesson->OnClickSkip();
    lesson->OnClickSkip();
    EXPECT_TRUE(lesson->_goMessageBGRival->activeSelf());
    EXPECT_TRUE(lesson->_goMessageBGQuenna->activeSelf());
    EXPECT_EQ(lesson->_textMessageQuenna->text, "Hello");
    lesson->OnClickSkip();
    EXPECT_EQ(lesson->_textMessageRival->text, kMarkup);
    lesson->OnClickSkip();
    EXPECT_FALSE(IsOpen(TutoriaNpcType2Popup::DialogName));

    // A row whose rival speaks first still shows the guide's bubble with that first line.
    Row("RivalFirst", {"hello"}, {1});
    // Lets the closing finish before the same dialog is opened again.
    StepReal(3);
    lesson = Open<TutoriaNpcType2Popup>(TutoriaNpcType2Popup::DialogName, std::string("RivalFirst"));
    ASSERT_NE(lesson, nullptr);
    EXPECT_TRUE(lesson->_textMessageQuenna->text.empty()) << "the reused dialog starts empty";
    Until([&] { return lesson->_isPlaying; });
    EXPECT_TRUE(lesson->_goMessageBGQuenna->activeSelf());
    EXPECT_TRUE(lesson->_goMessageBGRival->activeSelf());
}

TEST_F(LessonTest, TheLecturePictureComesFromItsPoolWithTheFirstLineAndGoesBackOnClosing) {
    ObjectPool* pool = Pools::Get(TutorialTemplates::LecturePool);
    ASSERT_NE(pool, nullptr);
    // The second round shows that the picture went back to the pool in a state in which it can be
    // used again.
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        auto* lesson = Open<TutoriaNpcType3Popup>(TutoriaNpcType3Popup::DialogName, std::string("Lecture"));
        ASSERT_NE(lesson, nullptr);
        GameObject* picture = lesson->_tLecture.Get();
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(pool->SpawnedCount(), 1u);
        EXPECT_EQ(picture->transform().parent(), &lesson->_rootLecture->transform());
        EXPECT_EQ(picture->transform().localPosition(), Vector3::zero());
        EXPECT_FALSE(lesson->_goLecture->activeSelf());
        Until([&] { return lesson->_isPlaying; });
        EXPECT_TRUE(lesson->_goLecture->activeSelf());
        lesson->OnClickSkip();
        lesson->OnClickSkip();
        lesson->OnClickSkip();
        lesson->OnClickSkip();
        EXPECT_FALSE(IsOpen(TutoriaNpcType3Popup::DialogName));
        EXPECT_EQ(pool->SpawnedCount(), 0u);
        // The pooled dialog must drop its reference, or it would still point at a picture that the
        // pool can hand to someone else.
        EXPECT_EQ(lesson->_tLecture.Get(), nullptr);
        StepReal(3);
    }
    // An empty lecture, or no pool: a plain lesson.
    for (bool dropPool : {false, true}) {
        SCOPED_TRACE(dropPool ? "no pool" : "empty lecture");
        // Happens in the last round because the fixture has no lecture pool afterwards; `pool`
        // from the top must not be used after this.
        if (dropPool) Pools::DestroyPool(TutorialTemplates::LecturePool);
        auto* lesson = Open<TutoriaNpcType3Popup>(TutoriaNpcType3Popup::DialogName, std::string(dropPool ? "Lecture" : "Two"));
        ASSERT_NE(lesson, nullptr);
        EXPECT_EQ(lesson->_tLecture.Get(), nullptr);
        Until([&] { return lesson->_isPlaying; });
        // The line has just started and its first character is still to come. The tap then fills
        // in the whole text, as in a lesson without a lecture.
        EXPECT_EQ(lesson->_textMessage->text, "");
        lesson->OnClickSkip();
        EXPECT_EQ(lesson->_textMessage->text, "Hello");
        lesson->OnClickSkip();
        lesson->OnClickSkip();
        lesson->OnClickSkip();
        EXPECT_FALSE(IsOpen(TutoriaNpcType3Popup::DialogName));
        StepReal(3);
    }
}

TEST_F(LessonTest, AReusedLessonKeepsNothingOfTheLastOpening) {
    auto* lesson = Open(TutoriaNpcType1Popup::DialogName, std::string("Two"));
    ASSERT_NE(lesson, nullptr);
    Until([&] { return lesson->_isPlaying; });
    // 30 frames is 0.5 s: short of the 0.65 s that "Hello" needs, and well short of the advance at
    // 2.75 s, so both are pending when the lesson is closed.
    StepReal(30);
    // Closed from outside mid-line, its auto-advance pending; reopened with a non-text argument.
    manager->CloseAllPopUp();
    StepReal(3);
    // Closing from outside counts as a close too and runs the callback once.
    EXPECT_EQ(closes, 1);
    auto* again = Open(TutoriaNpcType1Popup::DialogName, 5);
    ASSERT_EQ(again, lesson) << "pooled";
    EXPECT_EQ(lesson->_tutorialKey, "Two") << "a non-text argument keeps the key";
    // One frame is 1/24 of the 0.4 s slide, so this is the position after a first step from -700.
    // A slide carried over from the last opening would give another value.
    EXPECT_FLOAT_EQ(NpcX(lesson), -700 + 700 * Easing::Evaluate(Ease::OutBack, 1 / 24.0f));
    EXPECT_FALSE(lesson->_goMessageBG->activeSelf());
    EXPECT_EQ(lesson->_curMessageIndex, 0);
    EXPECT_FALSE(lesson->_isPlaying);
    // The old auto-advance (due 2.75 s after the old line 1) moves nothing now.
    const int start = Until([&] { return lesson->_isPlaying; });
    EXPECT_NEAR(start, 36, 2);
    EXPECT_EQ(Until([&] { return lesson->_curMessageIndex == 1; }), FramesOf(2.75));
    EXPECT_EQ(closes, 1);
}

// The overlay has to be closed before its action runs, since the action may show the same overlay
// again and a later close would take the new one away.
TEST_F(LessonTest, TheOverlayClosesOnTheFirstTapBeforeItsActionWhichMayOpenItAgain) {
    int runs = 0;
    std::vector<bool> openWhenRun;
    // The action captures itself by reference to be able to reopen the overlay, so it needs a
    // named type and has to outlive both runs. The check on `runs` stops it from reopening a
    // second time.
    std::function<void()> action = [&] {
        ++runs;
        openWhenRun.push_back(IsOpen(TutorialTouchPopup::DialogName));
        if (runs == 1) TutorialTouchPopup::Show(action);
    };
    TutorialTouchPopup::Show(action);
    StepReal(3);
    ASSERT_TRUE(IsOpen(TutorialTouchPopup::DialogName));
    GameObject* tint = manager->GetDialog(TutorialTouchPopup::DialogName)->transform().Find("Tint")->gameObject();
    ASSERT_TRUE(UIDriver::Click(tint));
    // The tap closes the overlay at once; the action follows within the next frames.
    EXPECT_FALSE(IsOpen(TutorialTouchPopup::DialogName));
    StepReal(4);
    EXPECT_EQ(runs, 1);
    ASSERT_TRUE(IsOpen(TutorialTouchPopup::DialogName)) << "opened again by its action";
    ASSERT_TRUE(UIDriver::Click(manager->GetDialog(TutorialTouchPopup::DialogName)->transform().Find("Tint")->gameObject()));
    StepReal(4);
    EXPECT_EQ(runs, 2);
    // Recorded inside the action: in both runs the overlay was already closed.
    EXPECT_EQ(openWhenRun, (std::vector<bool>{false, false}));
    EXPECT_FALSE(IsOpen(TutorialTouchPopup::DialogName));

    // A bare action is taken as the overlay's action.
    manager->DoShowPopup(TutorialTouchPopup::DialogName, std::function<void()>([&] { runs += 10; }));
    StepReal(3);
    Dialog<TutorialTouchPopup>(TutorialTouchPopup::DialogName)->OnClicktint();
    StepReal(4);
    // The two runs from before plus 10 from the bare action.
    EXPECT_EQ(runs, 12);

    // Without a PopupData (also after a use with one) the tap only closes it.
    manager->DoShowPopup(TutorialTouchPopup::DialogName);
    StepReal(3);
    ASSERT_TRUE(IsOpen(TutorialTouchPopup::DialogName));
    Dialog<TutorialTouchPopup>(TutorialTouchPopup::DialogName)->OnClicktint();
    EXPECT_FALSE(IsOpen(TutorialTouchPopup::DialogName));
    StepReal(4);
    // Still 12: the pooled overlay did not run the action of its previous use again.
    EXPECT_EQ(runs, 12);
}

TEST_F(LessonTest, EveryShippedLessonRowOpensARegisteredLessonWithItsLecturePicture) {
    bool loaded = false;
    // Drops the rows from SetUp, whose empty prefab would fail the check below.
    DataTable::Instance()->data = {};
    // The load reports through a callback, so frames are stepped before the flag is read.
    DataTable::Instance()->LoadData([&loaded] { loaded = true; });
    StepReal(3);
    ASSERT_TRUE(loaded);
    const auto& rows = DataTable::Instance()->tutorialInfoList();
    ASSERT_FALSE(rows.empty());
    ObjectPool* dialogs = Pools::Get("PopupCommon");
    ObjectPool* lectures = Pools::Get(TutorialTemplates::LecturePool);
    ASSERT_NE(dialogs, nullptr);
    ASSERT_NE(lectures, nullptr);
    for (const data_Tutorial& row : rows) {
        SCOPED_TRACE(row.key);
        // Catches a row that names a dialog or picture which is not in its pool, a mistake that
        // would otherwise surface when a player reaches that lesson.
        EXPECT_TRUE(dialogs->HasItem(row.prefab)) << row.prefab;
        if (!row.lecture.empty()) {
            EXPECT_TRUE(lectures->HasItem(row.lecture)) << row.lecture;
        }
    }
    // One of them end to end: the licence lesson types its first line.
    auto* lesson = Open(TutoriaNpcType1Popup::DialogName, std::string("Create_Driver1"));
    ASSERT_NE(lesson, nullptr);
    ASSERT_EQ(lesson->_strMessageList.size(), 2u);
    Until([&] { return lesson->_isPlaying; });
    Until([&] { return !lesson->_isPlaying; });
    // Compared with the lesson's own list instead of a literal, so a reworded text does not break
    // the test; a changed number of lines does.
    EXPECT_EQ(lesson->_textMessage->text, lesson->_strMessageList[0]);
}

TEST_F(LessonTest, AnyOpenerOpensTheRowsLessonByTheSubStepAndGoesOnOnceItClosed) {
    Row("RaceLobby_1_1_WaitStart", {"hello"}, {1});
    // Row has just appended this row, so back() is the one to complete.
    DataTable::Instance()->data.tutorialInfoList.back().prefab = TutoriaNpcType2Popup::DialogName;
    int after = 0;
    EXPECT_FALSE(TutorialLesson::Open("Two", [&] { ++after; })) << "a row without a dialog";
    // The sub-step's name serves as the row key, and no row here has this one. A refused opening
    // returns false and leaves the callback alone, as `after` still being 0 further down confirms.
    EXPECT_FALSE(TutorialLesson::Open(TutorialControllerEx::TutorialSubType::Create_Driver1, [&] { ++after; }));
    ASSERT_TRUE(TutorialLesson::Open(TutorialControllerEx::TutorialSubType::RaceLobby_1_1_WaitStart, [&] { ++after; }));
    Until([this] {
        auto* l = Dialog<TutoriaNpcType2Popup>(TutoriaNpcType2Popup::DialogName);
        // The dialog may not exist in the first frames, hence the null check before its state is
        // read.
        return l && l->_isPlaying;
    }, 100);
    auto* lesson = Dialog<TutoriaNpcType2Popup>(TutoriaNpcType2Popup::DialogName);
    ASSERT_NE(lesson, nullptr);
    EXPECT_EQ(lesson->_tutorialKey, "RaceLobby_1_1_WaitStart");
    EXPECT_EQ(manager->GetDialog(TutoriaNpcType2Popup::DialogName)->transform().parent(), manager->rootPopup());
    // The row has a single line: one tap completes it, the next closes the lesson.
    lesson->OnClickSkip();
    lesson->OnClickSkip();
    // The callback does not run inside the closing tap but within the next three frames, and the
    // long wait after it shows that it runs once.
    EXPECT_EQ(after, 0);
    StepReal(3);
    EXPECT_EQ(after, 1);
    StepReal(600);
    EXPECT_EQ(after, 1);
}
