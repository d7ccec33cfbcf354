#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/input/KeyCode.h"

namespace drift {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One pointer on the screen: a finger, or the mouse acting as one.
// Positions are window pixels with the origin at the bottom left.
struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition; // movement since the previous frame
    TouchPhase phase = TouchPhase::Began;
    bool isMouse = false;
};

// A pointer change as it happened, in order, for the UI event system.
struct PointerEvent {
    int pointerId = 0;
    TouchPhase phase = TouchPhase::Began; // Began, Moved, Ended or Canceled
    Vector2 position;
    Vector2 delta; // since this pointer's previous event
    bool isMouse = false;
};

// Whatever has keyboard focus for text: an input field while it is edited.
class TextInputReceiver {
public:
    virtual ~TextInputReceiver() = default;
    virtual void OnTextInput(const std::string& utf8) = 0;
    // Editing keys: Backspace, Delete, arrows, Home, End, Return, Escape.
    virtual void OnEditKey(KeyCode key) = 0;
};

// Input of the frame: pointers (fingers and the mouse as a touch, several at
// once), keys with "went down this frame", the device back key (Escape), the
// race's key bindings and text for the focused input field.
//
// Sources (the SDL window, or tests) queue raw events at any time; they are
// delivered at frame step 1, so the whole frame sees one consistent state. A
// press and its release queued in the same frame are split over two frames,
// so no press is ever missed.
class Input {
public:
    // ---- sources ----
    // `source` identifies a contact: a finger id of the device, or kMouse.
    static constexpr int64_t kMouse = INT64_MIN;
    static void QueuePointerDown(int64_t source, Vector2 position);
    static void QueuePointerMove(int64_t source, Vector2 position);
    static void QueuePointerUp(int64_t source, Vector2 position);
    static void QueuePointerCancel(int64_t source);
    static void QueueKeyDown(KeyCode key, bool isRepeat = false);
    static void QueueKeyUp(KeyCode key);
    static void QueueText(const std::string& utf8);
    // Delivers the queue (frame step 1; installed as a Deliver hook on first use).
    static void Deliver();

    // ---- queries ----
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // The device back key went down this frame.
    static bool GetBackKeyDown() { return GetKeyDown(KeyCode::Escape); }

    static int touchCount();
    static const Touch& GetTouch(int index);
    static const std::vector<Touch>& touches();
    static bool GetMouseButton(); // the mouse pointer is down
    static Vector2 mousePosition();
    // Text typed this frame (UTF-8).
    static const std::string& inputString();

    // Race buttons: a key binding (Space drift, B boost, Return start pedal, S spin) as held / went down.
    static void SetRaceKey(RaceButton button, KeyCode key);
    static KeyCode RaceKey(RaceButton button);
    static bool GetRaceButton(RaceButton button) { return GetKey(RaceKey(button)); }
    static bool GetRaceButtonDown(RaceButton button) { return GetKeyDown(RaceKey(button)); }
    static bool GetRaceButtonUp(RaceButton button) { return GetKeyUp(RaceKey(button)); }

    // Pointer changes in order, raised during delivery (the UI event system listens).
    static Event<const PointerEvent&>& pointerEvents();

    // Text focus: typed text and editing keys go to the receiver. `life` (a
    // component's Life()) lets a destroyed receiver drop the focus by itself.
    static void SetTextFocus(TextInputReceiver* receiver, std::shared_ptr<ObjectLife> life = nullptr);
    static TextInputReceiver* TextFocus();
    static void ClearTextFocus(TextInputReceiver* receiver); // only if it holds the focus
    // Whether a window should collect text (an on-screen keyboard would show).
    static bool textInputWanted() { return TextFocus() != nullptr; }

    // Clears all state, the queue, the focus and the bindings (test fixtures).
    static void Reset();
};

} // namespace drift
