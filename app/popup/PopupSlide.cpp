/*
 * Moves a dialog's contents in from the right; SlideIn tweens x from wherever they stand, so
 * ParkRight has to run first.
 */
#include "app/popup/PopupSlide.h"

#include "app/popup/PopupLayout.h"
#include "platform/tween/Tween.h"

using namespace drift;

void PopupSlide::ParkRight(const Ref<GameObject>& contents, const Ref<GameObject>& cancel) {
    PopupLayout::SetActive(cancel, false);
    if (RectTransform* rt = PopupLayout::RectOf(contents)) {
        // A slide still running would drag the contents away from the parked position.
        Tween::Kill(rt);
        rt->anchoredPosition = {960, 0};
    }
}

void PopupSlide::SlideIn(const Ref<GameObject>& contents, const Ref<GameObject>& cancel, Ref<Object> dialog) {
    if (RectTransform* rt = PopupLayout::RectOf(contents)) {
        Tween::AnchorPosX(rt, 0, 0.4f).SetEase(Ease::OutBack).OnComplete([dialog, cancel] {
            if (dialog) PopupLayout::SetActive(cancel, true);
        });
    }
}
