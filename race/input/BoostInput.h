#pragma once
#include <functional>

#include "backend/data/QV_Data.h"
#include "platform/core/Core.h"
#include "race/car/CarEnums.h"

class BezierCar;
class BoostButton;
class BoostCar;
class DriftInput;

// The boost button's logic: lit when the tank holds a full gauge, the car is
// not Boosting and no press is re-arming (1.6 s of game time after a press);
// a press on the lit button raises the drift button's boost flag, a press on
// the dark one calls the empty-boost callback. The race key RaceButton::Boost
// presses it too.
class BoostInput : public drift::Component {
public:
    BoostButton* _buttonRight = nullptr;
    DriftInput* _driftInput = nullptr;
    BezierCar* _bezierCar = nullptr;
    BoostCar* _boostCar = nullptr;
    float _curNitro = 0;
    bool _enoughToBoost = false;
    bool _isBoosting = false;
    bool _notReadyByState = false;
    float NITRO_GAUGE_MAX = QV_Data::NITRO_GAUGE_MAX;
    std::function<void()> _onClickEmptyBoost;
    drift::Ref<drift::GameObject> _tButton, _tLeft, _tRight;

    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    void OnEnterTrack(drift::GameObject* goPlayer, std::function<void()> onClickEmptyBoost);
    void OnUpdateNitro(bool useBoost, float curNitro);
    void OnCarStateChange(BezierCarState state);
    void OnClickDoBoost(bool enable);
    void OnEndRace();
    void SetPositionLeft();
    void SetPositionRight();

private:
    void SetBoostEnable(bool enable);
    void Unlisten();
    drift::Routine Rearm();
    drift::Subscription _subs[2];
    drift::RoutineHandle _rearm;
};
