/*
 * Runs the lobby scene: the player's car on its platform, the guide, the leaderboard with its
 * strip, and a second car for a render camera. Gameplay events arrive at OnGameplayEventReceived,
 * which passes them to the handlers; EnterLobby sets up the whole scene. The leaderboard comes
 * from the cache or from a request whose answer returns later, and both ways meet in
 * GetLeaderBoardOk, which builds the lists and starts the entry popups. The car models belong to a
 * pool, so they are spawned and despawned, not created and destroyed.
 */
#include "lobby/main/MainLobbyController.h"

#include <algorithm>

#include "app/audio/AudioManager.h"
#include "app/controller/GameController.h"
#include "app/data/DataTable.h"
#include "app/dialog/KelDialogManager.h"
#include "app/popup/OperationNoticePopup.h"
#include "lobby/help/ReviewPopup.h"
#include "app/shop/ShopItemController.h"
#include "app/store/PF_GameData.h"
#include "app/util/KelConstants.h"
#include "backend/gameplay/PF_GamePlay.h"
#include "backend/player/PF_PlayerData.h"
#include "backend/player/TutorialControllerEx.h"
#include "lobby/hud/MoneyTransfer.h"
#include "lobby/hud/TopHudManager.h"
#include "platform/pool/Pools.h"
#include "platform/tween/Tween.h"

using namespace drift;
using Types = PF_GamePlay::GameplayEventTypes;

namespace {
int TutorialStep() { return PF_PlayerData::PlayerData.tutorial; }
// Steps from 1000 upwards count as finished; below that, the guide and the leaderboard are not
// shown.
bool TutorialFinished() { return TutorialStep() >= 1000; }
KelDialogManager* Dialogs() { return KelDialogManager::Instance(); }
} // namespace

// Both subscriptions are undone in OnDisable, so a disabled lobby receives neither gameplay events
// nor bridge errors.
void MainLobbyController::OnEnable() {
    SubscribeOwner(this);
    PF_Bridge::OnPlayFabCallbackError.Add(this, &MainLobbyController::OnBridgeError);
}

void MainLobbyController::OnDisable() {
    UnsubscribeOwner(this);
    PF_Bridge::OnPlayFabCallbackError.Remove(this, &MainLobbyController::OnBridgeError);
}

void MainLobbyController::OnDestroy() {
    // The pooled car models go back to "GameCar" rather than die with the scene.
    if (_tCar) Pools::Despawn(_tCar.Get());
    if (_tCarPickUp) Pools::Despawn(_tCarPickUp.Get());
    if (_leaderBoardList) _leaderBoardList->ClearLeaderBoard(false);
    if (_bridgeList) _bridgeList->ClearLeaderBoard(false);
}

// Only OnRenderCarCamera uses the argument, as a car id. OffRenderCarCamera goes through the same
// handler with an empty id, which means hide.
void MainLobbyController::OnGameplayEventReceived(GameplayEventTypes type, const std::string& arg) {
    switch (type) {
    case Types::EnterLobby: HandleEnterLobby(); break;
    case Types::ShowNpcInLobby: HandleNpc(true); break;
    case Types::HideNpcInLobby: HandleNpc(false); break;
    case Types::ShowLobbyLeaderBoard: HandleLeaderBoard(true); break;
    case Types::HideLobbyLeaderBoard: HandleLeaderBoard(false); break;
    case Types::UpdateLobbyLeaderBoard: HandleUpdateLeaderBoard(); break;
    case Types::ChangedDisplayName: HandleChangedDisplayName(); break;
    case Types::OpenRaceLobby: GameController::Instance()->OnClickRaceLobby(); break;
    case Types::OpenLootBox: GameController::Instance()->OnClickLootBox(); break;
    case Types::RenderCarRotate: HandleOpenLootBoxPickUp(true); break;
    case Types::RenderCarDontRotate: HandleOpenLootBoxPickUp(false); break;
    case Types::OpenGarage: GameController::Instance()->OnClickEnterGarage(); break;
    case Types::OpenLicense: HandleOpenLicense(); break;
    case Types::OnRenderCarCamera: HandleCameraRender(arg); break;
    case Types::OffRenderCarCamera: HandleCameraRender(""); break;
    default: break; // LeaveLobby and GoRace reach the channel and change nothing
    }
}

void MainLobbyController::HandleEnterLobby() {
    AudioManager::Instance()->PlayMusic(AudioManager::MusicName::Lobby01);
    if (!PF_PlayerData::isOffLineMode) PF_PlayerData::CheckNewDayForFirstEnter();
    PF_PlayerData::CheckNewDayForInGame();
    DoSpawnCar(PF_PlayerData::PlayerCarId);
    if (TutorialStep() < 1000) {
        StartRoutine(TutorialEntry());
        HandleNpc(false);
        HandleLeaderBoard(false);
    }
    MoneyTransfer::Instance()->DoClear();
    PF_GamePlay::isLoadingInprogress = false;
    HandleCameraRender("");
    if (!PF_PlayerData::isOffLineMode) {
        // The cached board is reused only when no update was asked for and it has entries;
        // otherwise a new request goes out.
        if (!PF_GamePlay::NeedUpdate_LeaderBoard && !PF_GameData::totalLeaderboard.empty()) GetLeaderBoardOk();
        else HandleUpdateLeaderBoard();
    }
    // A restart goes straight on to the race lobby, so the guide and the board are hidden.
    // OnUpdateLeaderBoardOK tests the same flag and drops the answer to a request made above.
    if (PF_GamePlay::isRestart) {
        GameController::Instance()->OnClickRaceLobby();
        HandleNpc(false);
        HandleLeaderBoard(false);
    } else {
        // Before the tutorial is finished, these two calls leave the guide and board hidden, but
        // HandleNpc still starts the platform turning.
        HandleNpc(true);
        HandleLeaderBoard(true);
    }
}

Routine MainLobbyController::TutorialEntry() {
    co_await RealSeconds(0.25);
    // An open dialog takes precedence: the tutorial is then not started by this entry.
    if (!Dialogs()->IsEmpty()) co_return;
    // The controller is created before the event is raised, so that it exists when EnterLobby goes
    // out on the tutorial channel.
    GameController::Instance()->CreateTutorialController();
    TutorialChannel::RaiseGameplayEvent(Types::EnterLobby);
}

void MainLobbyController::HandleUpdateLeaderBoard() {
    PF_GameData::LeaderBoardReset();
    // Marks a request as open, which lets OnBridgeError connect a failure with the board.
    _fetching = true;
    // The answer may come after this object is destroyed, so the lambda holds a Ref it can test
    // instead of a bare this.
    Ref<MainLobbyController> self(this);
    GameController::Instance()->UpdateLeaderBoard([self] {
        if (!self) return; // answered after the lobby left
        self->_fetching = false;
        self->OnUpdateLeaderBoardOK();
    });
    PF_GamePlay::NeedUpdate_LeaderBoard = false;
}

void MainLobbyController::HandleChangedDisplayName() {
    TopHudManager::Instance()->UpdateDisplayName();
    // Entries already fetched still carry the old display name, so the board is requested again.
    HandleUpdateLeaderBoard();
}

void MainLobbyController::OnBridgeError(const std::string&, PlayFabAPIMethods, MessageDisplayStyle) {
    // Errors outside an open board request are ignored, and clearing the flag makes one request
    // report at most one failure to the list.
    if (!_fetching) return;
    _fetching = false;
    if (_leaderBoardList) _leaderBoardList->NetworkError();
}

void MainLobbyController::OnUpdateLeaderBoardOK() {
    if (PF_GamePlay::isRestart) return;
    GetLeaderBoardOk();
    // The tier check follows only a fresh answer; a board taken from the cache in HandleEnterLobby
    // does not trigger it.
    GameController::Instance()->CheckPlayerTier();
}

void MainLobbyController::GetLeaderBoardOk() {
    // The routine waits 0.2 seconds before doing anything, so the lists below are built before its
    // first popup.
    StartRoutine(EntrySequence());
    // A negative index, as for a player who is not on the board, becomes 0.
    if (_leaderBoardList) _leaderBoardList->Build(std::max(0, PF_GameData::GetMyLBIndex()));
    if (_bridgeList) {
        _bridgeList->Build();
        // The list's scroll position pushes the strip along (once, however often the list is built).
        if (_leaderBoardList) {
            _leaderBoardList->onScrollChangeEvent.Remove(_bridgeList.Get(), &LobbyBridgeList::OnCarScrollValueChanged);
            _leaderBoardList->onScrollChangeEvent.Add(_bridgeList.Get(), &LobbyBridgeList::OnCarScrollValueChanged);
        }
    }
}

Routine MainLobbyController::EntrySequence() {
    co_await Seconds(0.2);
    // Tutorial steps up to 11 get no popups at all; from step 12 on, the sequence continues even
    // though the tutorial is not finished.
    if (TutorialStep() <= 11) co_return;
    if (GameController::IsFirstEnterLobby) {
        GameController::Instance()->OnFirstEnter();
        OperationNoticePopup::DoShowNoticePopup("GameNotice");
    }
    // This second pause gives the dialogs requested above time to open. If one is open afterwards,
    // the shop and review popups are left out.
    co_await Seconds(0.2);
    if (!Dialogs()->IsEmpty()) co_return;
    ShopItemController& shop = GameController::Instance()->shopItemController();
    if (shop.CheckShopSaleIcon()) shop.DoSpawnAutoPopup();
    ReviewPopup::DoShowReviewPopup();
}

void MainLobbyController::HandleNpc(bool show) {
    if (!_tRootNpc) return;
    if (!show) {
        // The guide is only deactivated, so the next show reuses it and does not spawn another.
        if (_npcGuide) _npcGuide->gameObject()->SetActive(false);
        if (_IERotatePlatform.IsRunning()) StopRoutine(_IERotatePlatform);
        return;
    }
    if (TutorialFinished()) {
        if (!_npcGuide) {
            if (GameObject* go = Pools::Spawn("CommonUI", "NpcGuidePanel", &_tRootNpc->transform()))
                _npcGuide = go->GetComponent<NpcGuidePanel>();
        }
        if (_npcGuide) {
            _npcGuide->gameObject()->SetActive(true);
            _npcGuide->DoShow(NpcGuidePanel::ContentsType::Lobby, NpcGuidePanel::AniType::Normal, std::nullopt, true);
        }
    }
    // Stopping the running routine first keeps two of them from turning the platform at double
    // speed after repeated shows.
    if (_IERotatePlatform.IsRunning()) StopRoutine(_IERotatePlatform);
    _IERotatePlatform = StartRoutine(RotatePlatform());
    if (_IERotatePickUpCar.IsRunning()) StopRoutine(_IERotatePickUpCar);
}

void MainLobbyController::HandleLeaderBoard(bool show) {
    if (!_rtLeaderBoard) return;
    RectTransform* rt = _rtLeaderBoard->rectTransform();
    if (!show) {
        // Ends a slide still in progress, so that two tweens do not pull the board in different
        // directions.
        Tween::Kill(rt);
        Tween::AnchorPosX(rt, BoardHiddenX, 0.2f);
        return;
    }
    if (!TutorialFinished()) return;
    Tween::Kill(rt);
    // Jumps to the hidden position first, so the board slides in over its full path wherever it
    // was before.
    rt->anchoredPosition = {BoardHiddenX, 0};
    Tween::AnchorPosX(rt, 0, 0.5f).SetEase(Ease::OutBack);
}

Routine MainLobbyController::RotatePlatform() {
    while (true) {
        // Scaling by the frame time keeps the speed independent of the frame rate: a frame of 0.02
        // s turns 0.02 × PlatformSpeed degrees. The root turns, not the car, so a newly spawned
        // car joins the current angle.
        if (_trRootCar) _trRootCar->transform().Rotate({0, PlatformSpeed * Time::deltaTime(), 0});
        co_await NextFrame();
    }
}

Routine MainLobbyController::RotatePickUpCar() {
    while (true) {
        // The reference is read again each frame, so the turning carries over when
        // HandleCameraRender swaps the model.
        if (_tCarPickUp) _tCarPickUp->transform().Rotate({0, PickUpSpeed * Time::deltaTime(), 0});
        co_await NextFrame();
    }
}

void MainLobbyController::DoSpawnCar(const std::string& carId) {
    // The old car goes back before the new id is looked up, so an unknown id leaves the platform
    // empty.
    if (_tCar) Pools::Despawn(_tCar.Get());
    _tCar = nullptr;
    const auto& names = DataTable::Instance()->carInfoDictionary().carIdToName;
    auto it = names.find(carId);
    const std::string model = it == names.end() ? std::string() : it->second;
    if (model.empty() || !_trRootCar) return;
    if (GameObject* car = Pools::Spawn(CarPool, model, &_trRootCar->transform())) {
        // A pooled model may still have the position and angle of its last use, so both are set
        // after each spawn.
        car->transform().SetLocalPosition({0, 0, 0});
        car->transform().SetLocalEulerAngles({0, 0, 0});
        _tCar = car;
        _carId = carId;
    }
}

void MainLobbyController::HandleCameraRender(const std::string& carId) {
    if (carId.empty()) {
        // Only the camera object is switched off; the spawned car stays until the next non-empty
        // id replaces it or the lobby is destroyed.
        if (_goCameraRender) _goCameraRender->SetActive(false);
        return;
    }
    if (_goCameraRender) _goCameraRender->SetActive(true);
    if (_tCarPickUp) Pools::Despawn(_tCarPickUp.Get());
    _tCarPickUp = nullptr;
    const std::string model = KelConstants::GetCarName(carId);
    if (model.empty() || !_trRootCameraRender) return;
    if (GameObject* car = Pools::Spawn(CarPool, model, &_trRootCameraRender->transform())) {
        car->transform().SetLocalPosition({0, -3, 10});
        car->transform().SetLocalEulerAngles({0, 227, 0});
        _tCarPickUp = car;
    }
}

void MainLobbyController::HandleOpenLootBoxPickUp(bool isRotate) {
    if (_IERotatePickUpCar.IsRunning()) StopRoutine(_IERotatePickUpCar);
    // Needs a spawned car, so a rotate event sent before the first OnRenderCarCamera starts
    // nothing.
    if (_tCarPickUp && isRotate) _IERotatePickUpCar = StartRoutine(RotatePickUpCar());
}

void MainLobbyController::HandleOpenLicense() {
    const std::string key = TutorialControllerEx::SubTypeName(static_cast<int>(TutorialControllerEx::TutorialSubType::Create_Driver1));
    const auto& rows = DataTable::Instance()->tutorialInfoList();
    auto row = std::find_if(rows.begin(), rows.end(), [&key](const data_Tutorial& r) { return r.key == key; });
    if (row == rows.end() || row->prefab.empty()) return;
    // The key travels as a std::string inside the any, so the dialog has to cast it to exactly
    // that type. The callback asks CanOpenPopUp before it shows the licence popup.
    Dialogs()->DoShow(row->prefab, std::any(key), false, nullptr, [](KelDialog*) {
        if (Dialogs()->CanOpenPopUp("DriverLicensePopup")) Dialogs()->DoShow("DriverLicensePopup");
    });
}
