/*
 * Simulates a player by queueing an input event and then stepping a whole engine frame, so its
 * effects are in place when the call returns. The last position of each pressed or moved pointer
 * is remembered, because a release is given only a source. Queries about position compute the
 * layout afresh.
 */
#include "platform/ui/UIDriver.h"

#include <map>

#include "platform/core/Engine.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UILayout.h"

namespace drift {
namespace {
std::map<int64_t, Vector2>& Last() {
    static std::map<int64_t, Vector2> m;
    return m;
}
} // namespace

GameObject* UIDriver::Find(const std::string& path) {
    auto roots = Engine::RootObjects();
    size_t slash = path.find('/');
    if (slash != std::string::npos) {
        std::string first = path.substr(0, slash), rest = path.substr(slash + 1);
        // Several roots may share a name; the search goes on until one of them contains the rest
        // of the path.
        for (GameObject* r : roots)
            if (r->name() == first)
                if (Transform* t = r->transform().Find(rest)) return t->gameObject();
        return nullptr;
    }
    GameObject* found = nullptr;
    for (GameObject* r : roots) {
        r->VisitTree(true, [&](GameObject* g) {
            if (g->name() == path) found = g;
            return found == nullptr;
        });
        if (found) break;
    }
    return found;
}

bool UIDriver::CenterOf(const GameObject* g, Vector2& out) {
    Rect r;
    if (!g || !UILayout::ScreenRect(g, r)) return false;
    out = r.center();
    return true;
}

bool UIDriver::IsReachable(const GameObject* g) {
    Vector2 c;
    if (!CenterOf(g, c)) return false;
    GameObject* hit = EventSystem::Raycast(c);
    // A hit on a descendant counts, such as the label inside a button.
    return hit && hit->transform().IsChildOf(&g->transform());
}

bool UIDriver::Press(GameObject* g, int64_t source) {
    Vector2 c;
    if (!CenterOf(g, c)) return false;
    // Asked before the press, because the press steps a frame that can change the layout or
    // destroy the target. `g` is not used after that.
    bool reachable = IsReachable(g);
    Press(c, source);
    return reachable;
}

void UIDriver::Press(Vector2 p, int64_t source) {
    EventSystem::Init();
    Last()[source] = p;
    Input::QueuePointerDown(source, p);
    Engine::StepFrame();
}

void UIDriver::MoveTo(Vector2 p, int64_t source) {
    Last()[source] = p;
    Input::QueuePointerMove(source, p);
    Engine::StepFrame();
}

void UIDriver::Release(int64_t source) {
    // A source with no remembered position is released at the default Vector2.
    Vector2 p = Last().count(source) ? Last()[source] : Vector2{};
    Input::QueuePointerUp(source, p);
    Engine::StepFrame();
    Last().erase(source);
}

bool UIDriver::Click(GameObject* g, int64_t source) {
    if (!g) return false;
    bool ok = Press(g, source);
    Release(source);
    return ok;
}

void UIDriver::Drag(Vector2 from, Vector2 to, int steps, int64_t source, bool release) {
    Press(from, source);
    // At least one step keeps the division below valid and makes sure the pointer reaches `to`.
    if (steps < 1) steps = 1;
    for (int i = 1; i <= steps; ++i) {
        // Four steps give 0.25, 0.5, 0.75 and 1, so the last move lands on `to`.
        float t = static_cast<float>(i) / static_cast<float>(steps);
        MoveTo(from + (to - from) * t, source);
    }
    // Without the release the pointer stays down, and the caller can go on with MoveTo and Release
    // on the same source.
    if (release) Release(source);
}

void UIDriver::Drag(GameObject* g, Vector2 by, int steps, int64_t source, bool release) {
    Vector2 c;
    if (!CenterOf(g, c)) return;
    Drag(c, c + by, steps, source, release);
}

void UIDriver::Type(const std::string& utf8) {
    Input::QueueText(utf8);
    Engine::StepFrame();
}

void UIDriver::PressKey(KeyCode key) {
    Input::QueueKeyDown(key);
    // Down and up go into separate frames, so the key is held for one whole frame.
    Engine::StepFrame();
    Input::QueueKeyUp(key);
    Engine::StepFrame();
}

std::string UIDriver::TextOf(const GameObject* g) {
    if (!g) return "";
    if (auto* t = g->GetComponent<Text>()) return t->text;
    if (auto* t = g->GetComponentInChildren<Text>(true)) return t->text;
    return "";
}

Color UIDriver::ColorOf(const GameObject* g) {
    if (!g) return Color::clear();
    if (auto* gr = g->GetComponent<Graphic>()) return gr->DrawColor();
    return Color::clear();
}

bool UIDriver::IsActive(const std::string& path) {
    GameObject* g = Find(path);
    return g && g->activeInHierarchy();
}

bool UIDriver::IsInteractable(const GameObject* g) {
    if (!g || !g->activeInHierarchy()) return false;
    auto* s = g->GetComponent<Selectable>();
    // An active object without a Selectable counts as interactable.
    return s ? s->IsInteractable() : true;
}

} // namespace drift
