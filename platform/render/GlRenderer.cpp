#include "platform/render/GlRenderer.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/FontLibrary.h"
#include "platform/render/GlGlyphAtlas.h"
#include "platform/render/GlShader.h"
#include "platform/scene3d/BlobShadow.h"
#include "platform/scene3d/Camera.h"
#include "platform/scene3d/Light.h"
#include "platform/scene3d/LineRenderer.h"
#include "platform/scene3d/MeshBuilder.h"
#include "platform/scene3d/MeshRenderer.h"
#include "platform/scene3d/ParticleSystem.h"
#include "platform/scene3d/SkeletonAnimation.h"
#include "platform/scene3d/Texture.h"
#include "platform/scene3d/TrailRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TextLayout.h"

namespace drift {

namespace {

const char* kMeshVS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUV;
uniform mat4 uMVP;
uniform mat4 uModel;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUV;
out vec3 vWorld;
void main() {
    gl_Position = uMVP * vec4(aPos, 1.0);
    vNormal = mat3(uModel) * aNormal;
    vColor = aColor;
    vUV = aUV;
    vWorld = (uModel * vec4(aPos, 1.0)).xyz;
})";

const char* kMeshFS = R"(#version 330 core
in vec3 vNormal;
in vec4 vColor;
in vec2 vUV;
in vec3 vWorld;
uniform vec4 uColor;
uniform int uLit;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform sampler2D uTex;
uniform int uUseTex;
uniform int uGhost;
uniform vec3 uCamPos;
out vec4 fragColor;
void main() {
    vec4 c = uColor * vColor;
    if (uUseTex == 1) c *= texture(uTex, vUV);
    vec3 n = normalize(vNormal);
    if (uLit == 1) {
        float d = max(dot(n, -uLightDir), 0.0);
        c.rgb *= uAmbient + uLightColor * d;
    }
    if (uGhost == 1) {
        vec3 v = normalize(uCamPos - vWorld);
        float rim = 1.0 - abs(dot(n, v));
        c.rgb += vec3(0.45, 0.65, 1.0) * rim * rim * 0.8;
        c.a *= 0.45 + 0.55 * rim;
    }
    fragColor = c;
})";

const char* kFlatVS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUV;
uniform mat4 uMatrix;
out vec4 vColor;
out vec2 vUV;
void main() {
    gl_Position = uMatrix * vec4(aPos, 1.0);
    vColor = aColor;
    vUV = aUV;
})";

// uMode: 0 colour, 1 RGBA texture, 2 coverage texture (glyphs), 3 soft round dot.
const char* kFlatFS = R"(#version 330 core
in vec4 vColor;
in vec2 vUV;
uniform sampler2D uTex;
uniform int uMode;
uniform int uGrey;
out vec4 fragColor;
void main() {
    vec4 c = vColor;
    if (uMode == 1) c *= texture(uTex, vUV);
    else if (uMode == 2) c.a *= texture(uTex, vUV).r;
    else if (uMode == 3) {
        float d = length(vUV - vec2(0.5)) * 2.0;
        c.a *= clamp(1.0 - d * d, 0.0, 1.0);
    }
    if (uGrey == 1) {
        float l = dot(c.rgb, vec3(0.299, 0.587, 0.114));
        c.rgb = vec3(l);
    }
    fragColor = c;
})";

struct FlatVertex {
    float x, y, z;
    float r, g, b, a;
    float u, v;
};

struct GpuMesh {
    std::weak_ptr<Mesh> owner;
    uint64_t version = 0;
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei count = 0;
};

struct GpuTexture {
    std::weak_ptr<const void> owner;
    uint64_t version = 0;
    GLuint id = 0;
    int width = 0, height = 0;
};

struct RenderTarget {
    std::weak_ptr<Texture> owner;
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
};

FlatVertex V(Vector3 p, Color c, float u = 0, float v = 0) { return {p.x, p.y, p.z, c.r, c.g, c.b, c.a, u, v}; }

Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

} // namespace

struct GlRenderer::Impl {
    GlShader mesh, flat;
    GLuint flatVao = 0, flatVbo = 0;
    std::unordered_map<const Mesh*, GpuMesh> meshes;
    std::unordered_map<const void*, GpuTexture> textures;
    std::unordered_map<const Texture*, RenderTarget> targets;
    std::shared_ptr<Mesh> shadowDisc;
    std::unique_ptr<GlGlyphAtlas> glyphs;
    GLuint white = 0;
    int viewW = 1280, viewH = 720;
    int draws = 0;
    int framesSincePurge = 0;
    std::vector<FlatVertex> scratch;

    // ---- resources ----

    GLuint UploadRGBA(GLuint id, int w, int h, const uint8_t* pixels, bool repeat) {
        if (!id) glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
        return id;
    }

    GLuint SpriteTexture(const std::shared_ptr<const Sprite>& s) {
        GpuTexture& t = textures[s.get()];
        if (t.owner.expired() || t.owner.lock().get() != static_cast<const void*>(s.get()) || t.version != s->version()) {
            const auto& px = s->Pixels();
            int w = static_cast<int>(s->size().x), h = static_cast<int>(s->size().y);
            if (w <= 0 || h <= 0 || px.size() < static_cast<size_t>(w) * static_cast<size_t>(h) * 4) return white;
            t.id = UploadRGBA(t.owner.expired() ? 0 : t.id, w, h, px.data(), true);
            t.owner = s;
            t.version = s->version();
            t.width = w;
            t.height = h;
        }
        return t.id;
    }

    // A CPU texture (uploaded when its version changes) or a render target's colour buffer.
    GLuint TextureId(const std::shared_ptr<Texture>& tex, bool& bottomUp) {
        bottomUp = false;
        if (!tex) return white;
        if (tex->isRenderTarget()) {
            bottomUp = true;
            return Target(tex).color;
        }
        if (tex->width() <= 0 || tex->height() <= 0 || tex->pixels().empty()) return white;
        GpuTexture& t = textures[tex.get()];
        if (t.owner.expired() || t.owner.lock().get() != static_cast<const void*>(tex.get()) || t.version != tex->version()) {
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

    RenderTarget& Target(const std::shared_ptr<Texture>& tex) {
        RenderTarget& rt = targets[tex.get()];
        bool stale = rt.owner.expired() || rt.owner.lock() != tex;
        if (!stale && rt.width == tex->width() && rt.height == tex->height()) return rt;
        if (!rt.fbo) glGenFramebuffers(1, &rt.fbo);
        if (!rt.color) glGenTextures(1, &rt.color);
        if (!rt.depth) glGenRenderbuffers(1, &rt.depth);
        rt.owner = tex;
        rt.width = tex->width();
        rt.height = tex->height();
        glBindTexture(GL_TEXTURE_2D, rt.color);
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

    GpuMesh& MeshOf(const std::shared_ptr<Mesh>& m) {
        GpuMesh& g = meshes[m.get()];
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
            Vector3 n = i < m->normals.size() ? m->normals[i] : Vector3::up();
            Color c = i < m->colors.size() ? m->colors[i] : Color::white();
            Vector2 uv = i < m->uv.size() ? m->uv[i] : Vector2{};
            data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, c.r, c.g, c.b, c.a, uv.x, uv.y});
        }
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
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
        g.count = static_cast<GLsizei>(m->triangles.size());
        return g;
    }

    void Purge() {
        // Drop GPU copies of meshes and textures nobody holds any more.
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (it->second.owner.expired()) {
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

    // ---- flat geometry (UI, particles, trails, lines) ----

    void DrawFlat(const std::vector<FlatVertex>& verts, const Matrix4x4& m, int mode, GLuint tex, bool grey) {
        if (verts.empty()) return;
        flat.Use();
        glUniformMatrix4fv(flat.Uniform("uMatrix"), 1, GL_FALSE, m.m);
        glUniform1i(flat.Uniform("uMode"), mode);
        glUniform1i(flat.Uniform("uGrey"), grey ? 1 : 0);
        glUniform1i(flat.Uniform("uTex"), 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, tex ? tex : white);
        glBindVertexArray(flatVao);
        glBindBuffer(GL_ARRAY_BUFFER, flatVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(FlatVertex)), verts.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts.size()));
        ++draws;
    }

    static void Quad(std::vector<FlatVertex>& out, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Color ca, Color cb, Color cc, Color cd,
                     Vector2 ua = {0, 0}, Vector2 ub = {1, 0}, Vector2 uc = {1, 1}, Vector2 ud = {0, 1}) {
        out.push_back(V(a, ca, ua.x, ua.y));
        out.push_back(V(b, cb, ub.x, ub.y));
        out.push_back(V(c, cc, uc.x, uc.y));
        out.push_back(V(a, ca, ua.x, ua.y));
        out.push_back(V(c, cc, uc.x, uc.y));
        out.push_back(V(d, cd, ud.x, ud.y));
    }

    // ---- 3D ----

    struct Transparent {
        float distance;
        int order;
        MeshRenderer* renderer;
    };

    void SetMeshUniforms(const Material& mat, const Matrix4x4& vp, const Matrix4x4& model, Vector3 camPos, bool ghost) {
        mesh.Use();
        Matrix4x4 mvp = vp * model;
        glUniformMatrix4fv(mesh.Uniform("uMVP"), 1, GL_FALSE, mvp.m);
        glUniformMatrix4fv(mesh.Uniform("uModel"), 1, GL_FALSE, model.m);
        glUniform4f(mesh.Uniform("uColor"), mat.color.r, mat.color.g, mat.color.b, mat.color.a);
        glUniform1i(mesh.Uniform("uLit"), mat.shading == MaterialShading::Lit ? 1 : 0);
        glUniform1i(mesh.Uniform("uGhost"), ghost ? 1 : 0);
        glUniform3f(mesh.Uniform("uCamPos"), camPos.x, camPos.y, camPos.z);
        bool bottomUp = false;
        GLuint tex = mat.mainTexture ? TextureId(mat.mainTexture, bottomUp) : 0;
        glUniform1i(mesh.Uniform("uUseTex"), tex ? 1 : 0);
        glUniform1i(mesh.Uniform("uTex"), 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, tex ? tex : white);
    }

    void SetLight() {
        mesh.Use();
        Light* sun = Light::main();
        Vector3 dir = sun ? sun->transform().forward() : Vector3{0.3f, -1.0f, 0.4f}.Normalized();
        Color lc = sun ? sun->color : Color::white();
        float k = sun ? sun->intensity : 0.8f;
        glUniform3f(mesh.Uniform("uLightDir"), dir.x, dir.y, dir.z);
        glUniform3f(mesh.Uniform("uLightColor"), lc.r * k, lc.g * k, lc.b * k);
        Color a = Light::ambientColor;
        glUniform3f(mesh.Uniform("uAmbient"), a.r, a.g, a.b);
    }

    static Matrix4x4 ModelOf(Transform& t) { return Matrix4x4::TRS(t.position(), t.rotation(), t.lossyScale()); }

    void BlendFor(MaterialBlend b) {
        if (b == MaterialBlend::Additive) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }

    void DrawMesh(MeshRenderer* r, const Matrix4x4& vp, Vector3 camPos) {
        GpuMesh& g = MeshOf(r->mesh);
        if (!g.count) return;
        Matrix4x4 model = ModelOf(r->transform());
        bool ghost = r->material->blend == MaterialBlend::Ghost;
        if (ghost) { // nearest surface only: lay depth first, then blend what is in front
            glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            glDepthMask(GL_TRUE);
            SetMeshUniforms(*r->material, vp, model, camPos, true);
            glBindVertexArray(g.vao);
            glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
            ++draws;
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            glDepthMask(GL_FALSE);
            glDepthFunc(GL_LEQUAL);
        }
        SetMeshUniforms(*r->material, vp, model, camPos, ghost);
        glBindVertexArray(g.vao);
        glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
        ++draws;
        if (ghost) glDepthFunc(GL_LESS);
    }

    // A strip through `points` with per-point width and colour, facing the camera or lying flat.
    void Strip(std::vector<FlatVertex>& out, const std::vector<Vector3>& pts, const std::vector<float>& widths,
               const std::vector<Color>& colors, LineAlignment align, Vector3 camPos) {
        size_t n = pts.size();
        if (n < 2) return;
        std::vector<Vector3> left(n), right(n);
        for (size_t i = 0; i < n; ++i) {
            Vector3 d = (pts[std::min(i + 1, n - 1)] - pts[i == 0 ? 0 : i - 1]).Normalized();
            Vector3 normal = align == LineAlignment::Flat ? Vector3::up() : (camPos - pts[i]).Normalized();
            Vector3 side = Vector3::Cross(normal, d).Normalized() * (widths[i] * 0.5f);
            left[i] = pts[i] - side;
            right[i] = pts[i] + side;
        }
        for (size_t i = 0; i + 1 < n; ++i) {
            float v0 = static_cast<float>(i) / static_cast<float>(n - 1), v1 = static_cast<float>(i + 1) / static_cast<float>(n - 1);
            Quad(out, left[i], right[i], right[i + 1], left[i + 1], colors[i], colors[i], colors[i + 1], colors[i + 1], {0, v0}, {1, v0},
                 {1, v1}, {0, v1});
        }
    }

    void DrawCamera(Camera* cam, int targetW, int targetH) {
        int vx = static_cast<int>(cam->rect.x * static_cast<float>(targetW));
        int vy = static_cast<int>(cam->rect.y * static_cast<float>(targetH));
        int vw = std::max(1, static_cast<int>(cam->rect.width * static_cast<float>(targetW)));
        int vh = std::max(1, static_cast<int>(cam->rect.height * static_cast<float>(targetH)));
        glViewport(vx, vy, vw, vh);
        glEnable(GL_SCISSOR_TEST);
        glScissor(vx, vy, vw, vh);
        if (cam->clearFlags == CameraClearFlags::SolidColor) {
            Color c = cam->backgroundColor;
            glClearColor(c.r, c.g, c.b, c.a);
            glDepthMask(GL_TRUE);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else if (cam->clearFlags == CameraClearFlags::Depth) {
            glDepthMask(GL_TRUE);
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        glDisable(GL_SCISSOR_TEST);

        Matrix4x4 vp = cam->viewProjection();
        Vector3 camPos = cam->transform().position();
        Vector3 camFwd = cam->transform().forward();
        auto visible = [&](Component* c) { return c->isActiveAndEnabled() && cam->DrawsLayer(c->gameObject()->layer()); };

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        SetLight();

        std::vector<Transparent> later;
        for (MeshRenderer* r : Engine::FindObjectsOfType<MeshRenderer>()) {
            if (!visible(r) || !r->visible || !r->mesh || !r->material) continue;
            if (r->material->isTransparent()) {
                float dist = Vector3::Dot(r->transform().position() - camPos, camFwd);
                later.push_back({dist, r->sortingOrder * 100000 + r->material->renderQueue, r});
                continue;
            }
            DrawMesh(r, vp, camPos);
        }

        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
        BlendFor(MaterialBlend::Transparent);
        // Blob shadows lie on the ground: drawn after the opaque world, before see-through things.
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1, -1);
        for (BlobShadow* s : Engine::FindObjectsOfType<BlobShadow>()) {
            if (!visible(s)) continue;
            Transform& t = s->transform();
            Vector3 f = t.forward();
            float yaw = std::atan2(f.x, f.z) * Mathf::Rad2Deg;
            Vector3 at = t.position() + Vector3{0, s->groundOffset, 0};
            Matrix4x4 model = Matrix4x4::TRS(at, Quaternion::Euler(0, yaw, 0), {s->size.x * 0.5f, 1, s->size.y * 0.5f});
            Material m;
            m.color = s->color;
            m.shading = MaterialShading::Unlit;
            SetMeshUniforms(m, vp, model, camPos, false);
            GpuMesh& g = MeshOf(shadowDisc);
            glBindVertexArray(g.vao);
            glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
            ++draws;
        }
        glDisable(GL_POLYGON_OFFSET_FILL);

        std::stable_sort(later.begin(), later.end(), [](const Transparent& a, const Transparent& b) {
            if (a.order != b.order) return a.order < b.order;
            return a.distance > b.distance; // far first
        });
        for (auto& t : later) {
            BlendFor(t.renderer->material->blend);
            DrawMesh(t.renderer, vp, camPos);
        }
        BlendFor(MaterialBlend::Transparent);

        // Trails and lines by sorting order.
        struct StripItem {
            int order;
            std::vector<FlatVertex> verts;
            MaterialBlend blend;
        };
        std::vector<StripItem> strips;
        float now = Time::time();
        for (TrailRenderer* tr : Engine::FindObjectsOfType<TrailRenderer>()) {
            if (!visible(tr) || tr->time <= 0) continue;
            std::vector<Vector3> pts;
            std::vector<float> w;
            std::vector<Color> col;
            Color tint = tr->material ? tr->material->color : Color::white();
            auto add = [&](Vector3 p, float age) {
                float t = std::clamp(age / tr->time, 0.0f, 1.0f);
                pts.push_back(p);
                w.push_back(tr->WidthAt(t));
                col.push_back(Mul(tr->ColorAt(t), tint));
            };
            for (const auto& p : tr->points()) add(p.position, now - p.time);
            if (tr->emitting && !pts.empty() && Vector3::Distance(pts.back(), tr->transform().position()) > 1e-4f)
                add(tr->transform().position(), 0);
            StripItem item{tr->sortingOrder, {}, tr->material ? tr->material->blend : MaterialBlend::Transparent};
            Strip(item.verts, pts, w, col, tr->alignment, camPos);
            strips.push_back(std::move(item));
        }
        for (LineRenderer* lr : Engine::FindObjectsOfType<LineRenderer>()) {
            if (!visible(lr) || lr->positionCount() < 2) continue;
            std::vector<Vector3> pts;
            for (int i = 0; i < lr->positionCount(); ++i) pts.push_back(lr->WorldPosition(i));
            if (lr->loop) pts.push_back(pts.front());
            std::vector<float> w;
            std::vector<Color> col;
            Color tint = lr->material ? lr->material->color : Color::white();
            for (size_t i = 0; i < pts.size(); ++i) {
                float t = static_cast<float>(i) / static_cast<float>(pts.size() - 1);
                w.push_back(lr->startWidth + (lr->endWidth - lr->startWidth) * t);
                col.push_back(Mul(Color::Lerp(lr->startColor, lr->endColor, t), tint));
            }
            StripItem item{lr->sortingOrder, {}, lr->material ? lr->material->blend : MaterialBlend::Transparent};
            Strip(item.verts, pts, w, col, lr->alignment, camPos);
            strips.push_back(std::move(item));
        }
        std::stable_sort(strips.begin(), strips.end(), [](const StripItem& a, const StripItem& b) { return a.order < b.order; });
        for (auto& s : strips) {
            BlendFor(s.blend);
            DrawFlat(s.verts, vp, 0, 0, false);
        }

        // Particles: camera-facing quads.
        Vector3 camRight = cam->transform().right(), camUp = cam->transform().up();
        for (ParticleSystem* ps : Engine::FindObjectsOfType<ParticleSystem>()) {
            if (!visible(ps) || ps->particleCount() == 0) continue;
            scratch.clear();
            bool world = ps->main.simulationSpace == ParticleSimulationSpace::World;
            Transform& t = ps->transform();
            Color tint = ps->material ? ps->material->color : Color::white();
            for (const auto& p : ps->particles()) {
                Vector3 c = world ? p.position : t.TransformPoint(p.position);
                float h = ps->SizeOf(p) * 0.5f;
                Color col = Mul(ps->ColorOf(p), tint);
                Vector3 r = camRight * h, u = camUp * h;
                Quad(scratch, c - r - u, c + r - u, c + r + u, c - r + u, col, col, col, col);
            }
            MaterialBlend blend = ps->material ? ps->material->blend : MaterialBlend::Additive;
            BlendFor(blend);
            bool bottomUp = false;
            GLuint tex = ps->material && ps->material->mainTexture ? TextureId(ps->material->mainTexture, bottomUp) : 0;
            DrawFlat(scratch, vp, tex ? 1 : 3, tex, false);
        }
        BlendFor(MaterialBlend::Transparent);

        // Skeleton stand-ins outside the UI: a card facing the camera.
        for (SkeletonAnimation* s : Engine::FindObjectsOfType<SkeletonAnimation>()) {
            if (!visible(s) || s->rectTransform()) continue;
            scratch.clear();
            Vector3 c = s->transform().position();
            Vector3 r = camRight * (s->size.x * 0.005f), u = camUp * (s->size.y * 0.005f);
            Color col = s->color;
            Quad(scratch, c - r - u, c + r - u, c + r + u, c - r + u, col, col, col, col);
            DrawFlat(scratch, vp, 0, 0, false);
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
    }

    // ---- UI ----

    static Vector2 Rotate(Vector2 p, Vector2 pivot, float cosA, float sinA) {
        Vector2 d = p - pivot;
        return {pivot.x + d.x * cosA - d.y * sinA, pivot.y + d.x * sinA + d.y * cosA};
    }

    // Where a ray from c at angle a leaves the rectangle r.
    static Vector2 Exit(const Rect& r, Vector2 c, float a) {
        float dx = std::cos(a), dy = std::sin(a);
        float t = 1e30f;
        if (dx > 1e-6f) t = std::min(t, (r.xMax() - c.x) / dx);
        if (dx < -1e-6f) t = std::min(t, (r.xMin() - c.x) / dx);
        if (dy > 1e-6f) t = std::min(t, (r.yMax() - c.y) / dy);
        if (dy < -1e-6f) t = std::min(t, (r.yMin() - c.y) / dy);
        if (t > 1e29f) t = 0;
        return {c.x + dx * t, c.y + dy * t};
    }

    // Polygon (as triangles) of a radially filled rectangle.
    static void RadialFill(const Rect& r, const UIDrawItem& it, std::vector<Vector2>& tris) {
        float fill = std::clamp(it.fillAmount, 0.0f, 1.0f);
        if (fill <= 0) return;
        Vector2 c;
        float base = 0, span = 360;
        int o = it.fillOrigin & 3;
        if (it.fillMethod == FillMethod::Radial360) {
            c = r.center();
            const float starts[4] = {-90, 0, 90, 180}; // bottom, right, top, left
            base = starts[o];
        } else if (it.fillMethod == FillMethod::Radial180) {
            span = 180;
            const Vector2 centres[4] = {{r.center().x, r.yMin()}, {r.xMin(), r.center().y}, {r.center().x, r.yMax()}, {r.xMax(), r.center().y}};
            const float inward[4] = {90, 0, -90, 180};
            c = centres[o];
            base = inward[o] + (it.fillClockwise ? 90.0f : -90.0f);
        } else {
            span = 90;
            const Vector2 corners[4] = {{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
            const float inward[4] = {45, -45, -135, 135};
            c = corners[o];
            base = inward[o] + (it.fillClockwise ? 45.0f : -45.0f);
        }
        float sweep = span * fill * (it.fillClockwise ? -1.0f : 1.0f);
        if (it.fillMethod == FillMethod::Radial360) sweep = 360 * fill * (it.fillClockwise ? -1.0f : 1.0f);
        std::vector<float> angles;
        int steps = std::max(2, static_cast<int>(std::ceil(std::fabs(sweep) / 6.0f)));
        for (int i = 0; i <= steps; ++i) angles.push_back(base + sweep * static_cast<float>(i) / static_cast<float>(steps));
        // Corners inside the sweep keep the edges straight.
        Vector2 cs[4] = {{r.xMin(), r.yMin()}, {r.xMax(), r.yMin()}, {r.xMax(), r.yMax()}, {r.xMin(), r.yMax()}};
        for (Vector2 k : cs) {
            Vector2 d = k - c;
            if (d.Magnitude() < 1e-3f) continue;
            float a = std::atan2(d.y, d.x) * Mathf::Rad2Deg;
            for (int wrap = -2; wrap <= 2; ++wrap) {
                float aa = a + 360.0f * static_cast<float>(wrap);
                float lo = std::min(base, base + sweep), hi = std::max(base, base + sweep);
                if (aa > lo && aa < hi) angles.push_back(aa);
            }
        }
        std::sort(angles.begin(), angles.end());
        for (size_t i = 0; i + 1 < angles.size(); ++i) {
            tris.push_back(c);
            tris.push_back(Exit(r, c, angles[i] * Mathf::Deg2Rad));
            tris.push_back(Exit(r, c, angles[i + 1] * Mathf::Deg2Rad));
        }
    }

    void UiImage(const UIDrawItem& it, const Matrix4x4& ortho, float canvasScale) {
        Rect r = it.rect;
        GLuint tex = 0;
        bool bottomUp = false;
        Vector2 texSize{1, 1};
        int mode = 0;
        Rect uv{0, 0, 1, 1};
        if (it.kind == UIDrawKind::Image && it.sprite) {
            tex = SpriteTexture(it.sprite);
            texSize = it.sprite->size();
            mode = 1;
        } else if (it.kind == UIDrawKind::RawImage) {
            tex = TextureId(it.texture, bottomUp);
            if (it.texture) texSize = {static_cast<float>(it.texture->width()), static_cast<float>(it.texture->height())};
            uv = it.uvRect;
            mode = it.texture ? 1 : 0;
        }
        if (it.preserveAspect && texSize.x > 0 && texSize.y > 0 && r.width > 0 && r.height > 0) {
            float a = texSize.x / texSize.y;
            if (r.width / r.height > a) {
                float w = r.height * a;
                r.x += (r.width - w) * 0.5f;
                r.width = w;
            } else {
                float h = r.width / a;
                r.y += (r.height - h) * 0.5f;
                r.height = h;
            }
        }
        float uScale = 1, vScale = 1;
        if (it.kind == UIDrawKind::Image && it.imageType == ImageType::Tiled && it.sprite && texSize.x > 0 && texSize.y > 0) {
            uScale = r.width / (texSize.x * canvasScale);
            vScale = r.height / (texSize.y * canvasScale);
        }
        // Texture coordinates for a point of the rectangle (CPU images are stored top row first).
        auto uvAt = [&](Vector2 p) {
            float fx = r.width > 0 ? (p.x - r.x) / r.width : 0, fy = r.height > 0 ? (p.y - r.y) / r.height : 0;
            float u = uv.x + fx * uv.width * uScale;
            float v = uv.y + fy * uv.height * vScale;
            return Vector2{u, bottomUp ? v : 1.0f - v};
        };
        std::vector<Vector2> tris;
        Rect shown = r;
        bool filled = it.kind == UIDrawKind::Image && it.imageType == ImageType::Filled;
        float fill = std::clamp(it.fillAmount, 0.0f, 1.0f);
        if (filled && (it.fillMethod == FillMethod::Horizontal || it.fillMethod == FillMethod::Vertical)) {
            if (it.fillMethod == FillMethod::Horizontal) {
                shown.width = r.width * fill;
                if (it.fillOrigin == 1) shown.x = r.xMax() - shown.width;
            } else {
                shown.height = r.height * fill;
                if (it.fillOrigin == 1) shown.y = r.yMax() - shown.height;
            }
        }
        if (filled && it.fillMethod != FillMethod::Horizontal && it.fillMethod != FillMethod::Vertical) {
            RadialFill(r, it, tris);
        } else if (shown.width > 0 && shown.height > 0) {
            Vector2 a{shown.xMin(), shown.yMin()}, b{shown.xMax(), shown.yMin()}, c{shown.xMax(), shown.yMax()}, d{shown.xMin(), shown.yMax()};
            tris = {a, b, c, a, c, d};
        }
        if (tris.empty()) return;
        float rad = it.rotation * Mathf::Deg2Rad, cosA = std::cos(rad), sinA = std::sin(rad);
        scratch.clear();
        for (Vector2 p : tris) {
            Vector2 t = uvAt(p);
            Vector2 q = it.rotation != 0 ? Rotate(p, it.pivot, cosA, sinA) : p;
            scratch.push_back(V({q.x, q.y, 0}, it.color, t.x, t.y));
        }
        DrawFlat(scratch, ortho, mode, tex, it.greyscale);
    }

    void UiText(const UIDrawItem& it, const Matrix4x4& ortho) {
        if (!glyphs) return;
        const FontMetrics& metrics = FontMetrics::Current();
        std::map<GLuint, std::vector<FlatVertex>> byPage;
        for (const auto& line : it.lines) {
            // Baseline: the tallest run's ascent below the line's top.
            int ascent = 0;
            for (const auto& run : line.runs) {
                int px = std::max(1, static_cast<int>(std::lround(run.fontSize * it.scale)));
                FontFace st = run.bold ? (run.italic ? FontFace::BoldItalic : FontFace::Bold) : (run.italic ? FontFace::Italic : FontFace::Regular);
                ascent = std::max(ascent, FontLibrary::Ascent(st, px));
            }
            float extra = std::max(0.0f, line.height - static_cast<float>(ascent) * 1.17f) * 0.5f; // centre in taller lines
            float baseline = line.origin.y - extra - static_cast<float>(ascent);
            float pen = line.origin.x;
            for (const auto& run : line.runs) {
                int px = std::max(1, static_cast<int>(std::lround(run.fontSize * it.scale)));
                FontFace st = run.bold ? (run.italic ? FontFace::BoldItalic : FontFace::Bold) : (run.italic ? FontFace::Italic : FontFace::Regular);
                Color col = run.color;
                col.a *= it.color.a;
                for (char32_t cp : TextLayout::Decode(run.text)) {
                    const auto& g = glyphs->Get(st, px, cp);
                    if (g.texture && g.width > 0) {
                        float x0 = std::round(pen) + static_cast<float>(g.bearingX), y1 = std::round(baseline) + static_cast<float>(g.bearingY);
                        float x1 = x0 + static_cast<float>(g.width), y0 = y1 - static_cast<float>(g.height);
                        Quad(byPage[g.texture], {x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}, col, col, col, col, {g.u0, g.v1},
                             {g.u1, g.v1}, {g.u1, g.v0}, {g.u0, g.v0});
                    }
                    // Advance as the layout measured it, so alignment matches.
                    pen += metrics.Advance(cp, run.fontSize, run.bold) * it.scale;
                }
            }
        }
        for (auto& [tex, verts] : byPage) DrawFlat(verts, ortho, 2, tex, it.greyscale);
    }

    void DrawSkeletonCards(const Matrix4x4& ortho) {
        // Stand-in guide characters on UI objects: a card with the animation name.
        for (SkeletonAnimation* s : Engine::FindObjectsOfType<SkeletonAnimation>()) {
            RectTransform* rt = s->rectTransform();
            if (!rt || !s->isActiveAndEnabled()) continue;
            Canvas* canvas = s->gameObject()->GetComponentInParent<Canvas>();
            if (!canvas) continue;
            Canvas* root = canvas->rootCanvas();
            float k = root ? root->scaleFactor() : 1;
            RectTransform* rootRt = root ? root->rectTransform() : nullptr;
            Rect cr = rt->CanvasRect();
            Vector2 rootSize = rootRt ? rootRt->rect().size() : Vector2{};
            Vector2 rootPivot = rootRt ? rootRt->pivot : Vector2{};
            Rect screen{(cr.x + rootSize.x * rootPivot.x) * k, (cr.y + rootSize.y * rootPivot.y) * k, cr.width * k, cr.height * k};
            UIDrawItem card;
            card.rect = screen;
            card.color = s->color.WithAlpha(s->color.a * 0.85f);
            UiImage(card, ortho, k);
            UIDrawItem label;
            label.kind = UIDrawKind::Text;
            label.scale = k;
            label.color = Color::white();
            UITextLineDraw line;
            float size = std::max(12.0f, cr.width / 10);
            std::string name = s->animationName().empty() ? "(no animation)" : s->animationName();
            line.runs.push_back({name, Color::black(), true, false, size});
            float w = 0;
            for (char32_t cp : TextLayout::Decode(name)) w += FontMetrics::Current().Advance(cp, size, true) * k;
            line.width = w;
            line.height = FontMetrics::Current().LineHeight(size) * k;
            line.origin = {screen.center().x - w * 0.5f, screen.center().y + line.height * 0.5f};
            label.lines.push_back(line);
            UiText(label, ortho);
        }
    }

    void DrawUI(const UIDrawList& list) {
        glViewport(0, 0, viewW, viewH);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        Matrix4x4 ortho = Matrix4x4::Ortho(0, static_cast<float>(viewW), 0, static_cast<float>(viewH), -1, 1);
        for (const auto& canvas : list.canvases) {
            for (const auto& it : canvas.items) {
                if (it.clipped) {
                    glEnable(GL_SCISSOR_TEST);
                    int x = static_cast<int>(std::floor(it.clip.x)), y = static_cast<int>(std::floor(it.clip.y));
                    int w = std::max(0, static_cast<int>(std::ceil(it.clip.xMax())) - x);
                    int h = std::max(0, static_cast<int>(std::ceil(it.clip.yMax())) - y);
                    glScissor(x, y, w, h);
                }
                if (it.kind == UIDrawKind::Text) UiText(it, ortho);
                else UiImage(it, ortho, canvas.scaleFactor);
                if (it.clipped) glDisable(GL_SCISSOR_TEST);
            }
        }
        DrawSkeletonCards(ortho);
        glDisable(GL_BLEND);
    }
};

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}

GlRenderer::~GlRenderer() {
    // GL objects go with the context; only the atlas textures are freed here while it is current.
    impl_->glyphs.reset();
}

std::unique_ptr<GlRenderer> GlRenderer::Create(std::string* error) {
    std::unique_ptr<GlRenderer> r(new GlRenderer());
    Impl& d = *r->impl_;
    if (!d.mesh.Build(kMeshVS, kMeshFS, error) || !d.flat.Build(kFlatVS, kFlatFS, error)) return nullptr;
    glGenVertexArrays(1, &d.flatVao);
    glGenBuffers(1, &d.flatVbo);
    glBindVertexArray(d.flatVao);
    glBindBuffer(GL_ARRAY_BUFFER, d.flatVbo);
    const GLsizei stride = sizeof(FlatVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(7 * sizeof(float)));
    glBindVertexArray(0);
    const uint8_t whitePixel[4] = {255, 255, 255, 255};
    d.white = d.UploadRGBA(0, 1, 1, whitePixel, false);
    d.shadowDisc = MeshBuilder::Disc(1.0f, 24, Color::white(), Color::white().WithAlpha(0));
    std::string fontError;
    if (FontLibrary::Init(&fontError)) d.glyphs = std::make_unique<GlGlyphAtlas>();
    return r;
}

void GlRenderer::SetViewportSize(int width, int height) {
    impl_->viewW = std::max(1, width);
    impl_->viewH = std::max(1, height);
}

int GlRenderer::drawCalls() const { return impl_->draws; }

void GlRenderer::RenderFrame() {
    Impl& d = *impl_;
    d.draws = 0;
    std::vector<Camera*> cams = Camera::allCameras();
    // Render-target cameras first, so raw images show this frame's picture.
    std::stable_partition(cams.begin(), cams.end(), [](Camera* c) { return c->targetTexture != nullptr; });
    bool screenCleared = false;
    for (Camera* cam : cams) {
        if (cam->targetTexture) {
            if (!cam->targetTexture->isRenderTarget()) continue;
            RenderTarget& rt = d.Target(cam->targetTexture);
            glBindFramebuffer(GL_FRAMEBUFFER, rt.fbo);
            d.DrawCamera(cam, rt.width, rt.height);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        } else {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            if (!screenCleared) { // what no camera covers stays black
                glViewport(0, 0, d.viewW, d.viewH);
                glClearColor(0, 0, 0, 1);
                glDepthMask(GL_TRUE);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                screenCleared = true;
            }
            d.DrawCamera(cam, d.viewW, d.viewH);
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!screenCleared) {
        glViewport(0, 0, d.viewW, d.viewH);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    d.DrawUI(ui_);
    if (++d.framesSincePurge >= 120) {
        d.framesSincePurge = 0;
        d.Purge();
    }
    ++frames_;
}

bool GlRenderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    Impl& d = *impl_;
    width = d.viewW;
    height = d.viewH;
    std::vector<uint8_t> raw(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    if (glGetError() != GL_NO_ERROR) return false;
    // GL rows are bottom first.
    rgba.resize(raw.size());
    size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(raw.data() + static_cast<size_t>(height - 1 - y) * row, row, rgba.data() + static_cast<size_t>(y) * row);
    return true;
}

} // namespace drift
