#include <algorithm>

#include "platform/render/GlRendererImpl.h"

namespace drift {

// Draws one camera's list into the bound framebuffer of size targetW x targetH.
// The list holds the passes in order; each pass sets its state once.
void GlRenderer::Impl::DrawCamera(const SceneCameraDraw& cam, const SceneDrawList& frame, int targetW, int targetH) {
    int vx = static_cast<int>(cam.rect.x * static_cast<float>(targetW));
    int vy = static_cast<int>(cam.rect.y * static_cast<float>(targetH));
    int vw = std::max(1, static_cast<int>(cam.rect.width * static_cast<float>(targetW)));
    int vh = std::max(1, static_cast<int>(cam.rect.height * static_cast<float>(targetH)));
    glViewport(vx, vy, vw, vh);
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);
    if (cam.clearFlags == CameraClearFlags::SolidColor) {
        Color c = cam.backgroundColor;
        glClearColor(c.r, c.g, c.b, c.a);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (cam.clearFlags == CameraClearFlags::Depth) {
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);

    const Matrix4x4& vp = cam.viewProjection;
    const Vector3 camPos = cam.position;
    const auto& items = cam.items;
    size_t i = 0;
    // Runs `draw` over the items of `pass` (they follow one another in the list).
    auto each = [&](ScenePass pass, auto&& draw) {
        for (; i < items.size() && items[i].pass == pass; ++i) draw(items[i]);
    };

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    SetLight(frame.light);
    each(ScenePass::Opaque, [&](const SceneDrawItem& it) { DrawMesh(it, vp, camPos); });

    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    BlendFor(MaterialBlend::Transparent);
    // Blob shadows lie on the ground: drawn after the opaque world, before see-through things.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1, -1);
    each(ScenePass::Shadow, [&](const SceneDrawItem& it) { DrawShadow(it, vp, camPos); });
    glDisable(GL_POLYGON_OFFSET_FILL);

    each(ScenePass::Transparent, [&](const SceneDrawItem& it) {
        BlendFor(it.material->blend);
        DrawMesh(it, vp, camPos);
    });
    BlendFor(MaterialBlend::Transparent);

    each(ScenePass::Strip, [&](const SceneDrawItem& it) {
        const SceneStrip& s = frame.strips[it.geometry];
        BlendFor(s.blend);
        DrawStrip(s, vp, camPos);
    });

    each(ScenePass::Particles, [&](const SceneDrawItem& it) { DrawParticles(frame.particleSets[it.geometry], vp, cam.right, cam.up); });
    BlendFor(MaterialBlend::Transparent);

    each(ScenePass::Card, [&](const SceneDrawItem& it) { DrawCard(it, vp, cam.right, cam.up); });
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
}

} // namespace drift
