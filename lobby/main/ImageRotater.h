#pragma once
#include "platform/core/Core.h"
#include "platform/ui/PointerHandlers.h"

// A screen area that turns an object while the player drags across it: a drag to the right
// turns the object to the left about the world's vertical.
class ImageRotater : public drift::Component, public drift::IDragHandler {
public:
    drift::Ref<drift::GameObject> targetObjTrans;
    float xAngle = 0;
    float yAngle = 0;
    static constexpr float DragFactor = 8;

    void OnDrag(const drift::PointerEventData& e) override { Rotate(e.delta.x); }
    // One drag step of dx pixels: (yAngle, −dx × frame time × 8, 0) degrees about the world axes.
    void Rotate(float dx) {
        xAngle = dx * drift::Time::deltaTime() * DragFactor;
        if (!targetObjTrans) return;
        drift::Transform& t = targetObjTrans->transform();
        t.SetRotation(drift::Quaternion::Euler({yAngle, -xAngle, 0}) * t.rotation());
    }
};
