/*
 * Keeps the list of debug lines to draw, with its on/off switch and the console flag, in one
 * shared state. Lines enter through the logging facade or directly, get an expiry time on the
 * unscaled clock, and are dropped at the end of the frame that reaches it. A process reset puts
 * everything back to the build's defaults.
 */
#include "platform/core/Debug.h"

#include <algorithm>

#include "platform/core/DebugDraw.h"
#include "platform/core/Time.h"
#include "platform/reset/ProcessReset.h"

namespace drift {

namespace {
struct DrawState {
#ifdef DEVELOP_MODE
    bool enabled = true;
#else
    bool enabled = false;
#endif
    std::vector<DebugDraw::Line> lines;
    bool consoleVisible = false;
};
DrawState& TheDraw() {
    // Built on first use, so it is ready even for a call made during static initialisation.
    static DrawState state;
    return state;
}
} // namespace

void DebugLog::DrawLine(Vector3 start, Vector3 end, Color color, float duration, bool depthTest) {
    DebugDraw::AddLine(start, end, color, duration, depthTest);
}

bool DebugLog::developerConsoleVisible() { return TheDraw().consoleVisible; }
void DebugLog::setDeveloperConsoleVisible(bool visible) { TheDraw().consoleVisible = visible; }

bool DebugLog::isDebugBuild() {
#ifdef DEVELOP_MODE
    return true;
#else
    return false;
#endif
}

bool DebugDraw::Enabled() { return TheDraw().enabled; }
// Switching off only stops new lines; those already held stay until they expire.
void DebugDraw::SetEnabled(bool on) { TheDraw().enabled = on; }

void DebugDraw::AddLine(Vector3 start, Vector3 end, Color color, float duration, bool depthTest) {
    DrawState& s = TheDraw();
    if (!s.enabled) return;
    // A negative duration counts as 0. A line added at 10.0 for 2 seconds is held until EndFrame
    // is given 12.0 or later.
    s.lines.push_back({start, end, color, Time::unscaledTimeAsDouble() + std::max(0.0f, duration), depthTest});
}

void DebugDraw::EndFrame(double unscaledTime) {
    std::erase_if(TheDraw().lines, [unscaledTime](const Line& line) { return line.until <= unscaledTime; });
}

const std::vector<DebugDraw::Line>& DebugDraw::Lines() { return TheDraw().lines; }

void DebugDraw::Reset() {
    // Assigning a new state also restores the enabled default, which depends on DEVELOP_MODE.
    DrawState fresh;
    TheDraw() = fresh;
}

} // namespace drift

namespace {
// The constant exists so that its initialiser registers the reset at program start.
[[maybe_unused]] const bool resetRegistered = drift::ProcessReset::Add(drift::ResetOrder::Services, &drift::DebugDraw::Reset);
} // namespace
