#pragma once

// The outcome of the last race.
enum class UB_RACE_RESULT : int {
    None = 0,       // no result, or neither the rival nor the own record beaten
    Win_Rival = 1,  // the player beat the rival
    Win_MySelf = 2, // the player beat the own record without beating the rival
};
