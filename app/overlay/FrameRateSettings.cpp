/*
 * Sets the device frame rate directly unless another settings object has been installed in a
 * shared slot.
 */
#include "app/overlay/FrameRateSettings.h"

#include <string>

#include "app/core/SingletonSlots.h"
#include "platform/device/Device.h"
#include "platform/trace/Trace.h"

using namespace drift;

namespace {
// The two values belong together: on a 60 Hz display, waiting for every second sync gives 30
// frames per second.
void Apply(int vSyncCount, int framesPerSecond) {
    Device::SetRunInBackground(true);
    Device::SetVSyncCount(vSyncCount);
    Device::SetTargetFrameRate(framesPerSecond);
    DRIFT_TRACE("frame rate " + std::to_string(framesPerSecond) + " fps, vsync " + std::to_string(vSyncCount));
}

std::shared_ptr<FrameRateSettings>& Slot() {
    static std::shared_ptr<FrameRateSettings> slot;
    return slot;
}

void ResetSlot() { Slot().reset(); }
} // namespace

void FrameRateSettings::SetupFullFPS() { Apply(1, 60); }
void FrameRateSettings::SetupHalfFPS() { Apply(2, 30); }

FrameRateSettings& FrameRateSettings::Current() {
    static FrameRateSettings deviceDefaults;
    SingletonSlots::Track(&ResetSlot);
    // The slot owns an installed object, and SetCurrent may destroy it, so callers should fetch
    // this reference anew for each use.
    return Slot() ? *Slot() : deviceDefaults;
}

void FrameRateSettings::SetCurrent(std::shared_ptr<FrameRateSettings> settings) {
    SingletonSlots::Track(&ResetSlot);
    Slot() = std::move(settings);
}
