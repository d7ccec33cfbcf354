#pragma once
#include <vector>

#include "platform/core/Math.h"

namespace drift {

// The debug-draw sink: lines asked for by Debug::DrawLine / DrawRay and the gizmos,
// kept for `duration` seconds of unscaled time (0: one frame). Only developer builds
// (DEVELOP_MODE) keep anything; the renderer draws what Lines() holds over the scene.
class DebugDraw {
public:
    struct Line {
        Vector3 start;
        Vector3 end;
        Color color;
        double until = 0; // unscaled time after which it goes
        bool depthTest = true;
    };
    static bool Enabled();
    // Tests turn the sink on in any build.
    static void SetEnabled(bool on);
    static void AddLine(Vector3 start, Vector3 end, Color color, float duration, bool depthTest);
    // Drops lines whose time is over (a one-frame line survives one call).
    static void EndFrame(double unscaledTime);
    static const std::vector<Line>& Lines();
    static void Reset();
};

} // namespace drift
