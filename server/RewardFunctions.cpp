#include <algorithm>
#include <cmath>
#include <optional>

#include "server/ApiError.h"
#include "server/Catalog.h"
#include "server/EconomyOperations.h"
#include "server/FunctionRules.h"
#include "server/GameFunctions.h"
#include "server/GameRules.h"
#include "server/Inventory.h"
#include "server/LootBoxRolls.h"
#include "server/Wallet.h"

namespace drift::server {

namespace {

using namespace functions;

// The newest race ticket ("TK" or "GT") the caller spent and kept (a refunded spend does not
// count), as its currency-log row.
std::optional<int64_t> LastTicketSpent(CloudScriptContext& ctx) {
    auto q = ctx.Db().Query(
        "SELECT s.id FROM currency_log s WHERE s.player_id = ? AND s.code IN ('TK', 'GT') AND s.amount < 0 "
        "AND NOT EXISTS (SELECT 1 FROM currency_log r WHERE r.player_id = s.player_id AND r.code = s.code "
        "AND r.amount > 0 AND r.reason LIKE 'Refund%:' || s.id) ORDER BY s.id DESC LIMIT 1",
        ctx.PlayerId());
    if (!q.Next()) return std::nullopt;
    return q.Int(0);
}

// "GrantRaceFinishReward": the win or defeat reward plus the drift gold of the distance, which
// counts at most half of the race's laps around the longest track (the call names no track).
// One payment per race ticket spent: a ticket must have been spent since the last payment.
Json GrantRaceFinishReward(CloudScriptContext& ctx) {
    const std::string fn = "GrantRaceFinishReward";
    int64_t distance = ArgInt(ctx, fn, "Distance");
    bool isWin = ArgBool(ctx, fn, "isWin");
    if (distance < 0) Refuse(fn, "\"Distance\" must not be negative");
    GameRules rules = GameRules::Load(ctx.Db());
    std::optional<int64_t> ticket = LastTicketSpent(ctx);
    if (!ticket) Refuse(fn, "no race ticket was spent");
    const std::string key = std::to_string(*ticket);
    if (LastClaim(ctx, "race_finish", key)) Refuse(fn, "no race ticket was spent since the last race reward");
    Json contents = TitleDataValue(ctx, "GameContents");
    if (!contents.is_object()) contents = Json::object();
    auto number = [&](const char* key, double fallback) {
        auto it = contents.find(key);
        return it != contents.end() && it->is_number() ? it->get<double>() : fallback;
    };
    double longest = 0;   // km
    const DataTableRows table = DataTableRows::Load(ctx.Db());
    for (const Json& track : table.List("trackInfoList"))
        if (track.contains("length") && track["length"].is_number()) longest = std::max(longest, track["length"].get<double>());
    const double bound = static_cast<double>(rules.raceLaps) * longest * 1000.0 * 0.5;
    double base = isWin ? number("RaceResultVictoryReward", 420) : number("RaceResultDefeatReward", 240);
    double counted = std::min(static_cast<double>(distance), bound);
    int64_t reward = static_cast<int64_t>(base) + static_cast<int64_t>(std::floor(number("DriftToGold", 1.76) * counted));
    AddClaim(ctx, "race_finish", key);
    return BalanceResult("GC", Grant(ctx, "GC", reward, fn));
}

// "GrantTicket": one "TK" per interval, within the daily cap. The interval is the rules' one and
// at least the title's advert wait ("GameContents" `adWatchDelay`, minutes) less two minutes: the
// shop card's wait starts with the video, before the grant.
Json GrantTicket(CloudScriptContext& ctx) {
    const std::string fn = "GrantTicket";
    GameRules rules = GameRules::Load(ctx.Db());
    int64_t interval = rules.ticketIntervalSeconds;
    Json contents = TitleDataValue(ctx, "GameContents");
    if (contents.is_object() && contents.contains("adWatchDelay") && contents["adWatchDelay"].is_number_integer())
        interval = std::max(interval, (contents["adWatchDelay"].get<int64_t>() - 2) * 60);
    if (auto last = LastClaim(ctx, "ticket", ""); last && ctx.Now() - *last < interval * 1000)
        Refuse(fn, "one ticket per " + std::to_string(interval) + " s");
    if (ClaimsSince(ctx, "ticket", "", DayStart(ctx.Now())) >= rules.ticketMaxPerDay)
        Refuse(fn, "the " + std::to_string(rules.ticketMaxPerDay) + " tickets of the day were granted");
    AddClaim(ctx, "ticket", "");
    return BalanceResult("TK", Grant(ctx, "TK", 1, fn));
}

// "ClaimMissionReward": the mission row's reward in its item type's currency (five times with
// an advert), once per mission per service day; car rewards are not paid here.
Json ClaimMissionReward(CloudScriptContext& ctx) {
    const std::string fn = "ClaimMissionReward";
    int64_t missionId = ArgInt(ctx, fn, "MissionId");
    bool showAd = ArgBool(ctx, fn, "ShowAd");
    DataTableRows table = DataTableRows::Load(ctx.Db());
    const Json* row = table.Find("missionInfoList", "id", Json(missionId));
    if (!row) Refuse(fn, "no mission " + std::to_string(missionId));
    int64_t type = row->value("rewardType", 0);
    if (type == 1) Refuse(fn, "a car mission reward is not paid in currency");
    std::string code = table.CurrencyOfItemType(type);
    if (code.empty()) Refuse(fn, "mission " + std::to_string(missionId) + " has no currency reward");
    std::string key = std::to_string(missionId);
    if (ClaimsSince(ctx, "mission", key, DayStart(ctx.Now())) > 0)
        Refuse(fn, "mission " + key + " was rewarded today");
    AddClaim(ctx, "mission", key);
    GameRules rules = GameRules::Load(ctx.Db());
    int64_t amount = row->value("reward", int64_t(0)) * (showAd ? rules.missionAdMultiplier : 1);
    return BalanceResult(code, Grant(ctx, code, amount, fn));
}

// "Redeem": a coupon of the title's table, before its expiry, once per player. The result names
// the first currency its items grant.
Json Redeem(CloudScriptContext& ctx) {
    const std::string fn = "Redeem";
    std::string code = ArgText(ctx, fn, "Code");
    EconomyOperations::CouponGrant grant;
    try {
        grant = EconomyOperations::RedeemCouponCode(ctx.Db(), ctx.PlayerId(), code, ctx.Now());
    } catch (const ApiError& e) {
        Refuse(fn, e.message);
    }
    std::string currency;
    int64_t amount = 0;
    for (const auto& id : grant.itemIds) {
        auto item = Catalog::Item(ctx.Db(), grant.catalogVersion, id);
        if (!item) continue;
        Json currencies = item->value("Bundle", Json::object()).value("BundledVirtualCurrencies", Json::object());
        for (auto it = currencies.begin(); it != currencies.end(); ++it) {
            if (!it->is_number_integer()) continue;
            if (currency.empty()) currency = it.key();
            if (it.key() == currency) amount += it->get<int64_t>();
        }
    }
    if (currency.empty()) return Json();
    int32_t balance = Wallet::BalanceOf(ctx.Db(), ctx.PlayerId(), currency, ctx.Now()).value;
    return Json{{"VirtualCurrency", currency}, {"Balance", balance}, {"Amount", amount}};
}

// A reward of the rules by key, once per account.
Json OnceReward(CloudScriptContext& ctx, const std::string& fn, const std::string& kind,
                const std::map<std::string, RewardAmount>& rewards, const std::string& key) {
    auto it = rewards.find(key);
    if (it == rewards.end()) Refuse(fn, "no reward for " + key);
    if (LastClaim(ctx, kind, key)) Refuse(fn, "the reward for " + key + " was granted");
    AddClaim(ctx, kind, key);
    const RewardAmount& reward = it->second;
    int32_t balance = reward.amount > 0 ? Grant(ctx, reward.currency, reward.amount, fn)
                                        : Wallet::BalanceOf(ctx.Db(), ctx.PlayerId(), reward.currency, ctx.Now()).value;
    return BalanceResult(reward.currency, balance);
}

Json GrantTutorialReward(CloudScriptContext& ctx) {
    const std::string fn = "GrantTutorialReward";
    return OnceReward(ctx, fn, "tutorial", GameRules::Load(ctx.Db()).tutorialRewards, ArgText(ctx, fn, "Type"));
}

Json GrantLvelUpReward(CloudScriptContext& ctx) {
    const std::string fn = "GrantLvelUpReward";
    return OnceReward(ctx, fn, "level_up", GameRules::Load(ctx.Db()).levelUpRewards,
                      std::to_string(ArgInt(ctx, fn, "Level")));
}

Json GrantTournamentReward(CloudScriptContext& ctx) {
    const std::string fn = "GrantTournamentReward";
    return OnceReward(ctx, fn, "tournament", GameRules::Load(ctx.Db()).tournamentRewards,
                      std::to_string(ArgInt(ctx, fn, "Grade")));
}

// "UpdateRankUpReward": the gold of the best bracket the caller's own leaderboard position
// reaches (the positions sent are not read), each bracket once per account.
Json UpdateRankUpReward(CloudScriptContext& ctx) {
    const std::string fn = "UpdateRankUpReward";
    GameRules rules = GameRules::Load(ctx.Db());
    int64_t value = 0, seq = 0;
    {
        auto q = ctx.Db().Query("SELECT value, seq FROM statistics WHERE player_id = ? AND name = ?", ctx.PlayerId(),
                                rules.rankUpStatistic);
        if (!q.Next()) Refuse(fn, "the player is not on the leaderboard " + rules.rankUpStatistic);
        value = q.Int(0);
        seq = q.Int(1);
    }
    auto q = ctx.Db().Query("SELECT COUNT(*) FROM statistics WHERE name = ? AND (value > ? OR (value = ? AND seq < ?))",
                            rules.rankUpStatistic, value, value, seq);
    q.Next();
    int64_t position = q.Int(0);
    for (size_t i = 0; i < rules.rankUpRewards.size(); ++i) {
        const auto& bracket = rules.rankUpRewards[i];
        if (position > bracket.maxPosition) continue;
        std::string key = std::to_string(bracket.maxPosition);
        if (LastClaim(ctx, "rank_up", key)) Refuse(fn, "the reward for position " + key + " was granted");
        AddClaim(ctx, "rank_up", key);
        return BalanceResult("GC", Grant(ctx, "GC", bracket.amount, fn));
    }
    Refuse(fn, "position " + std::to_string(position) + " earns no reward");
}

// "RefundItem", "RefundLootBoxItem": gives back the last subtraction of that code and amount,
// made within the refund window and followed by no grant of the code (a refund is one).
Json Refund(CloudScriptContext& ctx, const std::string& fn) {
    std::string code = ArgText(ctx, fn, "Key");
    int64_t amount = ArgInt(ctx, fn, "Amount");
    if (amount <= 0) Refuse(fn, "\"Amount\" must be positive");
    GameRules rules = GameRules::Load(ctx.Db());
    int64_t since = ctx.Now() - rules.refundWindowSeconds * 1000;
    std::optional<int64_t> spent;
    {
        // A subtraction a loot-box roll grant used was paid out; it has nothing to give back.
        auto q = ctx.Db().Query("SELECT id FROM currency_log WHERE player_id = ? AND code = ? AND amount = ? "
                                "AND time >= ? ORDER BY id DESC",
                                ctx.PlayerId(), code, -amount, since);
        while (!spent && q.Next())
            if (!IsGrantedSubtraction(ctx, q.Int(0))) spent = q.Int(0);
    }
    if (!spent) Refuse(fn, "no subtraction of " + std::to_string(amount) + " " + code + " to refund");
    auto q = ctx.Db().Query("SELECT 1 FROM currency_log WHERE player_id = ? AND code = ? AND amount > 0 AND id > ?",
                            ctx.PlayerId(), code, *spent);
    if (q.Next()) Refuse(fn, "the subtraction of " + code + " was followed by a grant");
    return BalanceResult(code, Grant(ctx, code, amount, fn + ":" + std::to_string(*spent)));
}

Json RefundItem(CloudScriptContext& ctx) { return Refund(ctx, "RefundItem"); }
Json RefundLootBoxItem(CloudScriptContext& ctx) {
    if (HasLootBoxRoll(ctx)) return RefundLootBoxRoll(ctx);
    return Refund(ctx, "RefundLootBoxItem");
}

// "RemoveOfferItem": removes one of the caller's own item instances; the removal may then be
// redeemed once ("RedeemItemOffer").
Json RemoveOfferItem(CloudScriptContext& ctx) {
    const std::string fn = "RemoveOfferItem";
    std::string instanceId = ArgText(ctx, fn, "InstanceToRemove");
    std::string itemId;
    {
        auto q = ctx.Db().Query("SELECT item_id FROM items WHERE instance_id = ? AND player_id = ?", instanceId,
                                ctx.PlayerId());
        if (!q.Next()) Refuse(fn, "the player has no item instance " + instanceId);
        itemId = q.Text(0);
    }
    ctx.Db().Run("DELETE FROM items WHERE instance_id = ? AND player_id = ?", instanceId, ctx.PlayerId());
    AddClaim(ctx, "offer_removed", itemId);
    return Json();
}

// "RedeemItemOffer": the catalog contents of an offer whose instance the caller removed and has
// not redeemed; the offer sent names only its item id, everything else is the catalog's.
Json RedeemItemOffer(CloudScriptContext& ctx) {
    const std::string fn = "RedeemItemOffer";
    const Json& argument = ctx.Argument();
    const Json* offer = argument.is_object() && argument.contains("Offer") ? &argument["Offer"] : nullptr;
    if (!offer || !offer->is_object() || !offer->contains("ItemId") || !(*offer)["ItemId"].is_string())
        Refuse(fn, "\"Offer\" needs an \"ItemId\"");
    std::string itemId = (*offer)["ItemId"].get<std::string>();
    std::string version = offer->value("CatalogVersion", "");
    if (version.empty()) version = Catalog::PrimaryVersion(ctx.Db());
    auto item = Catalog::Item(ctx.Db(), version, itemId);
    if (!item) Refuse(fn, "no offer " + itemId + " in the catalog");
    if (ClaimsSince(ctx, "offer_removed", itemId, 0) <= ClaimsSince(ctx, "offer_redeemed", itemId, 0))
        Refuse(fn, "no removed instance of " + itemId + " to redeem");
    AddClaim(ctx, "offer_redeemed", itemId);
    Json bundle = item->value("Bundle", Json::object());
    Json granted = Json::array();
    for (const auto& id : bundle.value("BundledItems", Json::array()))
        if (id.is_string())
            for (auto& g : Inventory::Grant(ctx.Db(), ctx.PlayerId(), version, id.get<std::string>(), ctx.Now()))
                granted.push_back(g);
    Json balances = Json::object();
    Json currencies = bundle.value("BundledVirtualCurrencies", Json::object());
    for (auto it = currencies.begin(); it != currencies.end(); ++it)
        if (it->is_number_integer() && it->get<int64_t>() > 0)
            balances[it.key()] = Grant(ctx, it.key(), it->get<int64_t>(), fn);
    return Json{{"GrantedItems", granted}, {"VirtualCurrency", balances}};
}

// "UpdateAIData": nothing to change.
Json UpdateAIData(CloudScriptContext&) { return Json(); }

} // namespace

void RegisterRewardFunctions(CloudScriptRegistry& registry) {
    registry.Register("GrantRaceFinishReward", &GrantRaceFinishReward);
    registry.Register("GrantTicket", &GrantTicket);
    registry.Register("ClaimMissionReward", &ClaimMissionReward);
    registry.Register("Redeem", &Redeem);
    registry.Register("GrantTutorialReward", &GrantTutorialReward);
    registry.Register("GrantLvelUpReward", &GrantLvelUpReward);
    registry.Register("GrantTournamentReward", &GrantTournamentReward);
    registry.Register("UpdateRankUpReward", &UpdateRankUpReward);
    registry.Register("RefundItem", &RefundItem);
    registry.Register("RefundLootBoxItem", &RefundLootBoxItem);
    registry.Register("RemoveOfferItem", &RemoveOfferItem);
    registry.Register("RedeemItemOffer", &RedeemItemOffer);
    registry.Register("UpdateAIData", &UpdateAIData);
}

} // namespace drift::server
