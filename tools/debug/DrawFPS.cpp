/*
 * Averages the frame rate over a fixed interval and draws it in a window. Update adds one sample a
 * frame, the FPS routine turns the sums into text and a colour and then clears them, and OnGUI
 * draws what the last pass left.
 */
#include "tools/debug/DrawFPS.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/Core.h"
#include "platform/ui/Canvas.h"

using namespace drift;

// Decimals are clamped first, so 12 prints ten places and -1 prints none. NaN and infinities are
// spelled out here because printf's spelling of them varies between platforms.
std::string DrawFPS::RateText(float rate, int decimals) {
    decimals = std::clamp(decimals, 0, 10);
    if (std::isnan(rate)) return "NaN";
    if (std::isinf(rate)) return rate > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(rate));
    return buf;
}

// NaN fails both comparisons and so ends up yellow.
Color DrawFPS::RateColor(float rate) {
    if (rate >= 30) return Color::green();
    if (rate > 10) return Color::red();
    return Color(1, 0.92f, 0.016f, 1); // yellow
}

void DrawFPS::Start() { StartRoutine(FPS()); }

void DrawFPS::Update() {
    // The time scale over the frame's scaled duration (a paused frame adds nothing).
    float dt = Time::deltaTime();
    // Dividing the scale by the scaled duration gives the real rate: at scale 0.5, a 1/120 s step
    // counts as 60.
    accum += dt > 0 ? Time::timeScale() / dt : 0;
    ++frame;
}

Routine DrawFPS::FPS() {
    for (;;) {
        // The first pass runs at start, over no frames: float 0 / 0.
        float rate = accum / static_cast<float>(frame);
        sFPS = RateText(rate, nbDecimal);
        color_ = RateColor(rate);
        accum = 0;
        frame = 0;
        co_await Seconds(frequency);
    }
}

void DrawFPS::OnGUI() {
    if (!styleBuilt) {
        style = Gui::skin().label;
        style.textColor = Color::white();
        style.alignment = TextAnchor::MiddleCenter;
        styleBuilt = true;
    }
    Gui::color = updateColor ? color_ : Color::white();
    startRect = Gui::Window(
        9001, startRect,
        [this](int) {
            Gui::Label({0, 0, startRect.width, startRect.height}, sFPS + " FPS", style);
            if (allowDraw) {
                Vector2 screen = Canvas::ScreenSize();
                Gui::DragWindow({0, 0, screen.x, screen.y});
            }
        },
        "");
}
