#pragma once

// The garage's working effects in "GarageUI": "AutoShop_SparksSource" (a burst of orange sparks)
// and "FX_BlueBuff" (a rising blue glow), placeholder particles drawn as camera-facing quads.
// Each plays from the start whenever the pool hands it out.
namespace GarageEffects {
void RegisterTemplates();
} // namespace GarageEffects
