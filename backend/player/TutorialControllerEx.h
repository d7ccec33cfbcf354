#pragma once

#include <iterator>
#include <string>

#include "backend/data/QV_Data.h"
#include "backend/gameplay/PF_GamePlay.h"

// The story tutorial's steps as the progress record keeps them: the main step in
// `tutorial` (1000 and above: finished) and the sub-step in `_tutorialSub`. A
// sub-step's value name is the key of its lesson row and the argument of its lesson dialog.
//
// The controller itself is a plain object the application controller makes once and keeps
// for the process (GameController::CreateTutorialController). It listens on its own channel
// (TutorialChannel, app/overlay/GameplayChannels.h): lobby, race lobby, garage and loot-box
// entries set the sub-step and ask that screen for its guided action; a completed main step
// is saved. Its operations are defined with the application layer (app/tutorial).
class TutorialControllerEx {
public:
    enum class TutorialType : int {
        None = 0,
        RaceLobby_1_1 = 1,
        RaceLobby_1_2 = 2,
        RaceLobby_1_3 = 3,
        RaceLobby_1_4_1 = 4,
        RaceLobby_1_4_2 = 5,
        RaceLobby_1_4_3 = 6,
        RaceLobby_1_5 = 7,
        Create_Driver = 8,
        MainLobby_FirstEnter = 9,
        RaceLobby_Info = 10,
        Tutorial_Max = 1000,
    };
    enum class TutorialSubType : int {
        None = 0,
        RaceLobby_1_1_WaitStart = 1,
        RaceLobby_1_1_Controll = 2,
        RaceLobby_1_1_Drift1 = 3,
        RaceLobby_1_1_Drift1_Check = 4,
        RaceLobby_1_1_Drift2 = 5,
        RaceLobby_1_1_PerfectDrift1 = 6,
        RaceLobby_1_1_PerfectDrift1_Check = 7,
        RaceLobby_1_1_PerfectDrift2 = 8,
        RaceLobby_1_2_WaitStart = 9,
        RaceLobby_1_2_SuperBoost1 = 10,
        RaceLobby_1_2_SuperBoost1_Check = 11,
        RaceLobby_1_2_SuperBoost2 = 12,
        RaceLobby_1_3_FirstRacing_Waiting = 13,
        RaceLobby_1_3_FirstRacing_Check = 14,
        RaceLobby_1_3_FirstRacing1 = 15,
        RaceLobby_1_4_1_WaitStart = 16,
        RaceLobby_1_4_1_RivalRacing_Check = 17,
        RaceLobby_1_4_1_RivalRacing1 = 18,
        RaceLobby_1_4_2_LootBox1 = 19,
        RaceLobby_1_4_2_LootBox2 = 20,
        RaceLobby_1_4_3_Garage1 = 21,
        RaceLobby_1_4_3_Garage1_LevelUp = 22,
        RaceLobby_1_4_3_Garage1_LevelUp_Info = 23,
        RaceLobby_1_4_3_Garage1_Improve = 24,
        RaceLobby_1_4_3_Garage1_Improve_Info = 25,
        RaceLobby_1_4_3_Garage2 = 26,
        RaceLobby_1_5_WaitFor_Race = 27,
        RaceLobby_1_5_Revenge_Check = 28,
        RaceLobby_1_5_Revenge_Result = 29,
        RaceLobby_1_5_Revenge_NickName = 30,
        Create_Driver1 = 31,
    };

    // A sub-step value's name (the key of its lesson row); "" outside the enum.
    // SubTypeValue is its inverse: -1 for a name that is not a sub-step.
    static std::string SubTypeName(int value) {
        static constexpr const char* kNames[] = {"None", "RaceLobby_1_1_WaitStart", "RaceLobby_1_1_Controll", "RaceLobby_1_1_Drift1", "RaceLobby_1_1_Drift1_Check", "RaceLobby_1_1_Drift2", "RaceLobby_1_1_PerfectDrift1", "RaceLobby_1_1_PerfectDrift1_Check", "RaceLobby_1_1_PerfectDrift2", "RaceLobby_1_2_WaitStart", "RaceLobby_1_2_SuperBoost1", "RaceLobby_1_2_SuperBoost1_Check", "RaceLobby_1_2_SuperBoost2", "RaceLobby_1_3_FirstRacing_Waiting", "RaceLobby_1_3_FirstRacing_Check", "RaceLobby_1_3_FirstRacing1", "RaceLobby_1_4_1_WaitStart", "RaceLobby_1_4_1_RivalRacing_Check", "RaceLobby_1_4_1_RivalRacing1", "RaceLobby_1_4_2_LootBox1", "RaceLobby_1_4_2_LootBox2", "RaceLobby_1_4_3_Garage1", "RaceLobby_1_4_3_Garage1_LevelUp", "RaceLobby_1_4_3_Garage1_LevelUp_Info", "RaceLobby_1_4_3_Garage1_Improve", "RaceLobby_1_4_3_Garage1_Improve_Info", "RaceLobby_1_4_3_Garage2", "RaceLobby_1_5_WaitFor_Race", "RaceLobby_1_5_Revenge_Check", "RaceLobby_1_5_Revenge_Result", "RaceLobby_1_5_Revenge_NickName", "Create_Driver1"};
        if (value < 0 || value >= static_cast<int>(std::size(kNames))) return "";
        return kNames[value];
    }
    static int SubTypeValue(const std::string& name) {
        for (int v = 0;; ++v) {
            const std::string n = SubTypeName(v);
            if (n.empty()) return -1;
            if (n == name) return v;
        }
    }
    static std::string SubTypeName(TutorialSubType value) { return SubTypeName(static_cast<int>(value)); }

    // Whether the progress record's main step is 1000 or more.
    static bool TutorialDone() {
        return QV_Data::instance().playerData.tutorial >= static_cast<int>(TutorialType::Tutorial_Max);
    }

    using GameplayEventTypes = PF_GamePlay::GameplayEventTypes;

    // Subscribes OnGameplayEventReceived to the channel once; Close removes it (the flow never
    // closes it: the subscription lasts the process).
    void Init();
    void Close();
    // The dispatcher: 12 EnterLobby, 20 EnterRaceLobby, 36 EnterGarage, 57 TutorialComplete
    // (a decimal step other than 0), 63 EnterLootBox; every other code is ignored.
    void OnGameplayEventReceived(GameplayEventTypes type, const std::string& arg);

    // By main step: the sub-step in memory (saved with the next save), then the lobby's request
    // (race lobby, loot box, garage or licence), then the attribution of steps 1 and 7.
    void HandleEnterLobby();
    // Tutorial_ReadyRace_1 to the race lobby in steps 1, 2, 3, 4 and 7.
    void HandleEnterRaceLobby();
    // TutorialEnterGarage to the garage in step 6.
    void HandleEnterGarage();
    // EnterLootBox to the loot-box dialog in step 5.
    void HandleEnterRootBox();
    // Saves completed + 1 as the main step; a value other than the current step is stale and
    // ignored, except the licence's 15 (which makes the step 16). The save's result is not read.
    void HandleTutorialComplete(int completed);

    // Ready requests by sub-step (1, 9, 13 -> 58, 59, 60); the flow does not use them.
    void ProcesssRace1_01();
    void ProcesssRace1_02();
    void ProcesssRace1_03();
    // Reads the progress record and changes nothing.
    void HandleSubTutorial();

private:
    bool _subscribed = false;
};
