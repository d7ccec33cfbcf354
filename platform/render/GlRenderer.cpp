/*
 * Holds the shader sources, creates the GL objects that outlast a frame and runs each frame.
 * Create builds the two programs, the streaming vertex layout, the white texture, the shadow disc
 * and, if the fonts load, the glyph atlas. RenderFrame draws the cameras into their targets or the
 * window, puts the UI on top and purges stale GPU copies at intervals. ReadPixels reads the back
 * buffer, so it belongs after RenderFrame and before the buffers are swapped. The GL work needs a
 * current context.
 */
#include "platform/render/GlRenderer.h"

#include <algorithm>

#include "platform/render/FontLibrary.h"
#include "platform/render/GlRendererImpl.h"
#include "platform/scene3d/MeshBuilder.h"

namespace drift {

namespace {

// The attribute locations must match the 12-float vertex that MeshOf uploads. Normals are passed
// on unnormalised; the fragment shader restores unit length after interpolation.
const char* const kMeshVS = R"(#version 330 core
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

// uLightDir points from the light into the scene, hence the minus sign, and is expected to have
// unit length. For ghosts, rim is 0 where the surface faces the camera and 1 at the silhouette. At
// rim 0.5 the alpha factor is 0.45 + 0.275 = 0.725 and the bluish glow is weighted 0.25 * 0.8 =
// 0.2.
const char* const kMeshFS = R"(#version 330 core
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

const char* const kFlatVS = R"(#version 330 core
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
const char* const kFlatFS = R"(#version 330 core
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

} // namespace

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}

GlRenderer::~GlRenderer() {
    // GL objects go with the context; only the atlas textures are freed here while it is current.
    impl_->glyphs.reset();
}

std::unique_ptr<GlRenderer> GlRenderer::Create(std::string* error) {
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<GlRenderer> r(new GlRenderer());
    Impl& d = *r->impl_;
    if (!d.mesh.Build(kMeshVS, kMeshFS, error) || !d.flat.Build(kFlatVS, kFlatFS, error)) return nullptr;
    glGenVertexArrays(1, &d.flatVao);
    glGenBuffers(1, &d.flatVbo);
    glBindVertexArray(d.flatVao);
    glBindBuffer(GL_ARRAY_BUFFER, d.flatVbo);
    // Offsets follow FlatVertex: position at float 0, colour at 3, UV at 7, nine floats in all.
    // flatVao remembers this layout together with flatVbo, so DrawFlat only has to refill the
    // buffer.
    const GLsizei stride = sizeof(gl::FlatVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(7 * sizeof(float)));
    glBindVertexArray(0);
    const uint8_t whitePixel[4] = {255, 255, 255, 255};
    // Bound wherever a draw has no texture of its own, so the sampler has a complete texture;
    // multiplying by white changes nothing.
    d.white = d.UploadRGBA(0, 1, 1, whitePixel, false);
    d.shadowDisc = MeshBuilder::Disc(1.0f, 24, Color::white(), Color::white().WithAlpha(0));
    std::string fontError;
    // Missing fonts do not fail Create: glyphs just stays null, so code that uses the atlas must
    // check it first.
    if (FontLibrary::Init(&fontError)) d.glyphs = std::make_unique<GlGlyphAtlas>();
    return r;
}

void GlRenderer::SetViewportSize(int width, int height) {
    // A size of 0 or below becomes 1, so the viewport and the ReadPixels buffer are never empty.
    impl_->viewW = std::max(1, width);
    impl_->viewH = std::max(1, height);
}

int GlRenderer::drawCalls() const { return impl_->draws; }

void GlRenderer::RenderFrame() {
    Impl& d = *impl_;
    d.draws = 0;
    // The scene's list has the render-target cameras first, so raw images show this frame's picture.
    bool screenCleared = false;
    for (const SceneCameraDraw& cam : scene_.cameras) {
        if (cam.target) {
            // Target leaves framebuffer 0 bound when it has to build or resize, so the bind must
            // come after it.
            gl::RenderTarget& rt = d.Target(cam.target);
            glBindFramebuffer(GL_FRAMEBUFFER, rt.fbo);
            d.DrawCamera(cam, scene_, rt.width, rt.height);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        } else {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            if (!screenCleared) { // what no camera covers stays black
                glViewport(0, 0, d.viewW, d.viewH);
                glClearColor(0, 0, 0, 1);
                // glClear obeys the depth mask, which DrawMesh leaves off after a ghost; without
                // this the old depth values would survive.
                glDepthMask(GL_TRUE);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                screenCleared = true;
            }
            d.DrawCamera(cam, scene_, d.viewW, d.viewH);
            d.DrawDebugLines(scene_.debugLines, cam.viewProjection);
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // No camera drew to the window, so the previous picture is wiped before the UI goes on.
    if (!screenCleared) {
        glViewport(0, 0, d.viewW, d.viewH);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    d.DrawUI(ui_, scene_);
    // A purge walks the whole of each cache, so it runs on every 120th frame, about every two
    // seconds at 60 frames a second. Copies of dead objects linger until then.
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
    // On failure rgba is left as it was, though width and height are already set.
    if (glGetError() != GL_NO_ERROR) return false;
    // GL rows are bottom first.
    rgba.resize(raw.size());
    size_t row = static_cast<size_t>(width) * 4;
    // Output row y comes from raw row height - 1 - y: with height 3, rows 0, 1, 2 are copied from
    // 2, 1, 0.
    for (int y = 0; y < height; ++y)
        std::copy_n(raw.data() + static_cast<size_t>(height - 1 - y) * row, row, rgba.data() + static_cast<size_t>(y) * row);
    return true;
}

} // namespace drift
