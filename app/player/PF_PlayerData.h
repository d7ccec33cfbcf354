#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/backend/BackendModels.h"

// The static facade through which the game reaches the player's backend data. So far the
// identity that the sign-in fills.
class PF_PlayerData {
public:
    static const std::string& PlayerId();
    static void SetPlayerId(const std::string& id);
    static bool IsNewlyCreated();
    static void SetIsNewlyCreated(bool value);
    static const std::string& Nationflag();
    static void SetNationflag(const std::string& flag);
    static const std::string& DisplayName();
    static void SetDisplayName(const std::string& name);
    // The account of the last account-info load.
    static std::optional<drift::UserAccountInfo>& AccountInfo();

    static void ResetStatics();
};
