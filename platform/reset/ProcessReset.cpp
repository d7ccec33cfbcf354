/*
 * Keeps a process-wide list of reset functions, filled by Add and called by Run in phase order.
 */
#include "platform/reset/ProcessReset.h"

#include <algorithm>
#include <vector>

namespace drift {
namespace {
struct Entry {
    ResetOrder order;
    void (*reset)();
};
std::vector<Entry>& Entries() {
    static std::vector<Entry> entries; // filled during static initialisation: built on first use
    return entries;
}
} // namespace

bool ProcessReset::Add(ResetOrder order, void (*reset)()) {
    auto& v = Entries();
    if (std::none_of(v.begin(), v.end(), [reset](const Entry& e) { return e.reset == reset; })) v.push_back({order, reset});
    return true;
}

void ProcessReset::Run() {
    // Works on a copy, so a reset that calls Add cannot disturb the loop; the stable sort keeps
    // registration order within a phase.
    std::vector<Entry> v = Entries();
    std::stable_sort(v.begin(), v.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });
    for (const Entry& e : v) e.reset();
}

} // namespace drift
