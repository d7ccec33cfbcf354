#pragma once
#include <memory>

// What screens ask of the settings when they want the full or the half frame
// rate. Until the local settings object takes the job over (it installs itself
// with SetCurrent), the device facade is set directly.
class FrameRateSettings {
public:
    virtual ~FrameRateSettings() = default;

    // Running in the background on, vertical sync every frame, 60 frames per second.
    virtual void SetupFullFPS();
    // Running in the background on, vertical sync every second frame, 30 frames per second.
    virtual void SetupHalfFPS();

    // The settings in charge (the device defaults when none were installed).
    static FrameRateSettings& Current();
    // Null goes back to the device defaults.
    static void SetCurrent(std::shared_ptr<FrameRateSettings> settings);
};
