#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/UIDrawList.h"

namespace drift {

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

// The root of a UI tree. A root canvas fills the screen: its rectangle is the
// screen divided by the scale factor, so with ScaleWithScreenSize a layout made
// for the reference resolution (1920 x 1080) fits any screen. Canvases draw and
// take pointer events by sort order (higher is in front); a nested canvas with
// overrideSorting draws apart from its parent at its own sort order.
class Canvas : public Component {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Ref<Component> worldCamera; // the camera of ScreenSpaceCamera (for the renderer)
    float planeDistance = 100;
    int sortOrder = 0;
    bool overrideSorting = false;
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1920, 1080};
    float matchWidthOrHeight = 0.5f; // 0 match width, 1 match height, between: geometric blend
    float constantScaleFactor = 1;   // for ConstantPixelSize

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    // Every live canvas, in creation order (the layout pass's starting points).
    static std::vector<Canvas*> AllCanvases();

    // Screen pixels per canvas unit.
    float scaleFactor() const;
    bool isRootCanvas() const;
    Canvas* rootCanvas();
    // Sets a root canvas's rectangle from the screen (the layout pass calls it).
    void UpdateRootRect();
    // The screen size the UI lays out for (the device screen unless set).
    static Vector2 ScreenSize();
    static void SetScreenSizeOverride(Vector2 size); // (0, 0) follows the device again
};

} // namespace drift
