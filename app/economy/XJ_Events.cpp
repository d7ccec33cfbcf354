/*
 * Turns the records collected while a screen was open into audit-event bodies and passes them to
 * the bridge. Each sender pairs one event type with one static body builder, so a body can be
 * built without sending it. The visit builders set what the job recorded, such as the state at the
 * start, against the live PF_PlayerData read during the call. A caller therefore has to send after
 * the player data has taken in the changes and before it resets the job.
 */
#include "app/economy/XJ_Events.h"

#include <charconv>

#include "app/bridge/PF_Bridge.h"
#include "app/store/PF_GameData.h"
#include "backend/data/QV_Data.h"
#include "backend/gameplay/PF_GamePlay.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/l10n/Localization.h"

using namespace drift;
using Types = PF_Bridge::CustomEventTypes;

namespace {

// Takes the list by value, so GetRewardVcList works on a copy and not on the caller's const job.
Json RewardList(RewardDataList list) { return ToJson(list.GetRewardVcList()); }

// Looks up with find because operator[] would insert a zero entry into the shared currency map; an
// unknown code reads as 0.
int Balance(const std::string& code) {
    auto it = PF_PlayerData::VirtualCurrency.find(code);
    return it == PF_PlayerData::VirtualCurrency.end() ? 0 : it->second;
}

// A recording's header fields: a copy without its input events (null when there is none).
Json Header(const std::shared_ptr<RecordingData>& recording) {
    if (!recording) return Json();
    // The recording is shared with the game, so clearing frames on the original would destroy it
    // for its other holders; only the copy loses them.
    auto copy = recording->DeepCopy();
    copy->frames.clear();
    return ToJson(*copy);
}

void Send(Types type, const XJ_Events::Body& body) { PF_Bridge::SendCustomEvent(type, body); }

} // namespace

std::string XJ_Events::FormatGeneral(float value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) return "0";
    // to_chars writes no terminating zero, so the string is cut at the end pointer it returns:
    // 12.5f yields the four characters "12.5".
    return std::string(buffer, end);
}

Json XJ_Events::GetCarList(const std::vector<QV_Car>& carList) {
    WireMap<int> parts;
    // Grants of the same car add up: two entries for one car whose quantity ids stand for 10 and
    // 20 parts give a single 30. It sums the looked-up counts, not the quantity ids themselves.
    for (const QV_Car& car : carList) parts[car.carId] += QV_Data::instance().GetLBCount(car.quantityId);
    // Starting from an explicit object makes an empty car list come out as an empty object.
    Json out = Json::object();
    for (const auto& [carId, count] : parts) out[carId] = count;
    return out;
}

XJ_Events::Body XJ_Events::ChangeGarageBody(const PF_GarageManager::JobInfo& job) {
    Body body;
    // The job goes out whole through its DRIFT_RECORD line in PF_VisitLogs.h, so a new JobInfo
    // field reaches the event only once it is listed there too.
    body["jobInfo"] = ToJson(job);
    body["curGold"] = Balance("GC");
    // The key is spelled curgarage here and curGarage in ResultLootBoxBody; whoever reads both
    // events has to look for both spellings.
    body["curgarage"] = ToJson(PF_PlayerData::Garage.To_QV_Garage());
    body["playerData"] = ToJson(PF_PlayerData::PlayerData);
    return body;
}

XJ_Events::Body XJ_Events::ChangeAttendBody(const PF_AttendManager::JobInfo& job) {
    Body body;
    body["prevAttendData"] = ToJson(job.prevAttendManager);
    body["rewardList"] = RewardList(job.rewardDataList);
    body["curAttendData"] = ToJson(PF_PlayerData::PlayerData.attendationData);
    return body;
}

XJ_Events::Body XJ_Events::ChangeMailBody(const PF_MailManager::JobInfo& job) {
    Body body;
    body["prevMailBox"] = ToJson(job.prevMailBox);
    body["readMail"] = ToJson(job.sequenceList);
    body["rewardList"] = RewardList(job.rewardDataList);
    // Mail, mission and battle-pass events carry the summed car parts beside rewardList; the other
    // visit events have no carList key.
    body["carList"] = GetCarList(job.rewardDataList.carList);
    body["curMailBox"] = ToJson(PF_PlayerData::MailBox);
    return body;
}

XJ_Events::Body XJ_Events::ChangeShopBody(const PF_ShopManager::JobInfo& job) {
    Body body;
    body["prevShopData"] = ToJson(job.prevShopData);
    body["rewardList"] = RewardList(job.rewardDataList);
    body["purchaseList"] = ToJson(job.purchaseIdLists);
    body["spendMoney"] = ToJson(job.spendMoney);
    body["curShopData"] = ToJson(PF_PlayerData::PlayerData.shopData);
    return body;
}

XJ_Events::Body XJ_Events::ChangeMissionBody(const PF_MissionManager::JobInfo& job) {
    Body body;
    body["prevMissionData"] = ToJson(job.prevMissionData);
    body["carList"] = GetCarList(job.rewardDataList.carList);
    body["rewardList"] = RewardList(job.rewardDataList);
    body["curMissionData"] = ToJson(PF_PlayerData::PlayerData.missionList);
    return body;
}

XJ_Events::Body XJ_Events::ChangeBattlePassBody(const PF_BattlePassManager::JobInfo& job) {
    Body body;
    body["prevBattlePassData"] = ToJson(job.prevBattlePassData);
    body["receiveBattlePass"] = ToJson(job.receiveBattlePass);
    body["rewardList"] = RewardList(job.rewardDataList);
    body["carList"] = GetCarList(job.rewardDataList.carList);
    body["curBattlePassData"] = ToJson(PF_PlayerData::PlayerData.battlePassData);
    return body;
}

XJ_Events::Body XJ_Events::ResultLootBoxBody(const PF_LootBoxManager::JobInfo& job) {
    Body body;
    body["prevGarage"] = ToJson(job.prevGarage);
    body["spendMoney"] = ToJson(job.spendMoney);
    body["rewardList"] = RewardList(job.rewardDataList);
    body["curGarage"] = ToJson(PF_PlayerData::Garage.To_QV_Garage());
    return body;
}

XJ_Events::Body XJ_Events::ResultRaceBody(const RaceResult& result) {
    // A reward the service did not pay reads as none.
    const float raceGold = result.rewarded ? static_cast<float>(QV_Data::instance().GetRewardRaceGold(result.isWinner)) : 0;
    // Only the two gold amounts depend on rewarded; the league points and experience below are
    // reported either way.
    const float driftGold =
        result.rewarded ? QV_Data::instance().GetDriftGold(static_cast<float>(result.driftDistance)) : 0;
    const int pocket = Balance("GC");
    const int lp = PF_GamePlay::RaceResult_LP_Point;
    // Without an own leaderboard entry the league shown is the race's points alone.
    const PF_GameData::Entry* mine = PF_GameData::GetMyLBEntry();
    // The race's points are added on top of the entry, so this expects an entry that does not
    // contain them yet; otherwise they would count twice.
    const int league = (mine ? mine->StatValue : 0) + lp;
    Body body;
    // With 400 race gold, 12.5 drift gold and a balance of 1000 the text ends in "myPocket :
    // 1000(+412.5)".
    body["GettingGold"] = "rewardGold : " + FormatGeneral(raceGold) + ", driftGold : " + FormatGeneral(driftGold) +
                          ", myPocket : " + std::to_string(pocket) + "(+" + FormatGeneral(raceGold + driftGold) + ")";
    // A negative number brings its own minus sign, so only a gain gets a written plus: an entry of
    // 120 gives "135(+15)lp" after a gain of 15 and "112(-8)lp" after a loss of 8.
    body["resultLP"] = Localization::Format(lp > 0 ? "{0}(+{1})lp" : "{0}({1})lp", league, lp);
    body["resultExp"] = std::to_string(PF_PlayerData::PlayerData.exp) + "(+" +
                        FormatGeneral(static_cast<float>(result.gettingExp)) + ")";
    // The own recording is looked up by the track selected at this moment, so the body has to be
    // built before another track is chosen.
    body["recordMine"] = Header(PF_GamePlay::RecordingDataMine(PF_GamePlay::selectedTrackKey));
    body["recordCompetitor"] = Header(PF_GamePlay::RecordingDataCompetitor());
    return body;
}

void XJ_Events::FirstEnterPlayerData(const std::string& key) {
    // Both keys must match exactly, including case. The garage is sent in its stored form, unlike
    // the garage and loot-box events, which convert the live one with To_QV_Garage.
    if (key == "PlayerData") Send(Types::FirstEnter_Player, Body{{"PlayerData", ToJson(PF_PlayerData::PlayerData)}});
    else if (key == "Garage") Send(Types::FirstEnter_Garage, Body{{"Garage", ToJson(PF_PlayerData::StoredGarage)}});
}

void XJ_Events::ChangeGarage(const PF_GarageManager::JobInfo& job) { Send(Types::Change_Garage, ChangeGarageBody(job)); }
void XJ_Events::ChangeAttned(const PF_AttendManager::JobInfo& job) { Send(Types::Change_Attend, ChangeAttendBody(job)); }
void XJ_Events::ChangeMail(const PF_MailManager::JobInfo& job) { Send(Types::Change_Mail, ChangeMailBody(job)); }
void XJ_Events::ChangeShop(const PF_ShopManager::JobInfo& job) { Send(Types::Change_Shop, ChangeShopBody(job)); }
void XJ_Events::ChangeMission(const PF_MissionManager::JobInfo& job) {
    Send(Types::Change_Mission, ChangeMissionBody(job));
}
void XJ_Events::ChangeBattlePass(const PF_BattlePassManager::JobInfo& job) {
    Send(Types::Change_BattlePass, ChangeBattlePassBody(job));
}
void XJ_Events::ResultRootBoxLog(const PF_LootBoxManager::JobInfo& job) {
    Send(Types::Result_LootBox, ResultLootBoxBody(job));
}
void XJ_Events::SendPlayerDataLog() { Send(Types::Send_PlayerData, Body{{"PlayerData", ToJson(PF_PlayerData::PlayerData)}}); }
void XJ_Events::SendAdminCommand(const std::string& adminCommand) {
    // The player data is read at the call, so it shows the command's effect only if the command
    // has already been applied.
    Send(Types::Send_AdminCommand, Body{{"adminCommand", adminCommand}, {"PlayerData", ToJson(PF_PlayerData::PlayerData)}});
}
void XJ_Events::ResultRace(const RaceResult& result) {
    Send(result.isWinner ? Types::Result_Race_Victory : Types::Result_Race_Defeat, ResultRaceBody(result));
}
