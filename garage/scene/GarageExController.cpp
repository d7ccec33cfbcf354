/*
 * Runs the garage screen by answering gameplay events. Entering copies the saved car data, spawns
 * the stat panel and builds the carousel, whose callbacks then spawn the viewed car and pick the
 * race car. Two ids are kept apart: `_carIdShowZone` is the car on the turntable, `_nowSelectCar`
 * the one to race with. Choosing a car changes only `_nowSelectCar`; it is saved on the request to
 * leave, which then leads to the lobby scene. Deferred callbacks that touch the controller hold a
 * Ref and test it first, since the controller may be gone by then.
 */
#include "garage/scene/GarageExController.h"

#include <algorithm>

#include "app/audio/AudioManager.h"
#include "app/controller/GameController.h"
#include "app/data/DataTable.h"
#include "app/dialog/KelDialogManager.h"
#include "app/economy/PF_VisitLogs.h"
#include "app/overlay/HudFlow.h"
#include "app/overlay/SceneFlow.h"
#include "app/popup/ToastPopup.h"
#include "app/settings/SystemOption.h"
#include "app/store/EvolutionPopup.h"
#include "app/tutorial/TutorialLesson.h"
#include "app/tutorial/TutorialTouchPopup.h"
#include "app/store/PF_CloudScript.h"
#include "app/util/KelConstants.h"
#include "backend/analytics/MarlAnalytics.h"
#include "backend/gameplay/PF_GamePlay.h"
#include "backend/player/PF_PlayerData.h"
#include "backend/player/TutorialControllerEx.h"
#include "garage/UpgradePartsPopup.h"
#include "platform/l10n/Localization.h"
#include "platform/pool/Pools.h"
#include "platform/tween/Tween.h"

using namespace drift;
using Types = PF_GamePlay::GameplayEventTypes;
using Sound = AudioManager::SoundName;
using SubType = TutorialControllerEx::TutorialSubType;

namespace {
KelDialogManager* Dialogs() { return KelDialogManager::Instance(); }
void Sfx(Sound sound) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(sound);
}
void RequestScene(const std::string& scene, float delay) {
    if (SceneFlow* flow = SceneFlow::Current()) flow->RequestSceneChange(scene, delay);
}
// A null item and a car with star 0 both count as not created.
bool Created(const QV_O_CarItem* car) { return car && car->star >= 1; }
} // namespace

// The hooks sit in a function-local static, so they are shared by all controllers and can be
// installed before a garage exists.
GarageExController::GuideHooks& GarageExController::Guide() {
    static GuideHooks hooks;
    return hooks;
}

void GarageExController::OnEnable() { SubscribeOwner(this); }
void GarageExController::OnDisable() { UnsubscribeOwner(this); }

void GarageExController::OnDestroy() {
    // The car came from a pool, so it is handed back rather than destroyed.
    if (_tCar) Pools::Despawn(_tCar.Get());
    _tCar = nullptr;
}

void GarageExController::OnGameplayEventReceived(GameplayEventTypes type, const std::string& arg) {
    switch (type) {
    case Types::EnterGarage: HandleEnterGarage(); break;
    case Types::RefreshGarage: RequestGarageInfo(); break;
    case Types::LeaveGarage: HandleLeaveGarage(); break;
    case Types::RequestLeaveGarage: HandleRequestLeaveGarage(); break;
    case Types::GarageStartRotateCar: HandleCarRotate(true); break;
    case Types::GarageStopRotateCar: HandleCarRotate(false); break;
    case Types::GarageUpgradeCar: HandleCarUpgrade(arg); break;
    // Selecting the current car again leaves the id as it is; what this event gains is the
    // carousel refresh, together with the click sound.
    case Types::GarageCarListRefresh: OnSelectCar(_nowSelectCar); break;
    case Types::GarageOpenUpgrade: OnOpenUpgradePopup(_nowSelectCar); break;
    case Types::EvolutionStart: HandleCarEvolution(arg); break;
    case Types::TutorialEvolutionStart: HandleTutorialCarEvolution(); break;
    case Types::TutorialEnterGarage: HandleTutorial(); break;
    default: break; // 40, 46 and 47 change nothing
    }
}

void GarageExController::HandleEnterGarage() {
    if (!PF_PlayerData::isOffLineMode) PF_PlayerData::UpdateLoginTracker(false, nullptr);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayMusic(AudioManager::MusicName::Garage01);
    // The choice starts at the saved car, so leaving without picking another takes the branch of
    // HandleRequestLeaveGarage that changes no car.
    _nowSelectCar = PF_PlayerData::PlayerCarId;
    const QV_PlayerCarData& saved = PF_PlayerData::PlayerData.playerCarData;
    // This must be a copy: UpdatePlayerCar compares it with the car's levels on leaving to tell
    // whether there is anything to save.
    _preCarData = saved;
    InitScene();
    MarlAnalytics::LogEvent("scene_garage", "scene_name", "scene_garage");
    TutorialChannel::RaiseGameplayEvent(Types::EnterGarage);
    PF_PlayerData::garageManager.Init();
}

void GarageExController::InitScene() {
    _carId = PF_PlayerData::PlayerCarId;
    // Emptied so that a car left from an earlier entry is spawned anew; DoSpawnCar skips the spawn
    // when this id matches.
    _carIdShowZone.clear();
    if (!_carStatsController && _tHUD) {
        if (GameObject* go = Pools::Spawn(CarStatsController::PoolName, CarStatsController::ItemName, &_tHUD->transform())) {
            go->transform().SetAsFirstSibling();
            _carStatsController = go->GetComponent<CarStatsController>();
        }
    }
    if (_carStatsController) {
        Ref<GarageExController> self(this);
        // Turns a member function into a string callback. The inner lambda copies both `self` and
        // the function pointer, so it stays valid after InitScene returns and does nothing once
        // the controller is gone.
        auto forward = [self](void (GarageExController::*fn)(const std::string&)) {
            return [self, fn](const std::string& carId) {
                if (self) (self.Get()->*fn)(carId);
            };
        };
        _carStatsController->Init(forward(&GarageExController::OnSelectCar), forward(&GarageExController::OnOpenUpgradePopup),
                                  forward(&GarageExController::OnOpenEvolution), [self] {
                                      if (self) self->GoLootBox();
                                  });
        // Zero offset and zero size delta make the panel's rect follow its anchors exactly,
        // whatever values the pooled object brought along.
        if (RectTransform* rt = _carStatsController->gameObject()->rectTransform()) {
            rt->anchoredPosition = {0, 0};
            rt->sizeDelta = {0, 0};
        }
        // The panel stays hidden until OnCarShowZone calls DoShow with the id of a viewed car.
        _carStatsController->DoHide();
    }
    // The carousel views the start car once it has jumped to it; without one the car is viewed at once.
    if (_carList) {
        Ref<GarageExController> self(this);
        _carList->Build(
            [self](const std::string& id) {
                if (self) self->DoSpawnCar(id);
            },
            [self](const std::string& id) {
                if (self) self->OnSelectCar(id);
            },
            _carId);
    } else {
        DoSpawnCar(_carId);
    }
    StartRoutine(ShowGuideLater());
}

// No guide is spawned if one is placed in the scene, if the player's option hides it, or while the
// main tutorial step is below 12. These are read after the wait, so a change made during the 0.3 s
// still counts.
Routine GarageExController::ShowGuideLater() {
    co_await RealSeconds(0.3);
    if (_garageGuide) co_return;
    // The cast gives null if the current settings object is not a SystemOption; the guide is then
    // not held back by the option.
    const auto* option = dynamic_cast<SystemOption*>(&FrameRateSettings::Current());
    if (option && option->HideGarageGuide()) co_return;
    if (PF_PlayerData::PlayerData.tutorial < 12) co_return;
    // A panel still held is shown again instead of a second one being spawned.
    if (!_npcGuide && _trRootNpc) _npcGuide = Pools::Spawn(GuidePool, GuideName, &_trRootNpc->transform());
    if (GameObject* guide = _npcGuide.Get())
        if (Guide().show) Guide().show(*guide);
}

void GarageExController::HideGuide() {
    GameObject* guide = _npcGuide.Get();
    if (!guide) return;
    // The hook runs before Despawn, while the panel still belongs to this controller.
    if (Guide().hide) Guide().hide(*guide);
    Pools::Despawn(guide);
    _npcGuide = nullptr;
}

void GarageExController::RefreshCarList() {
    if (_carList) _carList->DoRefresh(_nowSelectCar);
}

void GarageExController::DoSpawnCar(const std::string& carId) {
    // Viewing the car already on the turntable only refreshes its stats, without another drop.
    // Both tests count: after a failed spawn `_tCar` is null while the id still names the former
    // car, so going back to that car spawns it again.
    if (carId == _carIdShowZone && _tCar) {
        OnCarShowZone(carId, true);
        return;
    }
    if (_tCar) Pools::Despawn(_tCar.Get());
    _tCar = nullptr;
    const std::string model = KelConstants::GetCarName(carId);
    // An id without a model name, a missing root and a failed spawn all end the same way: the
    // turntable stays empty and `_carIdShowZone` keeps its old value.
    GameObject* car = (model.empty() || !_trRootCar) ? nullptr : Pools::Spawn(CarPool, model, &_trRootCar->transform());
    if (!car) return;
    _tCar = car;
    // The car starts 0.8 above the root, and the tween below brings it down to 0 in half a second
    // with a bounce. The rotation is reset as well, since a pooled car may return with the one it
    // had before.
    car->transform().SetLocalPosition({0, 0.8f, 0});
    car->transform().SetLocalEulerAngles({0, 0, 0});
    OnCarShowZone(carId, true);
    Tween::LocalMoveY(&car->transform(), 0, 0.5f).SetEase(Ease::OutBounce);
}

// Records the viewed car and redraws the panel, telling it whether this car is also the race
// choice. Several methods pass the current `_carIdShowZone` back in just to refresh the stats. A
// false `show` changes nothing.
void GarageExController::OnCarShowZone(const std::string& carId, bool show) {
    if (!show) return;
    _carIdShowZone = carId;
    if (_carStatsController) _carStatsController->DoShow(carId, carId == _nowSelectCar);
}

void GarageExController::OnSelectCar(const std::string& carId) {
    // Only a created car can become the race car, whoever asks.
    if (!Created(PF_PlayerData::GetCarItem(carId))) return;
    // The id is set first because RefreshCarList passes it on to the carousel.
    _nowSelectCar = carId;
    RefreshCarList();
    Sfx(Sound::Click);
}

void GarageExController::OnOpenUpgradePopup(const std::string& carId) {
    if (!_tCar) return;
    Ref<GarageExController> self(this);
    // The callback reads `_carIdShowZone` when it runs rather than using `carId`, so the panel is
    // redrawn for whichever car is on the turntable by then.
    Dialogs()->DoShow(UpgradePartsPopup::DialogName, UpgradePartsPopup::PopupData(carId), true, nullptr, [self](KelDialog*) {
        if (self) self->OnCarShowZone(self->_carIdShowZone, true);
    });
}

void GarageExController::OnOpenEvolution(const std::string& carId) {
    if (!_tCar) return;
    Dialogs()->DoShow(EvolutionPopup::DialogName, EvolutionPopup::PopupData(carId), true);
}

void GarageExController::GoLootBox() {
    Sfx(Sound::Click);
    if (GameController* game = GameController::Instance()) game->OnClickLootBox();
}

void GarageExController::OnShowUpgradeSetting() {
    if (_carStatsController) _carStatsController->OnContentsHide();
}

void GarageExController::OnHideUpgradeSetting() { OnCarShowZone(_carIdShowZone, true); }

void GarageExController::HandleCarRotate(bool rotate) {
    if (rotate) {
        if (_garageExUpgradeWorking) _garageExUpgradeWorking->StartWorking();
        // A routine already running is stopped first. Otherwise a repeated start event would leave
        // two of them adding their angles, 400 degrees per second instead of 200.
        if (_IERotatePlatform.IsRunning()) StopRoutine(_IERotatePlatform);
        _IERotatePlatform = StartRoutine(RotatePlatform());
        return;
    }
    if (_IERotatePlatform.IsRunning()) StopRoutine(_IERotatePlatform);
    // 180 degrees is the yaw GarageExScene::Build gives the platform, so the turntable eases back
    // to its starting pose.
    if (_trRootObject) Tween::LocalRotate(&_trRootObject->transform(), {0, 180, 0}, 0.5f);
}

// The loop has no exit of its own; HandleCarRotate(false) ends it. Scaling by deltaTime keeps the
// speed independent of the frame rate: a 0.02 s frame turns the platform by 200 * 0.02 = 4
// degrees.
Routine GarageExController::RotatePlatform() {
    while (true) {
        if (_trRootObject) _trRootObject->transform().Rotate({0, RotateSpeed * Time::deltaTime(), 0});
        co_await NextFrame();
    }
}

void GarageExController::HandleCarUpgrade(const std::string& arg) {
    // Here the argument is a result text, and with anything but success neither the effect nor the
    // carousel refresh follows.
    if (arg != KelConstants::GARAGE_EVENT_SUCCESS) return;
    if (_garageExUpgradeWorking) _garageExUpgradeWorking->OnUpgrade();
    StartRoutine(RefreshLater());
}

Routine GarageExController::RefreshLater() {
    co_await Seconds(0.5);
    RefreshCarList();
}

// For this event the argument is a car id. The carousel and the stats are refreshed in
// AfterEvolution, once the evolution controller calls back.
void GarageExController::HandleCarEvolution(const std::string& carId) {
    if (!_evolutionController) return;
    Ref<GarageExController> self(this);
    _evolutionController->StartEvolution(carId, [self] {
        if (self) self->AfterEvolution();
    });
}

void GarageExController::HandleTutorialCarEvolution() {
    if (!_evolutionController) return;
    Ref<GarageExController> self(this);
    _evolutionController->StarttutorialEvolution([self] {
        if (!self) return;
        self->AfterEvolution();
        // The lesson goes on after 2 more seconds. HandleTutorial reads the record afresh, so it
        // runs whichever sub-step is current at that time.
        self->StartRoutine(self->TutorialAgainLater());
    });
}

Routine GarageExController::TutorialAgainLater() {
    co_await UnscaledSeconds(2);
    HandleTutorial();
}

// ---- garage lessons ----

void GarageExController::Lesson(int subStep, std::function<void()> next) {
    // `next` is called here only when Open returns false. Testing it as well lets a caller pass an
    // empty function, which would throw if called.
    if (!TutorialLesson::Open(TutorialControllerEx::SubTypeName(subStep), next) && next) next();
}

// Puts the stat panel into its tutorial state for one of two buttons, then waits for the tap. On
// the tap that state ends before `onTap` runs, and `onTap` runs even if the controller is gone by
// then.
void GarageExController::PointThenTap(bool evolutionButton, std::function<void()> onTap) {
    if (_carStatsController) {
        if (evolutionButton) _carStatsController->OnTutorialStartImprove();
        else _carStatsController->OnTutorialStartLevelUp();
    }
    Ref<GarageExController> self(this);
    TutorialTouchPopup::Show([self, onTap] {
        if (self && self->_carStatsController) self->_carStatsController->OnTutorialEnd();
        if (onTap) onTap();
    });
}

void GarageExController::HandleTutorial() {
    QV_PlayerData& record = PF_PlayerData::PlayerData;
    // This guard lets the event and the delayed call from TutorialAgainLater arrive at any time:
    // outside this main step they do nothing.
    if (record.tutorial != static_cast<int>(TutorialControllerEx::TutorialType::RaceLobby_1_4_3)) return;
    const int sub = record.tutorialSub();
    Ref<GarageExController> self(this);
    // Captures nothing, so it can be copied into callbacks that run after this method has
    // returned.
    auto openEvolution = [] {
        Dialogs()->DoShow(EvolutionPopup::DialogName, EvolutionPopup::PopupData(TutorialCar), true);
    };
    switch (static_cast<SubType>(sub)) {
    case SubType::RaceLobby_1_4_3_Garage1:
        Lesson(sub, [self, openEvolution] {
            if (!self) return;
            if (self->_carList) {
                // The pointer below does not wait for the jump's callback, which selects the
                // tutorial car in the list.
                self->_carList->DoJump(TutorialCar, 1.5f, [self] {
                    if (self && self->_carList) self->_carList->OnSelectItem(TutorialCar);
                });
            }
            self->PointThenTap(true, openEvolution);
        });
        break;
    case SubType::RaceLobby_1_4_3_Garage1_LevelUp:
        MarlAnalytics::LogEvent("Qx_tuto_7");
        if (_carList) _carList->OnUseCar(TutorialCar);
        Lesson(sub, [self] {
            if (!self) return;
            self->PointThenTap(false, [] {
                // The record is set before the popup opens, so whatever reads it during the
                // opening sees the new sub-step.
                PF_PlayerData::PlayerData.tutorialSub(static_cast<int>(SubType::RaceLobby_1_4_3_Garage1_LevelUp_Info));
                Dialogs()->DoShow(UpgradePartsPopup::DialogName, UpgradePartsPopup::PopupData(TutorialCar), true);
            });
        });
        break;
    case SubType::RaceLobby_1_4_3_Garage1_Improve:
        MarlAnalytics::LogEvent("Qx_tuto_8");
        Lesson(sub, [self, openEvolution] {
            if (!self) return;
            self->PointThenTap(true, [openEvolution] {
                openEvolution();
                PF_PlayerData::PlayerData.tutorialSub(static_cast<int>(SubType::RaceLobby_1_4_3_Garage1_Improve_Info));
            });
        });
        break;
    case SubType::RaceLobby_1_4_3_Garage2:
        MarlAnalytics::LogEvent("Qx_tuto_9");
        // The completion event goes out before the last lesson, with the main step as its text.
        // The lobby is requested from the lesson's callback, or at once if no lesson opens.
        TutorialChannel::RaiseGameplayEvent(Types::TutorialComplete, std::to_string(record.tutorial));
        Lesson(sub, [] { RequestScene("ScMainLobby", 0.5f); });
        break;
    default: break; // 23, 25 and the rest: nothing
    }
}

// Both evolution flows end here. The turntable's current id is passed back in, so the panel shows
// the same car with fresh stats.
void GarageExController::AfterEvolution() {
    RefreshCarList();
    OnCarShowZone(_carIdShowZone, true);
    if (_carStatsController) _carStatsController->OnContentsShow();
}

void GarageExController::RequestGarageInfo() {
    Ref<GarageExController> self(this);
    // Redrawing waits for the answer; done right away, it would show the garage data from before
    // the request.
    PF_PlayerData::GetUserReadOnlyData({"Garage"}, [self](const GetUserDataResult&) {
        if (!self) return;
        self->RefreshCarList();
        self->OnCarShowZone(self->_carIdShowZone, true);
    });
}

// Hands the stat panel back to its pool. With the Ref cleared, later OnCarShowZone calls skip the
// panel and the next InitScene spawns one again.
void GarageExController::HandleLeaveGarage() {
    if (!_carStatsController) return;
    _carStatsController->DoHide();
    Pools::Despawn(_carStatsController->gameObject());
    _carStatsController = nullptr;
}

void GarageExController::HandleRequestLeaveGarage() {
    Ref<GarageExController> self(this);
    // Passed to the HUD's hide as its callback, or run at once when there is no HudFlow. Offline
    // it changes the car locally and asks for the lobby itself; online the lobby is requested by
    // the callbacks of the save, so a failure can lead to OpenLeaveFailure instead.
    auto hidden = [self] {
        if (!self) return;
        if (PF_PlayerData::isOffLineMode) {
            if (QV_O_CarItem* car = PF_PlayerData::GetCarItem(self->_nowSelectCar)) PF_PlayerData::ChangePlayerCarOffline(*car);
            self->HideGuide();
            self->GotoLobby();
            return;
        }
        // Copied out of the controller because the callbacks may run later and have to save the
        // car chosen at this moment.
        const std::string chosen = self->_nowSelectCar;
        auto toLobby = [self] {
            if (self) self->GotoLobby();
        };
        // A different car takes two steps: ChangePlayerCar, then, if that succeeds,
        // UpdatePlayerCar with `needChangeCar` true. Keeping the saved car skips the first step,
        // and with unchanged levels UpdatePlayerCar goes straight to the lobby.
        if (chosen != PF_PlayerData::PlayerCarId) {
            self->ChangePlayerCar(chosen, [self, chosen, toLobby] {
                if (self) self->UpdatePlayerCar(chosen, true, toLobby);
            });
        } else {
            self->UpdatePlayerCar(chosen, false, toLobby);
        }
        // This call and HideGuide are not part of the callbacks above; they follow as soon as
        // those calls return.
        PF_PlayerData::garageManager.UpdateData();
        self->HideGuide();
    };
    if (HudFlow* hud = HudFlow::Current()) hud->DoHide(0.7f, hidden, false);
    else hidden();
}

void GarageExController::ChangePlayerCar(const std::string& nowSelectCar, std::function<void()> callback) {
    Ref<GarageExController> self(this);
    // On failure `callback` is dropped, so the second save never starts, and the failure notice
    // takes over if the controller still exists.
    PF_PlayerData::ChangePlayerCar(nowSelectCar, [self, callback](bool ok) {
        if (ok) {
            if (callback) callback();
            return;
        }
        if (self) self->OpenLeaveFailure();
    });
}

void GarageExController::OpenLeaveFailure() {
    // The guard's own notice is up: straight back to the lobby.
    const auto& stack = Dialogs()->StackPopUp();
    if (std::find(stack.begin(), stack.end(), ToastPopup::DialogName) != stack.end()) {
        RequestScene("ScMainLobby", 1);
        return;
    }
    ToastPopup::PopupData data(Localization::Translate("Notice/str_Notice"),
                               Localization::Format(Localization::Translate("Notice/str_NetworkFail"), 114), true, nullptr,
                               false, nullptr, false, nullptr);
    // The callback captures nothing, so the lobby can be requested even when the controller no
    // longer exists.
    Dialogs()->DoShow(ToastPopup::DialogName, data, true, nullptr, [](KelDialog*) { RequestScene("ScMainLobby", 1); });
}

void GarageExController::UpdatePlayerCar(const std::string& strNowSelectCar, bool needChangeCar,
                                         std::function<void()> callback) {
    QV_O_CarItem* car = PF_PlayerData::GetCarItem(strNowSelectCar);
    // A car the garage doesn't hold leaves nothing to save, but the callback still has to run or
    // the player would stay in the garage.
    if (!car) {
        if (callback) callback();
        return;
    }
    // The save is skipped only when no change of car is asked for and the id and all four levels
    // match the copy taken on entry. If speed went from 3 to 4 during the visit, TS is 3 and
    // lvSpeed is 4, so the save goes ahead.
    if (!needChangeCar && _preCarData.AC == car->lvAccel && _preCarData.CH == car->lvCharge &&
        _preCarData.NT == car->lvTank && _preCarData.TS == car->lvSpeed && _preCarData.Id == car->carId) {
        if (callback) callback();
        return;
    }
    QV_PlayerCarData data;
    data.AC = car->lvAccel;
    data.CH = car->lvCharge;
    data.NT = car->lvTank;
    data.TS = car->lvSpeed;
    data.Id = car->carId;
    // Filled in before the call below, which is passed only callbacks and no car data.
    PF_PlayerData::PlayerData.playerCarData = data;
    Ref<GarageExController> self(this);
    PF_CloudScript::UpdatePlayerData(
        [callback](bool) {
            if (callback) callback();
        },
        [self] {
            if (self) self->OpenLeaveFailure();
        });
    const std::string id = data.Id;
    // These events are logged once the save has been requested, without waiting for its result.
    MarlAnalytics::LogEvent("car_select", "car_name", KelConstants::GetCarName(id));
    MarlAnalytics::LogEvent("car_select", "rarity", KelConstants::GetCarRarity(id));
    MarlAnalytics::LogEvent("car_select", "state_speed", std::to_string(data.TS));
    MarlAnalytics::LogEvent("car_select", "state_accelation", std::to_string(data.AC));
    MarlAnalytics::LogEvent("car_select", "state_charge", std::to_string(data.CH));
    MarlAnalytics::LogEvent("car_select", "state_boost_tank", std::to_string(data.NT));
}

void GarageExController::GotoLobby() { RequestScene("ScMainLobby", 0.5f); }

void GarageExController::TestUpgradeEffect() { StartRoutine(IETestUpgradeEffect()); }

// Sends the same events as a successful upgrade, so the controller must be enabled to receive
// them. In 1.5 s at 200 degrees per second the platform turns about 300 degrees before the stop
// event eases it back.
Routine GarageExController::IETestUpgradeEffect() {
    RaiseGameplayEvent(Types::GarageStartRotateCar, KelConstants::GARAGE_EVENT_NO_ARG);
    co_await Seconds(1.5);
    RaiseGameplayEvent(Types::GarageStopRotateCar, KelConstants::GARAGE_EVENT_SUCCESS);
    RaiseGameplayEvent(Types::GarageUpgradeCar, KelConstants::GARAGE_EVENT_SUCCESS);
    OverlayChannel::RaiseGameplayEvent(Types::RefreshAccountInfo, "Immediately");
}
