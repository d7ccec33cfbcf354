/*
 * Turns each pointer event into handler calls on UI objects. ProcessPointer hit-tests the
 * position, updates the hover chain, then acts on the phase, using the targets that were fixed
 * when the press began. FindHandler picks the object to receive an event and Execute calls the
 * matching components on it. State is kept per pointer id, while the selection is shared by all
 * pointers. Objects are held as Ref because handlers may destroy them between events.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <map>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/reset/ProcessReset.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/UILayout.h"

namespace drift {
namespace {

struct PointerState {
    int id = 0;
    bool isMouse = false;
    bool down = false;
    bool dragging = false;
    // Set by a press and cleared once the pointer travels the drag threshold; moving back does not
    // restore it.
    bool eligible = false;
    int clickCount = 0;
    Vector2 position, pressPosition;
    // The first three are chosen at the press and kept until release, while current follows the
    // pointer on each event.
    Ref<GameObject> press, clickTarget, drag, current;
    std::vector<Ref<GameObject>> hovered; // the hit object, then its parents
};

struct State {
    std::map<int, PointerState> pointers;
    Ref<GameObject> selected;
    std::weak_ptr<int> listening; // expires when Input drops our handler (Input::Reset)
};

State& S() {
    static State s;
    return s;
}

bool Usable(Component* c) { return c->IsAlive() && c->isActiveAndEnabled(); }

// Walks from the start object up through its parents to the nearest one with a usable component of
// type H. This is how a press on a button's label reaches the button.
template <class H>
GameObject* FindHandler(GameObject* start) {
    for (Transform* t = start ? &start->transform() : nullptr; t; t = t->parent()) {
        GameObject* g = t->gameObject();
        for (auto& c : g->components())
            if (Usable(c.get()) && dynamic_cast<H*>(c.get())) return g;
    }
    return nullptr;
}

template <class H, class F>
void Execute(GameObject* g, F&& f) {
    if (!g || !g->IsAlive()) return;
    // Handlers are gathered as references before the first call, because a handler may add or
    // remove components. Each is checked again just before its turn, so one that an earlier
    // handler destroyed or disabled is skipped.
    std::vector<Ref<Component>> list;
    for (auto& c : g->components())
        if (dynamic_cast<H*>(c.get())) list.emplace_back(c.get());
    for (auto& r : list)
        if (Component* c = r.Get(); c && Usable(c)) f(dynamic_cast<H*>(c));
}

PointerEventData Data(const PointerState& ps, Vector2 delta) {
    PointerEventData d;
    d.pointerId = ps.id;
    d.isMouse = ps.isMouse;
    d.position = ps.position;
    d.delta = delta;
    d.pressPosition = ps.pressPosition;
    d.pointerCurrentRaycast = ps.current.Get();
    d.pointerEnter = ps.hovered.empty() ? nullptr : ps.hovered.front().Get();
    d.pointerPress = ps.press.Get();
    d.pointerDrag = ps.drag.Get();
    d.dragging = ps.dragging;
    d.eligibleForClick = ps.eligible;
    d.clickCount = ps.clickCount;
    return d;
}

// Compares the old and new chains of hovered objects and notifies only the difference. Moving from
// child A to child B of one panel sends exit to A and enter to B, and nothing to the panel, which
// is in both chains.
void UpdateHover(PointerState& ps, GameObject* hit, Vector2 delta) {
    std::vector<GameObject*> now;
    for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent()) now.push_back(t->gameObject());
    std::vector<GameObject*> old;
    for (auto& r : ps.hovered)
        if (r) old.push_back(r.Get());
    auto has = [](const std::vector<GameObject*>& v, GameObject* g) { return std::find(v.begin(), v.end(), g) != v.end(); };
    // The new chain is stored before any handler runs, so pointerEnter in the exit events already
    // names the new object.
    ps.hovered.clear();
    for (GameObject* g : now) ps.hovered.emplace_back(g);
    PointerEventData d = Data(ps, delta);
    for (GameObject* g : old) // deepest first
        if (!has(now, g)) Execute<IPointerExitHandler>(g, [&](IPointerExitHandler* h) { h->OnPointerExit(d); });
    for (auto it = now.rbegin(); it != now.rend(); ++it) // outermost first
        if (!has(old, *it)) Execute<IPointerEnterHandler>(*it, [&](IPointerEnterHandler* h) { h->OnPointerEnter(d); });
}

} // namespace

void EventSystem::Init() {
    auto& s = S();
    // Each canvas calls Init from Awake; without this test every further canvas would add a
    // subscription and events would be handled several times.
    if (!s.listening.expired()) return;
    // The handler owns the token, so the token dies with the handler when Input drops it.
    auto token = std::make_shared<int>(0);
    s.listening = token;
    Input::pointerEvents().Add([token](const PointerEvent& e) { EventSystem::ProcessPointer(e); });
}

int EventSystem::dragThreshold() { return Device::DragThreshold(); }
void EventSystem::SetDragThreshold(int pixels) { Device::SetDragThreshold(pixels); }

std::vector<GameObject*> EventSystem::RaycastAll(Vector2 p) {
    std::vector<GameObject*> hits;
    auto passes = UILayout::Compute();
    // Passes and their nodes are walked from last to first, the reverse of drawing order, so the
    // front object comes first in the result.
    for (auto pass = passes.rbegin(); pass != passes.rend(); ++pass)
        for (auto n = pass->nodes.rbegin(); n != pass->nodes.rend(); ++n) {
            if (!n->graphic || !n->graphic->raycastTarget || !n->blocksRaycasts || !n->interactable) continue;
            // A clipped node must contain the point in its clip rectangle too, so the hidden part
            // of a masked graphic cannot be hit.
            if (!n->rect.Contains(p) || (n->clipped && !n->clip.Contains(p))) continue;
            if (!n->graphic->RaycastHit(p, *n)) continue;
            hits.push_back(n->go);
        }
    return hits;
}

GameObject* EventSystem::Raycast(Vector2 p) {
    auto hits = RaycastAll(p);
    return hits.empty() ? nullptr : hits.front();
}

bool EventSystem::IsPointerOverUI(int pointerId) {
    // A hovered object that has since been destroyed does not count, even though its empty
    // reference is still in the chain.
    for (auto& [id, ps] : S().pointers)
        if ((pointerId < 0 || id == pointerId) && !ps.hovered.empty() && ps.hovered.front()) return true;
    return false;
}

bool EventSystem::IsPointerDown(int pointerId) {
    auto it = S().pointers.find(pointerId);
    return it != S().pointers.end() && it->second.down;
}

GameObject* EventSystem::currentSelected() { return S().selected.Get(); }

void EventSystem::SetSelected(GameObject* g) {
    auto& s = S();
    GameObject* old = s.selected.Get();
    if (old == g) return;
    // The selection changes before either handler runs, so a call to currentSelected from
    // OnDeselect gives the new object.
    s.selected = g;
    if (old) Execute<IDeselectHandler>(old, [](IDeselectHandler* h) { h->OnDeselect(); });
    // OnDeselect may itself select something else or destroy the new object, so the selection is
    // read again and OnSelect is sent only if it still stands.
    if (g && S().selected.Get() == g) Execute<ISelectHandler>(g, [](ISelectHandler* h) { h->OnSelect(); });
}

void EventSystem::ProcessPointer(const PointerEvent& e) {
    auto& pointers = S().pointers;
    bool known = pointers.count(e.pointerId) > 0;
    PointerState& ps = pointers[e.pointerId];
    ps.id = e.pointerId;
    ps.isMouse = e.isMouse;
    // A known pointer's movement is measured from its last position here: from (100, 200) to (110,
    // 195) gives (10, -5). A new pointer has no such position, so the event's own delta is used.
    Vector2 delta = known ? e.position - ps.position : e.delta;
    ps.position = e.position;
    GameObject* hit = Raycast(e.position);
    ps.current = hit;

    switch (e.phase) {
    case TouchPhase::Began: {
        UpdateHover(ps, hit, delta);
        ps.down = true;
        ps.dragging = false;
        ps.eligible = true;
        ps.pressPosition = e.position;
        GameObject* downObj = FindHandler<IPointerDownHandler>(hit);
        GameObject* clickObj = FindHandler<IPointerClickHandler>(hit);
        // Without a down handler the click target counts as the pressed object, so it still
        // receives the up event.
        ps.press = downObj ? downObj : clickObj;
        ps.clickTarget = clickObj;
        ps.drag = FindHandler<IDragHandler>(hit);
        // A press on something that cannot be selected passes null, which clears the selection.
        // This happens before the down event is sent.
        SetSelected(FindHandler<ISelectHandler>(hit));
        if (downObj) {
            PointerEventData d = Data(ps, delta);
            Execute<IPointerDownHandler>(downObj, [&](IPointerDownHandler* h) { h->OnPointerDown(d); });
        }
        if (GameObject* dr = ps.drag.Get()) {
            PointerEventData d = Data(ps, delta);
            Execute<IInitializePotentialDragHandler>(dr, [&](IInitializePotentialDragHandler* h) { h->OnInitializePotentialDrag(d); });
        }
        break;
    }
    case TouchPhase::Moved:
    case TouchPhase::Stationary: {
        UpdateHover(ps, hit, delta);
        if (!ps.down) break;
        if (!ps.dragging) {
            Vector2 travel = ps.position - ps.pressPosition;
            float t = static_cast<float>(dragThreshold());
            // Squares are compared to avoid a root: with a threshold of 10, a travel of (6, 8)
            // gives 100 >= 100 and counts. The second test keeps a threshold of 0 from starting a
            // drag with no movement.
            if (travel.x * travel.x + travel.y * travel.y >= t * t && (travel.x != 0 || travel.y != 0)) {
                ps.eligible = false; // a drag past the threshold never clicks
                // The click is lost even if nothing here can be dragged, but the dragging state
                // needs a drag target.
                if (GameObject* dr = ps.drag.Get()) {
                    ps.dragging = true;
                    PointerEventData d = Data(ps, delta);
                    Execute<IBeginDragHandler>(dr, [&](IBeginDragHandler* h) { h->OnBeginDrag(d); });
                    // Dragging something else than the pressed object releases the press.
                    if (GameObject* pr = ps.press.Get(); pr && pr != dr) {
                        PointerEventData u = Data(ps, delta);
                        Execute<IPointerUpHandler>(pr, [&](IPointerUpHandler* h) { h->OnPointerUp(u); });
                        ps.press.Reset();
                    }
                }
            }
        }
        // The event that begins a drag also reaches this point, so OnDrag follows OnBeginDrag at
        // once with the same delta.
        if (ps.dragging)
            if (GameObject* dr = ps.drag.Get()) {
                PointerEventData d = Data(ps, delta);
                Execute<IDragHandler>(dr, [&](IDragHandler* h) { h->OnDrag(d); });
            }
        break;
    }
    case TouchPhase::Ended:
    case TouchPhase::Canceled: {
        bool ended = e.phase == TouchPhase::Ended;
        if (GameObject* pr = ps.press.Get()) {
            PointerEventData d = Data(ps, delta);
            Execute<IPointerUpHandler>(pr, [&](IPointerUpHandler* h) { h->OnPointerUp(d); });
        }
        if (ended && ps.eligible)
            if (GameObject* ct = ps.clickTarget.Get(); ct && FindHandler<IPointerClickHandler>(hit) == ct) {
                ++ps.clickCount;
                PointerEventData d = Data(ps, delta);
                Execute<IPointerClickHandler>(ct, [&](IPointerClickHandler* h) { h->OnPointerClick(d); });
            }
        // The drop goes to the object under the pointer before the end of the drag goes to the
        // dragged one. A canceled pointer ends its drag without a drop.
        if (ps.dragging) {
            PointerEventData d = Data(ps, delta);
            if (ended)
                if (GameObject* dropObj = FindHandler<IDropHandler>(hit))
                    Execute<IDropHandler>(dropObj, [&](IDropHandler* h) { h->OnDrop(d); });
            if (GameObject* dr = ps.drag.Get()) Execute<IEndDragHandler>(dr, [&](IEndDragHandler* h) { h->OnEndDrag(d); });
        }
        // The state is cleared only after the handlers have run, so the end events still report
        // the drag and the pressed object.
        ps.down = ps.dragging = ps.eligible = false;
        ps.press.Reset();
        ps.clickTarget.Reset();
        ps.drag.Reset();
        if (!ps.isMouse) { // a lifted finger hovers nothing
            // Sends the exit events while the entry still exists; the entry is then erased, so the
            // next touch with this id starts afresh.
            UpdateHover(ps, nullptr, delta);
            pointers.erase(e.pointerId);
        }
        break;
    }
    }
}

void EventSystem::Reset() {
    auto& s = S();
    s.pointers.clear();
    s.selected.Reset();
    // Init subscribes only if the earlier handler is gone, so a reset that finds it still
    // listening does not add a second one.
    Init();
}

} // namespace drift

namespace {
// The test reset of this service (see ProcessReset).
[[maybe_unused]] const bool resetRegistered = drift::ProcessReset::Add(drift::ResetOrder::Listeners, &drift::EventSystem::Reset);
} // namespace
