#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace drift {

// Triangle mesh in local space. Colours are per vertex (white when absent);
// the renderer re-uploads whenever the version changes.
class Mesh {
public:
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    std::vector<Color> colors;
    std::vector<uint32_t> triangles;

    void RecalculateNormals();
    // Axis-aligned bounds in local space (min, max).
    void Bounds(Vector3& min, Vector3& max) const;
    void MarkChanged() { ++version_; }
    uint64_t version() const { return version_; }

private:
    uint64_t version_ = 1;
};

} // namespace drift
