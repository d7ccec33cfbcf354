/*
 * Fits root canvases to the screen, so that a root's size in canvas units times its scale covers
 * the screen. Awake registers the canvas, sizes it and starts the EventSystem; OnEnable sizes it
 * again. UpdateRootRect does the fitting from ScreenSize and scaleFactor. The registry and the
 * screen size override are shared by the whole process.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/device/Device.h"
#include "platform/reset/ProcessReset.h"
#include "platform/ui/EventSystem.h"

namespace drift {
namespace {
Vector2& Override() {
    static Vector2 v{0, 0};
    return v;
}
std::vector<Ref<Canvas>>& Registry() {
    static std::vector<Ref<Canvas>> all;
    return all;
}
} // namespace

Vector2 Canvas::ScreenSize() {
    if (Override().x > 0 && Override().y > 0) return Override();
    return {static_cast<float>(Device::ScreenWidth()), static_cast<float>(Device::ScreenHeight())};
}

void Canvas::SetScreenSizeOverride(Vector2 size) { Override() = size; }

std::vector<Canvas*> Canvas::AllCanvases() {
    auto& all = Registry();
    std::erase_if(all, [](const Ref<Canvas>& r) { return !r; }); // destroyed, or gone with Engine::Reset
    std::vector<Canvas*> out;
    out.reserve(all.size());
    for (auto& r : all) out.push_back(r.Get());
    return out;
}

void Canvas::OnDestroy() {
    std::erase_if(Registry(), [this](const Ref<Canvas>& r) { return !r || r.Get() == this; });
}

void Canvas::Awake() {
    Registry().emplace_back(this);
    gameObject()->EnsureRectTransform();
    UpdateRootRect();
    EventSystem::Init();
}

void Canvas::OnEnable() { UpdateRootRect(); }

float Canvas::scaleFactor() const {
    if (!isRootCanvas()) {
        // The search starts at the parent, since starting here would find this canvas again and
        // recurse without end.
        if (auto* parent = const_cast<Canvas*>(this)->transform().parent())
            if (auto* c = parent->gameObject()->GetComponentInParent<Canvas>()) return c->scaleFactor();
    }
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) return constantScaleFactor > 0 ? constantScaleFactor : 1;
    Vector2 s = ScreenSize();
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || s.x <= 0 || s.y <= 0) return 1;
    // Blending in log space makes halving and doubling weigh the same. A 960 x 1080 screen with a
    // 1920 x 1080 reference gives lw -1 and lh 0; a match of 0.5 gives 2^-0.5, about 0.71.
    float lw = std::log2(s.x / referenceResolution.x), lh = std::log2(s.y / referenceResolution.y);
    return std::exp2(lw + (lh - lw) * Mathf::Clamp01(matchWidthOrHeight));
}

bool Canvas::isRootCanvas() const {
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (t->gameObject()->GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() {
    Canvas* top = this;
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>()) top = c;
    return top;
}

void Canvas::UpdateRootRect() {
    if (!isRootCanvas()) return;
    RectTransform* rt = rectTransform();
    if (!rt) return;
    float k = scaleFactor();
    Vector2 screen = ScreenSize();
    // With both anchors on one point, sizeDelta is the full size. A 960 x 540 screen at k 0.5 gets
    // 1920 x 1080 units centred on (480, 270), and the local scale brings it back to 960 x 540.
    rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
    rt->pivot = {0.5f, 0.5f};
    rt->sizeDelta = screen / k;
    rt->anchoredPosition = screen * 0.5f;
    rt->SetLocalScale({k, k, 1});
}

} // namespace drift

namespace {
// The test reset of this service (see ProcessReset).
[[maybe_unused]] const bool resetRegistered = drift::ProcessReset::Add(drift::ResetOrder::Services, +[] { drift::Canvas::SetScreenSizeOverride({0, 0}); });
} // namespace
