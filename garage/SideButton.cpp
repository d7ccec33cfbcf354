/*
 * Gives the lobby buttons their pooled spawn, drop-in and repeating shine. DoShow slides the
 * contents in and then calls the virtual EfffectOn, which by default leads through StartShine to
 * the endless Shine routine. One handle, `_shine`, holds that routine, so a restart must stop the
 * old one first.
 */
#include "garage/SideButton.h"

#include "app/core/KelCoroutine.h"
#include "platform/pool/Pools.h"
#include "platform/tween/Tween.h"

using namespace drift;

GameObject* SideButton::SpawnInto(const std::string& item, Transform* parent, bool hidden) {
    if (!Pools::PoolExists(Pool)) return nullptr;
    GameObject* go = Pools::Spawn(Pool, item, parent);
    if (!go) return nullptr;
    if (RectTransform* rt = go->rectTransform()) {
        rt->anchoredPosition = {0, 0};
        rt->sizeDelta = {0, 0};
    }
    if (hidden) go->SetActive(false);
    return go;
}

void SideButton::DoShow() {
    if (!_goContents) return;
    RectTransform* rt = _goContents->rectTransform();
    if (rt) rt->anchoredPosition = {0, 160};
    _goContents->SetActive(true);
    // Without a RectTransform there is nothing to slide, so the effect starts directly.
    if (!rt) return EfffectOn();
    // An earlier slide still running would fight over the same position.
    Tween::Kill(rt);
    Ref<SideButton> self(this);
    Tween::AnchorPosY(rt, 0, 0.3f).SetEase(Ease::OutBack).OnComplete([self] {
        if (SideButton* b = self.Get()) b->EfffectOn();
    });
}

void SideButton::DoHide() {
    if (_goContents) _goContents->SetActive(false);
}

void SideButton::StartShine(float first, float every) {
    KelCoroutine* host = KelCoroutine::Instance();
    if (!host) return;
    Ref<SideButton> self(this);
    // The wait runs on the shared host, so the button may be gone or inactive when it ends; both
    // are tested then.
    host->WaitTime(
        [self, first, every] {
            SideButton* b = self.Get();
            if (!b || !b->gameObject()->activeInHierarchy()) return;
            b->StopRoutine(b->_shine);
            b->_shine = b->StartRoutine(b->Shine(first, every));
        },
        0.5f);
}

// With `first` 1 and `every` 3.5, flashes begin 1, 4.5 and 8 s in, lasting 1 s.
Routine SideButton::Shine(float first, float every) {
    co_await Seconds(first);
    for (;;) {
        ++_shines;
        if (_shinyEffect) {
            _shinyEffect->SetActive(true);
            Ref<GameObject> fx(_shinyEffect);
            Tween::DelayedCall(1.0f, [fx] {
                if (GameObject* go = fx.Get()) go->SetActive(false);
            }).SetLink(_shinyEffect);
        }
        co_await Seconds(every);
    }
}
