#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backend/data/QV_Garage.h"
#include "backend/data/QV_VCJobItem.h"
#include "backend/data/RecordingData.h"
#include "backend/gameplay/UB_RACE_RESULT.h"
#include "backend/gameplay/UB_RACE_TYPE.h"
#include "backend/gameplay/XJ_ReservePacket.h"
#include "platform/backend/BackendModels.h"

// The state of the current race, shared by the lobby that starts it, the race
// scene that drives it and the result screens that read it afterwards. Static,
// main thread only, never saved: it lives as long as the process.
class PF_GamePlay {
public:
    // The codes of every gameplay-event channel. The names are the event names
    // (spellings kept as they are used everywhere, "ChekcRaceLobbyNotice" too).
    enum class GameplayEventTypes : int {
        Null = 0,
        RefreshAccountInfo = 1,
        OverlayWhiteTint = 2,
        EnterLoadingBusy = 3,
        LeaveLoadingBusy = 4,
        EnterNetworkBusy = 5,
        LeaveNetworkBusy = 6,
        EnterTransition = 7,
        LeaveTransition = 8,
        ShowGameTip = 9,
        HideGameTip = 10,
        EnterLogin = 11,
        EnterLobby = 12,
        LeaveLobby = 13,
        ShowNpc = 14,
        HideNpc = 15,
        ShowNpcInLobby = 16,
        HideNpcInLobby = 17,
        UpdateParallax = 18,
        OpenSprintTrack = 19,
        EnterRaceLobby = 20,
        LeaveRaceLobby = 21,
        ShowLobbyLeaderBoard = 22,
        HideLobbyLeaderBoard = 23,
        UpdateLobbyLeaderBoard = 24,
        ChangedDisplayName = 25,
        VSPreload = 26,
        GoRace = 27,
        LoadTrack = 28,
        EnterTrack = 29,
        LeaveTrack = 30,
        EndRace = 31,
        CleanUpRace = 32,
        RestartRace = 33,
        FinishRace = 34,
        PausePopup = 35,
        EnterGarage = 36,
        RefreshGarage = 37,
        LeaveGarage = 38,
        RequestLeaveGarage = 39,
        GarageSelectCar = 40,
        GarageStartRotateCar = 41,
        GarageStopRotateCar = 42,
        GarageUpgradeCar = 43,
        GarageCarListRefresh = 44,
        GarageOpenUpgrade = 45,
        HideRaceLobbyMainMenu = 46,
        ChekcRaceLobbyNotice = 47,
        EvolutionStart = 48,
        TutorialEvolutionStart = 49,
        OpenRaceLobby = 50,
        OpenLootBox = 51,
        RenderCarRotate = 52,
        RenderCarDontRotate = 53,
        OpenGarage = 54,
        OpenLicense = 55,
        EnterTutorial = 56,
        TutorialComplete = 57,
        Tutorial_ReadyRace_1 = 58,
        Tutorial_ReadyRace_2 = 59,
        Tutorial_ReadyRace_3 = 60,
        Tutorial_ReadyRace_4 = 61,
        Tutorial_ReadyRace_5 = 62,
        EnterLootBox = 63,
        EnterRallySchedule = 64,
        EnterOption = 65,
        TutorialEnterGarage = 66,
        InstanceTextEffect = 67,
        NetworkError = 68,
        OnRenderCarCamera = 69,
        OffRenderCarCamera = 70,
        Advertisement = 71,
    };
    static constexpr int GameplayEventTypeCount = 72;

    using Recording = std::shared_ptr<RecordingData>;

    static inline UB_RACE_TYPE RaceType = UB_RACE_TYPE::Tournament;
    static inline UB_RACE_RESULT RaceResult = UB_RACE_RESULT::None;
    // Set on every win against the rival; nothing resets or reads it.
    static inline UB_RACE_RESULT RaceResultForGold = UB_RACE_RESULT::None;
    static inline int RaceResult_LP_Point = 0;
    static inline bool NeedUpdate_LeaderBoard = false;
    static inline bool NeedUpdate_PlayerData = false;
    static inline int selectedTrackKey = 0;
    // Checked by lobby buttons, leaderboards and the back key; nothing sets it true.
    static inline bool isRaceTime = false;
    static inline bool isWin = false;
    static inline bool isRestart = false;
    static inline int maxLapCount = 0;
    static inline bool isLoadingInprogress = false;
    static inline XJ_ReservePacket reservePacket;

    // Empties the own and rally maps; every other field keeps its value.
    static void ResetData();
    // Writes the garage under "Garage" to the keyed save file "Garage.bytes" in the
    // persistent data folder (read back by guest mode).
    static void WriteGarageData(const QV_Garage& garageData);

    // The grant chain (main thread; defined with the bridge, app/player): asks the multi-device
    // guard (a refusal stops it without the callback); then takes the first job off `jobList`
    // and adds that currency on the backend, continuing after its answer; with no job left the
    // cars go out in one "GrantLootBoxItem" with no gems and the callback runs without waiting
    // for it. A failed add or a later refusal ends the chain there, without the callback.
    static void AddVirtualCurrency(std::vector<QV_VCJobItem>& jobList, const std::vector<QV_Car>& carList,
                                   std::function<void()> callback);

    // ---- store calls, server time and logout (defined with the bridge, app/store) ----
    // The item's first virtual-currency price (none: "" and 0), bought from `storeId`; the
    // spending is logged with the shop's visit log once the purchase went through.
    static void PurchaseStoreItem(const drift::CatalogItem& item, const std::string& storeId,
                                  std::function<void(bool)> callback = nullptr);
    static void PurchaseUpgradeItem(const drift::CatalogItem& item, const std::string& currencyKey, int upgradePrice,
                                    const std::string& storeId, std::function<void(bool)> callback = nullptr);
    // Guarded, busy: on success the callback true, then the local balance lowered by the price
    // (never below 0), LeaveNetworkBusy and the bridge event MakePurchase; on error false, then
    // the common reporter.
    static void PurchaseItem(const drift::PurchaseItemRequest& request, std::function<void(bool)> callback = nullptr);
    static void RetrieveStoreItems(const std::string& storeName,
                                   std::function<void(const drift::GetStoreItemsResult&)> callback = nullptr);
    static void ConsumeItem(const std::string& ItemId, int count, std::function<void(bool)> success = nullptr);
    static void RedeemCoupon(const std::string& code);
    // The backend's time (ticks, UTC); an error only reported.
    static void GetServerTime(std::function<void(std::int64_t ticks)> callback);
    // Logout with the reload form of the stored login kind (Custom → ReloadCustom, Google →
    // ReloadGoogle, GameCenter → ReloadGameCenter, anything else None).
    static void DoLogout();
    static void GoTitleScene() { DoLogout(); }
    // `loginType` is a LoginController::LoginType value: stored as the login kind, the next lobby
    // entry marked first, the game data, recordings and progress cleared, then the sign-in's
    // logout (back to "ScLogin").
    static void DoLogout(int loginType);
    // The reload kind of a stored login kind (LoginController::LoginType values).
    static int ReloadLoginType(int storedLoginType);
    // The signed-in player's id, from the data store.
    static const std::string& PlayerId();

    // The own latest run and the rally opponent of a track, or null.
    static Recording RecordingDataMine(int trackKey);
    static Recording RecordingDataRally(int trackKey);
    static Recording RecordingDataGhost() { return _recordingDataGhost; }
    static Recording RecordingDataCompetitor() { return _recordingDataCompetitor; }
    static Recording RecordingDataTutorial() { return _recordingDataTutorial; }

    // Store under the track, replacing what was there.
    static void UpdateRecordingDataMine(int trackKey, Recording data);
    static void UpdateRecordingDataExplore(int trackKey, Recording data);
    static void UpdateRecordingDataGhost(Recording data) { _recordingDataGhost = std::move(data); }
    static void UpdateRecordingDataCompetitor(Recording data) { _recordingDataCompetitor = std::move(data); }
    static void UpdateRecordingDataTutorial(Recording data) { _recordingDataTutorial = std::move(data); }

    // Everything back to the start-of-process values (test fixtures).
    static void ResetStatics();

private:
    static inline std::map<int, Recording> _recordingDataMineDic;
    static inline Recording _recordingDataGhost;
    static inline Recording _recordingDataCompetitor;
    static inline std::map<int, Recording> _recordingDataRallyDic;
    static inline Recording _recordingDataTutorial;
};
