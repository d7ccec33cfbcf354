/*
 * Owns the installed SceneFlow through a shared pointer in a function-local slot; both accessors
 * register the function that empties it with SingletonSlots.
 */
#include "app/overlay/SceneFlow.h"

#include "app/core/SingletonSlots.h"

namespace {
std::shared_ptr<SceneFlow>& Slot() {
    static std::shared_ptr<SceneFlow> slot;
    return slot;
}
void ResetSlot() { Slot().reset(); }
} // namespace

SceneFlow* SceneFlow::Current() {
    SingletonSlots::Track(&ResetSlot);
    return Slot().get();
}

void SceneFlow::SetCurrent(std::shared_ptr<SceneFlow> flow) {
    SingletonSlots::Track(&ResetSlot);
    Slot() = std::move(flow);
}
