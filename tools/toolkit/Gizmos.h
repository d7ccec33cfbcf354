#pragma once
#include "platform/core/DebugDraw.h"
#include "platform/core/Math.h"

// Debug drawing of the toolkit's components (map grids, waypoint links, curve
// handles): one-frame lines of the debug-draw sink, which keeps (and the renderer
// draws) them only in developer builds.
namespace KelTool::Gizmos {

inline void Line(drift::Vector3 from, drift::Vector3 to, drift::Color color) {
    drift::DebugDraw::AddLine(from, to, color, 0, true);
}

// The twelve edges of the axis-aligned box.
inline void Cube(drift::Vector3 centre, drift::Vector3 size, drift::Color color) {
    const drift::Vector3 h = size * 0.5f;
    auto corner = [&](int i) {
        return drift::Vector3{centre.x + ((i & 1) ? h.x : -h.x), centre.y + ((i & 2) ? h.y : -h.y),
                              centre.z + ((i & 4) ? h.z : -h.z)};
    };
    for (int i = 0; i < 8; ++i)
        for (int bit : {1, 2, 4})
            if (!(i & bit)) Line(corner(i), corner(i | bit), color);
}

} // namespace KelTool::Gizmos
