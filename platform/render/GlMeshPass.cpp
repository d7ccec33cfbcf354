/*
 * Draws indexed triangle meshes with the mesh shader: scene objects and blob shadows.
 * SetMeshUniforms prepares the program, matrices, colour and texture before each draw, while
 * SetLight stores the light in the same program, where it holds until the next call. The draw
 * methods do not call BlendFor, so the blend function has to be chosen before them.
 */
#include "platform/render/GlRendererImpl.h"

namespace drift {

void GlRenderer::Impl::SetMeshUniforms(const Material& mat, const Matrix4x4& vp, const Matrix4x4& model, Vector3 camPos, bool ghost) {
    mesh.Use();
    Matrix4x4 mvp = vp * model;
    glUniformMatrix4fv(mesh.Uniform("uMVP"), 1, GL_FALSE, mvp.m);
    glUniformMatrix4fv(mesh.Uniform("uModel"), 1, GL_FALSE, model.m);
    glUniform4f(mesh.Uniform("uColor"), mat.color.r, mat.color.g, mat.color.b, mat.color.a);
    glUniform1i(mesh.Uniform("uLit"), mat.shading == MaterialShading::Lit ? 1 : 0);
    glUniform1i(mesh.Uniform("uGhost"), ghost ? 1 : 0);
    glUniform3f(mesh.Uniform("uCamPos"), camPos.x, camPos.y, camPos.z);
    bool bottomUp = false;
    // A texture without pixels comes back from TextureId as the white one, which is nonzero, so
    // uUseTex is 1 and the multiply changes nothing.
    GLuint tex = mat.mainTexture ? TextureId(mat.mainTexture, bottomUp) : 0;
    glUniform1i(mesh.Uniform("uUseTex"), tex ? 1 : 0);
    glUniform1i(mesh.Uniform("uTex"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex ? tex : white);
}

void GlRenderer::Impl::SetLight(const SceneLight& light) {
    // glUniform calls write to the program in use, so it must be bound first.
    mesh.Use();
    glUniform3f(mesh.Uniform("uLightDir"), light.direction.x, light.direction.y, light.direction.z);
    glUniform3f(mesh.Uniform("uLightColor"), light.color.r, light.color.g, light.color.b);
    glUniform3f(mesh.Uniform("uAmbient"), light.ambient.r, light.ambient.g, light.ambient.b);
}

void GlRenderer::Impl::BlendFor(MaterialBlend b) {
    // Additive leaves the destination alpha as it was. The other branch accumulates coverage: 0.5
    // drawn over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75.
    if (b == MaterialBlend::Additive) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void GlRenderer::Impl::DrawMesh(const SceneDrawItem& item, const Matrix4x4& vp, Vector3 camPos) {
    gl::GpuMesh& g = MeshOf(item.mesh);
    if (!g.count) return;
    const Matrix4x4& model = item.model;
    const Material& material = *item.material;
    bool ghost = material.blend == MaterialBlend::Ghost;
    if (ghost) { // nearest surface only: lay depth first, then blend what is in front
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glDepthMask(GL_TRUE);
        SetMeshUniforms(material, vp, model, camPos, true);
        glBindVertexArray(g.vao);
        glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
        ++draws;
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_FALSE);
        // The second pass produces the same depths as the first, so GL_LESS would reject its
        // fragments; GL_LEQUAL lets the nearest surface through.
        glDepthFunc(GL_LEQUAL);
    }
    SetMeshUniforms(material, vp, model, camPos, ghost);
    glBindVertexArray(g.vao);
    glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
    ++draws;
    // Only the depth function is put back. Depth writes stay off after a ghost, so code that needs
    // them must turn them on.
    if (ghost) glDepthFunc(GL_LESS);
}

void GlRenderer::Impl::DrawShadow(const SceneDrawItem& item, const Matrix4x4& vp, Vector3 camPos) {
    Material m;
    m.color = item.color;
    // Unlit keeps the light from tinting the shadow. The soft edge comes from the alpha in
    // shadowDisc's vertex colours, which the shader multiplies in.
    m.shading = MaterialShading::Unlit;
    SetMeshUniforms(m, vp, item.model, camPos, false);
    gl::GpuMesh& g = MeshOf(shadowDisc);
    glBindVertexArray(g.vao);
    glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
    ++draws;
}

} // namespace drift
