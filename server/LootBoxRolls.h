#pragma once
#include <nlohmann/json.hpp>

#include "server/CloudScriptRegistry.h"

// The loot-box grants and refunds that carry a roll id ("RollId", 32 hex digits, chosen by the
// device for each paid or free roll). A paid roll is one subtraction of an offer row's price in
// its currency (the data table's "lootBoxBundleInfoList" and "itemTypeList"), made within the
// refund window and neither granted nor refunded; the grant binds the roll id to it. The device
// rolls and chooses what it sends; these rules only bound it. Used only inside server/.
namespace drift::server::functions {

// Whether the argument carries a roll ("RollId" or "Roll"): such calls take these rules, every
// other "GrantLootBoxItem" / "RefundLootBoxItem" keeps its own.
bool HasLootBoxRoll(const CloudScriptContext& ctx);

// "GrantLootBoxItem" with {"ItemIds", "GemAmount", "RollId", "Roll"}; "Roll" names an offer's
// `LootBoxType` ("LootBoxTen", ...) or is "FreeLootbox". A roll id already granted answers the
// current garage and changes nothing.
nlohmann::ordered_json GrantLootBoxRoll(CloudScriptContext& ctx);

// "RefundLootBoxItem" with {"Key", "Amount", "RollId"}: gives back the pending paid roll of that
// currency and price. A granted roll id is refused with the error "RollGranted"; a roll id
// already refunded answers as refunded again and changes nothing.
nlohmann::ordered_json RefundLootBoxRoll(CloudScriptContext& ctx);

// The currency_log ids of subtractions a roll grant has used (refunding one gives nothing back).
bool IsGrantedSubtraction(CloudScriptContext& ctx, int64_t currencyLogId);

} // namespace drift::server::functions
