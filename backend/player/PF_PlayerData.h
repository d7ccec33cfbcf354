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

class PF_MissionManager;
class PF_MailManager;
class PF_BattlePassManager;
class PF_GarageManager;
class PF_LootBoxManager;
class PF_ShopManager;
class PF_AttendManager;
class RewardDataList;
struct XJ_RacingResultData;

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
    // The guest's device id; it becomes the custom id of the account the driver licence creates.
    static inline std::string offLineId;
    // The display name is on the title's maintenance white list.
    static inline bool IsGM = false;
    // The recharge state per recharging currency (race tickets).
    static inline std::map<std::string, drift::VirtualCurrencyRechargeTime> userVirtualCurrencyRechargeTimes;
    // Profile-tag texts; nothing reads them.
    static inline std::string TagMaster, TagPro, TagNovice;

    // The economy managers and visit logs, one of each for the process (app/economy; their
    // state goes back to a fresh manager with the process reset).
    static PF_MissionManager missionManager;
    static PF_MailManager mailManager;
    static PF_BattlePassManager battlePassManager;
    static PF_GarageManager garageManager;
    static PF_LootBoxManager lootBoxManager;
    static PF_ShopManager shopManager;
    static PF_AttendManager attendManager;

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
    // nothing back but `failed`); with the reservation's showBusy set it shows network busy around the
    // write; on success the callback, then the bridge success event UpdateUserData. A failure
    // goes to the common reporter, then to `failed` when given.
    static void UpdateUserData(const drift::WireMap<std::string>& updates, const std::string& permission,
                               std::function<void(const drift::UpdateUserDataResult&)> callback = nullptr,
                               std::function<void()> failed = nullptr);
    // A guarded write of a recording under `replayKey` (when `replayData` is not empty) and of
    // a serialised record as "PlayerData" (when `playerInfoData` is not empty), "Public".
    static void UpdatePlayerData(const std::string& replayKey, const std::string& replayData,
                                 const std::string& playerInfoData,
                                 std::function<void(const drift::UpdateUserDataResult&)> callback = nullptr,
                                 std::function<void()> failed = nullptr);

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
    // Server function "SdM": the mail templates `ids` delivered into the mailbox. Not busy. A
    // mailbox that came back is merged into the mailbox, the badge refreshed and `delivered`
    // answers true; anything else answers false. A failed call is never reported.
    static void SdM(const std::vector<int>& ids, std::function<void(bool)> delivered = nullptr);
    static void SdM(int id, std::function<void(bool)> delivered = nullptr) {
        SdM(std::vector<int>{id}, std::move(delivered));
    }
    // The pre-registration welcome mail: while the backend clock is before the title's
    // `arDate` (absent or unreadable: the event is over), the mails of reward type AR are sent
    // with "SdM"; only once they were delivered is the flag Reward_AR_Mail set and the
    // progress record saved.
    static void CheckLoginReward() { ReservationEventWellComeMail(); }
    static void ReservationEventWellComeMail();
    // Server function "CheckIn", without a busy overlay; always ends with the bridge event DoCheckIn.
    static void CheckIn();

    // ---- progress save, reads and statistics ----
    // The reserved save: with the reservation's playData the record (raceCount := RaceCount) as
    // "PlayerData"; with a race its recording under the track's replay key, refused with the
    // notice "Notice/str_NetworkFail" (10000) and a return to the main lobby when longer than
    // kMaxReplayLength characters (nothing written, the reservation kept). A write that went
    // through resets the reservation, then the callback.
    static constexpr std::size_t kMaxReplayLength = 9900;
    // `failed` runs after a refused (guard, over-long recording) or failed write.
    static void UpdatePlayerData(const XJ_RacingResultData* racingResultData,
                                 std::function<void(const drift::UpdateUserDataResult&)> callback = nullptr,
                                 std::function<void()> failed = nullptr);
    // The current record as "PlayerData" (raceCount left as it is): the mission manager's commit.
    // `failed` runs after a refused or failed write.
    static void UpdateMissionData(std::function<void(const drift::UpdateUserDataResult&)> callback = nullptr,
                                  std::function<void()> failed = nullptr);
    // One statistics request, one update per entry in map order; on success each value cached
    // (OnUpdateUserRecord); a failure raises only the bridge error event UpdateUserStatistics.
    static void UpdateUserStatistics(const std::map<std::string, int>& updates);
    static void UpdateUserRecord(const std::string& recordKey, int record);
    static void OnUpdateUserRecord(const std::string& key, int value);
    static int GetLeaguePoint(const std::map<std::string, int>& statistics);
    static void GetUserStatistics();
    // Reads user data (`playerId` empty: the own); a "PlayerData" in it becomes the record and
    // RaceCount its raceCount; then the bridge success event GetPlayerData, then the callback.
    static void GetPlayerData(const std::string& playerId, const std::vector<std::string>& keys,
                              std::function<void(const drift::GetUserDataResult&)> callback = nullptr);
    static void GetPlayerData(std::function<void(const drift::GetUserDataResult&)> callback = nullptr) {
        GetPlayerData("", {"PlayerData"}, std::move(callback));
    }
    static void GetTotalPlayerData(std::function<void(const drift::GetUserDataResult&)> callback = nullptr) {
        GetPlayerData(std::move(callback));
    }
    // Another player's user data, handed over whole; nothing stored.
    static void GetOtherData(const std::string& requestId, const std::vector<std::string>& keys,
                             std::function<void(const drift::GetUserDataResult&)> callback);
    // Recordings of a player (`otherPlayerId` empty: the own): bridge event GetOtherUserData, then the callback;
    // a failed call goes to the bridge's error handler, then `failed`.
    static void GetUserReplayData(const std::vector<std::string>& keys, const std::string& otherPlayerId,
                                  std::function<void(const drift::GetUserDataResult&)> callback = nullptr,
                                  std::function<void()> failed = nullptr);
    static void GetUserReplayData(const std::string& playFabId, const std::string& replayKey,
                                  std::function<void(const drift::GetUserDataResult&)> callback = nullptr,
                                  std::function<void()> failed = nullptr) {
        GetUserReplayData(std::vector<std::string>{replayKey}, playFabId, std::move(callback), std::move(failed));
    }
    // Reloads balances, recharge times and the inventory; the callback answers whether it did.
    static void GetUserInventory(std::function<void(bool)> callback = nullptr);
    static void SetProfileLanguage(const std::string& language, std::optional<std::int32_t> profileExpectedVersion,
                                   std::function<void(bool)> callback = nullptr);

    // ---- server functions ----
    static void ChangePlayerCar(const std::string& newCarId, std::function<void(bool)> callback = nullptr);
    static void ChangePlayerCarOffline(const QV_O_CarItem& carItem) { PlayerCarId = carItem.carId; }
    static void ChangePlayerRecord(const std::string& oldRecord, const std::string& newRecord,
                                   std::function<void()> callback = nullptr);
    static void UpgradeCar(const std::string& carId, QV_CarStats::PartsType partsType,
                           std::function<void(bool)> callBack = nullptr);
    static void EvolutionCar(const std::string& carId, int carRarity, std::function<void(bool)> callBack = nullptr);
    static void SendMail(int id);
    // "RmM": `callback(true)` after a checked answer (its mailbox replaces the stored one),
    // `callback(false)` after a script error or a failed call (reported by the common reporter).
    static void RemoveMail(const std::vector<int>& seq, std::function<void(bool)> callback = nullptr);
    static void GrantTournamentReward(int grade, std::function<void(bool)> resultCallback = nullptr);
    static void GrantEventCar(const std::string& carId, int quantityId, std::function<void(bool)> resultCallback = nullptr);
    static void GrantLvelUpReward(int level, std::function<void(bool)> resultCallback = nullptr);
    // Calls back once: false without a result, true after the garage reload otherwise.
    static void GrantTutorialCar(std::function<void(bool)> resultCallback = nullptr);
    static void GrantTutorialReward(const std::string& type, bool refreshAccountInfo,
                                    std::function<void(bool)> resultCallback = nullptr);
    // Claims a bought car-parts bundle; on success the reply's garage replaces the in-memory one and
    // the garage file. Calls back once: true with the garage, false without one, on a refused
    // claim or a failed call.
    static void BundleCar(const std::string& carId, int amount, std::function<void(bool)> resultCallback = nullptr);
    static void RefundItem(const std::string& key, int amount, std::function<void(bool)> resultCallback = nullptr);
    // A paid or free loot-box roll as the service binds it: its id (32 hex digits,
    // `RandomGuid::NewHex128`) and what was rolled (the offer's `LootBoxType` name, or
    // "FreeLootbox"). Other grants send no roll.
    struct LootBoxRoll {
        std::string rollId;
        std::string roll;
    };
    // "GrantLootBoxItem"; with a roll also {"RollId", "Roll"}.
    static void GrantLootBoxItems(const std::vector<QV_Car>& itemList, int gemQuantity,
                                  std::function<void(bool)> resultCallback = nullptr,
                                  std::optional<LootBoxRoll> roll = std::nullopt);
    // "RefundLootBoxItem"; with a roll id also {"RollId"}. Calls back false on a script error
    // (the second form with the error's name, such as "RollGranted"; "" otherwise).
    static void RefundLootBoxItem(const std::string& key, int amount, std::function<void(bool)> resultCallback = nullptr,
                                  std::optional<std::string> rollId = std::nullopt);
    static void RefundLootBoxItem(const std::string& key, int amount,
                                  std::function<void(bool ok, const std::string& error)> resultCallback,
                                  std::optional<std::string> rollId = std::nullopt);
    static void GrantRaceFinishReward(int distance, bool isWin, std::function<void(bool)> resultCallback = nullptr);
    static void ClaimMissionReward(int missionId, bool showAd, std::function<void()> callbackWithBalance = nullptr);
    static void GrantTicket(bool showAd, std::function<void()> callback = nullptr);
    static void UpdateRankUpReward(int myPosition, int oldPosition, std::function<void()> callback = nullptr);
    // "End" is `nowTicks` plus 30 days as "MM/dd/yyyy"; the callback gets the granted code and amount.
    static void Redeem(const std::string& code, std::int64_t nowTicks,
                       std::function<void(const std::string&, int)> callback = nullptr);
    static void UpdateAIData();
    static void RedeemItemOffer(const drift::CatalogItem& offer, const std::string& instanceToRemove,
                                std::function<void(const std::string&)> callback, bool onlyRemoveInstance);
    // Does nothing and never calls back.
    static void AddPresent(bool showAd, std::function<void()> callback) { (void)showAd, (void)callback; }
    // Developer tool: "CarUpgrade" of "car_002".
    static void CarUpgrade(std::function<void(bool)> callback = nullptr);

    // ---- currency, inventory and friend calls ----
    enum class AddFriendMethod : int { DisplayName = 0, Email = 1, Username = 2, PlayFabID = 3 };
    // Amounts credited on the device and not yet confirmed (only AddLocalMoney fills it).
    static inline std::map<std::string, int> LocalVirtualCurrency;
    static int GetMoney(const std::string& currencyKey);
    static int GetLocalMoney(const std::string& currencyKey);
    static void AddLocalMoney(const std::string& currencyKey, int amount);
    static void ClearLocalVirtualCurrencyData() { LocalVirtualCurrency.clear(); }
    // A known code's balance := 1 (a free offer's timer ran out).
    static void SetFreeMoney(const std::string& currencyKey);
    // A known code's balance lowered by `amount`, never below 0.
    static void UseMoney(const std::string& currencyKey, int amount);
    // Guarded, not busy; 0 calls back at once without a request. A failure never calls back;
    // `failed` hears a refused guard or a failed add (after the common error report).
    static void AddUserVirtualCurrency(int amount, const std::string& currency, std::function<void()> callback = nullptr,
                                       std::function<void()> failed = nullptr);
    // Busy, not guarded; always answers (false after an error).
    static void SubtractUserVirtualCurrency(int amount, const std::string& currencyKey,
                                            std::function<void(bool)> callback = nullptr);
    // Remaining uses of the item in the inventory; -1 as soon as one instance is unlimited.
    static int GetItemQty(const std::string& itemId);
    static const drift::ItemInstance* GetItem(const std::string& itemId);
    static void AddFriend(const std::string& input, AddFriendMethod method, std::function<void(bool)> callback = nullptr);
    static void RemoveFriend(const std::string& id, std::function<void()> callback = nullptr);
    static void SetFriendTags(const std::string& id, const std::vector<std::string>& tags,
                              std::function<void()> callback = nullptr);
    static void RegisterForPushNotification(const std::string& pushToken, std::function<void()> callback = nullptr);

    // ---- visit logs and reward dialogs ----
    // The reward lists ShowReward gathers, in order (mail, missions, battle pass); each economy
    // manager registers its own. `list` answers null while the manager has none.
    struct RewardSource {
        std::function<RewardDataList*()> list;
        bool battlePass = false;
    };
    static inline std::vector<RewardSource> rewardSources;
    // The collected rows of the mail, mission and battle-pass managers in one reward dialog.
    static void ShowReward(std::function<void()> callback = nullptr);
    // One list in the reward dialog; with `rewardToServer` the dialog grants it when hidden.
    static void ShowRewardOnce(RewardDataList& rewardDataList, bool rewardToServer, bool showRewardBox,
                               bool fakeCurrency, bool cashInAdvance, std::function<void()> callback = nullptr);

    // Reads another player's user data key and hands over its text; nothing is
    // called back when the key is absent. A failed read goes to the common
    // error reporter. (Defined with the bridge, app/store/StoreCalls.cpp.)
    static void GetOtherData(const std::string& playFabId, const std::string& key,
                             const std::function<void(const std::string& value)>& result);

    // Start-of-process values (test fixtures); the store's slots are reset with the store.
    static void ResetStatics();
};
