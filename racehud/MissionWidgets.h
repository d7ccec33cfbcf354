#pragma once
#include <deque>
#include <string>

#include "backend/data/QV_MissionData.h"
#include "platform/core/Core.h"

namespace drift {
class Text;
}
class BoostCar;
class MissionCar;

// One line of mission progress at a time, pushed up by the next one.
class MissionHudItem : public drift::Component {
public:
    using MissionType = QV_MissionData::MissionType;

    drift::Ref<drift::GameObject> _tBackGround;
    drift::RectTransform* _rtText = nullptr;
    drift::Text* _textData = nullptr;
    drift::Ref<drift::GameObject> _goTextData;
    drift::RectTransform* _rtTextOld = nullptr;
    drift::Text* _textOld = nullptr;
    drift::Ref<drift::GameObject> _flashEffect;
    MissionType _type = MissionType::None;
    int _value = 0;
    drift::RoutineHandle _IEUpdate;
    float _idleTime = 0;
    std::string _strFormatDrift;

    MissionType MissisonType() const { return _type; }
    // A type other than Drift without a mission row has no text: nothing changes.
    void DoShow(MissionType type, int value);
    void DoHide();
    void SetMissionData();
    void HideOldMission();

private:
    drift::Routine Idle();
    bool _formatFetched = false;
};

// Queues the player car's mission updates (at most 4, the oldest dropped)
// and shows one every 0.7 s of game time.
class MissionHudController : public drift::Component {
public:
    struct MissionQuqueItem {
        QV_MissionData::MissionType type = QV_MissionData::MissionType::None;
        int value = 0;
    };

    drift::Transform* _root = nullptr;
    MissionHudItem* _missionItem = nullptr;
    MissionCar* _missionCar = nullptr;
    int _lastIndexedItem = 0;
    std::deque<MissionQuqueItem> eventsRequests;

    void OnDestroy() override { _sub.Reset(); }
    void OnEnterTrack(drift::GameObject* player);
    void OnEndRace();
    void OnMissionUpdateEvent(QV_MissionData::MissionType type, int value);

private:
    drift::Routine Pump();
    drift::Subscription _sub;
    drift::RoutineHandle _pump;
};

// Hints for a beginner: idle (no drift for a while, or two empty boost taps),
// drift zone (after a 360 spin) and boost (a full gauge left unspent).
class NewbieDetection : public drift::Component {
public:
    enum class MessageState { None = 0, Idle = 1, DriftZone = 2, BoostOn = 3 };

    drift::Ref<drift::GameObject> _goPanelIdle, _goPanelDriftZone, _goPanelBoostInput;
    drift::RoutineHandle _IEDecttionIdle, _IEDecttionBoost;
    BoostCar* _boostCar = nullptr;
    MessageState _messageState = MessageState::None;
    float MAX_WAITTIME_FOR_BOST = 2;
    float MAX_WAITTIME_FOR_IDLE = 4;
    float MAX_WAITTIME_FOR_EMPTYBOOST = 2;
    float _remainWaitTimeForIdle = 0, _remainWaitTimeForEmptyBoost = 0, _remainWaitTimeForBoost = 0;
    int _countSpin360 = 0;
    float NITRO_GAUGE_MAX = 1000;
    bool _enoughToBoost = false;

    void OnEnable() override;
    void OnDestroy() override { _sub.Reset(); }
    void OnEnterTrack(drift::GameObject* player);
    void OnEndRace();
    void OnDriftStart();
    void OnSpin360();
    void OnShortBoost() { _countSpin360 = 0; }
    void OnEmptyBoost();
    void OnUpdateNitro(bool useBoost, float curNitro);
    void ChangeNewbiewMessage(MessageState state);
    void ActiveDriftZoneNewbiewMessage(bool active);

private:
    void ShowOnly(drift::GameObject* panel);
    void ForceNone();
    drift::Routine IdleWatcher();
    drift::Routine BoostWatcher();
    drift::Routine DriftZoneTimer();
    drift::Subscription _sub;
    drift::RoutineHandle _driftZoneTimer;
};
