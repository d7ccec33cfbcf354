#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace drift::server {

class CloudScriptRegistry;
struct OperationContext;

// PurchaseItem of a car-parts bundle (custom data "category" "Car", the car id first among its
// items, the parts in "amount"), inside the purchase's transaction after the charge: at most
// kCarBundlesPerDay of one bundle per player and service day (OverLimit), the parts added to the
// read-only "Garage" (a car not held enters at star 0). Any other item: nothing.
inline constexpr int kCarBundlesPerDay = 3;
void GrantCarBundleParts(OperationContext& ctx, const nlohmann::ordered_json& item, const std::string& catalogVersion);

// The game's server functions, one handler per name, each deciding from the service's own
// state: the caller from the ticket, the time from the service clock, every amount and bound from
// the title content (title data, the data-table rows, rules.json). A refusal is a script error
// "<function>: <why>" and writes nothing.
//
// Garage: "ChangePlayerCar", "ChangePlayerRecord", "UpgradeCar", "EvolutionCar",
// "GrantLootBoxItem", "GrantEventCar", "BundleCar" (claims a bought car-parts bundle; the parts
// came with the purchase), "GrantTutorialCar", "CarUpgrade" (development title only),
// "UpdataGarage" (developer mode only).
void RegisterGarageFunctions(CloudScriptRegistry& registry);
// Rewards and refunds: "GrantRaceFinishReward", "GrantTicket", "ClaimMissionReward", "Redeem",
// "GrantTutorialReward", "GrantLvelUpReward", "GrantTournamentReward", "UpdateRankUpReward",
// "RefundItem", "RefundLootBoxItem", "RemoveOfferItem", "RedeemItemOffer", "UpdateAIData".
void RegisterRewardFunctions(CloudScriptRegistry& registry);
// Mail: "SdM", "SendMail", "RmM".
void RegisterMailFunctions(CloudScriptRegistry& registry);

inline void RegisterGameFunctions(CloudScriptRegistry& registry) {
    RegisterGarageFunctions(registry);
    RegisterRewardFunctions(registry);
    RegisterMailFunctions(registry);
}

} // namespace drift::server
