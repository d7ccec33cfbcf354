/*
 * Builds camera-facing quads on the CPU from the camera's right and up vectors and passes them to
 * DrawFlat, one draw per particle set or card. Both methods clear and refill the shared scratch
 * list.
 */
#include "platform/render/GlRendererImpl.h"

namespace drift {

void GlRenderer::Impl::DrawParticles(const SceneParticles& set, const Matrix4x4& vp, Vector3 camRight, Vector3 camUp) {
    scratch.clear();
    for (const SceneParticle& p : set.particles) {
        Vector3 r = camRight * p.halfSize, u = camUp * p.halfSize;
        const Vector3 c = p.centre;
        gl::Quad(scratch, c - r - u, c + r - u, c + r + u, c - r + u, p.color, p.color, p.color, p.color);
    }
    BlendFor(set.blend);
    bool bottomUp = false;
    GLuint tex = set.texture ? TextureId(set.texture, bottomUp) : 0;
    // Mode 1 samples the texture; without one, mode 3 shapes each quad into a round dot from its 0
    // to 1 UVs.
    DrawFlat(scratch, vp, tex ? 1 : 3, tex, false);
}

void GlRenderer::Impl::DrawCard(const SceneDrawItem& item, const Matrix4x4& vp, Vector3 camRight, Vector3 camUp) {
    scratch.clear();
    const Vector3 c = item.centre;
    Vector3 r = camRight * item.halfSize.x, u = camUp * item.halfSize.y;
    const Color col = item.color;
    gl::Quad(scratch, c - r - u, c + r - u, c + r + u, c - r + u, col, col, col, col);
    // No blend function is set here, so the one already active applies.
    DrawFlat(scratch, vp, 0, 0, false);
}

} // namespace drift
