#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "backend/data/QV_LoginTracker.h"
#include "platform/backend/BackendModels.h"

// The state of the multi-device login guard.
enum class LoginTrackerState : int { None = 0, Valid = 1, Unknown = 2, Invalid = 3, MultiLogin = 4, Kick = 5 };

// The static facade through which the game reaches the player's backend data: identity,
// balances, the login-time server functions and the multi-device login guard that every
// save and grant asks first. Main thread only.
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
    // Balance per currency code.
    static std::map<std::string, std::int32_t>& VirtualCurrency();
    // The car the player drives.
    static const std::string& PlayerCarId();
    static void SetPlayerCarId(const std::string& carId);
    static std::vector<drift::ItemInstance>& PlayerInventory();
    // Statistic name to value.
    static std::map<std::string, std::int32_t>& UserStatistics();
    // Recharge state per recharging currency.
    static std::map<std::string, drift::VirtualCurrencyRechargeTime>& userVirtualCurrencyRechargeTimes();
    // Profile-tag texts; nothing reads them.
    static inline std::string TagMaster, TagPro, TagNovice;
    // The progress record's tutorial step (1000: finished).
    static int Tutorial();
    static void SetTutorial(int step);

    // Loads inventory, balances, account info, profile tags and statistics, then runs
    // OnGetUserAccountInfoSuccess and the action; a failure goes to the common reporter.
    static void GetUserAccountInfo(std::function<void()> action = nullptr);
    static drift::GetPlayerCombinedInfoRequestParams GetInfoRequestParameters();
    static void OnGetUserAccountInfoSuccess(const drift::GetPlayerCombinedInfoResultPayload& result);

    // The one user-data writer: asks the guard first (a refusal sends nothing and calls
    // nothing back); with the reservation's showBusy set it shows network busy around the
    // write; on success the callback, then the bridge success event UpdateUserData. A failure
    // goes to the common reporter.
    static void UpdateUserData(const drift::WireMap<std::string>& updates, const std::string& permission,
                               std::function<void(const drift::UpdateUserDataResult&)> callback = nullptr);
    // A guarded write of a recording under `replayKey` (when `replayData` is not empty) and of
    // a serialised record as "PlayerData" (when `playerInfoData` is not empty), "Public".
    static void UpdatePlayerData(const std::string& replayKey, const std::string& replayData,
                                 const std::string& playerInfoData,
                                 std::function<void(const drift::UpdateUserDataResult&)> callback = nullptr);

    // This login's number, from "GoodMorning", and the guard's state.
    static inline std::int32_t LoginTracker = 0;
    static inline LoginTrackerState loginTrackerState = LoginTrackerState::None;

    // Re-checks this login's number against the read-only "LoginTracker": equal → Valid and
    // the callback; 1 → Invalid, the maintenance notice, quit 1 s later, then the callback;
    // another number → MultiLogin, "Notice/str_AlreadyLinked", quit 1 s later, no callback.
    // Before the tutorial is finished the callback runs at once and nothing is asked.
    static void UpdateLoginTracker(bool showMessage, std::function<void()> callback);
    // Whether a save or grant may go now; a refusal in state Unknown or without reachability
    // shows "Notice/str_Disconnected". A refused caller sends nothing and calls nothing back.
    static bool CheckLoginTracker();
    // "Notice/str_Maintenance" / "Notice/str_AlreadyLinked", then the application quits 1 s later.
    static void KickUser();
    static void DetectMultiLogin();

    // Server function "NewlyCreated": the callback when it passed the check, then the bridge
    // success event NewlyCreated; LeaveNetworkBusy on both outcomes.
    static void NewlyCreated(std::function<void()> callback = nullptr);
    // Server function "GoodMorning": keeps the login number (state Valid) and answers it.
    static void GoodMorning(std::function<void(bool, const std::optional<QV_Result_GoodMorning>&)> callback);
    // Server function "CheckIn", without a busy overlay; always ends with the bridge event DoCheckIn.
    static void CheckIn();

    static void ResetStatics();
};
