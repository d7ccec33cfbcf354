/*
 * Keeps a process-wide list of clearing functions, without duplicates, and calls them in the order
 * they were first registered when the process reset runs.
 */
#include "app/core/SingletonSlots.h"

#include <algorithm>
#include <vector>

#include "platform/reset/ProcessReset.h"

namespace {
// A function-local static is built on first use, so Track also works during another source file's
// static initialisation.
std::vector<void (*)()>& Resets() {
    static std::vector<void (*)()> resets;
    return resets;
}
} // namespace

void SingletonSlots::Track(void (*reset)()) {
    auto& v = Resets();
    if (std::find(v.begin(), v.end(), reset) == v.end()) v.push_back(reset);
}

void SingletonSlots::ResetAll() {
    for (auto reset : Resets()) reset();
}

namespace {
// The test reset of this service (see ProcessReset).
[[maybe_unused]] const bool resetRegistered = drift::ProcessReset::Add(drift::ResetOrder::Objects, &SingletonSlots::ResetAll);
} // namespace
