#pragma once
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/PointerEventData.h"

namespace drift {

// Turns pointer input into UI events. It listens to Input's pointer events
// (delivered at frame step 1), hit-tests front to back (topmost canvas by sort
// order first, later siblings over earlier ones; graphics under a canvas group
// that does not block raycasts or is not interactable are skipped) and sends
// down, up, enter, exit, click, drag and drop to the handler interfaces. Every
// pointer is tracked on its own, so several can press at once. A pointer that
// travels the drag threshold (Device::DragThreshold) from its press position
// starts a drag and will not click.
class EventSystem {
public:
    // Starts listening to Input (canvases call it; safe to call again).
    static void Init();
    // Handles one pointer event now (Input calls this through Init's subscription).
    static void ProcessPointer(const PointerEvent& e);

    // The topmost raycast target at a screen point, or null.
    static GameObject* Raycast(Vector2 screenPoint);
    // Every target under the point, front to back.
    static std::vector<GameObject*> RaycastAll(Vector2 screenPoint);
    // Whether a pointer (any when -1) is over a UI target.
    static bool IsPointerOverUI(int pointerId = -1);
    static bool IsPointerDown(int pointerId);

    static int dragThreshold();
    static void SetDragThreshold(int pixels);

    // The selected object (an input field while editing); selecting another deselects it.
    static GameObject* currentSelected();
    static void SetSelected(GameObject* g);

    // Forgets pointers and selection and listens to Input again (test fixtures,
    // after Input::Reset, which drops listeners).
    static void Reset();
};

} // namespace drift
