/*
 * Queues raw input, steps the engine frame by frame and checks what the queries report after each
 * step. It covers pointer ids and movement, presses shorter than a frame, race key bindings and
 * text focus. Queued events have no effect until Engine::StepFrame() runs the delivery, so the
 * number of steps between queueing and checking is part of what each test proves.
 */
#include <gtest/gtest.h>

#include "platform/core/Core.h"
#include "platform/input/Input.h"

using namespace drift;

namespace {

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        Input::Reset();
    }
    // Drops the listeners and the focus, which may still point at locals of the test that just
    // ended.
    void TearDown() override { Input::Reset(); }
    FakeClock clock;
};

// Records what it receives. It is no engine object itself, so the focus test borrows the life of a
// separate GameObject.
struct Field : TextInputReceiver {
    std::string text;
    std::vector<KeyCode> keys;
    void OnTextInput(const std::string& t) override { text += t; }
    void OnEditKey(KeyCode k) override { keys.push_back(k); }
};

} // namespace

TEST_F(InputTest, TwoPointersAtOnceKeepTheirOwnIds) {
    std::vector<PointerEvent> seen;
    Input::pointerEvents().Add([&](const PointerEvent& e) { seen.push_back(e); });

    Input::QueuePointerDown(Input::kMouse, {100, 200});
    // The source number 777 is not the public id: ids are given out from 0 in order of pressing,
    // so the mouse gets 0 and this finger 1.
    Input::QueuePointerDown(777, {900, 300}); // a finger while the mouse is held
    Engine::StepFrame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_TRUE(Input::GetTouch(0).isMouse);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetMouseButton());

    Input::QueuePointerMove(777, {950, 320});
    Engine::StepFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
    // From (900, 300) to (950, 320) is (50, 20).
    EXPECT_EQ(Input::GetTouch(1).deltaPosition, Vector2(50, 20));

    Input::QueuePointerUp(Input::kMouse, {100, 200});
    Engine::StepFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // The mouse contact is erased at the start of the next delivery, which frees id 0 for this
    // finger. It is appended behind finger 777, so index 0 now holds id 1 and index 1 holds id 0.
    Input::QueuePointerDown(778, {10, 10}); // a new finger takes the lowest free id
    Engine::StepFrame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 0);
    EXPECT_FALSE(Input::GetTouch(1).isMouse);

    // Two Began, one Moved, one Ended and one more Began. The stationary mouse raised nothing.
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[1].pointerId, 1);
    EXPECT_EQ(seen[2].delta, Vector2(50, 20));
    EXPECT_EQ(seen[3].phase, TouchPhase::Ended);
    EXPECT_EQ(seen[4].pointerId, 0);
}

TEST_F(InputTest, EscapeGoesDownOncePerPress) {
    Input::QueueKeyDown(KeyCode::Escape);
    Engine::StepFrame();
    EXPECT_TRUE(Input::GetBackKeyDown());
    // The repeat creates no new edge: the down flag is cleared by the delivery while the held flag
    // stays.
    Input::QueueKeyDown(KeyCode::Escape, true); // auto-repeat while held
    Engine::StepFrame();
    EXPECT_FALSE(Input::GetBackKeyDown());
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    Input::QueueKeyUp(KeyCode::Escape);
    Engine::StepFrame();
    EXPECT_FALSE(Input::GetBackKeyDown());
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));

    // A press shorter than a frame still counts once, over two frames.
    Input::QueueKeyDown(KeyCode::Escape);
    Input::QueueKeyUp(KeyCode::Escape);
    Input::QueueKeyDown(KeyCode::Escape);
    Input::QueueKeyUp(KeyCode::Escape);
    int downs = 0;
    // The four queued edges use up four frames, one each. The two extra steps show that no further
    // press appears.
    for (int i = 0; i < 6; ++i) {
        Engine::StepFrame();
        downs += Input::GetBackKeyDown() ? 1 : 0;
    }
    EXPECT_EQ(downs, 2);
}

TEST_F(InputTest, QuickTapIsSeenAsBeganThenEnded) {
    Input::QueuePointerDown(5, {1, 1});
    Input::QueuePointerUp(5, {1, 1});
    // The Up is held back because the same pointer already changed in this frame. The tap thus
    // spans two frames, and the third removes the contact.
    Engine::StepFrame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Engine::StepFrame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Engine::StepFrame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, RaceKeysAreHeldAndRebindable) {
    struct Case { RaceButton button; KeyCode key; };
    for (Case c : {Case{RaceButton::Drift, KeyCode::Space}, Case{RaceButton::Boost, KeyCode::B},
                   Case{RaceButton::StartPedal, KeyCode::Return}, Case{RaceButton::Spin, KeyCode::S}}) {
        EXPECT_EQ(Input::RaceKey(c.button), c.key);
        Input::QueueKeyDown(c.key);
        Engine::StepFrame();
        EXPECT_TRUE(Input::GetRaceButtonDown(c.button));
        // Ten frames without any event: only the held state may last, and the down edge must be
        // gone.
        Engine::StepFrames(10);
        EXPECT_TRUE(Input::GetRaceButton(c.button)); // held, not only pressed
        EXPECT_FALSE(Input::GetRaceButtonDown(c.button));
        // Releasing within the loop leaves no key held when the next button is checked.
        Input::QueueKeyUp(c.key);
        Engine::StepFrame();
        EXPECT_FALSE(Input::GetRaceButton(c.button));
        EXPECT_TRUE(Input::GetRaceButtonUp(c.button));
    }
    // A binding changes at once, without a frame step, because it does not pass through the queue.
    Input::SetRaceKey(RaceButton::Drift, KeyCode::D);
    Input::QueueKeyDown(KeyCode::D);
    Engine::StepFrame();
    EXPECT_TRUE(Input::GetRaceButton(RaceButton::Drift));
}

TEST_F(InputTest, TextGoesToTheFocusedFieldOnly) {
    Field field;
    Input::QueueText("ab");
    Engine::StepFrame();
    EXPECT_EQ(Input::inputString(), "ab");
    EXPECT_EQ(field.text, ""); // not focused yet

    GameObject* owner = GameObject::Create("Field");
    Input::SetTextFocus(&field, owner->Life());
    EXPECT_TRUE(Input::textInputWanted());
    // Three bytes for two characters; they have to reach the field unchanged and in one piece.
    Input::QueueText("h\xC3\xA9");
    Input::QueueKeyDown(KeyCode::Backspace);
    // A repeat never waits for the next frame, so the press and its repeat both arrive in this
    // step and the field sees two Backspaces.
    Input::QueueKeyDown(KeyCode::Backspace, true);
    // Key events produce no text by themselves, so neither `text` nor `keys` may change.
    Input::QueueKeyDown(KeyCode::A); // not an editing key
    Engine::StepFrame();
    EXPECT_EQ(field.text, "h\xC3\xA9");
    EXPECT_EQ(field.keys, (std::vector<KeyCode>{KeyCode::Backspace, KeyCode::Backspace}));

    // No frame step is needed here, as TextFocus() checks the owner's life when it is called.
    Engine::Destroy(owner); // a destroyed field loses the focus by itself
    EXPECT_EQ(Input::TextFocus(), nullptr);
}
