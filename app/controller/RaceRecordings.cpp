/*
 * Owns the installed recordings in one static slot and registers ResetSlot on each access; Current
 * lends a raw pointer that SetCurrent or a reset can invalidate.
 */
#include "app/controller/RaceRecordings.h"

#include "app/core/SingletonSlots.h"

namespace {
std::shared_ptr<RaceRecordings>& Slot() {
    static std::shared_ptr<RaceRecordings> slot;
    return slot;
}
void ResetSlot() { Slot().reset(); }
} // namespace

RaceRecordings* RaceRecordings::Current() {
    SingletonSlots::Track(&ResetSlot);
    return Slot().get();
}

void RaceRecordings::SetCurrent(std::shared_ptr<RaceRecordings> recordings) {
    SingletonSlots::Track(&ResetSlot);
    Slot() = std::move(recordings);
}
