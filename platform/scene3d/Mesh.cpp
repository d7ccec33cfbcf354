/*
 * Derives smooth vertex normals and bounds from the mesh's arrays. Direct edits to those arrays
 * leave the version alone, so they need a MarkChanged call afterwards.
 */
#include "platform/scene3d/Mesh.h"

namespace drift {

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3{});
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        uint32_t a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
        // Clockwise front faces (left-handed space): normal = (b - a) x (c - a).
        Vector3 n = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        // n is left unnormalised: its length is twice the triangle's area, so larger triangles
        // weigh more.
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (auto& n : normals) n = n.Normalized();
    MarkChanged();
}

void Mesh::Bounds(Vector3& min, Vector3& max) const {
    if (vertices.empty()) {
        min = max = {};
        return;
    }
    // Starting at a real vertex keeps the origin out of the box.
    min = max = vertices[0];
    for (const auto& v : vertices) {
        min = {std::min(min.x, v.x), std::min(min.y, v.y), std::min(min.z, v.z)};
        max = {std::max(max.x, v.x), std::max(max.y, v.y), std::max(max.z, v.z)};
    }
}

} // namespace drift
