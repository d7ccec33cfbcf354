/*
 * Swaps a scenery mesh between two materials, with a delayed callback that undoes the transparent
 * one.
 */
#include "race/flow/RoadObstacle.h"

#include "app/core/KelCoroutine.h"

using namespace drift;

void RoadObstacle::OnEnable() { ToOpaque(); }

void RoadObstacle::ToOpaque() {
    _isOpaque = true;
    if (MeshRenderer* r = _renderer.Get()) r->material = _matOpaque;
}

void RoadObstacle::ToTransParent() {
    _isOpaque = false;
    if (MeshRenderer* r = _renderer.Get()) r->material = _matTransparent;
    // The callback holds a Ref instead of a bare this, because the obstacle may be destroyed
    // before the timer fires.
    Ref<RoadObstacle> self(this);
    if (KelCoroutine* host = KelCoroutine::Instance())
        host->WaitTime(
            [self] {
                if (RoadObstacle* o = self.Get()) o->ToOpaque();
            },
            TransparentTime);
}
