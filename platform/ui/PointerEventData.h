#pragma once
#include "platform/core/Math.h"

namespace drift {

class GameObject;

// What a pointer handler is told: which pointer, where, and what it pressed,
// hovers and drags. Object pointers are valid during the call only.
struct PointerEventData {
    int pointerId = 0;
    bool isMouse = false;
    Vector2 position;      // screen pixels, origin bottom left
    Vector2 delta;         // movement since this pointer's previous event
    Vector2 pressPosition; // where it went down
    GameObject* pointerCurrentRaycast = nullptr; // the topmost target under the pointer
    GameObject* pointerEnter = nullptr;          // the hovered target
    GameObject* pointerPress = nullptr;          // the object that took the press
    GameObject* pointerDrag = nullptr;           // the object being dragged
    bool dragging = false;
    bool eligibleForClick = false;
    int clickCount = 0;
};

} // namespace drift
