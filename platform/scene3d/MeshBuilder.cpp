/*
 * Generates simple meshes and smooths point paths. Vertices are written with normal, uv and colour
 * in step, then triangles are indexed clockwise as seen from the front. Box and Quad are assembled
 * from Face, while the others lay out their own rows or fan. CatmullRom output can serve as the
 * centre line for Ribbon, given the same closed flag.
 */
#include "platform/scene3d/MeshBuilder.h"

#include <cmath>

namespace drift {

namespace {
// Appends one rectangle around c. u and v are half edges, and v x u must point along n, or the
// winding will disagree with the normal.
void Face(Mesh& m, Vector3 c, Vector3 u, Vector3 v, Vector3 n, Color color) {
    auto base = static_cast<uint32_t>(m.vertices.size());
    Vector3 corners[4] = {c - u - v, c - u + v, c + u + v, c + u - v};
    Vector2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (int i = 0; i < 4; ++i) {
        m.vertices.push_back(corners[i]);
        m.normals.push_back(n);
        m.uv.push_back(uvs[i]);
        m.colors.push_back(color);
    }
    // base shifts the indices past what the mesh already holds: the second face of a box uses 4 to
    // 7.
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.triangles.push_back(base + i);
}
} // namespace

// Faces share no vertices, giving 24 in all, so each keeps its own flat normal at the edges.
std::shared_ptr<Mesh> MeshBuilder::Box(Vector3 size, Color color) {
    auto m = std::make_shared<Mesh>();
    Vector3 h = size * 0.5f;
    // Each face: centre, two half axes ordered so the winding is clockwise seen from outside.
    Face(*m, {h.x, 0, 0}, {0, 0, h.z}, {0, h.y, 0}, {1, 0, 0}, color);
    Face(*m, {-h.x, 0, 0}, {0, 0, -h.z}, {0, h.y, 0}, {-1, 0, 0}, color);
    Face(*m, {0, h.y, 0}, {h.x, 0, 0}, {0, 0, h.z}, {0, 1, 0}, color);
    Face(*m, {0, -h.y, 0}, {-h.x, 0, 0}, {0, 0, h.z}, {0, -1, 0}, color);
    Face(*m, {0, 0, h.z}, {-h.x, 0, 0}, {0, h.y, 0}, {0, 0, 1}, color);
    Face(*m, {0, 0, -h.z}, {h.x, 0, 0}, {0, h.y, 0}, {0, 0, -1}, color);
    return m;
}

// up must not run parallel to the path, or the cross product has no sideways direction. Fewer than
// two points give an empty mesh, not null.
std::shared_ptr<Mesh> MeshBuilder::Ribbon(const std::vector<Vector3>& centre, float width, bool closed, Vector3 up,
                                          float uvLength, Color color) {
    auto m = std::make_shared<Mesh>();
    size_t n = centre.size();
    if (n < 2) return m;
    float along = 0;
    // A closed path repeats its first point as a last row, so v runs on instead of jumping back to
    // 0: 4 points make 5 rows and 8 triangles.
    for (size_t i = 0; i <= n; ++i) {
        if (i == n && !closed) break;
        size_t at = i % n;
        // At an open end the point stands in for its missing neighbour, making the tangent
        // one-sided.
        Vector3 prev = centre[at == 0 ? (closed ? n - 1 : 0) : at - 1];
        Vector3 next = centre[at + 1 < n ? at + 1 : (closed ? 0 : n - 1)];
        Vector3 tangent = (next - prev).Normalized();
        Vector3 side = Vector3::Cross(up, tangent).Normalized() * (width * 0.5f);
        if (i > 0) along += Vector3::Distance(centre[at], centre[(i - 1) % n]);
        // v grows by 1 per uvLength of path: 10 units at 4 reach 2.5.
        float v = uvLength > 0 ? along / uvLength : 0;
        m->vertices.push_back(centre[at] - side);
        m->vertices.push_back(centre[at] + side);
        m->uv.push_back({0, v});
        m->uv.push_back({1, v});
        m->normals.push_back(up);
        m->normals.push_back(up);
        m->colors.push_back(color);
        m->colors.push_back(color);
    }
    auto rows = static_cast<uint32_t>(m->vertices.size() / 2);
    for (uint32_t r = 0; r + 1 < rows; ++r) {
        uint32_t l0 = r * 2, r0 = l0 + 1, l1 = l0 + 2, r1 = l0 + 3;
        for (uint32_t i : {l0, l1, r1, l0, r1, r0}) m->triangles.push_back(i);
    }
    return m;
}

std::shared_ptr<Mesh> MeshBuilder::Quad(Vector2 size, Color color) {
    auto m = std::make_shared<Mesh>();
    Face(*m, {0, 0, 0}, {size.x * 0.5f, 0, 0}, {0, 0, size.y * 0.5f}, {0, 1, 0}, color);
    return m;
}

std::shared_ptr<Mesh> MeshBuilder::Disc(float radius, int segments, Color centre, Color rim) {
    auto m = std::make_shared<Mesh>();
    segments = std::max(3, segments);
    m->vertices.push_back({});
    m->normals.push_back(Vector3::up());
    m->uv.push_back({0.5f, 0.5f});
    m->colors.push_back(centre);
    for (int i = 0; i < segments; ++i) {
        float a = Mathf::PI * 2 * static_cast<float>(i) / static_cast<float>(segments);
        m->vertices.push_back({std::cos(a) * radius, 0, std::sin(a) * radius});
        m->normals.push_back(Vector3::up());
        m->uv.push_back({0.5f + std::cos(a) * 0.5f, 0.5f + std::sin(a) * 0.5f});
        m->colors.push_back(rim);
    }
    for (int i = 0; i < segments; ++i) {
        // Index 0 is the centre; the modulo joins the last rim vertex back to the first.
        uint32_t a = 1 + static_cast<uint32_t>(i), b = 1 + static_cast<uint32_t>((i + 1) % segments);
        for (uint32_t v : {0u, b, a}) m->triangles.push_back(v);
    }
    return m;
}

std::shared_ptr<Mesh> MeshBuilder::Sphere(float radius, int rings, int segments, Color color) {
    auto m = std::make_shared<Mesh>();
    rings = std::max(2, rings);
    segments = std::max(3, segments);
    for (int r = 0; r <= rings; ++r) {
        float phi = Mathf::PI * static_cast<float>(r) / static_cast<float>(rings);
        // The extra column repeats the seam so u can reach 1 there; 2 rings and 3 segments make 3
        // rows of 4 vertices.
        for (int s = 0; s <= segments; ++s) {
            float th = 2 * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
            Vector3 n{std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th)};
            m->vertices.push_back(n * radius);
            m->normals.push_back(n);
            m->uv.push_back({static_cast<float>(s) / static_cast<float>(segments), static_cast<float>(r) / static_cast<float>(rings)});
            m->colors.push_back(color);
        }
    }
    auto row = static_cast<uint32_t>(segments + 1);
    for (uint32_t r = 0; r < static_cast<uint32_t>(rings); ++r)
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            uint32_t a = r * row + s, b = a + row;
            for (uint32_t v : {a, a + 1, b + 1, a, b + 1, b}) m->triangles.push_back(v);
        }
    return m;
}

std::vector<Vector3> MeshBuilder::CatmullRom(const std::vector<Vector3>& p, int perSegment, bool closed) {
    std::vector<Vector3> out;
    size_t n = p.size();
    if (n < 2) return p;
    perSegment = std::max(1, perSegment);
    // Neighbours past the ends wrap on a closed path, where -1 of 4 points becomes 3, and stick to
    // the end point on an open one.
    auto at = [&](long i) {
        if (closed) return p[static_cast<size_t>(((i % static_cast<long>(n)) + static_cast<long>(n)) % static_cast<long>(n))];
        return p[static_cast<size_t>(std::clamp(i, 0L, static_cast<long>(n) - 1))];
    };
    long spans = closed ? static_cast<long>(n) : static_cast<long>(n) - 1;
    for (long s = 0; s < spans; ++s) {
        Vector3 p0 = at(s - 1), p1 = at(s), p2 = at(s + 1), p3 = at(s + 2);
        for (int k = 0; k < perSegment; ++k) {
            float t = static_cast<float>(k) / static_cast<float>(perSegment), t2 = t * t, t3 = t2 * t;
            // At t = 0 this is p1 and at t = 1 it would be p2, so the curve passes through the
            // given points.
            out.push_back((p1 * 2 + (p2 - p0) * t + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * t2 + (p1 * 3 - p0 - p2 * 3 + p3) * t3) * 0.5f);
        }
    }
    // Spans stop short of their end, so an open path needs its last point added: 4 points at 10
    // per span give 31, or 40 when closed.
    if (!closed) out.push_back(p.back());
    return out;
}

} // namespace drift
