#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "backend/data/QV_Data.h"
#include "backend/data/QV_O_CarItem.h"
#include "backend/data/QV_PlayerData.h"

// The static facade over the player's side of the data store (QV_Data): identity,
// progress record, garage, mailbox, loaded statistics and the multi-device login
// guard. The record members are the store's own slots (references into QV_Data),
// so every reader sees the one live copy.
class PF_PlayerData {
public:
    enum class LoginTrackerState { Valid, Invalid, MultiLogin, Unknown };
    struct AccountInfoData {
        std::string PlayFabId; // empty for a guest
    };

    static inline QV_PlayerData& PlayerData = QV_Data::instance().playerData;
    static inline std::string& PlayerCarId = QV_Data::instance().playerCarId;
    static inline std::string& DisplayName = QV_Data::instance().displayName;
    static inline std::string& PlayerId = QV_Data::instance().playerId;
    static inline QV_O_Garage& Garage = QV_Data::instance().garage;
    static inline QV_Garage& StoredGarage = QV_Data::instance().storedGarage;
    static inline QV_MailBox& MailBox = QV_Data::instance().mailBox;
    // The owned cars (the in-memory garage's list).
    static inline std::vector<QV_O_CarItem>& carList = QV_Data::instance().garage.carList;
    // Player statistics by name, as loaded or last posted.
    static inline std::map<std::string, int>& statistics = QV_Data::instance().userStatistics;
    // The race count of the running game, copied into the record at the next save.
    static inline int& RaceCount = QV_Data::instance().raceCount;
    static inline AccountInfoData AccountInfo;
    // Guest mode: the offline tutorial without an account.
    static inline bool isOffLineMode = false;
    static inline LoginTrackerState loginTrackerState = LoginTrackerState::Valid;

    // The owned car, or null.
    static QV_O_CarItem* GetCarItem(const std::string& carId) { return Garage.GetCar(carId); }
    // The loaded statistic named trackKey, 0 when absent.
    static int PreviousRecord(const std::string& trackKey);
    // The multi-device guard: true while its state is Valid.
    static bool CheckLoginTracker();
    // Runs the callback when the guard is Valid (a player in the tutorial: at once).
    static void UpdateLoginTracker(bool showMessage, const std::function<void()>& callback);
    // Reads another player's user data key and hands over its text; nothing is
    // called back when the key is absent. A failed read goes to the common
    // error reporter. (Defined with the bridge, app/store/StoreCalls.cpp.)
    static void GetOtherData(const std::string& playFabId, const std::string& key,
                             const std::function<void(const std::string& value)>& result);

    // Start-of-process values (test fixtures); the store's slots are reset with the store.
    static void ResetStatics();
};
