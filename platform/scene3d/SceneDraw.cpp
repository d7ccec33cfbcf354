/*
 * Turns the live scene into a draw list each frame and hands it to the attached renderer. Drawing
 * components enlist themselves in their constructors, and Build walks those lists, gathers what is
 * drawable into shared working state, then has FillCamera pick and order the items for each
 * camera. Strips and particle sets are stored once in the list and camera items refer to them by
 * index, so several cameras can share them. The state and its buffers are reused between frames
 * and hold raw pointers that are only meant for the frame being built.
 */
#include "platform/scene3d/SceneDraw.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/scene3d/BlobShadow.h"
#include "platform/scene3d/Camera.h"
#include "platform/scene3d/Light.h"
#include "platform/scene3d/LineRenderer.h"
#include "platform/scene3d/MeshRenderer.h"
#include "platform/scene3d/ParticleSystem.h"
#include "platform/scene3d/SkeletonAnimation.h"
#include "platform/scene3d/Texture.h"
#include "platform/scene3d/TrailRenderer.h"

namespace drift {
namespace {

// Every live component of a kind, in the order they were made.
template <class T>
std::vector<Ref<T>>& Enlisted() {
    // One list per component type, made on first use, so a component built during static start-up
    // still finds it ready. Entries are weak in effect: a destroyed component leaves an empty
    // reference that is pruned later.
    static std::vector<Ref<T>> all;
    return all;
}

template <class T>
void Enlist(T* c) {
    auto& all = Enlisted<T>();
    // Scanning only when the list is full keeps adding cheap, yet dead entries cannot pile up even
    // if nothing is ever drawn.
    if (all.size() == all.capacity()) std::erase_if(all, [](const Ref<T>& r) { return !r; }); // before it grows
    all.emplace_back(c);
}

// Enabled, alive, active in the hierarchy, and in a loaded scene (what the scene queries see).
bool Drawn(const Component* c) {
    if (!c->enabled() || !c->IsAlive()) return false;
    const GameObject* g = c->gameObject();
    if (!g) return false;
    // One inactive or dead ancestor hides the component, so the walk goes up to the root. The
    // hidden and prototype marks are read on the root only.
    for (;;) {
        if (!g->activeSelf() || !g->IsAlive()) return false;
        const Transform* parent = g->transform().parent();
        if (!parent) return !g->hidden() && !g->isTemplatePrototype();
        g = parent->gameObject();
    }
}

// The drawn components of a kind, pruning the destroyed ones from the list.
template <class T, class F>
void ForEachDrawn(F&& f) {
    // The callback must not create a component of the same kind: that would append to the list
    // being walked and could move its storage.
    auto& all = Enlisted<T>();
    std::erase_if(all, [](const Ref<T>& r) { return !r; });
    for (const Ref<T>& r : all)
        if (T* c = r.GetUnchecked(); Drawn(c)) f(c);
}

Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// What the frame's cameras choose from, gathered once per frame.
struct MeshEntry {
    // Build leaves out renderers without a mesh or material, so FillCamera reads both without
    // checking.
    MeshRenderer* renderer;
    int layer;
    bool transparent;
    Vector3 position;
    Matrix4x4 model;
};
struct ShadowEntry {
    BlobShadow* shadow;
    int layer;
    Matrix4x4 model;
};
struct GeometryEntry { // a strip, a particle set or a card
    const Component* source;
    int layer;
    int sortingOrder;
    // Index into the draw list's strips or particle sets, depending on which list holds the entry;
    // cards leave it at 0.
    size_t geometry;
};

struct State {
    std::shared_ptr<SceneRenderer> renderer;
    bool hooked = false;
    SceneDrawList list; // reused between frames
    std::vector<MeshEntry> meshes;
    std::vector<ShadowEntry> shadows;
    std::vector<GeometryEntry> strips, particles, cards;
};
State& S() {
    static State s;
    return s;
}

// Hands out the next strip, reusing one from an earlier frame so its vectors keep their memory.
// Alignment and blend are not reset, so the caller must set them. The reference may dangle once
// another strip is asked for, since the vector can grow.
SceneStrip& NextStrip(SceneDrawList& out, size_t& used) {
    if (used == out.strips.size()) out.strips.emplace_back();
    SceneStrip& s = out.strips[used++];
    s.points.clear();
    s.widths.clear();
    s.colors.clear();
    return s;
}

void GatherStrips(SceneDrawList& out, std::vector<GeometryEntry>& entries) {
    size_t used = 0;
    const float now = Time::time();
    ForEachDrawn<TrailRenderer>([&](TrailRenderer* tr) {
        // Also keeps the age / time division below away from zero.
        if (tr->time <= 0) return;
        SceneStrip& s = NextStrip(out, used);
        Color tint = tr->material ? tr->material->color : Color::white();
        auto add = [&](Vector3 p, float age) {
            // Runs from 0 at the newest point to 1 at the oldest: an age of 0.5 in a trail of time
            // 2 gives 0.25.
            float t = std::clamp(age / tr->time, 0.0f, 1.0f);
            s.points.push_back(p);
            s.widths.push_back(tr->WidthAt(t));
            s.colors.push_back(Mul(tr->ColorAt(t), tint));
        };
        for (const auto& p : tr->points()) add(p.position, now - p.time);
        // Joins the trail to where the object is now, as its last stored point may lag behind. The
        // distance check avoids a segment of no length.
        if (tr->emitting && !s.points.empty() && Vector3::Distance(s.points.back(), tr->transform().position()) > 1e-4f)
            add(tr->transform().position(), 0);
        if (s.points.size() < 2) { // nothing to draw yet
            // Gives the slot back, so the next trail or line overwrites it and no index points to
            // it.
            --used;
            return;
        }
        s.alignment = tr->alignment;
        s.blend = tr->material ? tr->material->blend : MaterialBlend::Transparent;
        entries.push_back({tr, tr->gameObject()->layer(), tr->sortingOrder, used - 1});
    });
    ForEachDrawn<LineRenderer>([&](LineRenderer* lr) {
        // Two points are also what keeps the size - 1 divisor below from being zero.
        if (lr->positionCount() < 2) return;
        SceneStrip& s = NextStrip(out, used);
        for (int i = 0; i < lr->positionCount(); ++i) s.points.push_back(lr->WorldPosition(i));
        // Closing the loop repeats the first point before widths are worked out. Four points
        // become five with t = 0, 0.25, 0.5, 0.75 and 1, so the closing point has the end width
        // and colour at the start's place.
        if (lr->loop) s.points.push_back(s.points.front());
        Color tint = lr->material ? lr->material->color : Color::white();
        for (size_t i = 0; i < s.points.size(); ++i) {
            float t = static_cast<float>(i) / static_cast<float>(s.points.size() - 1);
            s.widths.push_back(lr->startWidth + (lr->endWidth - lr->startWidth) * t);
            s.colors.push_back(Mul(Color::Lerp(lr->startColor, lr->endColor, t), tint));
        }
        s.alignment = lr->alignment;
        s.blend = lr->material ? lr->material->blend : MaterialBlend::Transparent;
        entries.push_back({lr, lr->gameObject()->layer(), lr->sortingOrder, used - 1});
    });
    // Drops strips left from a busier frame; each stored index is below used, so they all stay
    // valid.
    out.strips.resize(used);
}

void GatherParticles(SceneDrawList& out, std::vector<GeometryEntry>& entries) {
    size_t used = 0;
    ForEachDrawn<ParticleSystem>([&](ParticleSystem* ps) {
        if (ps->particleCount() == 0) return;
        if (used == out.particleSets.size()) out.particleSets.emplace_back();
        SceneParticles& set = out.particleSets[used++];
        set.particles.clear();
        // World particles are already placed; local ones go through the object's transform here,
        // which is what makes them follow it.
        bool world = ps->main.simulationSpace == ParticleSimulationSpace::World;
        Transform& t = ps->transform();
        Color tint = ps->material ? ps->material->color : Color::white();
        for (const auto& p : ps->particles())
            set.particles.push_back({world ? p.position : t.TransformPoint(p.position), ps->SizeOf(p) * 0.5f, Mul(ps->ColorOf(p), tint)});
        set.blend = ps->material ? ps->material->blend : MaterialBlend::Additive;
        set.texture = ps->material ? ps->material->mainTexture : nullptr;
        entries.push_back({ps, ps->gameObject()->layer(), 0, used - 1});
    });
    out.particleSets.resize(used);
}

// Fills one camera's entry from the gathered lists, keeping only layers the camera draws. Items
// are appended as opaque meshes, shadows, transparent meshes, strips, particles and cards, and
// each sort covers just the group appended last, so the group order holds.
void FillCamera(SceneCameraDraw& cd, Camera* cam, State& s) {
    Transform& ct = cam->transform();
    cd.camera = cam;
    cd.target = cam->targetTexture;
    cd.rect = cam->rect;
    cd.clearFlags = cam->clearFlags;
    cd.backgroundColor = cam->backgroundColor;
    cd.viewProjection = cam->viewProjection();
    cd.position = ct.position();
    cd.forward = ct.forward();
    cd.right = ct.right();
    cd.up = ct.up();
    // The entry may come from the last frame; clearing keeps its memory but none of its items.
    cd.items.clear();
    auto& items = cd.items;

    for (const MeshEntry& m : s.meshes)
        if (!m.transparent && cam->DrawsLayer(m.layer)) {
            SceneDrawItem& it = items.emplace_back();
            it.pass = ScenePass::Opaque;
            it.source = m.renderer;
            it.mesh = m.renderer->mesh;
            it.material = m.renderer->material;
            it.model = m.model;
        }
    for (const ShadowEntry& sh : s.shadows)
        if (cam->DrawsLayer(sh.layer)) {
            SceneDrawItem& it = items.emplace_back();
            it.pass = ScenePass::Shadow;
            it.source = sh.shadow;
            it.model = sh.model;
            it.color = sh.shadow->color;
        }
    // Marks where the transparent group starts, so the sort leaves opaque meshes and shadows
    // alone.
    const size_t firstTransparent = items.size();
    for (const MeshEntry& m : s.meshes)
        if (m.transparent && cam->DrawsLayer(m.layer)) {
            SceneDrawItem& it = items.emplace_back();
            it.pass = ScenePass::Transparent;
            it.source = m.renderer;
            it.mesh = m.renderer->mesh;
            it.material = m.renderer->material;
            it.model = m.model;
            // Depth along the view direction, not straight-line distance: something 3 to the right
            // and 4 ahead counts as 4, not 5.
            it.distance = Vector3::Dot(m.position - cd.position, cd.forward);
            it.sortingOrder = m.renderer->sortingOrder;
        }
    // Sorting order outweighs the render queue while queues stay below 100000: order 1 with queue
    // 3000 gives 103000 and draws after order 0 with queue 3100. Only transparent meshes are in
    // the sorted range, so the material is present.
    auto queueKey = [](const SceneDrawItem& i) { return i.sortingOrder * 100000 + i.material->renderQueue; };
    std::stable_sort(items.begin() + static_cast<std::ptrdiff_t>(firstTransparent), items.end(),
                     [&](const SceneDrawItem& a, const SceneDrawItem& b) {
                         int ka = queueKey(a), kb = queueKey(b);
                         if (ka != kb) return ka < kb;
                         return a.distance > b.distance; // far first
                     });
    const size_t firstStrip = items.size();
    for (const GeometryEntry& g : s.strips)
        if (cam->DrawsLayer(g.layer)) {
            SceneDrawItem& it = items.emplace_back();
            it.pass = ScenePass::Strip;
            it.source = g.source;
            it.sortingOrder = g.sortingOrder;
            it.geometry = g.geometry;
        }
    // Equal orders keep the gathering order, which puts trails before lines.
    std::stable_sort(items.begin() + static_cast<std::ptrdiff_t>(firstStrip), items.end(),
                     [](const SceneDrawItem& a, const SceneDrawItem& b) { return a.sortingOrder < b.sortingOrder; });
    for (const GeometryEntry& g : s.particles)
        if (cam->DrawsLayer(g.layer)) {
            SceneDrawItem& it = items.emplace_back();
            it.pass = ScenePass::Particles;
            it.source = g.source;
            it.geometry = g.geometry;
        }
    for (const GeometryEntry& g : s.cards)
        if (cam->DrawsLayer(g.layer)) {
            // The cast holds because Build puts nothing but SkeletonAnimation components in the
            // card list.
            auto* sk = static_cast<const SkeletonAnimation*>(g.source);
            SceneDrawItem& it = items.emplace_back();
            it.pass = ScenePass::Card;
            it.source = sk;
            it.centre = sk->transform().position();
            // A size of 200 gives a half size of 1.
            it.halfSize = sk->size * 0.005f;
            it.color = sk->color;
        }
}

} // namespace

// The drawing components enlist themselves as they are made.
MeshRenderer::MeshRenderer() { Enlist(this); }
// This constructor does not delegate to the default one, so it must enlist itself; without that
// the renderer would never be drawn. These constructors are defined here because Enlist is local
// to this file.
MeshRenderer::MeshRenderer(std::shared_ptr<Mesh> m, std::shared_ptr<Material> mat) : mesh(std::move(m)), material(std::move(mat)) {
    Enlist(this);
}
BlobShadow::BlobShadow() { Enlist(this); }
TrailRenderer::TrailRenderer() { Enlist(this); }
LineRenderer::LineRenderer() { Enlist(this); }
ParticleSystem::ParticleSystem() { Enlist(this); }
SkeletonAnimation::SkeletonAnimation() { Enlist(this); }
Camera::Camera() { Enlist(this); }
Light::Light() { Enlist(this); }

std::vector<Camera*> SceneDraw::Cameras() {
    std::vector<Camera*> out;
    ForEachDrawn<Camera>([&](Camera* c) { out.push_back(c); });
    // Lower depth comes first, and cameras of equal depth keep the order they were made in.
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

Light* SceneDraw::FirstLight() {
    Light* found = nullptr;
    ForEachDrawn<Light>([&](Light* l) {
        // The earliest made light that is drawn wins; later ones have no effect on the list.
        if (!found) found = l;
    });
    return found;
}

// Rebuilds the whole list in place. Working lists are cleared first, then light, meshes, shadows,
// strips, particles, debug lines and skeletons are gathered, and cameras come last because
// FillCamera reads the results.
void SceneDraw::Build(SceneDrawList& out) {
    State& s = S();
    s.meshes.clear();
    s.shadows.clear();
    s.strips.clear();
    s.particles.clear();
    s.cards.clear();
    out.uiSkeletons.clear();

    Light* sun = FirstLight();
    // With no light in the scene a fixed slanting direction, white colour and strength 0.8 are
    // used, so meshes still get a light.
    out.light.direction = sun ? sun->transform().forward() : Vector3{0.3f, -1.0f, 0.4f}.Normalized();
    Color lc = sun ? sun->color : Color::white();
    float k = sun ? sun->intensity : 0.8f;
    out.light.color = {lc.r * k, lc.g * k, lc.b * k, 1};
    out.light.ambient = Light::ambientColor;

    ForEachDrawn<MeshRenderer>([&](MeshRenderer* r) {
        if (!r->visible || !r->mesh || !r->material) return;
        Transform& t = r->transform();
        Vector3 p = t.position();
        s.meshes.push_back({r, r->gameObject()->layer(), r->material->isTransparent(), p, Matrix4x4::TRS(p, t.rotation(), t.lossyScale())});
    });
    ForEachDrawn<BlobShadow>([&](BlobShadow* b) {
        Transform& t = b->transform();
        Vector3 f = t.forward();
        // Only the heading is kept, so the shadow lies flat while its object pitches or rolls. A
        // forward of (1, 0, 0) gives atan2(1, 0), a yaw of 90 degrees.
        float yaw = std::atan2(f.x, f.z) * Mathf::Rad2Deg;
        Vector3 at = t.position() + Vector3{0, b->groundOffset, 0};
        s.shadows.push_back({b, b->gameObject()->layer(), Matrix4x4::TRS(at, Quaternion::Euler(0, yaw, 0), {b->size.x * 0.5f, 1, b->size.y * 0.5f})});
    });
    GatherStrips(out, s.strips);
    GatherParticles(out, s.particles);
    // A line whose time ran out before this frame is not drawn (the sink drops it at the frame's end).
    out.debugLines.clear();
    const double now = Time::unscaledTimeAsDouble();
    for (const DebugDraw::Line& line : DebugDraw::Lines())
        if (line.until >= now) out.debugLines.push_back(line);
    ForEachDrawn<SkeletonAnimation>([&](SkeletonAnimation* sk) {
        // Skeletons with a rect transform go into their own list and get no camera item; the
        // others become cards, filtered by layer for each camera.
        if (sk->rectTransform()) out.uiSkeletons.push_back(sk);
        else s.cards.push_back({sk, sk->gameObject()->layer(), 0, 0});
    });

    std::vector<Camera*> cams = Cameras();
    // Cameras that draw into a texture go first, so the texture is filled before a later camera
    // shows it. The stable form keeps depth order inside both groups.
    std::stable_partition(cams.begin(), cams.end(), [](Camera* c) { return c->targetTexture != nullptr; });
    // A camera whose texture cannot be drawn into is dropped altogether rather than sent to the
    // screen.
    std::erase_if(cams, [](Camera* c) { return c->targetTexture && !c->targetTexture->isRenderTarget(); });
    // Resizing keeps the existing entries and their item memory; FillCamera then overwrites their
    // contents.
    out.cameras.resize(cams.size());
    for (size_t i = 0; i < cams.size(); ++i) FillCamera(out.cameras[i], cams[i], s);
}

SceneDrawList SceneDraw::Build() {
    // Starts from an empty list, so the caller owns the result, but the shared working lists are
    // still overwritten.
    SceneDrawList list;
    Build(list);
    return list;
}

void SceneDraw::Attach(std::shared_ptr<SceneRenderer> renderer) {
    auto& s = S();
    s.renderer = std::move(renderer);
    // The hook is added once, however often a renderer is attached. It looks the renderer up each
    // frame, so attaching another one swaps it and attaching null stops drawing.
    if (!s.hooked) {
        s.hooked = true;
        Engine::AddHook(FrameHook::Render, [] { SceneDraw::RenderFrame(); });
    }
}

SceneRenderer* SceneDraw::attached() { return S().renderer.get(); }

void SceneDraw::RenderFrame() {
    auto& s = S();
    if (!s.renderer) return;
    // The kept list is passed in so that its buffers carry over to the next frame.
    Build(s.list);
    s.renderer->Render(s.list);
}

} // namespace drift
