/*
 * Turns point lists into coloured geometry and hands it to DrawFlat. Strip widens a polyline into
 * quads, DrawStrip draws them under the blend and depth state its caller has set, and
 * DrawDebugLines sets its own state and leaves depth test and blending off. Both drawing methods
 * refill the shared scratch buffer, so its contents do not outlast a call.
 */
#include <algorithm>

#include "platform/render/GlRendererImpl.h"

namespace drift {

using gl::FlatVertex;

// Appends to out, and adds nothing for fewer than two points. widths and colors need an entry for
// each point.
void GlRenderer::Impl::Strip(std::vector<FlatVertex>& out, const std::vector<Vector3>& pts, const std::vector<float>& widths,
                             const std::vector<Color>& colors, LineAlignment align, Vector3 camPos) {
    size_t n = pts.size();
    if (n < 2) return;
    std::vector<Vector3> left(n), right(n);
    for (size_t i = 0; i < n; ++i) {
        // Direction from the previous to the next point, so neighbouring quads share an edge at a
        // bend; the end points use their single neighbour.
        Vector3 d = (pts[std::min(i + 1, n - 1)] - pts[i == 0 ? 0 : i - 1]).Normalized();
        Vector3 normal = align == LineAlignment::Flat ? Vector3::up() : (camPos - pts[i]).Normalized();
        Vector3 side = Vector3::Cross(normal, d).Normalized() * (widths[i] * 0.5f);
        left[i] = pts[i] - side;
        right[i] = pts[i] + side;
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        // v follows the point index, not the length: with 5 points each segment covers 0.25.
        float v0 = static_cast<float>(i) / static_cast<float>(n - 1), v1 = static_cast<float>(i + 1) / static_cast<float>(n - 1);
        gl::Quad(out, left[i], right[i], right[i + 1], left[i + 1], colors[i], colors[i], colors[i + 1], colors[i + 1], {0, v0}, {1, v0},
             {1, v1}, {0, v1});
    }
}

void GlRenderer::Impl::DrawStrip(const SceneStrip& s, const Matrix4x4& vp, Vector3 camPos) {
    scratch.clear();
    Strip(scratch, s.points, s.widths, s.colors, s.alignment, camPos);
    DrawFlat(scratch, vp, 0, 0, false);
}

void GlRenderer::Impl::DrawDebugLines(const std::vector<DebugDraw::Line>& lines, const Matrix4x4& vp) {
    if (lines.empty()) return;
    glEnable(GL_BLEND);
    BlendFor(MaterialBlend::Transparent);
    glDepthMask(GL_FALSE);
    // Lets a line at exactly the depth of a surface show; GL_LESS is put back below.
    glDepthFunc(GL_LEQUAL);
    // Depth-tested lines first, then those drawn over everything.
    for (bool tested : {true, false}) {
        scratch.clear();
        for (const DebugDraw::Line& l : lines)
            if (l.depthTest == tested) {
                scratch.push_back(gl::V(l.start, l.color));
                scratch.push_back(gl::V(l.end, l.color));
            }
        if (scratch.empty()) continue;
        if (tested) glEnable(GL_DEPTH_TEST);
        else glDisable(GL_DEPTH_TEST);
        DrawFlat(scratch, vp, 0, 0, false, GL_LINES);
    }
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
}

} // namespace drift
