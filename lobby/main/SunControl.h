#pragma once
#include "platform/core/Core.h"

// Turns the scene's sun light about its local axes every frame (degrees per second, scaled).
class SunControl : public drift::Component {
public:
    float sunRotationSpeed_x = 0;
    float sunRotationSpeed_y = 6;
    void Update() override {
        const float dt = drift::Time::deltaTime();
        transform().Rotate({sunRotationSpeed_x * dt, sunRotationSpeed_y * dt, 0});
    }
};
