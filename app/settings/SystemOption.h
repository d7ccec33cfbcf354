#pragma once

// The player's local settings. So far only the languages a player can choose
// (also the language rows of the data table); the settings record joins here.
class SystemOption {
public:
    enum class LanguageType : int {
        None = 0,
        English = 1,
        Korean = 2,
        Japanese = 3,
        Simplified = 4,
        Traditional = 5,
        Russian = 6,
        French = 7,
        Spanish = 8,
        Portuguese = 9,
        German = 10,
        MAX = 11,
    };
};
