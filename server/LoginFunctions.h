#pragma once
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "server/SqliteConnection.h"

namespace drift::server {

class CloudScriptRegistry;

// The rules of the login-time server functions, from content/title/rules.json (seeded into the
// title's settings; format in content/title/README.md). Keys that are absent keep these defaults.
struct LoginRules {
    using Json = nlohmann::ordered_json;
    // The read-only "Garage" of a new account: the guest's cars at the driver-licence step.
    Json startingGarage = Json{{"carList",
                                Json::array({Json{{"carId", "car_001"}, {"star", 1}, {"lvSpeed", 0}, {"lvAccel", 0},
                                                  {"lvCharge", 0}, {"lvTank", 0}, {"partsCount", 0}},
                                             Json{{"carId", "car_033"}, {"star", 2}, {"lvSpeed", 1}, {"lvAccel", 0},
                                                  {"lvCharge", 0}, {"lvTank", 0}, {"partsCount", 0}}})}};
    // The car the new account drives (its profile tag "title.<title id>.<car>").
    std::string startingCar = "car_033";
    // Granted by "CheckIn" once per service day (UTC).
    std::string checkInCurrency = "GC";
    int64_t checkInAmount = 100;

    // Throws std::invalid_argument naming the key when a value has the wrong shape.
    static LoginRules FromJson(const Json& rules);
    // The seeded rules of the title (the defaults when none were seeded).
    static LoginRules Load(SqliteConnection& db);
};

// "GoodMorning" (a new login number in read-only "LoginTracker", with the maintenance switch),
// "NewlyCreated" (the starting garage, an empty mailbox and the car tag, once per account) and
// "CheckIn" (the daily reward, once per service day).
void RegisterLoginFunctions(CloudScriptRegistry& registry);

} // namespace drift::server
