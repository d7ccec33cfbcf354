#pragma once
#include <string>
#include <string_view>

namespace drift {

// The project's object layers (0..31) by name. Unknown names answer -1.
// Built in: 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water", 5 "UI"; the
// game's own: 8 "Terrain", 9 "Platform", 11 "Character", 12 "Overlay", 27 "MiscUI",
// 20 "InGame", 21 "InGameDefender", 22 "InGameCreep", 23 "Hud", 24 "Popup".
class Layers {
public:
    static int NameToLayer(std::string_view name);
    static std::string LayerToName(int layer); // "" when unnamed
    static void SetLayerName(int layer, std::string name); // tests and tools; undone by Reset
    static void Reset();
};

} // namespace drift
