/*
 * Turns events of the player's car into two kinds of race HUD message: lines of mission progress
 * and hints for a beginner. A mission update enters a short queue, and a routine hands the waiting
 * updates one by one to a single pooled text item that animates them and hides itself when idle.
 * The hints form a small state machine: car events and two polling routines ask for a state, and
 * ChangeNewbiewMessage switches the panels and refills the waits. In both parts OnEnterTrack has
 * to come first, since it finds the car component, subscribes and starts the routines.
 */
#include "racehud/MissionWidgets.h"

#include "app/data/DataTable.h"
#include "backend/data/QV_Data.h"
#include "platform/l10n/Localization.h"
#include "platform/pool/Pools.h"
#include "platform/scene3d/ParticleEffect.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Text.h"
#include "race/car/BoostCar.h"
#include "race/car/MissionCar.h"

using namespace drift;

namespace {
void Show(const Ref<GameObject>& go, bool shown) {
    if (GameObject* g = go.Get()) g->SetActive(shown);
}
// A linear search by id. Null means that the type has no row, which lets DoShow refuse it before
// the shown line is touched.
const data_MissionInfo* MissionRow(QV_MissionData::MissionType type) {
    for (const data_MissionInfo& row : DataTable::Instance()->missionInfoList())
        if (row.id == static_cast<int>(type)) return &row;
    return nullptr;
}
} // namespace

// ---- one line ----

void MissionHudItem::DoShow(MissionType type, int value) {
    if (type != MissionType::Drift && !MissionRow(type)) return;
    // A flag marks the lookup as done, so even an empty translation is fetched just once per item.
    if (!_formatFetched) {
        _strFormatDrift = Localization::Translate("Mission/str_DriftMeters");
        _formatFetched = true;
    }
    // Has to run before SetMissionData, which overwrites the text that HideOldMission copies.
    // After DoHide the text is empty, so the first line of a race pushes nothing out.
    if (_textData && !_textData->text.empty()) HideOldMission();
    if (!_IEUpdate.IsRunning()) _IEUpdate = StartRoutine(Idle());
    _type = type;
    _value = value;
    _idleTime = 0;
    SetMissionData();
    if (_rtText) {
        // A tween left from the previous line would go on moving the rect, so it is killed before
        // the start position is set.
        Tween::Kill(_rtText);
        _rtText->anchoredPosition = {_rtText->anchoredPosition.x, 80};
        Tween::AnchorPosY(_rtText, 0, 0.3f).SetEase(Ease::OutBack);
    }
    if (!_flashEffect) _flashEffect = Pools::Spawn("CommonUI", "FX_UI_Flash", _rtText ? _rtText : &transform());
    if (GameObject* fx = _flashEffect.Get())
        if (auto* e = fx->GetComponent<ParticleEffect>()) {
            // Stopping first makes the flash begin again even if the previous line's flash is
            // still playing.
            e->StopEffect();
            e->PlayEffect();
        }
}

void MissionHudItem::HideOldMission() {
    if (!_rtTextOld || !_textOld) return;
    _textOld->text = _textData ? _textData->text : std::string();
    GameObject* old = _rtTextOld->gameObject();
    old->SetActive(true);
    Tween::Kill(_rtTextOld);
    _rtTextOld->anchoredPosition = {0, 0};
    // The callback runs 0.2 s later, when the object may be gone, so it holds a Ref and checks it
    // instead of keeping the raw pointer.
    const Ref<GameObject> ref(old);
    Tween::AnchorPosY(_rtTextOld, -40, 0.2f).SetEase(Ease::OutSine).OnComplete([ref] {
        if (GameObject* g = ref.Get()) g->SetActive(false);
    });
}

// Reads _type and _value, so DoShow stores them first. The text object is switched on here because
// Idle or DoHide may have switched it off.
void MissionHudItem::SetMissionData() {
    Show(_goTextData, true);
    if (!_textData) return;
    if (_type == MissionType::Drift) {
        _textData->text = Localization::Format(_strFormatDrift, _value);
    } else if (const data_MissionInfo* row = MissionRow(_type)) {
        _textData->text = Localization::Translate(row->alias);
    }
}

void MissionHudItem::DoHide() {
    if (_textData) _textData->text.clear();
    if (_textOld) _textOld->text.clear();
    Show(_goTextData, false);
    if (_rtTextOld) _rtTextOld->gameObject()->SetActive(false);
}

// _idleTime counts passes of 0.5 s, not seconds. After DoShow sets it to 0, the checks see 0, 1, 2
// and then 3, so the fourth one hides the line, 1.5 to 2 s after it appeared.
Routine MissionHudItem::Idle() {
    for (;;) {
        co_await Seconds(0.5);
        if (_idleTime > 2 && _goTextData && _goTextData->activeSelf()) _goTextData->SetActive(false);
        _idleTime += 1;
    }
}

// ---- the queue ----

void MissionHudController::OnEnterTrack(GameObject* player) {
    gameObject()->SetActive(true);
    eventsRequests.clear();
    if (!_missionItem)
        if (GameObject* g = Pools::Spawn("GameUI", "MissionHudItem", _root ? _root : &transform()))
            _missionItem = g->GetComponent<MissionHudItem>();
    if (!_missionCar && player) _missionCar = player->GetComponent<MissionCar>();
    if (_missionCar)
        _sub = _missionCar->onMissionUpdateEvent.Subscribe(
            [this](QV_MissionData::MissionType t, int v) { OnMissionUpdateEvent(t, v); });
    // Two pumps at once would empty the queue at twice the pace, so the old one is stopped first.
    StopRoutine(_pump);
    _pump = StartRoutine(Pump());
}

void MissionHudController::OnEndRace() {
    if (_missionItem) _missionItem->DoHide();
    eventsRequests.clear();
    gameObject()->SetActive(false);
    _sub.Reset();
}

void MissionHudController::OnMissionUpdateEvent(QV_MissionData::MissionType type, int value) {
    // Dropping before adding keeps the limit: with A, B, C, D waiting, E leaves B, C, D, E.
    if (eventsRequests.size() >= 4) eventsRequests.pop_front();
    eventsRequests.push_back({type, value});
}

Routine MissionHudController::Pump() {
    for (;;) {
        if (!eventsRequests.empty()) {
            // Copied, because a reference to the front element would dangle after pop_front.
            const MissionQuqueItem next = eventsRequests.front();
            eventsRequests.pop_front();
            if (_missionItem) _missionItem->DoShow(next.type, next.value);
        }
        co_await Seconds(0.7);
    }
}

// ---- beginner hints ----

void NewbieDetection::OnEnable() {
    Show(_goPanelIdle, false);
    Show(_goPanelDriftZone, false);
    Show(_goPanelBoostInput, false);
}

// A null panel hides all three, since no live object equals null.
void NewbieDetection::ShowOnly(GameObject* panel) {
    for (const Ref<GameObject>* p : {&_goPanelIdle, &_goPanelDriftZone, &_goPanelBoostInput})
        if (GameObject* g = p->Get()) g->SetActive(g == panel);
}

void NewbieDetection::ChangeNewbiewMessage(MessageState state) {
    // Asking again for the current state changes nothing: a further spin during the drift zone
    // hint does not extend its 3 s.
    if (state == _messageState) return;
    _messageState = state;
    switch (state) {
    case MessageState::Idle: ShowOnly(_goPanelIdle.Get()); break;
    case MessageState::DriftZone:
        ShowOnly(_goPanelDriftZone.Get());
        StopRoutine(_driftZoneTimer);
        _driftZoneTimer = StartRoutine(DriftZoneTimer());
        break;
    case MessageState::BoostOn: ShowOnly(_goPanelBoostInput.Get()); break;
    case MessageState::None: ShowOnly(nullptr); break;
    }
    // Each real change refills both waits, so the next timed hint needs a full wait again.
    _remainWaitTimeForIdle = MAX_WAITTIME_FOR_IDLE;
    _remainWaitTimeForBoost = MAX_WAITTIME_FOR_BOST;
}

void NewbieDetection::ForceNone() {
    _messageState = MessageState::Idle; // anything but None, so the change runs
    ChangeNewbiewMessage(MessageState::None);
}

Routine NewbieDetection::DriftZoneTimer() {
    co_await Seconds(3);
    ChangeNewbiewMessage(MessageState::None);
}

void NewbieDetection::ActiveDriftZoneNewbiewMessage(bool active) {
    Show(_goPanelDriftZone, active);
    if (active) {
        StopRoutine(_driftZoneTimer);
        _driftZoneTimer = StartRoutine(DriftZoneTimer());
    }
}

void NewbieDetection::OnEnterTrack(GameObject* player) {
    NITRO_GAUGE_MAX = QV_Data::NITRO_GAUGE_MAX;
    _enoughToBoost = false;
    _countSpin360 = 0;
    if (!_boostCar && player) _boostCar = player->GetComponent<BoostCar>();
    if (_boostCar) _sub = _boostCar->onCurNitroUpdateEvent.Subscribe([this](bool b, float n) { OnUpdateNitro(b, n); });
    ForceNone();
    StopRoutine(_IEDecttionIdle);
    StopRoutine(_IEDecttionBoost);
    _IEDecttionIdle = StartRoutine(IdleWatcher());
    _IEDecttionBoost = StartRoutine(BoostWatcher());
}

void NewbieDetection::OnEndRace() {
    ForceNone();
    _sub.Reset();
    StopRoutine(_IEDecttionIdle);
    StopRoutine(_IEDecttionBoost);
    StopRoutine(_driftZoneTimer);
}

void NewbieDetection::OnDriftStart() {
    _remainWaitTimeForIdle = MAX_WAITTIME_FOR_IDLE;
    // A drift answers the idle and drift zone hints, but not the boost hint, which stays until
    // nitro is used.
    if (_messageState == MessageState::Idle || _messageState == MessageState::DriftZone) ChangeNewbiewMessage(MessageState::None);
}

void NewbieDetection::OnSpin360() {
    ++_countSpin360;
    if (_countSpin360 >= 2) ChangeNewbiewMessage(MessageState::DriftZone);
}

void NewbieDetection::OnEmptyBoost() {
    // IdleWatcher runs this wait down. The first tap opens a window of 2 s; a second tap 1 s later
    // finds about 1 left and shows the hint, while one 3 s later only opens a new window.
    if (_remainWaitTimeForEmptyBoost > 0) ChangeNewbiewMessage(MessageState::Idle);
    else _remainWaitTimeForEmptyBoost = MAX_WAITTIME_FOR_EMPTYBOOST;
}

void NewbieDetection::OnUpdateNitro(bool useBoost, float curNitro) {
    _enoughToBoost = curNitro >= NITRO_GAUGE_MAX;
    if (useBoost) {
        // Cleared even if another full gauge remains, so BoostWatcher gives no hint during a
        // boost. The next update without boost sets it again.
        _enoughToBoost = false;
        if (_messageState == MessageState::BoostOn) ChangeNewbiewMessage(MessageState::None);
        return;
    }
    // Each such update refills the wait, so the countdown to the boost hint really starts at the
    // last one.
    if (_enoughToBoost) _remainWaitTimeForBoost = MAX_WAITTIME_FOR_BOST;
}

Routine NewbieDetection::IdleWatcher() {
    co_await Seconds(7);
    _remainWaitTimeForIdle = MAX_WAITTIME_FOR_IDLE;
    for (;;) {
        co_await Seconds(0.2);
        if (_remainWaitTimeForIdle < 0) ChangeNewbiewMessage(MessageState::Idle);
        _remainWaitTimeForEmptyBoost -= 0.2f;
        // The idle wait falls only while no hint is up, whereas the empty-boost wait above falls
        // in every state.
        if (_messageState == MessageState::None) _remainWaitTimeForIdle -= 0.2f;
    }
}

Routine NewbieDetection::BoostWatcher() {
    co_await Seconds(7);
    for (;;) {
        co_await Seconds(0.25);
        if (_remainWaitTimeForBoost < 0 && _enoughToBoost) ChangeNewbiewMessage(MessageState::BoostOn);
        if (!_enoughToBoost) continue;
        if (_messageState == MessageState::None) _remainWaitTimeForBoost -= 0.2f;
    }
}
