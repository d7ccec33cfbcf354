/*
 * Carries a scripted race from load to exit. LoadTrack prepares sound, HUD and containers, then a
 * routine spawns and places the car some frames later. A script then calls BeginScriptedRace,
 * which hooks the car's events to the virtual handlers, and StartPlayerCar, which sends the car
 * off. EndRace splits on sign-in: a signed-in player goes through driver creation and
 * AfterNewDriver, which either finishes or reloads; otherwise the race finishes directly. The car
 * may be absent throughout, so its uses are guarded.
 */
#include "racelobby/tutorialrace/TutorialRaceBase.h"

#include "app/audio/AudioManager.h"
#include "app/controller/GameController.h"
#include "app/dialog/KelDialogManager.h"
#include "app/account/NewDriverCreatePopup.h"
#include "app/player/KelMission.h"
#include "app/popup/InstanceToastPopup.h"
#include "app/popup/ToastPopup.h"
#include "app/store/PF_GameData.h"
#include "backend/data/QV_Data.h"
#include "backend/gameplay/PF_GamePlay.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/l10n/Localization.h"
#include "platform/pool/Pools.h"
#include "race/car/BezierCar.h"
#include "race/car/BoostCar.h"
#include "race/car/MissionCar.h"
#include "race/flow/DriftRaceCamera.h"
#include "race/flow/RaceHud.h"
#include "race/flow/RaceSavePath.h"

using namespace drift;

void TutorialRaceBase::SpawnCar() {
    // A car already present is kept, so a repeated call does not spawn a second one.
    if (_playerCar || !Pools::Get(CarPoolName)) return;
    SpawnSlot(_playerCar, "PlayerCar", static_cast<int>(BezierCar::PlayMode::NormalPlayer));
}

void TutorialRaceBase::LoadTrack() {
    if (AudioManager* audio = AudioManager::Instance()) {
        _volMusic = audio->MusicVolume();
        _volSound = audio->SoundVolume();
    }
    // Each volume is judged alone: with music at 0 and sound above 0, only the music takes its
    // default.
    if (_replaceSilentVolume) {
        SystemOption& settings = GameController::Instance()->systemOption();
        if (_volMusic == 0) _volMusic = settings.DEFAULT_VOLUME_MUSIC;
        if (_volSound == 0) _volSound = settings.DEFAULT_VOLUME_SOUND;
    }
    // The hook runs once the volumes are settled and before the HUD exists, so an override can
    // rely on the first but not on the second.
    OnLoadStarted();
    if (GameObject* hub = Pools::Spawn(RaceHud::PoolName, RaceHud::ItemName)) {
        hub->transform().SetParent(nullptr, false);
        _uiPanel = hub->GetComponent<RaceHud>();
    }
    _carContainer = GameObject::Create("CarContainer");
    _audioListner = GameObject::Create("AudioListener");
    _isLoadCompleted = false;
    _recordingDataCompetitor = nullptr;
    // Ends a load still under way, which would otherwise spawn and place the car alongside the new
    // one.
    StopRoutine(_load);
    _load = StartRoutine(TutorialLoadRoutine());
}

Routine TutorialRaceBase::TutorialLoadRoutine() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayMusic(AudioManager::MusicName::TrackMusic01);
    // From here on the work happens after LoadTrack has returned, so its caller must wait for
    // _isLoadCompleted before relying on the car.
    co_await Frames(2);
    _rallyNum = GameController::Instance()->RallyNumber();
    SpawnCar();
    if (const data_TrackInfo* row = GameController::Instance()->GetTrackInfo()) _trackInfo = *row;
    else _trackInfo.reset();
    // With no car or an empty car id, the car set-up, the progress feed and the listener are all
    // skipped, but the load still completes.
    if (BezierCar* player = _playerCar.Get(); player && !PF_PlayerData::PlayerCarId.empty()) {
        player->InitCar(PF_PlayerData::PlayerCarId);
        ListenProgress(player, 0);
        if (GameObject* listener = _audioListner.Get()) {
            // Parented to the car, the listener travels with it and sounds are heard from there.
            listener->transform().SetParent(&player->transform(), false);
            if (AudioManager* audio = AudioManager::Instance()) audio->SetCurrentAudioListener(listener);
        }
    }
    // Stays 0 without a path. With one, the HUD gets the same 45 as the camera's angleOffset;
    // change both together.
    float angle = 0;
    if (_path) {
        PlaceOnStart(_playerCar.Get(), 5.5f);
        angle = 45;
        if (DriftRaceCamera* cam = _raceCamera.Get()) {
            cam->Target(_playerCar ? _playerCar->gameObject() : nullptr);
            cam->distance = _loadDistance;
            cam->height = _loadHeight;
            cam->heightDamping = 0.2f;
            cam->rotationDamping = 0.2f;
            cam->angleOffset = 45;
        }
    }
    if (RaceHud* hub = _uiPanel.Get()) hub->LoadTrack(angle);
    // Set last, when car, camera and HUD have been dealt with.
    _isLoadCompleted = true;
    PF_GamePlay::isLoadingInprogress = false;
}

void TutorialRaceBase::BeginScriptedRace() {
    _inRacing = true;
    if (RaceHud* hub = _uiPanel.Get()) hub->StartRace();
    if (DriftRaceCamera* cam = _raceCamera.Get()) {
        cam->distance = 40;
        cam->height = 65;
        cam->heightDamping = 2;
    }
    // Needs the car from the load routine; without it the component pointers become null and no
    // handler is subscribed.
    TakeCarComponents();
}

void TutorialRaceBase::TakeCarComponents() {
    BezierCar* player = _playerCar.Get();
    // Plain pointers into the current car: they must be taken again if the car is replaced.
    _driftCar = player ? player->_driftCar : nullptr;
    _boostCar = player ? player->_boostCar : nullptr;
    _missionCar = player ? player->_missionCar : nullptr;
    // Scoped: the pooled car outlives this scene's controller.
    for (auto& s : _carSubs) s.Reset();
    // One slot per event. The slots were emptied just above, so a second call replaces the
    // handlers instead of doubling them.
    if (_driftCar) {
        _carSubs[0] = _driftCar->onStartDrift.Subscribe([this] { OnStartDrift(); });
        _carSubs[1] = _driftCar->onStopDrift.Subscribe([this](DriftCar::StopType t) { OnStopDrift(t); });
        _carSubs[2] = _driftCar->onSpin.Subscribe([this] { OnSpin(); });
        _carSubs[3] = _driftCar->onBoost.Subscribe([this] { OnBoost(); });
    }
    // No mission or nitro-add notices in a scripted race; the next race's HUD subscribes again.
    if (_missionCar) _missionCar->onMissionUpdateEvent.Clear();
    if (_boostCar) _boostCar->onNitroAddNitifyEvent.Clear();
    PF_GamePlay::NeedUpdate_PlayerData = false;
    PF_GamePlay::NeedUpdate_LeaderBoard = false;
}

void TutorialRaceBase::StartPlayerCar() {
    if (BezierCar* player = _playerCar.Get()) {
        RaceContext context = MakeRaceContext(player->CarId(), false);
        // Must be in the context before StartRace receives it, as this is how the goal reaches the
        // controller.
        context.onGoal = [this](const RaceGoal& goal) { OnPlayerGoal(goal); };
        player->StartRace(1, _path.Get(), std::nullopt, context);
    }
}

bool TutorialRaceBase::PlayerOnTheLap() const {
    const BezierCar* player = _playerCar.Get();
    return player && player->_lapCount_Int > 0;
}

void TutorialRaceBase::RefillNitro() {
    if (!_boostCar) return;
    // The car and the gauge are told separately: with a maximum of 100, SetCurBoost gets 150 and
    // the event carries 101.
    _boostCar->SetCurBoost(QV_Data::NITRO_GAUGE_MAX * 1.5f);
    _boostCar->onCurNitroUpdateEvent.Invoke(false, QV_Data::NITRO_GAUGE_MAX + 1);
}

void TutorialRaceBase::EndRace() {
    // The race may end while a script has slowed the game, so normal speed comes back first.
    Time::SetTimeScale(1);
    // Also ends a script routine that loops on this flag, at its next check.
    _inRacing = false;
    if (RaceHud* hub = _uiPanel.Get()) hub->EndRace();
    if (RaceSavePath::Current().IsSignedIn()) {
        KelDialogManager::Instance()->DoShow(InstanceToastPopup::DialogName,
                                             Localization::Translate("Notice/str_CreateNewDrive"), true);
        KelMission::MakeDefaultMission();
        PF_GamePlay::NeedUpdate_LeaderBoard = true;
        // The popup does not hold up this method: the exit continues from its callback, while the
        // code below runs right away.
        KelDialogManager::Instance()->DoShowPopup(NewDriverCreatePopup::DialogName, {}, nullptr,
                                                  [this](KelDialog*) { AfterNewDriver(); });
    } else {
        // Nobody to create a driver for: back to the lobby as the signed-in path ends.
        FinishRace();
    }
    // The player drives alone here, so the other two are normally null and skipped.
    for (BezierCar* car : {_playerCar.Get(), _competitorCar.Get(), _ghostCar.Get()})
        if (car) car->EndRace();
    StopRoutine(_IECheckObstacle);
    UpdateGhostRecordingData();
}

void TutorialRaceBase::AfterNewDriver() {
    // Compares the rally number taken at load with the server's day. Loaded on day 120 and still
    // day 120, the race finishes; on day 121 the leaderboard is reset and the game reloads after
    // the notice.
    if (_rallyNum == GameController::ServerDateTime().dayOfYear) {
        FinishRace();
        return;
    }
    PF_GameData::LeaderBoardReset();
    KelDialogManager::Instance()->DoShowPopup(
        ToastPopup::DialogName,
        ToastPopup::PopupData(Localization::Translate("Notice/str_Notice"), Localization::Translate("Notice/str_NewRally"),
                              true, nullptr, false, nullptr, false, nullptr),
        nullptr, [this](KelDialog*) { OnReload(); });
}

void TutorialRaceBase::OnReload() {
    StartRoutine(IEReload());
}

Routine TutorialRaceBase::IEReload() {
    co_await RealSeconds(ReloadDelay);
    // Must precede DoReloading, so that an override can undo its changes before the reload begins.
    BeforeReload();
    GameController::Instance()->DoReloading();
}

// Passes an empty value whatever was driven, so a scripted lap is not handed on as ghost data.
void TutorialRaceBase::UpdateGhostRecordingData() { PF_GamePlay::UpdateRecordingDataGhost({}); }

void TutorialRaceBase::OnDestroy() {
    // The handlers capture this controller, so they are dropped before the base class tears it
    // down.
    for (auto& s : _carSubs) s.Reset();
    GamePlayController::OnDestroy();
}
