/*
 * Keeps GPU copies of meshes, sprites, textures and render targets, and streams flat geometry to
 * the flat shader. The lookups are keyed by object address and upload again when the version or
 * size has changed. Since a freed address can be reused, each entry also holds a weak pointer that
 * tells whether it still belongs to the same object. Purge deletes entries whose owner is gone.
 * The uploads change GL bindings, so callers bind what they need afterwards.
 */
#include <vector>

#include "platform/render/GlRendererImpl.h"
#include "platform/scene3d/Texture.h"
#include "platform/ui/Sprite.h"

namespace drift {

using gl::FlatVertex;

// Id 0 creates a texture; any other id is refilled and returned unchanged, so callers store the
// result either way.
GLuint GlRenderer::Impl::UploadRGBA(GLuint id, int w, int h, const uint8_t* pixels, bool repeat) {
    if (!id) glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // The glyph atlas sets this to 1, so it is set again here. RGBA rows are multiples of 4 bytes
    // whatever the width.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // No mipmaps are uploaded, and GL's default minification filter would need them for the
    // texture to be complete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    return id;
}

GLuint GlRenderer::Impl::SpriteTexture(const std::shared_ptr<const Sprite>& s) {
    gl::GpuTexture& t = textures[s.get()];
    // An expired owner means the entry is new or was left by a dead sprite at this address. With a
    // live, matching owner, only a changed version causes an upload.
    if (t.owner.expired() || t.owner.lock().get() != static_cast<const void*>(s.get()) || t.version != s->version()) {
        const auto& px = s->Pixels();
        int w = static_cast<int>(s->size().x), h = static_cast<int>(s->size().y);
        // A sprite with fewer pixels than its size calls for is drawn white. A new entry then
        // keeps its empty owner, so the next call tries again, and Purge may drop it, since
        // deleting texture 0 does nothing.
        if (w <= 0 || h <= 0 || px.size() < static_cast<size_t>(w) * static_cast<size_t>(h) * 4) return white;
        t.id = UploadRGBA(t.owner.expired() ? 0 : t.id, w, h, px.data(), true);
        t.owner = s;
        t.version = s->version();
        t.width = w;
        t.height = h;
    }
    return t.id;
}

GLuint GlRenderer::Impl::TextureId(const std::shared_ptr<Texture>& tex, bool& bottomUp) {
    bottomUp = false;
    if (!tex) return white;
    if (tex->isRenderTarget()) {
        // GL stores a rendered picture with its bottom row first; the flag passes that on to the
        // caller.
        bottomUp = true;
        return Target(tex).color;
    }
    if (tex->width() <= 0 || tex->height() <= 0 || tex->pixels().empty()) return white;
    gl::GpuTexture& t = textures[tex.get()];
    if (t.owner.expired() || t.owner.lock().get() != static_cast<const void*>(tex.get()) || t.version != tex->version()) {
        // With an unchanged size the existing storage is overwritten in place. A new or resized
        // texture needs glTexImage2D to allocate: going from 256x256 to 512x256 takes the upload
        // branch.
        bool fresh = t.owner.expired() || t.width != tex->width() || t.height != tex->height();
        if (!fresh && t.id) {
            glBindTexture(GL_TEXTURE_2D, t.id);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, tex->width(), tex->height(), GL_RGBA, GL_UNSIGNED_BYTE, tex->pixels().data());
        } else {
            t.id = UploadRGBA(t.owner.expired() ? 0 : t.id, tex->width(), tex->height(), tex->pixels().data(), false);
        }
        t.owner = tex;
        t.version = tex->version();
        t.width = tex->width();
        t.height = tex->height();
    }
    return t.id;
}

gl::RenderTarget& GlRenderer::Impl::Target(const std::shared_ptr<Texture>& tex) {
    gl::RenderTarget& rt = targets[tex.get()];
    bool stale = rt.owner.expired() || rt.owner.lock() != tex;
    // The content comes from rendering, so only owner and size decide, not a version.
    if (!stale && rt.width == tex->width() && rt.height == tex->height()) return rt;
    // GL names that already exist are kept on a resize or a change of owner; only the storage
    // behind them is replaced.
    if (!rt.fbo) glGenFramebuffers(1, &rt.fbo);
    if (!rt.color) glGenTextures(1, &rt.color);
    if (!rt.depth) glGenRenderbuffers(1, &rt.depth);
    rt.owner = tex;
    rt.width = tex->width();
    rt.height = tex->height();
    glBindTexture(GL_TEXTURE_2D, rt.color);
    // The null pointer reserves storage without filling it, so the picture is undefined until
    // something has been drawn into it.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rt.width, rt.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindRenderbuffer(GL_RENDERBUFFER, rt.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, rt.width, rt.height);
    glBindFramebuffer(GL_FRAMEBUFFER, rt.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, rt.color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, rt.depth);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return rt;
}

// The result refers into the map. Later inserts leave such references valid, but Purge may erase
// the entry, so they must not be kept across it.
gl::GpuMesh& GlRenderer::Impl::MeshOf(const std::shared_ptr<Mesh>& m) {
    gl::GpuMesh& g = meshes[m.get()];
    bool stale = g.owner.expired() || g.owner.lock() != m;
    if (!stale && g.version == m->version()) return g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ebo);
    }
    g.owner = m;
    g.version = m->version();
    std::vector<float> data;
    data.reserve(m->vertices.size() * 12);
    for (size_t i = 0; i < m->vertices.size(); ++i) {
        Vector3 p = m->vertices[i];
        // Normals, colours and UVs may be shorter than the vertex list: vertices past their end
        // get an up normal, white and the default UV.
        Vector3 n = i < m->normals.size() ? m->normals[i] : Vector3::up();
        Color c = i < m->colors.size() ? m->colors[i] : Color::white();
        Vector2 uv = i < m->uv.size() ? m->uv[i] : Vector2{};
        // Twelve floats a vertex: position from 0, normal from 3, colour from 6, UV from 10. The
        // stride and offsets below must match.
        data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, c.r, c.g, c.b, c.a, uv.x, uv.y});
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    // The element buffer binding is stored in the bound vertex array, so this has to happen while
    // g.vao is bound; the draws then need only the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m->triangles.size() * sizeof(uint32_t)), m->triangles.data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = 12 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(10 * sizeof(float)));
    glBindVertexArray(0);
    // Counts indices, not triangles, as glDrawElements expects: two triangles give 6.
    g.count = static_cast<GLsizei>(m->triangles.size());
    return g;
}

void GlRenderer::Impl::Purge() {
    for (auto it = meshes.begin(); it != meshes.end();) {
        if (it->second.owner.expired()) {
            // The GL names are deleted before the erase, because the entry holds the cache's only
            // record of them.
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ebo);
            it = meshes.erase(it);
        } else ++it;
    }
    for (auto it = textures.begin(); it != textures.end();) {
        if (it->second.owner.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = textures.erase(it);
        } else ++it;
    }
    for (auto it = targets.begin(); it != targets.end();) {
        if (it->second.owner.expired()) {
            glDeleteFramebuffers(1, &it->second.fbo);
            glDeleteTextures(1, &it->second.color);
            glDeleteRenderbuffers(1, &it->second.depth);
            it = targets.erase(it);
        } else ++it;
    }
}

void GlRenderer::Impl::DrawFlat(const std::vector<FlatVertex>& verts, const Matrix4x4& m, int mode, GLuint tex, bool grey,
                                GLenum primitive) {
    // An empty list returns before any state is touched and does not count as a draw.
    if (verts.empty()) return;
    flat.Use();
    glUniformMatrix4fv(flat.Uniform("uMatrix"), 1, GL_FALSE, m.m);
    glUniform1i(flat.Uniform("uMode"), mode);
    glUniform1i(flat.Uniform("uGrey"), grey ? 1 : 0);
    glUniform1i(flat.Uniform("uTex"), 0);
    glActiveTexture(GL_TEXTURE0);
    // Modes 0 and 3 do not sample, so callers can pass 0 for them.
    glBindTexture(GL_TEXTURE_2D, tex ? tex : white);
    glBindVertexArray(flatVao);
    glBindBuffer(GL_ARRAY_BUFFER, flatVbo);
    // Giving the buffer a new store each time lets the driver use fresh memory instead of waiting
    // for an earlier draw that still reads the old one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(FlatVertex)), verts.data(), GL_STREAM_DRAW);
    glDrawArrays(primitive, 0, static_cast<GLsizei>(verts.size()));
    ++draws;
}

} // namespace drift
