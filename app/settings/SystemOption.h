#pragma once
#include "backend/data/SharedEnums.h"

// The player's local settings. So far only the languages a player can choose
// (also the type of the data table's language rows); the settings record joins here.
class SystemOption {
public:
    using LanguageType = GameEnums::LanguageType;
};
