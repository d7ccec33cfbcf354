#pragma once
#include <functional>
#include <string>

#include "backend/data/QV_Data.h"

// The static facade over the player's side of the data store. So far the
// accessors the store, the leaderboard cache and the tutorial set-ups read; the
// account load, the saves and the login guard join here.
class PF_PlayerData {
public:
    // Guest mode: the offline tutorial without an account.
    static inline bool isOffLineMode = false;

    static const std::string& PlayerId() { return QV_Data::instance().playerId; }
    static const std::string& DisplayName() { return QV_Data::instance().displayName; }
    static QV_PlayerData& PlayerData() { return QV_Data::instance().playerData; }
    static QV_O_Garage& Garage() { return QV_Data::instance().garage; }
    static QV_Garage& StoredGarage() { return QV_Data::instance().storedGarage; }
    static QV_MailBox& MailBox() { return QV_Data::instance().mailBox; }
    // The owned car of that id, or null.
    static QV_O_CarItem* GetCarItem(const std::string& carId) { return Garage().GetCar(carId); }

    // Reads another player's user data key and hands over its text; nothing is
    // called back when the key is absent. A failed read goes to the common
    // error reporter. (Defined with the bridge, app/store.)
    static void GetOtherData(const std::string& playFabId, const std::string& key,
                             const std::function<void(const std::string& value)>& result);

    static void ResetStatics() { isOffLineMode = false; }
};
