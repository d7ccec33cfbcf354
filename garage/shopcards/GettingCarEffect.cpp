/*
 * Plays the animation in which a staggered pile of car icons jumps away one by one. The static
 * DoSpawn takes an effect object from the pool, and the second DoSpawn starts the routine that
 * spawns, moves and returns the icons. Both the effect and its icons are pooled, so state left
 * from an earlier run has to be reset before reuse. RegisterPoolItems supplies the pool with the
 * builders for both objects.
 */
#include "garage/shopcards/GettingCarEffect.h"

#include <algorithm>

#include "app/audio/AudioManager.h"
#include "app/popup/PopupLayout.h"
#include "app/util/KelConstants.h"
#include "platform/core/Engine.h"
#include "platform/pool/Pools.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"

using namespace drift;

// ---- ShopSpawnedCar ----

void ShopSpawnedCar::SetCar(const std::string& carName) {
    // Undoes what DoMove left behind: a reused icon would otherwise start at scale 0.001 and away
    // from its place.
    if (_rtSize) _rtSize->SetLocalScale({1, 1, 1});
    if (_rtMove) {
        if (RectTransform* rt = _rtMove->AsRect()) rt->anchoredPosition = {0, 0};
        _rtMove->SetLocalPosition({0, 0, 0});
    }
    if (_carIcon) _carIcon->SetSprite(_atlasCar, carName);
}

// The two tweens act on separate nested transforms, so the shrinking does not affect the path of
// the jump.
void ShopSpawnedCar::DoMove() {
    if (_rtSize) Tween::Scale(_rtSize, 0.001f, 0.5f).SetEase(Ease::InCubic);
    if (_rtMove) Tween::LocalJump(_rtMove, {-250, -220, 0}, 50, 1, 0.7f);
}

void ShopSpawnedCar::Build(GameObject& root) {
    root.EnsureRectTransform();
    auto* car = root.AddComponent<ShopSpawnedCar>();
    GameObject* move = PopupLayout::Rect("Move", root.transform(), {0, 0}, {160, 100});
    GameObject* size = PopupLayout::Rect("Size", move->transform(), {0, 0}, {160, 100});
    auto* icon = size->AddComponent<Image>();
    icon->raycastTarget = false;
    car->_rtMove = &move->transform();
    car->_rtSize = &size->transform();
    car->_carIcon = icon;
}

// ---- GettingCarEffect ----

GettingCarEffect* GettingCarEffect::DoSpawn(Transform* parent, Vector3 pos) {
    if (!Pools::PoolExists(Pool)) return nullptr;
    if (!parent)
        if (GameObject* hud = Engine::FindWithTag("HUD")) parent = &hud->transform();
    GameObject* go = Pools::Spawn(Pool, Item, parent);
    if (!go) return nullptr;
    go->transform().SetPosition(pos);
    // The delayed return covers the whole animation, which takes about 1.45 seconds plus 0.1 per
    // icon: 10 icons need roughly 2.45 of the 5 seconds. Raising the icon limit or the waits must
    // stay within this.
    Pools::Despawn(go, 5.0f);
    return go->GetComponent<GettingCarEffect>();
}

void GettingCarEffect::DoSpawn(const std::string& carId, int amount) {
    // The amount is capped at MaxIcons, so a large purchase does not lengthen the animation
    // without limit.
    StartRoutine(SpawnRoutine(KelConstants::GetCarName(carId), std::min(MaxIcons, amount)));
}

// Both parameters are taken by value: the name passed in is a temporary, and the coroutine still
// needs its own copy after suspending.
Routine GettingCarEffect::SpawnRoutine(std::string carName, int count) {
    _SpawnedList.clear();
    for (int i = 0; i < count; ++i) {
        GameObject* go = Pools::Spawn(ShopSpawnedCar::Pool, ShopSpawnedCar::Item, _tRoot);
        if (!go) continue;
        // Each icon is shifted a little further to form the pile; the fourth, with i at 3, sits at
        // (-12, -15).
        if (RectTransform* rt = go->rectTransform()) rt->anchoredPosition = {-4.0f * i, -5.0f * i};
        if (auto* car = go->GetComponent<ShopSpawnedCar>()) {
            car->SetCar(carName);
            _SpawnedList.emplace_back(car);
        }
    }
    co_await Frames(1);
    co_await Seconds(0.5f);
    StartRoutine(SoundRoutine());
    // Runs backwards, so the icon spawned last leaves first, with 0.1 seconds between departures.
    for (auto it = _SpawnedList.rbegin(); it != _SpawnedList.rend(); ++it) {
        if (ShopSpawnedCar* car = it->Get()) car->DoMove();
        co_await Seconds(0.1f);
    }
    co_await Seconds(0.25f);
    AudioManager::Instance()->StopSound(AudioManager::SoundName::Bubble);
    // By the end of this wait the last icon has had 0.1 + 0.25 + 0.7 seconds, longer than its 0.7
    // second jump, so none is despawned in flight.
    co_await Seconds(0.7f);
    for (auto it = _SpawnedList.rbegin(); it != _SpawnedList.rend(); ++it)
        if (ShopSpawnedCar* car = it->Get()) Pools::Despawn(car->gameObject());
    _SpawnedList.clear();
}

// A routine of its own, so that its delay does not hold up the first departures.
Routine GettingCarEffect::SoundRoutine() {
    co_await Seconds(0.25f);
    AudioManager::Instance()->PlaySound(AudioManager::SoundName::Bubble);
}

void GettingCarEffect::Build(GameObject& root) {
    root.EnsureRectTransform();
    auto* fx = root.AddComponent<GettingCarEffect>();
    fx->_tRoot = &PopupLayout::Rect("Root", root.transform(), {0, 0}, {200, 200})->transform();
}

namespace shop_cards {
void RegisterPoolItems() {
    // Reuses an existing pool so that items registered there by others are kept.
    ObjectPool* common = Pools::Get("CommonUI") ? Pools::Get("CommonUI") : Pools::Create("CommonUI");
    common->AddItem(GettingCarEffect::Item, &GettingCarEffect::Build, true);
    common->AddItem(ShopSpawnedCar::Item, &ShopSpawnedCar::Build, true);
}
} // namespace shop_cards
