/*
 * Resolves line points to world space; an index outside positions throws std::out_of_range.
 */
#include "platform/scene3d/LineRenderer.h"

#include "platform/core/GameObject.h"

namespace drift {

Vector3 LineRenderer::WorldPosition(int i) const {
    Vector3 p = positions.at(static_cast<size_t>(i));
    return useWorldSpace ? p : transform().TransformPoint(p);
}

} // namespace drift
