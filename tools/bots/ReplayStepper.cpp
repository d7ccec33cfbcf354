/*
 * Takes the next recording and bot of a track and credits the recording to that bot, in two
 * components. In both, IELogin ends at the sign-in; the login chain's account-info callback then
 * starts AfterAccountInfo, which waits for the bot's data before the load. ReplayPlayController
 * goes on to spawn a car, count down, race and stamp the run when EndRace arrives.
 * RecodingDataController has no race and guards its step with busy. OnEnable must come before a
 * sign-in, because it sets the callbacks through which the step continues.
 */
#include "tools/bots/ReplayStepper.h"

#include "app/data/DataTable.h"
#include "app/dialog/KelDialogManager.h"
#include "backend/gameplay/PF_GamePlay.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/scene3d/Camera.h"
#include "platform/trace/Trace.h"
#include "race/car/BezierCar.h"
#include "race/flow/DriftRaceCamera.h"
#include "race/flow/GamePlayController.h"
#include "race/track/TrackFile.h"
#include "tools/bots/BotAccounts.h"
#include "tools/bots/BotToast.h"
#include "tools/bots/RecordingReplayer.h"

using namespace drift;

// Leaves a scene ready for DoLogin or LoadTrack but starts neither. A key without a track still
// gives a controller; its _path stays null, and Place then leaves the car where it is.
void ReplayPlayController::BuildScene(const std::string& key) {
    GameObject* camGo = GameObject::Create("RaceCamera");
    camGo->SetTag("MainCamera");
    camGo->AddComponent<Camera>()->farClipPlane = 3000;
    auto* raceCamera = camGo->AddComponent<DriftRaceCamera>();
    GameObject* go = GameObject::Create("ReplayPlayController");
    auto* controller = go->AddComponent<ReplayPlayController>();
    controller->trackKey = key;
    controller->camera = raceCamera;
    auto track = TrackFile::LoadTrack(key);
    if (track) controller->_path = track.Value().Build();
    else Trace::Warning("stepper scene " + key + ": no track: " + track.Error().Text());
}

void ReplayPlayController::OnEnable() {
    SubscribeOwner(this);
    Ref<ReplayPlayController> self(this);
    // _load is the one handle for sign-in, wait and load, so the newest account info replaces
    // whatever still runs there instead of loading beside it.
    _chain.onAccountInfo = [self](std::shared_ptr<bot_accounts::LoginChain::Bot> bot) {
        if (!self) return;
        self->StopRoutine(self->_load);
        self->_load = self->StartRoutine(self->AfterAccountInfo(std::move(bot)));
    };
    _chain.Enable([self](const std::string& arg, PlayFabAPIMethods method, MessageDisplayStyle style) {
        if (self) self->HandleCallbackSuccess(arg, method, style);
    });
    // EnterTrack on the race channel is left out: IELoadTrack calls EnterTrack itself, and a
    // second call would restart the countdown.
    _raceChannel = GamePlayController::OnGameplayEvent.Subscribe(
        [this](GameplayEventTypes type, const std::string& message) {
            // The race channel's load of a race scene, and the car's end of race.
            if (type == GameplayEventTypes::LoadTrack || type == GameplayEventTypes::EndRace ||
                type == GameplayEventTypes::LeaveTrack || type == GameplayEventTypes::FinishRace)
                OnGameplayEventReceived(type, message);
        });
}

void ReplayPlayController::OnDisable() {
    UnsubscribeOwner(this);
    // This handler captures a bare this, unlike the chain's callbacks with their checked Ref, so
    // it must not outlive the enabled component.
    _raceChannel.Reset();
    _chain.Disable();
}

void ReplayPlayController::HandleCallbackSuccess(const std::string&, PlayFabAPIMethods method, MessageDisplayStyle) {
    _chain.HandleCallbackSuccess(method);
}

void ReplayPlayController::OnGameplayEventReceived(GameplayEventTypes type, const std::string&) {
    switch (type) {
    case GameplayEventTypes::LoadTrack: LoadTrack(); break;
    case GameplayEventTypes::EnterTrack: EnterTrack(); break;
    case GameplayEventTypes::LeaveTrack: LeaveTrack(); break;
    case GameplayEventTypes::EndRace: EndRace(); break;
    case GameplayEventTypes::FinishRace: FinishRace(); break;
    default: break;
    }
}

void ReplayPlayController::DoLogin() {
    StopRoutine(_load);
    _load = StartRoutine(IELogin());
}

// Success needs no branch: the account-info callback carries the step on. Failure closes the chain
// here, as no load will follow.
Routine ReplayPlayController::IELogin() {
    auto bot = _chain.Open(customId);
    co_await bot_accounts::AwaitSignIn(bot->signIn);
    if (!bot->signIn->ok) {
        _chain.Close();
        bot_tools::Toast("[DoLogin]  " + customId + " sign-in failed (" + bot->signIn->failure + ")");
    }
}

// The account info came: the step runs once the progress record and "GoodMorning" are in too.
Routine ReplayPlayController::AfterAccountInfo(std::shared_ptr<bot_accounts::LoginChain::Bot> bot) {
    co_await bot_accounts::LoginChain::AwaitReady(bot);
    // DoLogin may have opened another bot during the wait, and the wait may end without the data,
    // so both are checked before this bot's step goes on.
    if (_chain.open() != bot || !bot->Ready()) {
        bot_tools::Toast("[DoLogin]  " + customId + " the bot's data did not load");
        co_return;
    }
    _chain.Close();
    co_await IELoadTrack();
}

void ReplayPlayController::LoadTrack() {
    StopRoutine(_load);
    _load = StartRoutine(IELoadTrack());
}

// Puts the car at 99% of the spline, facing along the tangent, 5.5 units to its own right. With an
// unturned rotation, a point (10, 0, 20) gives (15.5, 0, 20). The presentation gets the same pose
// as the transform, so the two agree before the race moves the car.
void ReplayPlayController::Place() {
    BezierCar* car = _playerCar.Get();
    BezierSolution::BezierSpline* path = _path.Get();
    if (!car || !path) return;
    const Vector3 p = path->GetPoint(0.99f);
    const Quaternion r = Quaternion::LookRotation(path->GetTangent(0.99f), Vector3::up());
    car->transform().SetRotation(r);
    car->transform().SetPosition(p + (r * Vector3::right()) * 5.5f);
    car->presentation.rotation = r;
    car->presentation.worldPosition = car->transform().position();
}

Routine ReplayPlayController::IELoadTrack() {
    // The recording is taken before the pause, but its result is judged after it; without a
    // recording no car is spawned and no countdown opens.
    const bool taken = LoadReplayData();
    co_await Seconds(0.5);
    if (!taken || !_step.recording) co_return;
    // Translates the track's name into its table id. UpdatePlayerRecord later looks up the run
    // under this id, so it must be set before the race; with no match the earlier selection stays.
    for (const data_TrackInfo& track : DataTable::Instance()->trackInfoList())
        if (track.trackName == trackKey) PF_GamePlay::selectedTrackKey = track.id;
    SpawnCar();
    // SpawnCar may hand back the car of an earlier step, so the car is set up again for this
    // recording's carId.
    if (BezierCar* car = _playerCar.Get(); car && !_step.recording->carId.empty()) car->InitCar(_step.recording->carId);
    Place();
    if (DriftRaceCamera* cam = camera.Get(); cam && _playerCar) {
        cam->Target(_playerCar->gameObject());
        cam->distance = 40;
        cam->height = 50;
        cam->heightDamping = 0.2f;
    }
    co_await Seconds(2);
    PF_GamePlay::isLoadingInprogress = false;
    EnterTrack();
}

// Keeps one car across loads. BuildToolCar has to add a BezierCar, because the component is used
// here without a check.
void ReplayPlayController::SpawnCar() {
    if (_playerCar) return;
    GameObject* carGo = GameObject::Create("PlayerCar");
    RecordingDataPlayController::BuildToolCar(*carGo);
    carGo->SetTag("PlayerCar");
    BezierCar* car = carGo->GetComponent<BezierCar>();
    car->presentationEnabled = false;
    _playerCar = car;
}

void ReplayPlayController::InitRace() {
    _trackProgress[0] = _trackProgress[1] = 0;
    _raceDistance = 0;
}

// Both routines are stopped before they start again, so entering twice restarts the countdown
// rather than starting the race twice. Timeline: popup at 0, camera damping from 0.2 to 2 after 3
// seconds, StartRace after 4.6 real seconds.
void ReplayPlayController::EnterTrack() {
    InitRace();
    Place();
    StopRoutine(_coCameraMove);
    _coCameraMove = StartRoutine(CoCameraMove());
    if (KelDialogManager* dialogs = KelDialogManager::Registered()) dialogs->DoShowPopup("TrafficLightPopup");
    StopRoutine(_start);
    _start = StartRoutine(StartAfter(StartDelay));
    bot_tools::Toast("[StartRace]  displayName " + _step.displayName + " ");
}

Routine ReplayPlayController::StartAfter(double realSeconds) {
    co_await RealSeconds(realSeconds);
    StartRace();
}

Routine ReplayPlayController::CoCameraMove() {
    co_await Seconds(3);
    if (DriftRaceCamera* cam = camera.Get()) {
        cam->distance = 40;
        cam->height = 50;
        cam->heightDamping = 2;
    }
}

// Does nothing without a car and a recording, and then _inRacing stays as it was. Once set, that
// flag is what lets EndRace stamp the run.
void ReplayPlayController::StartRace() {
    BezierCar* car = _playerCar.Get();
    if (!car || !_step.recording) return;
    _inRacing = true;
    PF_GamePlay::NeedUpdate_PlayerData = false;
    PF_GamePlay::NeedUpdate_LeaderBoard = false;
    _missionClaim = false;
    RaceContext context = GamePlayController::RaceContextFor(car->CarId(), false, false);
    // The race gets its own copy, so the name that UpdatePlayerRecord later writes into
    // _step.recording does not reach the copy handed to the car.
    context.recording = std::make_shared<RecordingData>(*_step.recording);
    car->StartRace(2, _path.Get(), ReplayLevels{_step.recording->lvSpeed, _step.recording->lvAccel}, context);
}

void ReplayPlayController::EndRace() {
    if (!_inRacing) return;
    // Cleared before the stamp and before the car's EndRace, so a repeated EndRace event returns
    // at the guard and the run is stamped once.
    _inRacing = false;
    UpdatePlayerRecord();
    if (BezierCar* car = _playerCar.Get()) car->EndRace();
}

// Works on two records: the one taken from the file, and mine, the run held for the selected
// track. Both get the bot's name; mine also gets the file recording's car. These are written
// before the ownership check, so for a car the account lacks mine keeps its own levels under the
// new name and car.
void ReplayPlayController::UpdatePlayerRecord() {
    auto mine = PF_GamePlay::RecordingDataMine(PF_GamePlay::selectedTrackKey);
    if (!_step.recording || !mine) {
        bot_tools::Toast("[UpdateUserReplayData] no run of " + trackKey + " to stamp");
        return;
    }
    _step.recording->displayName = _step.displayName;
    mine->displayName = _step.displayName;
    mine->carId = _step.recording->carId;
    const QV_O_CarItem* owned = PF_PlayerData::GetCarItem(_step.recording->carId);
    if (!owned) {
        bot_tools::Toast("[UpdateUserReplayData] the account does not own " + _step.recording->carId);
        return;
    }
    // The account's level plus one is stamped, not the level that was driven: an owned lvSpeed of
    // 4 gives 5, whatever the recording's lvSpeed was.
    mine->lvSpeed = owned->lvSpeed + 1;
    mine->lvAccel = owned->lvAccel + 1;
    bot_tools::Toast("[UpdateUserReplayData]  displayName " + _step.displayName + " ");
}

void ReplayPlayController::FinishRace() {
    if (BezierCar* car = _playerCar.Get()) car->FinishRace();
}

void ReplayPlayController::LeaveTrack() {
    if (BezierCar* car = _playerCar.Get()) car->Unload();
}

void ReplayPlayController::OnTrackProgress(int index, float progress) {
    // Index 0 is the player and 1 the competitor; other values are dropped, which keeps the write
    // inside the two-element array.
    if (index >= 0 && index < 2) _trackProgress[index] = progress;
}

void ReplayPlayController::ShowRaceResult() {
    if (KelDialogManager* dialogs = KelDialogManager::Registered()) dialogs->DoShow("RaceResultPopup");
}

// ---- RecodingDataController ----

std::string RecodingDataController::TrackKey() const {
    for (const data_TrackInfo& track : DataTable::Instance()->trackInfoList())
        if (track.id == _trackType) return track.trackName;
    return {};
}

void RecodingDataController::DoLogin() {
    if (busy) return;
    StartRoutine(IELogin());
}

void RecodingDataController::DoUpdateRecordData() {
    if (busy) return;
    StartRoutine(IEUpdateRecordData());
}

void RecodingDataController::OnEnable() {
    Ref<RecodingDataController> self(this);
    _chain.onAccountInfo = [self](std::shared_ptr<bot_accounts::LoginChain::Bot> bot) {
        if (self) self->StartRoutine(self->AfterAccountInfo(std::move(bot)));
    };
    _chain.Enable([self](const std::string& arg, PlayFabAPIMethods method, MessageDisplayStyle style) {
        if (self) self->HandleCallbackSuccess(arg, method, style);
    });
}

void RecodingDataController::OnDisable() { _chain.Disable(); }

void RecodingDataController::HandleCallbackSuccess(const std::string&, PlayFabAPIMethods method, MessageDisplayStyle) {
    _chain.HandleCallbackSuccess(method);
}

// On success busy stays set when this routine ends; AfterAccountInfo releases it. Until then
// DoLogin and DoUpdateRecordData are refused.
Routine RecodingDataController::IELogin() {
    busy = true;
    auto bot = _chain.Open(customId);
    co_await bot_accounts::AwaitSignIn(bot->signIn);
    if (!bot->signIn->ok) {
        _chain.Close();
        busy = false;
        bot_tools::Toast("[DoLogin]  " + customId + " sign-in failed (" + bot->signIn->failure + ")");
    }
}

// The account info came: the step runs once the progress record and "GoodMorning" are in too.
Routine RecodingDataController::AfterAccountInfo(std::shared_ptr<bot_accounts::LoginChain::Bot> bot) {
    co_await bot_accounts::LoginChain::AwaitReady(bot);
    // Compared before Close, since afterwards open() could no longer tell whether this bot was
    // still the current one.
    const bool ready = _chain.open() == bot && bot->Ready();
    _chain.Close();
    busy = false;
    if (!ready) {
        bot_tools::Toast("[DoLogin]  " + customId + " the bot's data did not load");
        co_return;
    }
    co_await IEUpdateRecordData();
}

Routine RecodingDataController::IEUpdateRecordData() {
    busy = true;
    // Sent before LoadReplayData picks the next bot, so it shows the previous step's name, or an
    // empty one on the first step.
    bot_tools::Toast("[IEUpdateRecordData]  displayName " + _step.displayName + " ");
    const bool taken = LoadReplayData();
    co_await Seconds(0.5);
    if (taken && _step.recording) {
        co_await Seconds(1);
        UpdatePlayerRecord();
    }
    busy = false;
}

// Changes the recording in _step; nothing here writes it back to the file.
void RecodingDataController::UpdatePlayerRecord() {
    if (!_step.recording) return;
    _step.recording->displayName = _step.displayName;
    bot_tools::Toast("[UpdatePlayerRecord]  displayName " + _step.displayName + " ");
}
