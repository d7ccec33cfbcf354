/*
 * Computes screen rectangles by walking down from each active root canvas, parents before
 * children, which is also back-to-front drawing order. Position, scale, rotation, clip, alpha and
 * input flags pass down in a copied node, so siblings cannot affect each other. Nodes are
 * collected in passes, one per root canvas or nested canvas that overrides sorting, and the passes
 * are finally sorted by sort order.
 */
#include "platform/ui/UILayout.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectMask2D.h"

namespace drift {
namespace {

Rect Intersect(Rect a, Rect b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    // Rectangles that do not overlap give a size of zero, never a negative one.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

Rect ToScreen(Vector2 origin, Vector2 scale, Rect local) {
    float x0 = origin.x + scale.x * local.x, x1 = origin.x + scale.x * local.xMax();
    float y0 = origin.y + scale.y * local.y, y1 = origin.y + scale.y * local.yMax();
    // A negative scale swaps the edges: origin 100, scale -2 and local 0 to 10 give 100 and 80,
    // stored as x 80, width 20.
    return {std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
}

struct Walker {
    // Passes are addressed by index, because adding a nested canvas can reallocate this vector
    // during the walk.
    std::vector<UICanvasPass>& out;
    int order = 0;

    // `node` has its geometry and inherited state; `local` is its rectangle in its own units.
    void Walk(size_t pass, UINode node, Rect local) {
        GameObject* g = node.go;
        Graphic* graphic = nullptr;
        bool masks = false, hideGraphic = false;
        for (auto& cp : g->components()) {
            Component* c = cp.get();
            if (!c->IsAlive() || !c->enabled()) continue;
            // Exact type checks first: they are cheap, and these classes are final.
            const std::type_info& type = typeid(*c);
            if (type == typeid(CanvasGroup)) {
                auto* grp = static_cast<CanvasGroup*>(c);
                // With 0.5 inherited and 0.5 here, the alpha becomes 0.25, or stays 0.5 when
                // parent groups are ignored.
                if (grp->ignoreParentGroups) {
                    node.alpha = grp->alpha;
                    node.interactable = grp->interactable;
                    node.blocksRaycasts = grp->blocksRaycasts;
                } else {
                    node.alpha *= grp->alpha;
                    node.interactable = node.interactable && grp->interactable;
                    node.blocksRaycasts = node.blocksRaycasts && grp->blocksRaycasts;
                }
                continue;
            }
            if (type == typeid(RectMask2D)) { masks = true; continue; }
            if (type == typeid(Mask)) {
                masks = true;
                // Hides only the mask's own graphic; its children are still drawn and clipped.
                hideGraphic = !static_cast<Mask*>(c)->showMaskGraphic;
                continue;
            }
            if (!graphic)
                if (auto* gr = dynamic_cast<Graphic*>(c)) graphic = gr;
        }
        node.graphic = hideGraphic ? nullptr : graphic;
        // Added after the component loop, so the node carries its own group's alpha and flags.
        // Nodes without a graphic are listed too, which lets ScreenRect find plain containers.
        out[pass].nodes.push_back(node);

        UINode base = node;
        base.graphic = nullptr;
        if (masks) {
            // The clip goes to the children, not to this node, and nested masks narrow it step by
            // step.
            base.clip = node.clipped ? Intersect(node.clip, node.rect) : node.rect;
            base.clipped = true;
        }
        Vector2 ps = local.size();
        Vector2 pmin{local.x, local.y};
        for (Transform* ct : node.rt->children()) {
            GameObject* cg = ct->gameObject();
            if (!cg->activeSelf() || !cg->IsAlive()) continue;
            RectTransform* crt = ct->AsRect();
            if (!crt) continue;
            // The anchors take a share of the parent and sizeDelta is added: anchors 0 to 1 in a
            // parent 200 wide with sizeDelta -20 give 180.
            Vector2 size = Vector2::Scale(crt->anchorMax - crt->anchorMin, ps) + crt->sizeDelta;
            Vector2 ref{crt->anchorMin.x + (crt->anchorMax.x - crt->anchorMin.x) * crt->pivot.x,
                        crt->anchorMin.y + (crt->anchorMax.y - crt->anchorMin.y) * crt->pivot.y};
            // The pivot's place in the parent's units: with `pmin` at -100, width 200 and a
            // reference of 0.5, it is 0 plus anchoredPosition.
            Vector2 lp = pmin + Vector2::Scale(ref, ps) + crt->anchoredPosition;
            UINode cn = base;
            cn.go = cg;
            cn.rt = crt;
            cn.origin = node.origin + Vector2::Scale(node.scale, lp);
            Vector3 ls = crt->localScale();
            cn.scale = {node.scale.x * ls.x, node.scale.y * ls.y};
            // The local rectangle is laid around the pivot: size 180 with pivot 0.5 runs from -90
            // to 90.
            Rect cl{-crt->pivot.x * size.x, -crt->pivot.y * size.y, size.x, size.y};
            cn.rect = ToScreen(cn.origin, cn.scale, cl);
            if (!(crt->localRotation() == Quaternion::identity())) {
                // Angles above 180 become negative turns, so 350 adds -10 to the parent's
                // rotation.
                float z = crt->localEulerAngles().z;
                cn.rotation = std::fmod(node.rotation + (z > 180 ? z - 360 : z), 360.0f);
            }
            size_t target = pass;
            // The subtree moves to its own pass for sorting but still inherits geometry, clip and
            // alpha. Without overrideSorting it stays in the current pass.
            if (auto* nested = cg->GetComponent<Canvas>(); nested && nested->enabled() && nested->overrideSorting) {
                target = out.size();
                out.push_back(UICanvasPass{nested, nested->sortOrder, order++, {}});
            }
            Walk(target, cn, cl);
        }
    }
};

} // namespace

void UILayout::Compute(std::vector<UICanvasPass>& out) {
    out.clear();
    Walker w{out};
    for (Canvas* c : Canvas::AllCanvases()) {
        // Nested canvases are skipped here because the walk from their root reaches them.
        if (!c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
        RectTransform* rt = c->rectTransform();
        if (!rt) continue;
        // Must come before the position, scale and rectangle of the root are read below.
        c->UpdateRootRect();
        size_t pass = out.size();
        out.push_back(UICanvasPass{c, c->sortOrder, w.order++, {}});
        UINode root;
        root.go = c->gameObject();
        root.rt = rt;
        root.origin = rt->anchoredPosition;
        Vector3 s = rt->localScale();
        root.scale = {s.x, s.y};
        Rect local = rt->rect();
        root.rect = ToScreen(root.origin, root.scale, local);
        w.Walk(pass, root, local);
    }
    // Stable, so canvases with equal sort order keep the order in which they were found. It has to
    // wait until all walks are done, since it invalidates the pass indices.
    std::stable_sort(out.begin(), out.end(), [](const UICanvasPass& a, const UICanvasPass& b) { return a.sortOrder < b.sortOrder; });
}

const UINode* UILayout::FindNode(const std::vector<UICanvasPass>& passes, const GameObject* g) {
    for (auto& p : passes)
        for (auto& n : p.nodes)
            if (n.go == g) return &n;
    return nullptr;
}

bool UILayout::ScreenRect(const GameObject* g, Rect& out) {
    auto passes = Compute();
    const UINode* n = FindNode(passes, g);
    if (!n) return false;
    // The node lives in the local passes, so its rectangle is copied out. Each call lays out every
    // canvas again.
    out = n->rect;
    return true;
}

} // namespace drift
