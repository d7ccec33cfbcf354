/*
 * Converts points between world, viewport and screen space and finds the active cameras. World
 * points pass through the view and projection matrices to a viewport position from 0 to 1, then
 * through the camera's rect to pixels; the inverse methods walk the same path back. Pixel sizes
 * come from the target texture if there is one, otherwise from Device.
 */
#include "platform/scene3d/Camera.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/device/Device.h"
#include "platform/scene3d/SceneDraw.h"
#include "platform/scene3d/Texture.h"

namespace drift {

void Camera::SetScreenSize(int width, int height) { Device::SetScreen(std::max(1, width), std::max(1, height), Device::Dpi()); }
int Camera::screenWidth() { return std::max(1, Device::ScreenWidth()); }
int Camera::screenHeight() { return std::max(1, Device::ScreenHeight()); }

// With a width of 1280 and a rect half as wide this gives 640. The floor of 1 here and in
// pixelHeight keeps aspect from dividing by zero.
int Camera::pixelWidth() const {
    int w = targetTexture ? targetTexture->width() : screenWidth();
    return std::max(1, static_cast<int>(static_cast<float>(w) * rect.width));
}
int Camera::pixelHeight() const {
    int h = targetTexture ? targetTexture->height() : screenHeight();
    return std::max(1, static_cast<int>(static_cast<float>(h) * rect.height));
}
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

Matrix4x4 Camera::worldToCameraMatrix() const {
    // Our space is left-handed with +Z forward; OpenGL eye space looks down -Z,
    // so flip z after undoing the camera's placement (scale ignored).
    Transform& t = transform();
    Matrix4x4 cam = Matrix4x4::TRS(t.position(), t.rotation(), Vector3::one());
    return Matrix4x4::Scale({1, 1, -1}) * cam.Inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
    float a = aspect();
    if (orthographic)
        return Matrix4x4::Ortho(-orthographicSize * a, orthographicSize * a, -orthographicSize, orthographicSize, nearClipPlane,
                                farClipPlane);
    return Matrix4x4::Perspective(fieldOfView, a, nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    float clip[4];
    viewProjection().Transform4(world, clip);
    float w = std::fabs(clip[3]) > 1e-9f ? clip[3] : 1e-9f;
    if (orthographic) w = 1;
    Vector3 eye = worldToCameraMatrix().MultiplyPoint3x4(world);
    // The third value is the distance along the camera's forward axis, not a depth buffer value: a
    // point 10 ahead has eye z -10 and gives 10, and one behind gives a negative number.
    return {(clip[0] / w) * 0.5f + 0.5f, (clip[1] / w) * 0.5f + 0.5f, -eye.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Vector3 v = WorldToViewportPoint(world);
    int fullW = targetTexture ? targetTexture->width() : screenWidth();
    int fullH = targetTexture ? targetTexture->height() : screenHeight();
    // For a rect starting at 0.5 and 0.5 wide, viewport x 0.5 on a 1280 screen is (0.5 + 0.25) *
    // 1280 = 960.
    return {(rect.x + v.x * rect.width) * static_cast<float>(fullW), (rect.y + v.y * rect.height) * static_cast<float>(fullH), v.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 vp) const {
    // Eye-space point at distance vp.z along the view direction.
    Matrix4x4 invProj = projectionMatrix().Inverse();
    Vector3 ndc{vp.x * 2 - 1, vp.y * 2 - 1, 0};
    Vector3 eye;
    if (orthographic) {
        Vector3 p = invProj.MultiplyPoint(ndc);
        eye = {p.x, p.y, -vp.z};
    } else {
        Vector3 dir = invProj.MultiplyPoint({ndc.x, ndc.y, 1});
        // Stretches the ray until its eye z is -vp.z: with dir.z -1000 and vp.z 10, k is 0.01 and
        // eye z is -10.
        float k = std::fabs(dir.z) > 1e-9f ? vp.z / -dir.z : 0;
        eye = dir * k;
    }
    return worldToCameraMatrix().Inverse().MultiplyPoint3x4(eye);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const {
    int fullW = targetTexture ? targetTexture->width() : screenWidth();
    int fullH = targetTexture ? targetTexture->height() : screenHeight();
    float vx = (s.x / static_cast<float>(fullW) - rect.x) / rect.width;
    float vy = (s.y / static_cast<float>(fullH) - rect.y) / rect.height;
    return ViewportToWorldPoint({vx, vy, s.z});
}

// Returns the first tagged camera that is active and enabled, or null, so callers must be ready
// for none.
Camera* Camera::main() {
    for (GameObject* g : Engine::FindAllWithTag("MainCamera"))
        if (auto* c = g->GetComponent<Camera>(); c && c->isActiveAndEnabled()) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    return SceneDraw::Cameras();
}

} // namespace drift
