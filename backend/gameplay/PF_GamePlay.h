#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backend/data/QV_Garage.h"
#include "backend/data/RecordingData.h"
#include "backend/data/RewardDataList.h"
#include "backend/gameplay/UB_RACE_RESULT.h"
#include "backend/gameplay/UB_RACE_TYPE.h"
#include "backend/gameplay/XJ_ReservePacket.h"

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
    // The signed-in player's id, from the data store.
    static const std::string& PlayerId();

    // The grant chain: after the login guard, each pending currency in order (the list is
    // consumed, one add after the previous answer; amount 0 sends nothing), then all cars in
    // one "GrantLootBoxItem", then `callback` (without waiting for the cars). A refusal or a
    // failed add ends the chain without the callback. (Defined with the bridge, app/store.)
    static void AddVirtualCurrency(std::vector<QV_VCJobItem>& jobList, const std::vector<QV_Car>& carList,
                                   std::function<void()> callback);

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
