#pragma once
#include <cstdint>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"

namespace drift {

// Drives the UI in tests the way a player would: through Input's pointer and
// text events and whole engine frames. Targets are found by path from a root
// ("Canvas/Panel/Button") or by name (the first object so named, inactive ones
// included). Pointers are Input sources; the default is finger source 1.
class UIDriver {
public:
    static GameObject* Find(const std::string& pathOrName);
    // The screen centre of a target's rectangle (false when it is not laid out).
    static bool CenterOf(const GameObject* g, Vector2& out);
    // Whether a press at the target's centre would reach it (or something inside it).
    static bool IsReachable(const GameObject* g);

    // Press and release at the target's centre, a frame each. False when the
    // target is missing or something else is on top of it (the press still happens).
    static bool Click(GameObject* g, int64_t source = 1);
    static bool Click(const std::string& pathOrName, int64_t source = 1) { return Click(Find(pathOrName), source); }
    static bool Press(GameObject* g, int64_t source = 1);
    static void Press(Vector2 screenPoint, int64_t source = 1);
    static void MoveTo(Vector2 screenPoint, int64_t source = 1);
    static void Release(int64_t source = 1);
    // Press at `from`, `steps` moves (a frame each) on the straight line to `to`,
    // and release there unless asked not to.
    static void Drag(Vector2 from, Vector2 to, int steps, int64_t source = 1, bool release = true);
    static void Drag(GameObject* g, Vector2 by, int steps, int64_t source = 1, bool release = true);
    // Text typed into the focused input field, then a frame.
    static void Type(const std::string& utf8);
    static void PressKey(KeyCode key);

    // Reading: the text of the target's Text (or the first one below it), the
    // draw colour of its graphic, whether it is active in the hierarchy.
    static std::string TextOf(const GameObject* g);
    static std::string TextOf(const std::string& pathOrName) { return TextOf(Find(pathOrName)); }
    static Color ColorOf(const GameObject* g);
    static bool IsActive(const std::string& pathOrName);
    static bool IsInteractable(const GameObject* g);
};

} // namespace drift
