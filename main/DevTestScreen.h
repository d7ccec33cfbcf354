#pragma once
#include <string>

namespace drift {

// The presentation layer's own test screen: a UI canvas with sprites, a
// radial gauge, greyscale, rich text, a button that plays a sound, a text
// field, a scroll list, a minimap from a render-target camera, and a 3D view of a ribbon track
// with a box car driving round it, an exhaust emitter, a skid trail, a blob
// shadow, a ghost car and the track's centre line. Escape quits.
class DevTestScreen {
public:
    static constexpr const char* kSceneName = "DevTestScreen";
    // Registers the scene under kSceneName (build index 900).
    static void Register();
    // Builds the screen's objects into the current scene.
    static void Build();

    // Colours the screen test checks for.
    static constexpr float kSkyR = 0.42f, kSkyG = 0.62f, kSkyB = 0.86f;
    static constexpr float kSwatchR = 1.0f, kSwatchG = 0.5f, kSwatchB = 0.0f;
    static constexpr const char* kSwatchName = "Swatch";
    static constexpr const char* kTitleName = "Title";
    static constexpr const char* kSoundButtonName = "SoundButton";
};

} // namespace drift
