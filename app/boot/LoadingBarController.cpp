/*
 * Turns progress steps into a bar that eases along. A raised step goes through one shared event to
 * the enabled bars, whose handler only stores a target rate. A per-frame routine moves the drawn
 * width towards that target, so the two sides meet in a single float.
 */
#include "app/boot/LoadingBarController.h"

#include <memory>

#include "app/core/AssetManager.h"

using namespace drift;

Event<LoadingBarController::LoadingEventType>& LoadingBarController::OnLoadingEvent() {
    static Event<LoadingEventType> event;
    return event;
}

void LoadingBarController::RaiseLoadingEvent(LoadingEventType type) { OnLoadingEvent().Invoke(type); }

GameObject* LoadingBarController::DoSpawn(Transform* parent) {
    // The load callback can run after this call has returned, so both share the slot by
    // shared_ptr; a captured local would dangle.
    auto spawned = std::make_shared<Ref<GameObject>>();
    AssetManager::LoadAsyncGameObject(
        "Prefabs/UI/LoadingBar",
        [spawned](GameObject* bar) {
            if (RectTransform* rt = bar->rectTransform()) {
                rt->anchoredPosition = {0, 0};
                rt->sizeDelta = {0, 0};
            }
            *spawned = bar;
        },
        parent);
    return spawned->Get();
}

void LoadingBarController::OnEnable() {
    _curLoadingRate = 0;
    _curLoadingState = LoadingEventType::None;
    _MAX_LOADING_STATE = 11;
    // Scoped: a bar deleted without its disable step (an engine reset) is never called.
    _loadingSubscription = OnLoadingEvent().Subscribe([this](LoadingEventType type) { OnLoading(type); });
    StartRoutine(Fill());
}

void LoadingBarController::OnDisable() { _loadingSubscription.Reset(); }

void LoadingBarController::OnLoading(LoadingEventType type) {
    _curLoadingState = type;
    // Step 8 gives 8 / 11 = 0.727, which Fill eases towards as a width of about 1055 out of 1450.
    _curLoadingRate = static_cast<float>(type) / static_cast<float>(_MAX_LOADING_STATE);
}

Routine LoadingBarController::Fill() {
    float shown = 0;
    while (true) {
        // Closes a share of the remaining gap each frame, about 0.058 at 60 frames a second, so
        // the bar slows as it nears the target.
        shown = Mathf::Lerp(shown, _curLoadingRate, Time::unscaledDeltaTime() * 3.5f);
        const float width = shown * _MAX_PROGRESS_BAR_SIZE;
        if (RectTransform* fill = _rtImageLoading ? _rtImageLoading->rectTransform() : nullptr)
            fill->sizeDelta = {width, 36};
        if (RectTransform* car = _rtImageCar ? _rtImageCar->rectTransform() : nullptr)
            car->anchoredPosition = {width, 0};
        co_await NextFrame();
    }
}
