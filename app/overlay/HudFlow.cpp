/*
 * Keeps the installed HudFlow in a function-local slot, built on first use, and gives
 * SingletonSlots a function that empties it on reset.
 */
#include "app/overlay/HudFlow.h"

#include "app/core/SingletonSlots.h"

namespace {
std::shared_ptr<HudFlow>& Slot() {
    static std::shared_ptr<HudFlow> slot;
    return slot;
}
void ResetSlot() { Slot().reset(); }
} // namespace

HudFlow* HudFlow::Current() {
    SingletonSlots::Track(&ResetSlot);
    return Slot().get();
}

void HudFlow::SetCurrent(std::shared_ptr<HudFlow> flow) {
    SingletonSlots::Track(&ResetSlot);
    Slot() = std::move(flow);
}
