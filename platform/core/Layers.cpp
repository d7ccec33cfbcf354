/*
 * Keeps one table of 32 layer names that is searched by name or indexed by number. It is filled
 * from the defaults on first use; Reset, which is also registered with ProcessReset during static
 * initialization, puts those defaults back and drops every rename.
 */
#include "platform/core/Layers.h"

#include <array>

#include "platform/reset/ProcessReset.h"

namespace drift {
namespace {
std::array<std::string, 32> Defaults() {
    std::array<std::string, 32> n;
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    n[8] = "Terrain";
    n[9] = "Platform";
    n[11] = "Character";
    n[12] = "Overlay";
    n[20] = "InGame";
    n[21] = "InGameDefender";
    n[22] = "InGameCreep";
    n[23] = "Hud";
    n[24] = "Popup";
    n[27] = "MiscUI";
    return n;
}
std::array<std::string, 32>& Names() {
    static std::array<std::string, 32> names = Defaults();
    return names;
}
const bool kResetAdded = (ProcessReset::Add(ResetOrder::Services, &Layers::Reset), true);
} // namespace

int Layers::NameToLayer(std::string_view name) {
    (void)kResetAdded;
    // Unnamed slots hold empty strings, so without this test an empty name would match the first
    // gap, slot 3 in the default table.
    if (name.empty()) return -1;
    auto& n = Names();
    for (size_t i = 0; i < n.size(); ++i)
        if (n[i] == name) return static_cast<int>(i);
    return -1;
}

std::string Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= 32) return "";
    return Names()[static_cast<size_t>(layer)];
}

void Layers::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= 32) return;
    Names()[static_cast<size_t>(layer)] = std::move(name);
}

void Layers::Reset() { Names() = Defaults(); }

} // namespace drift
