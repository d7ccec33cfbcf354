#pragma once

#include <iterator>
#include <string>

#include "backend/data/QV_Data.h"

// The story tutorial's steps as the progress record keeps them: the main step in
// `tutorial` (1000 and above: finished) and the sub-step in `_tutorialSub`. A
// sub-step's value name is the key of its lesson row. The tutorial's controller
// (its channel and step routing) joins this class with the race lobby.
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
    static std::string SubTypeName(int value) {
        static constexpr const char* kNames[] = {"None", "RaceLobby_1_1_WaitStart", "RaceLobby_1_1_Controll", "RaceLobby_1_1_Drift1", "RaceLobby_1_1_Drift1_Check", "RaceLobby_1_1_Drift2", "RaceLobby_1_1_PerfectDrift1", "RaceLobby_1_1_PerfectDrift1_Check", "RaceLobby_1_1_PerfectDrift2", "RaceLobby_1_2_WaitStart", "RaceLobby_1_2_SuperBoost1", "RaceLobby_1_2_SuperBoost1_Check", "RaceLobby_1_2_SuperBoost2", "RaceLobby_1_3_FirstRacing_Waiting", "RaceLobby_1_3_FirstRacing_Check", "RaceLobby_1_3_FirstRacing1", "RaceLobby_1_4_1_WaitStart", "RaceLobby_1_4_1_RivalRacing_Check", "RaceLobby_1_4_1_RivalRacing1", "RaceLobby_1_4_2_LootBox1", "RaceLobby_1_4_2_LootBox2", "RaceLobby_1_4_3_Garage1", "RaceLobby_1_4_3_Garage1_LevelUp", "RaceLobby_1_4_3_Garage1_LevelUp_Info", "RaceLobby_1_4_3_Garage1_Improve", "RaceLobby_1_4_3_Garage1_Improve_Info", "RaceLobby_1_4_3_Garage2", "RaceLobby_1_5_WaitFor_Race", "RaceLobby_1_5_Revenge_Check", "RaceLobby_1_5_Revenge_Result", "RaceLobby_1_5_Revenge_NickName", "Create_Driver1"};
        if (value < 0 || value >= static_cast<int>(std::size(kNames))) return "";
        return kNames[value];
    }

    // Whether the progress record's main step is 1000 or more.
    static bool TutorialDone() {
        return QV_Data::instance().playerData.tutorial >= static_cast<int>(TutorialType::Tutorial_Max);
    }
};
