#pragma once
#include <functional>
#include <string>

#include "app/overlay/GameplayChannels.h"
#include "backend/data/QV_PlayerData.h"
#include "garage/carlist/GarageExCarList.h"
#include "garage/carstats/CarStatsController.h"
#include "garage/evolution/EvolutionController.h"
#include "garage/scene/GarageExUpgradeWorking.h"
#include "platform/core/Core.h"

// The garage scene's controller ("ScGarageEx"): the viewed car dropped onto the turntable, the
// stat panel under the HUD root, the working effects while a car is upgraded or evolved, and the
// save of the chosen car when the player leaves through the back button. It owns the garage
// channel: the application controller, the scene switcher, the tutorial and the upgrade and
// evolution flows steer it through RaiseGameplayEvent while it is enabled.
class GarageExController : public drift::Component, public GameplayChannel<GarageExController> {
public:
    static constexpr const char* CarPool = "GameCar";
    static constexpr float RotateSpeed = 200; // degrees per second of scaled time
    static constexpr const char* TutorialCar = "car_033";
    static constexpr const char* GuidePool = "CommonUI";
    static constexpr const char* GuideName = "NpcGuidePanel";

    // The guide character's panel belongs to the lobby's layer: the composition root installs
    // how a spawned "NpcGuidePanel" is shown (contents Garage, animation Normal, no data, start
    // animation) and hidden. Unset, a spawned panel stays as it is.
    struct GuideHooks {
        std::function<void(drift::GameObject&)> show;
        std::function<void(drift::GameObject&)> hide;
    };
    static GuideHooks& Guide();

    drift::Ref<drift::GameObject> _tHUD, _trRootCar, _trRootObject, _trRootNpc;
    drift::Ref<drift::GameObject> _tCar;
    drift::Ref<CarStatsController> _carStatsController;
    drift::Ref<GarageExCarList> _carList;
    drift::Ref<EvolutionController> _evolutionController;
    drift::Ref<GarageExUpgradeWorking> _garageExUpgradeWorking;
    drift::RoutineHandle _IERotatePlatform;
    drift::Ref<drift::GameObject> _garageGuide; // a guide panel placed in the scene (usually none)
    drift::Ref<drift::GameObject> _npcGuide;    // the guide panel this controller spawned

    std::string _carIdShowZone;
    std::string _carId;
    std::string _nowSelectCar;
    QV_PlayerCarData _preCarData;


    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnGameplayEventReceived(GameplayEventTypes type, const std::string& arg);

    void HandleEnterGarage();
    void HandleLeaveGarage();
    void HandleRequestLeaveGarage();
    void HandleCarRotate(bool rotate);
    void HandleCarUpgrade(const std::string& arg);
    void RequestGarageInfo();
    void HandleCarEvolution(const std::string& carId);
    void HandleTutorialCarEvolution();
    // The garage lessons of main tutorial step 6, by sub-step (21, 22, 24, 26; others nothing).
    void HandleTutorial();

    // The carousel's view callback: drops the car onto the turntable and shows its stats.
    void DoSpawnCar(const std::string& carId);
    // The car to race with: only a created car (star 1 or more) the garage holds.
    void OnSelectCar(const std::string& carId);
    void OnOpenUpgradePopup(const std::string& carId);
    void OnOpenEvolution(const std::string& carId);
    void GoLootBox();
    void OnCarShowZone(const std::string& carId, bool show);
    void OnShowUpgradeSetting();
    void OnHideUpgradeSetting();

    void ChangePlayerCar(const std::string& nowSelectCar, std::function<void()> callback);
    void UpdatePlayerCar(const std::string& strNowSelectCar, bool needChangeCar, std::function<void()> callback);
    void GotoLobby();
    // A developer trigger replaying the working effects (nothing calls it).
    void TestUpgradeEffect();

    bool IsRotating() const { return _IERotatePlatform.IsRunning(); }

private:
    void InitScene();
    void RefreshCarList();
    void AfterEvolution();
    void OpenLeaveFailure();
    drift::Routine RotatePlatform();
    drift::Routine RefreshLater();
    drift::Routine IETestUpgradeEffect();
    drift::Routine ShowGuideLater();
    drift::Routine TutorialAgainLater();
    void HideGuide();
    // The lesson of a sub-step, then `next`; without a lesson row `next` runs at once.
    void Lesson(int subStep, std::function<void()> next);
    void PointThenTap(bool evolutionButton, std::function<void()> onTap);
};
