#pragma once
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/scene3d/Matrix4x4.h"

namespace drift {

class Texture;

enum class CameraClearFlags { SolidColor, Depth, Nothing };

// A view into the 3D scene: perspective or orthographic, drawing the layers in
// its culling mask, into the window (by depth order, lowest first) or into a
// render-target texture that a raw image can show. Screen points are in pixels
// with the origin at the bottom left; z is the distance in front of the camera.
class Camera : public Component {
public:
    Camera();

    float fieldOfView = 60.0f; // vertical, degrees
    bool orthographic = false;
    float orthographicSize = 5.0f; // half the view height in world units
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    int cullingMask = ~0; // bit n: layer n is drawn
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    float depth = 0;           // drawing order among cameras
    Rect rect{0, 0, 1, 1};     // viewport in normalised target coordinates
    std::shared_ptr<Texture> targetTexture;

    bool DrawsLayer(int layer) const { return layer >= 0 && layer < 32 && (cullingMask & (1 << layer)) != 0; }
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    Matrix4x4 worldToCameraMatrix() const; // into OpenGL eye space (looking down -Z)
    Matrix4x4 projectionMatrix() const;
    Matrix4x4 viewProjection() const { return projectionMatrix() * worldToCameraMatrix(); }

    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;

    // The first enabled camera tagged "MainCamera".
    static Camera* main();
    // Enabled cameras in active objects, by depth (equal depths in the order they were made).
    static std::vector<Camera*> allCameras();

    // The screen's size in pixels: the device service's (the window sets it).
    static void SetScreenSize(int width, int height);
    static int screenWidth();
    static int screenHeight();
};

} // namespace drift
