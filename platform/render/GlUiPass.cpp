/*
 * Draws the frame's 2D layer in screen pixels with the origin at the bottom left. DrawUI sets the
 * state and projection, then walks the canvases in list order and sends each item to UiText or
 * UiImage, followed by the skeleton cards of that canvas. UiImage builds triangles, with
 * RadialFill and Exit cutting pie shapes, while UiText collects glyph quads per texture. Both end
 * in DrawFlat, and later draws cover earlier ones because depth testing is off.
 */
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/render/FontLibrary.h"
#include "platform/render/GlRendererImpl.h"
#include "platform/scene3d/SkeletonAnimation.h"
#include "platform/scene3d/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TextLayout.h"

namespace drift {

using gl::FlatVertex;

// Takes the cosine and sine ready-made so that a whole item needs them once. With y up, a positive
// angle turns counter-clockwise.
Vector2 GlRenderer::Impl::Rotate(Vector2 p, Vector2 pivot, float cosA, float sinA) {
    Vector2 d = p - pivot;
    return {pivot.x + d.x * cosA - d.y * sinA, pivot.y + d.x * sinA + d.y * cosA};
}

// Point where the ray from c at angle a, in radians, leaves the rectangle: the nearest hit among
// the edges it heads for. c must lie inside or on the border.
Vector2 GlRenderer::Impl::Exit(const Rect& r, Vector2 c, float a) {
    float dx = std::cos(a), dy = std::sin(a);
    float t = 1e30f;
    // Components within 1e-6 count as zero. From the bottom centre at 180 degrees, rounding can
    // make dy a tiny negative number, and the bottom edge would then stop the ray at distance 0.
    if (dx > 1e-6f) t = std::min(t, (r.xMax() - c.x) / dx);
    if (dx < -1e-6f) t = std::min(t, (r.xMin() - c.x) / dx);
    if (dy > 1e-6f) t = std::min(t, (r.yMax() - c.y) / dy);
    if (dy < -1e-6f) t = std::min(t, (r.yMin() - c.y) / dy);
    if (t > 1e29f) t = 0;
    return {c.x + dx * t, c.y + dy * t};
}

// Appends a fan of triangles around c covering the filled part of the sweep. Angles are in
// degrees, counter-clockwise from +x, so clockwise fills have a negative sweep.
void GlRenderer::Impl::RadialFill(const Rect& r, const UIDrawItem& it, std::vector<Vector2>& tris) {
    float fill = std::clamp(it.fillAmount, 0.0f, 1.0f);
    if (fill <= 0) return;
    Vector2 c;
    float base = 0, span = 360;
    // Keeps the table index within 0 to 3; an origin of 5 acts as 1.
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
        // The inward direction is the middle of the half circle, so the sweep starts 90 degrees to
        // one side. Origin 0 clockwise starts at 180, and a fill of 0.5 ends at 90, which covers
        // the left half.
        base = inward[o] + (it.fillClockwise ? 90.0f : -90.0f);
    } else {
        span = 90;
        const Vector2 corners[4] = {{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
        const float inward[4] = {45, -45, -135, 135};
        c = corners[o];
        // Same idea for a quarter: origin 0 clockwise starts at 45 + 45 = 90 and sweeps down
        // towards 0.
        base = inward[o] + (it.fillClockwise ? 45.0f : -45.0f);
    }
    float sweep = span * fill * (it.fillClockwise ? -1.0f : 1.0f);
    if (it.fillMethod == FillMethod::Radial360) sweep = 360 * fill * (it.fillClockwise ? -1.0f : 1.0f);
    std::vector<float> angles;
    // Steps of at most 6 degrees: a sweep of 90 gives 15 steps, and small sweeps still get 2.
    int steps = std::max(2, static_cast<int>(std::ceil(std::fabs(sweep) / 6.0f)));
    for (int i = 0; i <= steps; ++i) angles.push_back(base + sweep * static_cast<float>(i) / static_cast<float>(steps));
    // Corners inside the sweep keep the edges straight.
    Vector2 cs[4] = {{r.xMin(), r.yMin()}, {r.xMax(), r.yMin()}, {r.xMax(), r.yMax()}, {r.xMin(), r.yMax()}};
    // A square filled from 90 to -90 has steps at 48 and 42 degrees; without the added 45 the
    // triangle between them would cut off the corner.
    for (Vector2 k : cs) {
        Vector2 d = k - c;
        // A quarter fill is centred on a corner, which has no direction from itself.
        if (d.Magnitude() < 1e-3f) continue;
        float a = std::atan2(d.y, d.x) * Mathf::Rad2Deg;
        // atan2 gives -180 to 180, while a sweep can reach from -450 to 540, so the corner is
        // tried at whole turns either side.
        for (int wrap = -2; wrap <= 2; ++wrap) {
            float aa = a + 360.0f * static_cast<float>(wrap);
            float lo = std::min(base, base + sweep), hi = std::max(base, base + sweep);
            if (aa > lo && aa < hi) angles.push_back(aa);
        }
    }
    // Corners were appended last and clockwise steps run downwards; neighbours must be in order
    // for the fan not to overlap itself.
    std::sort(angles.begin(), angles.end());
    for (size_t i = 0; i + 1 < angles.size(); ++i) {
        tris.push_back(c);
        tris.push_back(Exit(r, c, angles[i] * Mathf::Deg2Rad));
        tris.push_back(Exit(r, c, angles[i + 1] * Mathf::Deg2Rad));
    }
}

// Picks the texture, fits the rectangle, cuts the filled shape and only then rotates it. Without a
// picture, mode and tex stay 0 and the item draws in its colour.
void GlRenderer::Impl::UiImage(const UIDrawItem& it, const Matrix4x4& ortho, float canvasScale) {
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
    // Shrinks the longer side and centres the result. A 64x64 sprite in a 200x100 rectangle gives
    // a = 1, so the width becomes 100 and x moves by 50. Fills and texture coordinates below use
    // this fitted rectangle.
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
        // Number of repeats across the rectangle: 256 pixels with a 64-pixel sprite at canvas
        // scale 2 gives 2.
        uScale = r.width / (texSize.x * canvasScale);
        vScale = r.height / (texSize.y * canvasScale);
    }
    // Texture coordinates for a point of the rectangle (CPU images are stored top row first).
    auto uvAt = [&](Vector2 p) {
        // Measured against r, not shown, so a partial fill reveals part of the picture instead of
        // squeezing all of it in.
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
            // Origin 1 keeps the far edge fixed: a quarter of 200 pixels shows the last 50, with u
            // from 0.75 to 1.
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
        // Taken before rotation, since uvAt expects points of the unrotated rectangle.
        Vector2 t = uvAt(p);
        Vector2 q = it.rotation != 0 ? Rotate(p, it.pivot, cosA, sinA) : p;
        scratch.push_back(gl::V({q.x, q.y, 0}, it.color, t.x, t.y));
    }
    DrawFlat(scratch, ortho, mode, tex, it.greyscale);
}

void GlRenderer::Impl::UiText(const UIDrawItem& it, const Matrix4x4& ortho) {
    if (!glyphs) return;
    const FontMetrics& metrics = FontMetrics::Current();
    // One batch per glyph texture, so a text item costs one draw for each texture it touches.
    std::map<GLuint, std::vector<FlatVertex>> byPage;
    for (const auto& line : it.lines) {
        // Baseline: the tallest run's ascent below the line's top.
        int ascent = 0;
        for (const auto& run : line.runs) {
            // Glyphs are rasterised at their final pixel size: 12 at scale 1.25 gives 15. The
            // drawing loop below must derive the same size and face, or the baseline would not fit
            // its glyphs.
            int px = std::max(1, static_cast<int>(std::lround(run.fontSize * it.scale)));
            FontFace st = run.bold ? (run.italic ? FontFace::BoldItalic : FontFace::Bold) : (run.italic ? FontFace::Italic : FontFace::Regular);
            ascent = std::max(ascent, FontLibrary::Ascent(st, px));
        }
        // With height 30 and ascent 20 this is (30 - 23.4) / 2 = 3.3, which puts the baseline 23.3
        // below the top.
        float extra = std::max(0.0f, line.height - static_cast<float>(ascent) * 1.17f) * 0.5f; // centre in taller lines
        float baseline = line.origin.y - extra - static_cast<float>(ascent);
        float pen = line.origin.x;
        for (const auto& run : line.runs) {
            int px = std::max(1, static_cast<int>(std::lround(run.fontSize * it.scale)));
            FontFace st = run.bold ? (run.italic ? FontFace::BoldItalic : FontFace::Bold) : (run.italic ? FontFace::Italic : FontFace::Regular);
            Color col = run.color;
            // Only the item's alpha applies here; the hue comes from the run.
            col.a *= it.color.a;
            for (char32_t cp : TextLayout::Decode(run.text)) {
                const auto& g = glyphs->Get(st, px, cp);
                if (g.texture && g.width > 0) {
                    // Rounds to whole pixels for placing the glyph only; pen keeps its fraction,
                    // so rounding errors do not add up along the line.
                    float x0 = std::round(pen) + static_cast<float>(g.bearingX), y1 = std::round(baseline) + static_cast<float>(g.bearingY);
                    float x1 = x0 + static_cast<float>(g.width), y0 = y1 - static_cast<float>(g.height);
                    // The bottom edge takes v1 and the top edge v0, because v grows downwards in
                    // the glyph texture.
                    gl::Quad(byPage[g.texture], {x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}, col, col, col, col, {g.u0, g.v1},
                         {g.u1, g.v1}, {g.u1, g.v0}, {g.u0, g.v0});
                }
                // Advance as the layout measured it, so alignment matches.
                pen += metrics.Advance(cp, run.fontSize, run.bold) * it.scale;
            }
        }
    }
    for (auto& [tex, verts] : byPage) DrawFlat(verts, ortho, 2, tex, it.greyscale);
}

// Draws a tinted card with the animation's name for each skeleton; those without a RectTransform
// or a parent canvas are skipped.
void GlRenderer::Impl::DrawSkeletonCards(const std::vector<const SkeletonAnimation*>& skeletons, const Matrix4x4& ortho) {
    for (const SkeletonAnimation* s : skeletons) {
        RectTransform* rt = s->rectTransform();
        if (!rt) continue;
        Canvas* canvas = s->gameObject()->GetComponentInParent<Canvas>();
        if (!canvas) continue;
        Canvas* root = canvas->rootCanvas();
        float k = root ? root->scaleFactor() : 1;
        RectTransform* rootRt = root ? root->rectTransform() : nullptr;
        Rect cr = rt->CanvasRect();
        Vector2 rootSize = rootRt ? rootRt->rect().size() : Vector2{};
        Vector2 rootPivot = rootRt ? rootRt->pivot : Vector2{};
        // CanvasRect is taken relative to the root's pivot. With a root 800 wide, pivot 0.5 and k
        // = 2, x = -100 becomes (-100 + 400) * 2 = 600.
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
        // Must add up the same advances UiText uses, or the name would sit off centre.
        for (char32_t cp : TextLayout::Decode(name)) w += FontMetrics::Current().Advance(cp, size, true) * k;
        line.width = w;
        line.height = FontMetrics::Current().LineHeight(size) * k;
        // UiText reads origin as the left end and top of the line, hence half the height above the
        // centre.
        line.origin = {screen.center().x - w * 0.5f, screen.center().y + line.height * 0.5f};
        label.lines.push_back(line);
        UiText(label, ortho);
    }
}

void GlRenderer::Impl::DrawUI(const UIDrawList& list, const SceneDrawList& scene) {
    glViewport(0, 0, viewW, viewH);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    // Alpha uses GL_ONE so that an opaque target stays opaque: 0.5 over 1 gives 0.5 + 0.5 = 1,
    // where GL_SRC_ALPHA would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    Matrix4x4 ortho = Matrix4x4::Ortho(0, static_cast<float>(viewW), 0, static_cast<float>(viewH), -1, 1);
    // Each skeleton stand-in draws with the canvas it sorts with (its nearest canvas that is a
    // root or sorts apart), right after that canvas's items: a dialog on a higher canvas covers it.
    std::vector<std::vector<const SkeletonAnimation*>> skeletonsOf(list.canvases.size());
    std::vector<const SkeletonAnimation*> unplaced;
    for (const SkeletonAnimation* s : scene.uiSkeletons) {
        // The list size stands for "not found yet". The walk up the parents passes canvases that
        // have no entry in the list and stops at the first that has one.
        size_t owner = list.canvases.size();
        for (Transform* t = &s->gameObject()->transform(); t && owner == list.canvases.size(); t = t->parent()) {
            const Canvas* c = t->gameObject()->GetComponent<Canvas>();
            if (!c) continue;
            for (size_t i = 0; i < list.canvases.size(); ++i)
                if (list.canvases[i].canvas == c) owner = i;
        }
        if (owner < list.canvases.size()) skeletonsOf[owner].push_back(s);
        else unplaced.push_back(s);
    }
    for (size_t ci = 0; ci < list.canvases.size(); ++ci) {
        const auto& canvas = list.canvases[ci];
        for (const auto& it : canvas.items) {
            if (it.clipped) {
                glEnable(GL_SCISSOR_TEST);
                // Rounds outwards so partly covered pixels stay visible: 10.4 to 20.2 becomes x =
                // 10 and w = 11.
                int x = static_cast<int>(std::floor(it.clip.x)), y = static_cast<int>(std::floor(it.clip.y));
                // glScissor rejects a negative size and would keep the previous box; 0 hides the
                // item instead.
                int w = std::max(0, static_cast<int>(std::ceil(it.clip.xMax())) - x);
                int h = std::max(0, static_cast<int>(std::ceil(it.clip.yMax())) - y);
                glScissor(x, y, w, h);
            }
            if (it.kind == UIDrawKind::Text) UiText(it, ortho);
            else UiImage(it, ortho, canvas.scaleFactor);
            // Switched off per item, so the next unclipped item and the skeleton cards are not
            // cut.
            if (it.clipped) glDisable(GL_SCISSOR_TEST);
        }
        DrawSkeletonCards(skeletonsOf[ci], ortho);
    }
    // Skeletons with no listed canvas above them come last, over everything else.
    DrawSkeletonCards(unplaced, ortho);
    glDisable(GL_BLEND);
}

} // namespace drift
