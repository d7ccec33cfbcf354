#pragma once

namespace drift::server {

class CloudScriptRegistry;

// The game's server functions, one handler per name, each deciding from the service's own
// state: the caller from the ticket, the time from the service clock, every amount and bound from
// the title content (title data, the data-table rows, rules.json). A refusal is a script error
// "<function>: <why>" and writes nothing.
//
// Garage: "ChangePlayerCar", "ChangePlayerRecord", "UpgradeCar", "EvolutionCar",
// "GrantLootBoxItem", "GrantEventCar", "BundleCar", "GrantTutorialCar", "CarUpgrade"
// (development title only).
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
