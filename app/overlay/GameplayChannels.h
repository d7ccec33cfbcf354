#pragma once
#include "app/overlay/GameplayChannel.h"

// The game's ten gameplay-event channels, named after their owners. A channel
// is the same object whether it is reached through its name here or through
// its owner (RaceChannel::RaiseGameplayEvent is GamePlayController::RaiseGameplayEvent).
class DialogCanvasController;   // the persistent overlay canvas
class GamePlayController;       // race scenes
class ReplayPlayController;     // developer replay tool scene
class MainLobbyController;      // main lobby scene
class GarageExController;       // garage scene
class RaceLobbyPopup;           // race lobby page
class LootBoxExPopup;           // loot-box page
class TutorialControllerEx;     // story tutorial controller
class TutorialController;       // the earlier tutorial controller
class AuthenticationController; // title scene

using OverlayChannel = GameplayChannel<DialogCanvasController>;
using RaceChannel = GameplayChannel<GamePlayController>;
using ReplayChannel = GameplayChannel<ReplayPlayController>;
using LobbyChannel = GameplayChannel<MainLobbyController>;
using GarageChannel = GameplayChannel<GarageExController>;
using RaceLobbyChannel = GameplayChannel<RaceLobbyPopup>;
using LootBoxChannel = GameplayChannel<LootBoxExPopup>;
using TutorialChannel = GameplayChannel<TutorialControllerEx>;
using FirstTutorialChannel = GameplayChannel<TutorialController>;
using LoginChannel = GameplayChannel<AuthenticationController>;
