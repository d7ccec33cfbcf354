#pragma once
#include "platform/core/Core.h"

// The login scene's loading bar: fills in eleven steps as the start sequence
// reports its progress, easing towards the last step received (backwards too).
class LoadingBarController : public drift::Component {
public:
    enum class LoadingEventType {
        None = 0,
        CreateGameController = 1,
        LoadDataTable = 2,
        Authenticate = 3,
        GetTitleNews = 4,
        GetTitleData = 5,
        GetCatalogItems = 6,
        CheckIn = 7,
        GetUserData = 8,
        GetUserReadOnlyData = 9,
        GetPlayerCombinedInfo = 10,
        GetLeaderboardAroundPlayer = 11,
        Max = 12,
    };

    static drift::Event<LoadingEventType>& OnLoadingEvent();
    // Delivers the step to every enabled bar; lost when there is none.
    static void RaiseLoadingEvent(LoadingEventType type);

    // Loads "Prefabs/UI/LoadingBar" over frames and places it active under
    // `parent`, filling it. The load finishes on a later frame, so the answer is
    // empty; the bar shows when the load is done.
    static drift::GameObject* DoSpawn(drift::Transform* parent);

    drift::Ref<drift::GameObject> _rtImageLoading; // the fill
    drift::Ref<drift::GameObject> _rtImageCar;     // the car riding on the fill's end

    LoadingEventType curLoadingState() const { return _curLoadingState; }
    float curLoadingRate() const { return _curLoadingRate; }

    void OnEnable() override;
    void OnDisable() override;

private:
    void OnLoading(LoadingEventType type);
    drift::Routine Fill();

    LoadingEventType _curLoadingState = LoadingEventType::None;
    drift::Subscription _loadingSubscription;
    int _MAX_LOADING_STATE = 11;
    float _curLoadingRate = 0;
    static constexpr float _MAX_PROGRESS_BAR_SIZE = 1450;
};
