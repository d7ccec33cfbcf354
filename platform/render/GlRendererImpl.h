#pragma once
// The OpenGL renderer's inside, shared by its passes (one file each):
// GlResources.cpp (GPU copies of meshes, textures and render targets; flat
// geometry), GlScenePass.cpp (a camera's list), GlMeshPass.cpp (meshes and blob
// shadows), GlStripPass.cpp (trails and lines), GlParticlePass.cpp (particles
// and skeleton cards), GlUiPass.cpp (the canvases).
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render/GlGlyphAtlas.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/GlShader.h"
#include "platform/scene3d/Material.h"
#include "platform/scene3d/Mesh.h"
#include "platform/scene3d/SceneDrawList.h"
#include "platform/ui/UIDrawList.h"

namespace drift {

class SkeletonAnimation;
class Sprite;
class Texture;

namespace gl {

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

inline FlatVertex V(Vector3 p, Color c, float u = 0, float v = 0) { return {p.x, p.y, p.z, c.r, c.g, c.b, c.a, u, v}; }

// Two triangles a-b-c and a-c-d.
inline void Quad(std::vector<FlatVertex>& out, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Color ca, Color cb, Color cc, Color cd,
                 Vector2 ua = {0, 0}, Vector2 ub = {1, 0}, Vector2 uc = {1, 1}, Vector2 ud = {0, 1}) {
    out.push_back(V(a, ca, ua.x, ua.y));
    out.push_back(V(b, cb, ub.x, ub.y));
    out.push_back(V(c, cc, uc.x, uc.y));
    out.push_back(V(a, ca, ua.x, ua.y));
    out.push_back(V(c, cc, uc.x, uc.y));
    out.push_back(V(d, cd, ud.x, ud.y));
}

} // namespace gl

struct GlRenderer::Impl {
    using FlatVertex = gl::FlatVertex;

    GlShader mesh, flat;
    GLuint flatVao = 0, flatVbo = 0;
    std::unordered_map<const Mesh*, gl::GpuMesh> meshes;
    std::unordered_map<const void*, gl::GpuTexture> textures;
    std::unordered_map<const Texture*, gl::RenderTarget> targets;
    std::shared_ptr<Mesh> shadowDisc;
    std::unique_ptr<GlGlyphAtlas> glyphs;
    GLuint white = 0;
    int viewW = 1280, viewH = 720;
    int draws = 0;
    int framesSincePurge = 0;
    std::vector<FlatVertex> scratch;

    // ---- resources (GlResources.cpp) ----
    GLuint UploadRGBA(GLuint id, int w, int h, const uint8_t* pixels, bool repeat);
    GLuint SpriteTexture(const std::shared_ptr<const Sprite>& s);
    // A CPU texture (uploaded when its version changes) or a render target's colour buffer.
    GLuint TextureId(const std::shared_ptr<Texture>& tex, bool& bottomUp);
    gl::RenderTarget& Target(const std::shared_ptr<Texture>& tex);
    gl::GpuMesh& MeshOf(const std::shared_ptr<Mesh>& m);
    // Drops GPU copies of meshes and textures nobody holds any more.
    void Purge();
    // Flat geometry (UI, particles, trails, lines) in one draw.
    void DrawFlat(const std::vector<FlatVertex>& verts, const Matrix4x4& m, int mode, GLuint tex, bool grey,
                  GLenum primitive = GL_TRIANGLES);

    // ---- a camera's list (GlScenePass.cpp) ----
    void DrawCamera(const SceneCameraDraw& cam, const SceneDrawList& frame, int targetW, int targetH);

    // ---- meshes and blob shadows (GlMeshPass.cpp) ----
    void SetMeshUniforms(const Material& mat, const Matrix4x4& vp, const Matrix4x4& model, Vector3 camPos, bool ghost);
    void SetLight(const SceneLight& light);
    void BlendFor(MaterialBlend b);
    void DrawMesh(const SceneDrawItem& item, const Matrix4x4& vp, Vector3 camPos);
    void DrawShadow(const SceneDrawItem& item, const Matrix4x4& vp, Vector3 camPos);

    // ---- the debug-draw sink's lines over a screen camera's picture (GlStripPass.cpp) ----
    void DrawDebugLines(const std::vector<DebugDraw::Line>& lines, const Matrix4x4& vp);

    // ---- trails and lines (GlStripPass.cpp) ----
    // A strip through the points with per-point width and colour, facing the camera or lying flat.
    void Strip(std::vector<FlatVertex>& out, const std::vector<Vector3>& pts, const std::vector<float>& widths,
               const std::vector<Color>& colors, LineAlignment align, Vector3 camPos);
    void DrawStrip(const SceneStrip& strip, const Matrix4x4& vp, Vector3 camPos);

    // ---- particles and skeleton cards (GlParticlePass.cpp) ----
    void DrawParticles(const SceneParticles& set, const Matrix4x4& vp, Vector3 camRight, Vector3 camUp);
    void DrawCard(const SceneDrawItem& item, const Matrix4x4& vp, Vector3 camRight, Vector3 camUp);

    // ---- UI (GlUiPass.cpp) ----
    static Vector2 Rotate(Vector2 p, Vector2 pivot, float cosA, float sinA);
    // Where a ray from c at angle a leaves the rectangle r.
    static Vector2 Exit(const Rect& r, Vector2 c, float a);
    // Polygon (as triangles) of a radially filled rectangle.
    static void RadialFill(const Rect& r, const UIDrawItem& it, std::vector<Vector2>& tris);
    void UiImage(const UIDrawItem& it, const Matrix4x4& ortho, float canvasScale);
    void UiText(const UIDrawItem& it, const Matrix4x4& ortho);
    // Stand-in guide characters on UI objects: a card with the animation name.
    void DrawSkeletonCards(const std::vector<const SkeletonAnimation*>& skeletons, const Matrix4x4& ortho);
    void DrawUI(const UIDrawList& list, const SceneDrawList& scene);
};

} // namespace drift
