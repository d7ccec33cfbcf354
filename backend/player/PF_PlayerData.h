#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "backend/data/QV_O_CarItem.h"
#include "backend/data/QV_PlayerData.h"

// The static facade over the player's data: identity, progress record,
// garage, loaded statistics and the multi-device login guard. So far what the
// race reads and writes; sign-in and the store fill it.
class PF_PlayerData {
public:
    enum class LoginTrackerState { Valid, Invalid, MultiLogin, Unknown };
    struct AccountInfoData {
        std::string PlayFabId; // empty for a guest
    };

    static inline QV_PlayerData PlayerData;
    static inline std::string PlayerCarId;
    static inline std::string DisplayName;
    static inline std::string PlayerId;
    static inline AccountInfoData AccountInfo;
    static inline bool isOffLineMode = false;
    // The race count of the running game, copied into the record at the next save.
    static inline int RaceCount = 0;
    static inline std::vector<QV_O_CarItem> carList;
    // Player statistics by name, as loaded or last posted.
    static inline std::map<std::string, int> statistics;
    static inline LoginTrackerState loginTrackerState = LoginTrackerState::Valid;

    // The owned car, or null.
    static const QV_O_CarItem* GetCarItem(const std::string& carId);
    // The loaded statistic named trackKey, 0 when absent.
    static int PreviousRecord(const std::string& trackKey);
    // The multi-device guard: true while its state is Valid.
    static bool CheckLoginTracker();
    // Runs the callback when the guard is Valid (a player in the tutorial: at once).
    static void UpdateLoginTracker(bool showMessage, const std::function<void()>& callback);

    // Start-of-process values (test fixtures).
    static void ResetStatics();
};
