#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "backend/data/QV_CarStats.h"
#include "backend/data/QV_Data.h"
#include "backend/data/QV_Garage.h"
#include "backend/data/QV_LoginTracker.h"
#include "backend/data/QV_MailBox.h"
#include "backend/data/QV_O_CarItem.h"
#include "backend/data/QV_PlayerData.h"
#include "backend/data/QV_Result_GoodMorning.h"
#include "platform/backend/BackendModels.h"

// The static facade through which the game reaches the player's backend data: identity,
// progress record, garage, balances, inventory and statistics, the account load, the
// login-time server functions, the one user-data writer and the multi-device login guard
// that every save and grant asks first. Main thread only. The operations that talk to the
// backend or show a notice are defined with the bridge (app/player/PF_PlayerData.cpp).
class PF_PlayerData {
public:
    // The state of the multi-device login guard.
    enum class LoginTrackerState : int { None = 0, Valid = 1, Unknown = 2, Invalid = 3, MultiLogin = 4, Kick = 5 };

    // The record members are the data store's own slots (references into QV_Data), so
    // every reader sees the one live copy.
    static inline QV_PlayerData& PlayerData = QV_Data::instance().playerData;
    static inline std::string& PlayerCarId = QV_Data::instance().playerCarId;
    static inline std::string& DisplayName = QV_Data::instance().displayName;
    // The two-letter country code of the display name (the part after "#").
    static inline std::string& Nationflag = QV_Data::instance().nationflag;
    static inline std::string& PlayerId = QV_Data::instance().playerId;
    // The sign-in created the account (or the backend knew no earlier login).
    static inline bool& IsNewlyCreated = QV_Data::instance().isNewlyCreated;
    // The account of the last account-info load (empty until one; its PlayFabId is the
    // signed-in player's).
    static inline drift::UserAccountInfo& AccountInfo = QV_Data::instance().accountInfo;
    static inline QV_O_Garage& Garage = QV_Data::instance().garage;
    static inline QV_Garage& StoredGarage = QV_Data::instance().storedGarage;
    static inline QV_MailBox& MailBox = QV_Data::instance().mailBox;
    // The owned cars (the in-memory garage's list).
    static inline std::vector<QV_O_CarItem>& carList = QV_Data::instance().garage.carList;
    // Player statistics by name, as loaded or last posted.
    static inline std::map<std::string, int>& statistics = QV_Data::instance().userStatistics;
    // The race count of the running game, copied into the record at the next save.
    static inline int& RaceCount = QV_Data::instance().raceCount;
    // Balance per currency code and the inventory.
    static inline std::map<std::string, int>& VirtualCurrency = QV_Data::instance().virtualCurrency;
    static inline std::vector<drift::ItemInstance>& PlayerInventory = QV_Data::instance().playerInventory;
    // Guest mode: the offline tutorial without an account.
    static inline bool isOffLineMode = false;
    // The recharge state per recharging currency (race tickets).
    static inline std::map<std::string, drift::VirtualCurrencyRechargeTime> userVirtualCurrencyRechargeTimes;
    // Profile-tag texts; nothing reads them.
    static inline std::string TagMaster, TagPro, TagNovice;

    // This login's number, from "GoodMorning", and the guard's state.
    static inline std::int32_t LoginTracker = 0;
    static inline LoginTrackerState loginTrackerState = LoginTrackerState::None;

    // Account info is loaded with private info, a user name and an e-mail (nothing calls it).
    static bool isPlayFabRegistered() {
        return AccountInfo.PlayFabId && AccountInfo.PrivateInfo && !AccountInfo.Username.value_or("").empty() &&
               !AccountInfo.PrivateInfo->Email.value_or("").empty();
    }
    // The owned car, or null.
    static QV_O_CarItem* GetCarItem(const std::string& carId) { return Garage.GetCar(carId); }
    // The four daily reset pieces of the progress record, in order: missions from the data
    // table, today's buy counts, expired stored entries, the battle pass in a new month. No save.
    static void ResetPlayerDataNewDay();
    // At each entry into the main lobby (not in guest mode): a record without a mission stamp
    // gets the default missions; a new rally day (or a new list) stamps the day and runs the
    // daily reset; with that or a new season one busy save, otherwise nothing is written.
    static void CheckNewDayForFirstEnter();
    // At each entry into the main lobby, once signed in: when the backend day moved on while
    // playing, network busy, the title data reloaded, then stamp, daily and season reset and one
    // busy save, whose completion leaves the busy state (a guard refusal leaves it at once).
    static void CheckNewDayForInGame();
    // The logout clear: the progress record back to a fresh record (tutorial 0), the stored
    // garage and the mailbox emptied; the rest is reloaded by the next login.
    static void ResetPlayerData();
    // That part's level of the owned car; 0 when the car is not owned or the type is none of the four.
    static int GetCarLevel(const std::string& carId, QV_CarStats::PartsType type);
    // The loaded statistic named trackKey, 0 when absent.
    static int PreviousRecord(const std::string& trackKey);

    // Loads inventory, balances, account info, profile tags and statistics, then runs
    // OnGetUserAccountInfoSuccess and the action; a failure goes to the common reporter.
    static void GetUserAccountInfo(std::function<void()> action = nullptr);
    static drift::GetPlayerCombinedInfoRequestParams GetInfoRequestParameters();
    static void OnGetUserAccountInfoSuccess(const drift::GetPlayerCombinedInfoResultPayload& result);

    // Reads the own read-only data: a "Garage" is written to the local garage file, kept as
    // StoredGarage and rebuilt as the in-memory garage; a readable "MailBox" replaces the
    // mailbox; then the callback and the bridge success event GetUserReadOnlyData.
    static void GetUserReadOnlyData(const std::vector<std::string>& keys,
                                    std::function<void(const drift::GetUserDataResult&)> callback = nullptr);
    // At the first lobby entry: an account whose in-memory garage holds no car gets its
    // starting cars and mails from "NewlyCreated" and reads "Garage" and "MailBox".
    static void CheckGarageDataFirstLogin();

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
    // Server function "SdM": the mail templates `ids` delivered into the mailbox; a result is
    // merged into the mailbox and `delivered` runs. Not busy; a failed call does nothing at all.
    static void SdM(const std::vector<int>& ids, std::function<void()> delivered = nullptr);
    static void SdM(int id, std::function<void()> delivered = nullptr) { SdM(std::vector<int>{id}, std::move(delivered)); }
    // The pre-registration welcome mail: while the backend clock is before the title's
    // `arDate` (absent or unreadable: the event is over), the mails of reward type AR are sent
    // with "SdM"; only once they were delivered is the flag Reward_AR_Mail set and the
    // progress record saved.
    static void CheckLoginReward() { ReservationEventWellComeMail(); }
    static void ReservationEventWellComeMail();
    // Server function "CheckIn", without a busy overlay; always ends with the bridge event DoCheckIn.
    static void CheckIn();

    // Reads another player's user data key and hands over its text; nothing is
    // called back when the key is absent. A failed read goes to the common
    // error reporter. (Defined with the bridge, app/store/StoreCalls.cpp.)
    static void GetOtherData(const std::string& playFabId, const std::string& key,
                             const std::function<void(const std::string& value)>& result);

    // Spends `amount` of the currency on the backend (network busy while it runs); the balance
    // map takes the answered balance for a code it already holds, then the callback hears true;
    // a failure calls back false and goes to the common error reporter.
    static void SubtractUserVirtualCurrency(int amount, const std::string& currencyKey,
                                            std::function<void(bool)> callback);

    // Start-of-process values (test fixtures); the store's slots are reset with the store.
    static void ResetStatics();
};
