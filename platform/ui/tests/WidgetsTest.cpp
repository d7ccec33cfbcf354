/*
 * Drives toggles, a slider, a dropdown, an input field and canvas groups through simulated pointer
 * and keyboard input, then checks their state and the callbacks they fire. Each test builds its
 * widgets under its own canvas, and the fixture resets the process before and after it. Because
 * the screen is 1920 x 1080 at scale factor 1, an offset given to Screen is also an offset in
 * canvas units from the centre. Callbacks mostly append to local vectors, so a single comparison
 * at the end covers their order, their number and the absence of extra calls.
 */
#include "UITestFixture.h"

#include <string>
#include <vector>

using namespace drift;

namespace {
// Builds a 100 x 100 toggle with a checkmark child as its graphic. The toggle is switched off
// silently before it joins the group, so it enters the group off and no listener hears of the
// setup.
Toggle* MakeToggle(const std::string& name, Transform* parent, Vector2 pos, ToggleGroup* group) {
    RectTransform* rt = GameObject::CreateUI(name, parent)->rectTransform();
    rt->anchoredPosition = pos;
    rt->sizeDelta = {100, 100};
    rt->gameObject()->AddComponent<Image>();
    GameObject* check = GameObject::CreateUI("Checkmark", rt);
    auto* mark = check->AddComponent<Image>();
    // Keeps the checkmark out of hit testing, so the pointer finds the toggle's own image below
    // it.
    mark->raycastTarget = false;
    auto* t = rt->gameObject()->AddComponent<Toggle>();
    t->graphic = mark;
    t->SetIsOnWithoutNotify(false);
    t->SetGroup(group);
    return t;
}
} // namespace

TEST_F(UITest, TogglesInAGroupKeepOneOn) {
    Canvas* canvas = MakeCanvas("Canvas");
    auto* group = canvas->gameObject()->AddComponent<ToggleGroup>();
    Toggle* a = MakeToggle("A", &canvas->transform(), {-200, 0}, group);
    Toggle* b = MakeToggle("B", &canvas->transform(), {200, 0}, group);
    std::vector<std::string> log;
    a->onValueChanged.Add([&](bool on) { log.push_back(std::string("a") + (on ? "1" : "0")); });
    b->onValueChanged.Add([&](bool on) { log.push_back(std::string("b") + (on ? "1" : "0")); });
    UIDriver::Click(a->gameObject());
    EXPECT_TRUE(a->isOn());
    UIDriver::Click(b->gameObject());
    EXPECT_FALSE(a->isOn());
    EXPECT_TRUE(b->isOn());
    UIDriver::Click(b->gameObject()); // the last one on stays on
    EXPECT_TRUE(b->isOn());
    // The toggle being switched off reports before the one being switched on, and the repeated
    // click on B adds no entry because nothing changed.
    EXPECT_EQ((std::vector<std::string>{"a1", "a0", "b1"}), log);
    EXPECT_EQ(a->graphic->crossFadeAlpha, 0.0f);
    EXPECT_EQ(b->graphic->crossFadeAlpha, 1.0f);
    // With this set, a click may turn off the only toggle that is on, leaving the group with none.
    group->allowSwitchOff = true;
    UIDriver::Click(b->gameObject());
    EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(UITest, SliderFollowsThePointerAndClampsWholeNumbers) {
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* rt = MakeRect("Volume", &canvas->transform(), {0, 0}, {400, 40});
    rt->gameObject()->AddComponent<Image>();
    // The fill has no size of its own; the slider shows its value through the anchors, so
    // anchorMax.x is 1 at the maximum.
    RectTransform* fill = MakeRect("Fill", rt, {0, 0}, {0, 0});
    auto* s = rt->gameObject()->AddComponent<Slider>();
    s->fillRect = fill;
    s->maxValue = 10;
    s->wholeNumbers = true;
    std::vector<float> seen;
    s->onValueChanged.Add([&](float v) { seen.push_back(v); });
    // The slider spans -200 to 200, so a press at -100 is (-100 + 200) / 400 = 0.25 of the way,
    // which is 2.5 on the 0 to 10 range.
    UIDriver::Press(Screen({-100, 0}));  // a quarter along
    EXPECT_EQ(s->value(), 3.0f);         // 2.5 rounds to the nearest whole number, up
    UIDriver::MoveTo(Screen({500, 0})); // past the end
    UIDriver::Release();
    EXPECT_EQ(s->value(), 10.0f);
    EXPECT_EQ(fill->anchorMax.x, 1.0f);
    // Setting the value from code clamps and notifies just as dragging does: -4 becomes 0 and adds
    // the last entry to the log.
    s->SetValue(-4);
    EXPECT_EQ(s->value(), 0.0f);
    EXPECT_EQ((std::vector<float>{3, 10, 0}), seen);
}

TEST_F(UITest, DropdownOpensAListAndPicksAnOption) {
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* rt = MakeRect("Language", &canvas->transform(), {0, 200}, {300, 60});
    rt->gameObject()->AddComponent<Image>();
    auto* caption = MakeRect("Label", rt, {0, 0}, {300, 60})->gameObject()->AddComponent<Text>();
    caption->raycastTarget = false;
    auto* d = rt->gameObject()->AddComponent<Dropdown>();
    d->captionText = caption;
    // Adding options also refreshes the caption, which shows option 0 before anything has been
    // picked.
    d->AddOptions({"English", "Korean", "German"});
    EXPECT_EQ(caption->text, "English");
    int picked = -1;
    d->onValueChanged.Add([&](int v) { picked = v; });
    UIDriver::Click(rt->gameObject());
    ASSERT_TRUE(d->IsExpanded());
    // List items are named from their zero-based index and their text, so the second option is
    // item 1.
    GameObject* korean = UIDriver::Find("Item 1: Korean");
    ASSERT_NE(korean, nullptr);
    EXPECT_TRUE(UIDriver::Click(korean));
    EXPECT_FALSE(d->IsExpanded());
    EXPECT_EQ(picked, 1);
    EXPECT_EQ(UIDriver::TextOf(rt->gameObject()), "Korean");
    // A press outside the open list closes it without a choice.
    UIDriver::Click(rt->gameObject());
    // This lands at (160, 140) on the screen, far from the dropdown, which is centred 200 above
    // the middle.
    UIDriver::Press(Screen({-800, -400}));
    UIDriver::Release();
    Engine::StepFrame();
    EXPECT_FALSE(d->IsExpanded());
    EXPECT_EQ(d->value(), 1);
    EXPECT_EQ(UIDriver::Find("Dropdown List"), nullptr);
}

TEST_F(UITest, InputFieldTakesTypedTextUpToItsLimitAndEndsEditing) {
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* rt = MakeRect("Nickname", &canvas->transform(), {0, 0}, {400, 60});
    rt->gameObject()->AddComponent<Image>();
    auto* label = MakeRect("Text", rt, {0, 0}, {400, 60})->gameObject()->AddComponent<Text>();
    auto* hint = MakeRect("Placeholder", rt, {0, 0}, {400, 60})->gameObject()->AddComponent<Text>();
    label->raycastTarget = hint->raycastTarget = false;
    auto* f = rt->gameObject()->AddComponent<InputField>();
    f->textComponent = label;
    f->placeholder = hint;
    f->characterLimit = 5;
    std::vector<std::string> ended;
    f->onEndEdit.Add([&](const std::string& s) { ended.push_back(s); });

    UIDriver::Type("ignored"); // nothing has focus yet
    EXPECT_EQ(f->text(), "");
    UIDriver::Click(rt->gameObject());
    EXPECT_TRUE(f->isFocused());
    // The limit counts characters, not bytes: four Hangul syllables (12 bytes in UTF-8) and the
    // space make 5, so "king" is dropped.
    UIDriver::Type("드리프트 king");
    EXPECT_EQ(f->text(), "드리프트 ");
    EXPECT_EQ(label->text, "드리프트 ");
    EXPECT_FALSE(hint->enabled());
    // Backspace takes off one whole character, here the trailing space.
    UIDriver::PressKey(KeyCode::Backspace);
    EXPECT_EQ(f->text(), "드리프트");
    UIDriver::PressKey(KeyCode::Return);
    EXPECT_FALSE(f->isFocused());
    EXPECT_EQ((std::vector<std::string>{"드리프트"}), ended);
    // A press elsewhere ends editing too.
    UIDriver::Click(rt->gameObject());
    UIDriver::Press(Screen({700, 400}));
    UIDriver::Release();
    EXPECT_FALSE(f->isFocused());
    // Losing focus reports the end of editing again even though the text did not change in
    // between.
    EXPECT_EQ(ended.size(), 2u);
    f->contentType = InputContentType::IntegerNumber;
    // The integer filter drops the letter and keeps the leading minus sign; the 5 characters given
    // are within the limit.
    f->SetText("-12a3");
    EXPECT_EQ(f->text(), "-123");
}

TEST_F(UITest, CanvasGroupsMakeTheirButtonsNonInteractable) {
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* panel = MakeRect("Panel", &canvas->transform(), {0, 0}, {800, 600});
    auto* group = panel->gameObject()->AddComponent<CanvasGroup>();
    Button* b = MakeButton("OK", panel, {0, 0});
    group->interactable = false;
    // The frame is stepped before the button's disabled tint is checked.
    Engine::StepFrame();
    EXPECT_FALSE(b->IsInteractable());
    EXPECT_EQ(b->targetGraphic->tint, b->colors.disabledColor);
    EXPECT_FALSE(UIDriver::IsInteractable(b->gameObject()));
    auto* inner = b->gameObject()->AddComponent<CanvasGroup>();
    // The inner group cuts the button off from the panel's group, so the panel's non-interactable
    // state no longer reaches it.
    inner->ignoreParentGroups = true;
    EXPECT_TRUE(b->IsInteractable());
}
