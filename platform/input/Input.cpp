/*
 * Turns raw pointer, key and text events into one consistent input state per frame. Sources append
 * to a queue under a mutex, and Input::Deliver(), run by an engine hook, applies that queue in
 * order. It stops at the first event that would give a key or pointer a second edge in the same
 * frame and leaves the rest for the next one. Pointer listeners and the focused text receiver are
 * called during this pass, while the queries read the stored result. The mutex covers only the
 * queue, so delivery, queries and focus changes belong on one thread.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <array>
#include <deque>
#include <mutex>

#include "platform/core/Engine.h"
#include "platform/reset/ProcessReset.h"

namespace drift {

namespace {

constexpr int64_t kMouseSource = Input::kMouse;

// One queued event. `type` decides which fields count: source and position for pointers, key and
// repeat for keys, text for Text.
struct Raw {
    enum class Type { Down, Move, Up, Cancel, KeyDown, KeyUp, Text } type = Type::Move;
    int64_t source = 0;
    Vector2 position;
    bool isMouse = false;
    KeyCode key = KeyCode::None;
    bool repeat = false;
    std::string text;
};

Raw Make(Raw::Type type, int64_t source = 0, Vector2 position = {}) {
    Raw r;
    r.type = type;
    r.source = source;
    r.position = position;
    r.isMouse = source == kMouseSource;
    return r;
}

// A pointer from its press until the delivery after its release. lastEventPosition advances with
// each event, while touch.deltaPosition adds up the movement of the whole frame.
struct Contact {
    int64_t source = 0;
    Touch touch;
    Vector2 lastEventPosition;
};

constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count);

struct State {
    std::mutex queueMutex;
    std::deque<Raw> queue;
    std::array<bool, kKeys> held{}, down{}, up{};
    std::vector<Contact> contacts;
    // A copy of the touches in `contacts`, made at the end of a delivery, so queries do not see a
    // half-processed list.
    std::vector<Touch> touches;
    std::string text;
    Vector2 mouse;
    std::array<KeyCode, static_cast<size_t>(RaceButton::Count)> raceKeys{};
    TextInputReceiver* focus = nullptr;
    std::shared_ptr<ObjectLife> focusLife;
    // Tells a receiver registered without a life, which keeps the focus until it is cleared, from
    // one that loses it when its object goes.
    bool focusTracksLife = false;
    bool hooked = false;
    Event<const PointerEvent&> pointerEvents;
};

void DefaultBindings(State& s) {
    s.raceKeys[static_cast<size_t>(RaceButton::Drift)] = KeyCode::Space;
    s.raceKeys[static_cast<size_t>(RaceButton::Boost)] = KeyCode::B;
    s.raceKeys[static_cast<size_t>(RaceButton::StartPedal)] = KeyCode::Return;
    s.raceKeys[static_cast<size_t>(RaceButton::Spin)] = KeyCode::S;
}

State& S() {
    static State* s = [] {
        auto* st = new State; // lives for the process: hooks may run during static teardown
        DefaultBindings(*st);
        return st;
    }();
    return *s;
}

// `hooked` stays set through Input::Reset(), so the hook is added once. A second Deliver() in the
// same frame would wipe the edges the first one had just set.
void EnsureHooked() {
    auto& s = S();
    if (s.hooked) return;
    s.hooked = true;
    Engine::AddHook(FrameHook::Deliver, [] { Input::Deliver(); });
}

void Queue(Raw r) {
    EnsureHooked();
    auto& s = S();
    std::lock_guard lock(s.queueMutex);
    s.queue.push_back(std::move(r));
}

size_t K(KeyCode k) { return static_cast<size_t>(k); }

bool IsEditKey(KeyCode k) {
    switch (k) {
    case KeyCode::Backspace: case KeyCode::Delete: case KeyCode::LeftArrow: case KeyCode::RightArrow:
    case KeyCode::Home: case KeyCode::End: case KeyCode::Return: case KeyCode::Escape:
        return true;
    default:
        return false;
    }
}

// An ended contact stays in the list for the rest of its frame but is skipped by default. A Move
// that follows the Up in the same frame therefore counts as hover and does not revive the touch.
Contact* FindContact(State& s, int64_t source, bool includeEnded = false) {
    for (auto& c : s.contacts)
        if (c.source == source) {
            bool ended = c.touch.phase == TouchPhase::Ended || c.touch.phase == TouchPhase::Canceled;
            if (!ended || includeEnded) return &c;
        }
    return nullptr;
}

// Picks the lowest id no contact uses. Contacts that ended this frame still count, so an id is not
// reused while its Ended phase is visible. With ids 0 and 2 taken, the next pointer gets 1.
int FreeFingerId(const State& s) {
    for (int id = 0;; ++id) {
        bool used = false;
        for (auto& c : s.contacts) used = used || c.touch.fingerId == id;
        if (!used) return id;
    }
}

// `delta` is passed in because listeners get the movement of this one event, while
// c.touch.deltaPosition holds the sum for the frame.
void Raise(State& s, const Contact& c, TouchPhase phase, Vector2 delta) {
    PointerEvent e;
    e.pointerId = c.touch.fingerId;
    e.phase = phase;
    e.position = c.touch.position;
    e.delta = delta;
    e.isMouse = c.touch.isMouse;
    s.pointerEvents.Invoke(e);
}

} // namespace

void Input::QueuePointerDown(int64_t source, Vector2 position) {
    Queue(Make(Raw::Type::Down, source, position));
}
void Input::QueuePointerMove(int64_t source, Vector2 position) {
    Queue(Make(Raw::Type::Move, source, position));
}
void Input::QueuePointerUp(int64_t source, Vector2 position) { Queue(Make(Raw::Type::Up, source, position)); }
void Input::QueuePointerCancel(int64_t source) { Queue(Make(Raw::Type::Cancel, source)); }
void Input::QueueKeyDown(KeyCode key, bool isRepeat) {
    Raw r = Make(Raw::Type::KeyDown);
    r.key = key;
    r.repeat = isRepeat;
    Queue(r);
}
void Input::QueueKeyUp(KeyCode key) {
    Raw r = Make(Raw::Type::KeyUp);
    r.key = key;
    Queue(r);
}
void Input::QueueText(const std::string& utf8) {
    Raw r = Make(Raw::Type::Text);
    r.text = utf8;
    Queue(r);
}

void Input::Deliver() {
    auto& s = S();
    // The previous frame's edges are over.
    s.down.fill(false);
    s.up.fill(false);
    s.text.clear();
    // Ended and canceled contacts were kept for one frame so that queries could see their final
    // phase. They go now, which also frees their finger ids.
    std::erase_if(s.contacts, [](const Contact& c) {
        return c.touch.phase == TouchPhase::Ended || c.touch.phase == TouchPhase::Canceled;
    });
    // A pointer without events this frame must read as Stationary with no movement; a Move below
    // overrides both.
    for (auto& c : s.contacts) {
        c.touch.phase = TouchPhase::Stationary;
        c.touch.deltaPosition = {};
    }

    std::deque<Raw> batch;
    {
        // Swapping keeps the lock short and releases it before any callback runs. A listener may
        // therefore queue new events without locking the mutex twice; they are delivered next
        // frame.
        std::lock_guard lock(s.queueMutex);
        batch.swap(s.queue);
    }
    std::array<bool, kKeys> changed{};
    std::vector<int64_t> pointersChanged; // began or ended this frame
    auto pointerChanged = [&](int64_t src) { return std::find(pointersChanged.begin(), pointersChanged.end(), src) != pointersChanged.end(); };

    while (!batch.empty()) {
        Raw& r = batch.front();
        // A second edge of the same key or pointer waits for the next frame.
        bool defer = false;
        // Auto-repeats are not edges, so they never wait. Down, up, down, up of one key queued
        // together take four frames, with the presses seen in the first and third.
        if ((r.type == Raw::Type::KeyDown && !r.repeat) || r.type == Raw::Type::KeyUp) defer = changed[K(r.key)];
        if (r.type == Raw::Type::Down || r.type == Raw::Type::Up || r.type == Raw::Type::Cancel) defer = pointerChanged(r.source);
        // Stops instead of skipping, so every later event waits too and the order between keys,
        // pointers and text is kept.
        if (defer) break;

        switch (r.type) {
        case Raw::Type::Down: {
            if (r.isMouse) s.mouse = r.position;
            if (FindContact(s, r.source)) break; // already down
            Contact c;
            c.source = r.source;
            c.lastEventPosition = r.position;
            c.touch.fingerId = FreeFingerId(s);
            c.touch.position = r.position;
            c.touch.phase = TouchPhase::Began;
            c.touch.isMouse = r.isMouse;
            s.contacts.push_back(c);
            pointersChanged.push_back(r.source);
            Raise(s, s.contacts.back(), TouchPhase::Began, {});
            break;
        }
        case Raw::Type::Move: {
            if (r.source == kMouseSource) s.mouse = r.position;
            Contact* c = FindContact(s, r.source);
            if (!c) break; // hover: only the mouse position
            // Two movements are tracked. A contact at x 10 that moves to 15 and then 22 in one
            // frame raises events with 5 and 7, while deltaPosition ends at 12.
            Vector2 delta = r.position - c->lastEventPosition;
            c->touch.deltaPosition += r.position - c->touch.position;
            c->touch.position = r.position;
            c->lastEventPosition = r.position;
            // A press followed by a move in the same frame keeps Began, or code that polls touches
            // would miss the press. The event raised still says Moved.
            if (c->touch.phase != TouchPhase::Began) c->touch.phase = TouchPhase::Moved;
            Raise(s, *c, TouchPhase::Moved, delta);
            break;
        }
        case Raw::Type::Up:
        case Raw::Type::Cancel: {
            Contact* c = FindContact(s, r.source);
            if (!c) break;
            TouchPhase phase = r.type == Raw::Type::Up ? TouchPhase::Ended : TouchPhase::Canceled;
            // A Cancel is queued without a position, so the contact keeps its last one and the
            // delta stays zero.
            Vector2 delta{};
            if (r.type == Raw::Type::Up) {
                if (r.source == kMouseSource) s.mouse = r.position;
                delta = r.position - c->lastEventPosition;
                c->touch.deltaPosition += r.position - c->touch.position;
                c->touch.position = r.position;
            }
            c->touch.phase = phase;
            pointersChanged.push_back(r.source);
            Raise(s, *c, phase, delta);
            break;
        }
        case Raw::Type::KeyDown: {
            if (r.key == KeyCode::None || r.key == KeyCode::Count) break;
            // The held check ignores a second press without a release between, even if the source
            // did not mark it as a repeat.
            if (!r.repeat && !s.held[K(r.key)]) {
                s.held[K(r.key)] = true;
                s.down[K(r.key)] = true;
                changed[K(r.key)] = true;
            }
            // Outside the edge check, so auto-repeat reaches the receiver and a held Backspace
            // keeps deleting. The focus is looked up again for each event because a handler may
            // have changed it.
            if (TextInputReceiver* f = TextFocus(); f && IsEditKey(r.key)) f->OnEditKey(r.key);
            break;
        }
        case Raw::Type::KeyUp:
            if (r.key == KeyCode::None || r.key == KeyCode::Count) break;
            if (s.held[K(r.key)]) {
                s.held[K(r.key)] = false;
                s.up[K(r.key)] = true;
                changed[K(r.key)] = true;
            }
            break;
        case Raw::Type::Text:
            s.text += r.text;
            if (TextInputReceiver* f = TextFocus()) f->OnTextInput(r.text);
            break;
        }
        batch.pop_front();
    }
    if (!batch.empty()) { // put the deferred rest back in front of anything queued meanwhile
        std::lock_guard lock(s.queueMutex);
        // Pushing to the front from last to first keeps the order. With c, d left over and x
        // queued meanwhile, the queue becomes c, d, x.
        for (auto it = batch.rbegin(); it != batch.rend(); ++it) s.queue.push_front(std::move(*it));
    }
    // Made last, so listeners called during delivery still see the previous frame's touches, while
    // the key arrays already hold this frame's changes. References from GetTouch() last until the
    // next delivery or reset.
    s.touches.clear();
    for (auto& c : s.contacts) s.touches.push_back(c.touch);
}

bool Input::GetKey(KeyCode key) { return key < KeyCode::Count && S().held[K(key)]; }
bool Input::GetKeyDown(KeyCode key) { return key < KeyCode::Count && S().down[K(key)]; }
bool Input::GetKeyUp(KeyCode key) { return key < KeyCode::Count && S().up[K(key)]; }

int Input::touchCount() { return static_cast<int>(S().touches.size()); }
// An index out of range throws std::out_of_range; a negative one becomes a huge size_t and throws
// as well.
const Touch& Input::GetTouch(int index) { return S().touches.at(static_cast<size_t>(index)); }
const std::vector<Touch>& Input::touches() { return S().touches; }
// In the release frame the mouse touch is still listed as Ended, so the phase has to be checked
// and not just the presence.
bool Input::GetMouseButton() {
    for (auto& t : S().touches)
        if (t.isMouse && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return true;
    return false;
}
Vector2 Input::mousePosition() { return S().mouse; }
const std::string& Input::inputString() { return S().text; }

void Input::SetRaceKey(RaceButton button, KeyCode key) {
    if (button < RaceButton::Count) S().raceKeys[static_cast<size_t>(button)] = key;
}
KeyCode Input::RaceKey(RaceButton button) {
    // An invalid button gives KeyCode::None, which Deliver() never marks as held, so the race
    // button queries answer false.
    return button < RaceButton::Count ? S().raceKeys[static_cast<size_t>(button)] : KeyCode::None;
}

Event<const PointerEvent&>& Input::pointerEvents() {
    // A listener may be added before any event is queued, so the hook is ensured here too.
    EnsureHooked();
    return S().pointerEvents;
}

void Input::SetTextFocus(TextInputReceiver* receiver, std::shared_ptr<ObjectLife> life) {
    auto& s = S();
    s.focus = receiver;
    // Has to be read before the next line moves `life` away.
    s.focusTracksLife = life != nullptr;
    s.focusLife = std::move(life);
}

// Drops a dead receiver lazily, when somebody asks. A requested destruction already counts, so the
// receiver gets no more text while its object waits to be destroyed.
TextInputReceiver* Input::TextFocus() {
    auto& s = S();
    if (s.focus && s.focusTracksLife && (!s.focusLife->alive || s.focusLife->destroyRequested)) {
        s.focus = nullptr;
        s.focusLife.reset();
    }
    return s.focus;
}

void Input::ClearTextFocus(TextInputReceiver* receiver) {
    // The comparison keeps a field that closes late from taking the focus away from the one that
    // got it since.
    if (S().focus == receiver) SetTextFocus(nullptr);
}

void Input::Reset() {
    EnsureHooked();
    auto& s = S();
    {
        std::lock_guard lock(s.queueMutex);
        s.queue.clear();
    }
    s.held.fill(false);
    s.down.fill(false);
    s.up.fill(false);
    s.contacts.clear();
    s.touches.clear();
    s.text.clear();
    s.mouse = {};
    DefaultBindings(s);
    SetTextFocus(nullptr);
    // Listeners are removed as well, so a test has to subscribe after the reset.
    s.pointerEvents.Clear();
}

} // namespace drift

namespace {
// The test reset of this service (see ProcessReset).
[[maybe_unused]] const bool resetRegistered = drift::ProcessReset::Add(drift::ResetOrder::Services, &drift::Input::Reset);
} // namespace
