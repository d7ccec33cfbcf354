#include "app/core/SingletonSlots.h"

#include <algorithm>
#include <vector>

namespace {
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
