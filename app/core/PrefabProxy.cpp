/*
 * Makes at most one living copy of a template that is already held, and destroys it on request;
 * this Spawn loads nothing itself, so without a held template it returns null.
 */
#include "app/core/PrefabProxy.h"

using namespace drift;

GameObject* PrefabProxy::Spawn(bool active, Transform* parent) {
    if (parent) SetParent(parent);
    // An existing copy comes back untouched: neither `active` nor a newly stored parent is applied
    // to it.
    if (_instance || !_goPrefab) return _instance.Get();
    GameObject* copy = _goPrefab->Instantiate(_parent ? &_parent->transform() : nullptr);
    copy->SetName(_goPrefab->name());
    copy->transform().SetLocalPosition(Vector3::zero());
    copy->transform().SetLocalRotation(Quaternion::identity());
    copy->transform().SetLocalScale(Vector3::one());
    copy->SetActive(active);
    if (RectTransform* rt = copy->rectTransform()) {
        rt->anchoredPosition = Vector2::zero();
        rt->sizeDelta = Vector2::zero();
    }
    _instance = copy;
    return copy;
}

void PrefabProxy::Despawn() {
    if (GameObject* copy = _instance.Get()) Engine::Destroy(copy);
    _instance.Reset();
}
