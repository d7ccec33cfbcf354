/*
 * Drives the small UI widgets through their public calls and checks what the user would see or
 * what callbacks fire. Text backgrounds are measured with a fixed-width font, so each expected
 * size is plain arithmetic. Behaviour that depends on time is tested by stepping the engine a set
 * number of frames, which makes the frame before and the frame of a change separately visible.
 */
#include <memory>
#include <string>
#include <vector>

#include "AppTestFixture.h"
#include "app/widget/KelPressEvent.h"
#include "app/widget/LongPressEvent.h"
#include "app/widget/SlideText.h"
#include "app/widget/UITextBG.h"
#include "app/widget/UITextBoxBG.h"
#include "app/widget/UIToggleButton.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/SpriteAtlas.h"

using namespace drift;

namespace {
// Fixed-width text: 5 units a character and 10 a line at font size 10.
class WidgetTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        FontMetrics::SetCurrent(std::make_shared<FixedFontMetrics>(0.5f, 1.0f));
        canvas = GameObject::CreateUI("Canvas");
        canvas->rectTransform()->sizeDelta = {1000, 1000};
    }
    // A background with a label of 100 x 50 inside it.
    template <class T>
    T* MakeTextBackground(float heightOrMargin, float margin) {
        // The label is a child of the background, so switching off the canvas makes both inactive
        // in the hierarchy.
        GameObject* bg = GameObject::CreateUI("BG", &canvas->transform());
        GameObject* label = GameObject::CreateUI("Label", &bg->transform());
        label->rectTransform()->sizeDelta = {100, 50};
        Text* text = label->AddComponent<Text>();
        text->fontSize = 10;
        // Keeps a long line on one line instead of wrapping it at the label's 100, so the line
        // count depends on the line breaks in the text alone.
        text->horizontalOverflow = HorizontalWrapMode::Overflow;
        T* widget = bg->AddComponent<T>();
        widget->_rtTextBG = bg;
        widget->_text = text;
        // The meaning depends on T: UITextBG takes this as its whole height, 30 in these tests,
        // while UITextBoxBG adds it to the text height as a margin.
        widget->_preferredHeight = heightOrMargin;
        widget->_preferredWidth = margin;
        return widget;
    }
    static Vector2 SizeOf(Component* c) { return c->rectTransform()->sizeDelta; }

    GameObject* canvas = nullptr;
};
} // namespace

TEST_F(WidgetTest, TextBackgroundFollowsTheLabelUpToItsWidth) {
    auto* bg = MakeTextBackground<UITextBG>(30, 20);
    Engine::StepFrames(6); // its start-up resize has run
    bg->SetText("abc");     // 15 wide
    EXPECT_EQ(SizeOf(bg), Vector2(35, 30));
    bg->SetText(std::string(40, 'x')); // 200 wide, capped at the label's 100
    // The cap applies to the text before the margin is added: min(200, 100) + 20 = 120.
    EXPECT_EQ(SizeOf(bg), Vector2(120, 30));

    // Active: resized again four frames after the write.
    bg->SetText("abc");
    // Writes to the label directly, past SetText, so only the resize still pending from the call
    // above can notice the longer text. It stays at 35 for three frames and becomes 6 x 5 + 20 =
    // 50 on the fourth.
    bg->_text->text = "abcdef";
    Engine::StepFrames(3);
    EXPECT_EQ(SizeOf(bg), Vector2(35, 30));
    Engine::StepFrame();
    EXPECT_EQ(SizeOf(bg), Vector2(50, 30));
}

TEST_F(WidgetTest, InactiveTextBackgroundResizesAtOnceWithoutARoutine) {
    auto* bg = MakeTextBackground<UITextBG>(30, 20);
    canvas->SetActive(false);
    // Taken after the canvas is switched off, so that the comparison below covers SetText alone.
    const size_t before = Routines::RunningCount();
    bg->SetText("abcd");
    EXPECT_EQ(SizeOf(bg), Vector2(40, 30));
    EXPECT_EQ(Routines::RunningCount(), before);
}

TEST_F(WidgetTest, TextBoxIsNeverShorterThanItsLabelPlusTheMargin) {
    struct Case { std::string text; Vector2 expected; };
    // Width is min(text, 100) + 6 and height is max(lines x 10, 50) + 8. Seven lines therefore
    // give 70 + 8 = 78, while one line stays at 50 + 8 = 58.
    const Case cases[] = {
        {"ab", {10 + 6, 50 + 8}},                      // one line: the label's 50 holds
        {"a\nb\nc\nd\ne\nf\ng", {5 + 6, 70 + 8}},      // seven lines: 70 high
        {std::string(30, 'x'), {100 + 6, 50 + 8}},     // width capped at the label's
    };
    auto* box = MakeTextBackground<UITextBoxBG>(8, 6);
    // While inactive, the box resizes within SetText itself, so the loop can check each size
    // without stepping frames.
    canvas->SetActive(false);
    for (const Case& c : cases) {
        box->SetText(c.text);
        EXPECT_EQ(SizeOf(box), c.expected) << c.text;
    }
}

TEST_F(WidgetTest, ToggleIgnoresClicksWhenDisabledOrSelected) {
    GameObject* go = GameObject::CreateUI("Tab", &canvas->transform());
    auto* toggle = go->AddComponent<UIToggleButton>();
    toggle->_ImageBG = go->AddComponent<Image>();
    toggle->_text = GameObject::CreateUI("Label", &go->transform())->AddComponent<Text>();
    toggle->_goSelection = GameObject::CreateUI("Selection", &go->transform());
    toggle->_goSelection->SetActive(false);
    toggle->_spriteAtlas = SpriteAtlas::Get("UI");
    int clicks = 0;
    toggle->onClickEvent = [&] { ++clicks; };

    toggle->SetEnable(false);
    EXPECT_EQ(toggle->_ImageBG->sprite->name(), "PanelGray");
    EXPECT_EQ(toggle->_text->color, Color::black());
    // A click on a disabled toggle must neither call back nor select it.
    toggle->OnClickItem();
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(toggle->isOn());

    toggle->SetEnable(true);
    EXPECT_EQ(toggle->_ImageBG->sprite->name(), "PanelNavy");
    EXPECT_EQ(toggle->_text->color, Color::white());
    // Only this first click changes the state. The second click and SetIsOn(true) find the toggle
    // already on, so the count stays at 1.
    toggle->OnClickItem();
    toggle->OnClickItem(); // already selected
    toggle->SetIsOn(true);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(toggle->_goSelection->activeSelf());

    toggle->SetIsOn(false); // no callback
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FALSE(toggle->_goSelection->activeSelf());
    EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetTest, PressEventLongPressAndRelease) {
    struct Case {
        const char* what;
        float timeScale;
        int holdFrames;
        std::vector<std::string> expected;
    };
    // The first two cases sit on either side of the limit: 59 frames are too few and the 60th
    // completes the hold. Releasing reports "up" in every case, after "long" where both occur.
    const Case cases[] = {
        {"released before the hold time", 1, 59, {"up"}},
        {"held past the hold time", 1, 60, {"long", "up"}},
        {"time scale 0 never completes", 0, 200, {"up"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Time::SetTimeScale(c.timeScale);
        auto* press = GameObject::CreateUI("Press", &canvas->transform())->AddComponent<KelPressEvent>();
        std::vector<std::string> got;
        press->onLongPress.Add([&] { got.push_back("long"); });
        press->onPointUp.Add([&] { got.push_back("up"); });
        // No case expects "enter", so this handler would expose a press that wrongly raised it.
        press->onPointEnter.Add([&] { got.push_back("enter"); });
        PointerEventData e;
        press->OnPointerDown(e);
        Engine::StepFrames(c.holdFrames);
        press->OnPointerUp(e);
        // Runs well past the hold time after the release, so a timer left running would add a late
        // "long" to the list.
        Engine::StepFrames(120);
        EXPECT_EQ(got, c.expected);
        // The handlers refer to this iteration's list, so the object is given up with it and the
        // next case builds its own.
        Engine::Destroy(press->gameObject());
    }
}

TEST_F(WidgetTest, LongPressIsCancelledByLeavingAndSliderTextShowsTheValue) {
    auto* press = GameObject::CreateUI("Press", &canvas->transform())->AddComponent<LongPressEvent>();
    int longs = 0;
    press->onLongPress.Add([&] { ++longs; });
    PointerEventData e;
    press->OnPointerDown(e);
    Engine::StepFrames(30);
    press->OnPointerExit(e);
    // Together with the 30 frames before the exit this makes 90, more than the 60 a hold needs, so
    // a count of 0 shows that leaving stopped the timer.
    Engine::StepFrames(60);
    EXPECT_EQ(longs, 0);
    // A cancelled press must not block the next one, which completes after its own 60 frames.
    press->OnPointerDown(e);
    Engine::StepFrames(60);
    EXPECT_EQ(longs, 1);

    auto* slide = canvas->AddComponent<SlideText>();
    slide->_text = GameObject::CreateUI("Value", &canvas->transform())->AddComponent<Text>();
    slide->OnChangeText(0.5f);
    EXPECT_EQ(slide->_text->text, "0.5");
    slide->OnChangeText(12);
    EXPECT_EQ(slide->_text->text, "12");
}
