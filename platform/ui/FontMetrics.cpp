/*
 * Holds the text metrics shared by the process and works out the fixed-width advance used by
 * default.
 */
#include "platform/ui/FontMetrics.h"

#include "platform/reset/ProcessReset.h"

namespace drift {
namespace {
std::shared_ptr<const FontMetrics>& CurrentSlot() {
    static std::shared_ptr<const FontMetrics> m = std::make_shared<FixedFontMetrics>();
    return m;
}
bool Wide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFF60);
}
} // namespace

const FontMetrics& FontMetrics::Current() { return *CurrentSlot(); }

void FontMetrics::SetCurrent(std::shared_ptr<const FontMetrics> metrics) {
    // Null brings the default back, so the slot is never empty and Current can dereference it
    // without a check.
    CurrentSlot() = metrics ? std::move(metrics) : std::make_shared<FixedFontMetrics>();
}

float FixedFontMetrics::Advance(char32_t c, float fontSize, bool bold) const {
    if (c == '\n') return 0;
    // At size 20 and factor 0.5 a normal character is 10 wide and a wide one 20. The bold extra
    // depends on the font size alone, so both get the same addition.
    float w = fontSize * advance_ * (Wide(c) ? 2.0f : 1.0f);
    return bold ? w + fontSize * bold_ : w;
}

} // namespace drift

namespace {
// The test reset of this service (see ProcessReset).
[[maybe_unused]] const bool resetRegistered = drift::ProcessReset::Add(drift::ResetOrder::Services, +[] { drift::FontMetrics::SetCurrent(nullptr); });
} // namespace
