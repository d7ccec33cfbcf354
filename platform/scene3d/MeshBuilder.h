#pragma once
#include <memory>
#include <vector>

#include "platform/scene3d/Mesh.h"

namespace drift {

// Placeholder geometry made in code: boxes for cars and wheels, ribbons along a
// spline for tracks and roads, discs for blob shadows, spheres for tools.
class MeshBuilder {
public:
    static std::shared_ptr<Mesh> Box(Vector3 size, Color color = Color::white());
    // A flat strip of `width` centred on the polyline `centre` (sampled spline),
    // facing `up`; v runs along the strip (1 per `uvLength` units), u across.
    static std::shared_ptr<Mesh> Ribbon(const std::vector<Vector3>& centre, float width, bool closed,
                                        Vector3 up = Vector3::up(), float uvLength = 10.0f, Color color = Color::white());
    static std::shared_ptr<Mesh> Quad(Vector2 size, Color color = Color::white()); // in the XZ plane, facing up
    static std::shared_ptr<Mesh> Disc(float radius, int segments = 24, Color centre = Color::white(), Color rim = Color::white());
    static std::shared_ptr<Mesh> Sphere(float radius, int rings = 12, int segments = 16, Color color = Color::white());
    // Points along a Catmull-Rom spline through `controls`, `perSegment` per span.
    static std::vector<Vector3> CatmullRom(const std::vector<Vector3>& controls, int perSegment, bool closed);
};

} // namespace drift
