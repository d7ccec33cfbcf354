#pragma once
#include "platform/core/Math.h"

// Debug drawing of the toolkit's components (map grids, waypoint links, curve
// handles). There is no debug-draw sink yet: the calls are kept and draw
// nothing until one exists, and then only this file changes.
namespace KelTool::Gizmos {

inline void Line(drift::Vector3 /*from*/, drift::Vector3 /*to*/, drift::Color /*color*/) {}
inline void Cube(drift::Vector3 /*centre*/, drift::Vector3 /*size*/, drift::Color /*color*/) {}

} // namespace KelTool::Gizmos
