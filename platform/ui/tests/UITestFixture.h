#pragma once
#include <gtest/gtest.h>

#include "platform/core/Core.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/reset/ProcessReset.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UI.h"

namespace drift {

// A 1920 x 1080 screen (scale factor 1) over a fresh process: engine, tweens,
// input, event system, atlases, the fixed-width font metrics, the device's
// 10-pixel drag threshold.
class UITest : public ::testing::Test {
protected:
    void SetUp() override { ResetAll(); }
    void TearDown() override { ResetAll(); }
    static void ResetAll() {
        ProcessReset::Run();
        Canvas::SetScreenSizeOverride({1920, 1080});
    }

    static Canvas* MakeCanvas(const std::string& name, int sortOrder = 0) {
        GameObject* g = GameObject::CreateUI(name);
        auto* c = g->AddComponent<Canvas>();
        c->sortOrder = sortOrder;
        return c;
    }
    // A point-anchored element centred at `pos` (relative to the parent's centre).
    static RectTransform* MakeRect(const std::string& name, Transform* parent, Vector2 pos, Vector2 size) {
        RectTransform* rt = GameObject::CreateUI(name, parent)->rectTransform();
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return rt;
    }
    static Button* MakeButton(const std::string& name, Transform* parent, Vector2 pos, Vector2 size = {200, 80}) {
        RectTransform* rt = MakeRect(name, parent, pos, size);
        rt->gameObject()->AddComponent<Image>();
        return rt->gameObject()->AddComponent<Button>();
    }
    // Screen centre of a 1920 x 1080 canvas plus an offset.
    static Vector2 Screen(Vector2 offset) { return Vector2{960, 540} + offset; }

    FakeClock clock;
};

} // namespace drift
