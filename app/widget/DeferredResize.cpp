/*
 * Calls a resize now or from a routine, depending on whether the owner is active.
 */
#include "app/widget/DeferredResize.h"

#include <utility>

using namespace drift;

void DeferredResize::Request(Component& owner, std::function<void()> resize) {
    if (owner.gameObject()->activeInHierarchy()) {
        Routines::Stop(pending);
        pending = owner.StartRoutine(ResizeLater(std::move(resize)));
    } else {
        resize();
    }
}

// Taken by value so that the coroutine owns the callback through the wait; a reference would
// dangle once Request returned.
Routine DeferredResize::ResizeLater(std::function<void()> resize) {
    co_await Frames(4);
    resize();
}
