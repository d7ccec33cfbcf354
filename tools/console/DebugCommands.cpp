/*
 * Lets the developer console change the running game: the backend clock, the player's progress,
 * currencies, cars, shop, preferences and screens. Register ties console names to static methods.
 * Many of these edit the player record in memory and end with SaveAndAudit, which requests the
 * write and sends an audit text. Currency, car and mail commands ask the backend instead and
 * report from its callbacks, so their result line appears after the command itself has returned.
 * Messages reach the developer through Say. The spin tally and the race time switch outlive a
 * command and go back to their start values in ResetStatics.
 */
#include "tools/console/DebugCommands.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "app/ads/AdBlocker.h"
#include "app/audio/AudioManager.h"
#include "app/bridge/PF_Bridge.h"
#include "app/controller/GameController.h"
#include "app/dialog/KelDialogManager.h"
#include "app/economy/XJ_Events.h"
#include "app/overlay/GameplayChannels.h"
#include "app/player/OfflineController.h"
#include "app/player/RewardDataList.h"
#include "app/popup/LevelUpRewardPopup.h"
#include "app/popup/OperationNoticePopup.h"
#include "app/settings/SystemOption.h"
#include "app/signin/LoginController.h"
#include "app/signin/PF_Authentication.h"
#include "app/store/PF_CloudScript.h"
#include "app/store/PF_GameData.h"
#include "app/store/SpinSpinSpin.h"
#include "app/store/TicketController.h"
#include "app/util/KelConstants.h"
#include "backend/bridge/PF_Client.h"
#include "backend/data/AIRecordingFile.h"
#include "backend/data/data_GameData.h"
#include "backend/gameplay/PF_GamePlay.h"
#include "backend/gameplay/ServerClock.h"
#include "backend/player/PF_PlayerData.h"
#include "garage/lootbox/LootBoxRewardPopup.h"
#include "garage/shopcards/GettingCarEffect.h"
#include "lobby/hud/MoneyTransfer.h"
#include "lobby/hud/TopHudManager.h"
#include "lobby/leaderboard/MainLobbyLeaderBoardList.h"
#include "lobby/tier/TierChangeAnimPopup.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/l10n/Localization.h"
#include "platform/prefs/Preferences.h"
#include "platform/reset/ProcessReset.h"
#include "platform/time/Calendar.h"
#include "platform/time/Clock.h"
#include "race/report/RacingReport.h"
#include "racelobby/legacytutorial/LegacyLessonPopups.h"
#include "racelobby/report/RacingReportPopup.h"
#include "tools/bots/BotReplayFiles.h"
#include "tools/console/ConsoleRegistry.h"

using namespace drift;
using Events = PF_GamePlay::GameplayEventTypes;

// DoSpin's tally, one slot per car in the order of its list: slot 0 is car_001, slot 3 is car_004.
// Each run starts again from zero.
int DebugCommands::spinCounts[4] = {0, 0, 0, 0};
// Flipped by RaceTime, so the first call after a start or a reset turns the display on.
bool DebugCommands::raceTimeOn = false;

namespace {

// The initializer exists for its side effect: it hands ResetStatics to the process reset during
// static initialization, before any command can run. Nothing reads the value, hence maybe_unused.
[[maybe_unused]] const bool kResetAdded =
    ProcessReset::Add(ResetOrder::Services, &DebugCommands::ResetStatics);

// Looks the registry up at each call and holds no reference to it, so backend callbacks can print
// long after their command has returned.
void Say(const std::string& text) { ConsoleRegistry::Instance().Print(text); }

// Needs an existing GameController, so every command that audits does too.
void Audit(const std::string& text) { GameController::Instance()->bkEvents().SendAdminCommand(text); }

// The progress record marked for saving and written as "PlayerData".
void Save() {
    // Returns before the write has finished; one of the two lines follows when the answer comes.
    // The callbacks capture nothing, so they depend on no local that could be gone by then.
    PF_CloudScript::UpdatePlayerData([](bool) { Say("PlayerData saved"); }, [] { Say("PlayerData was not saved"); });
}

// Save, then the audit text: the common ending of a progress command.
void SaveAndAudit(const std::string& text) {
    // The audit does not wait for the write. It records that the command ran, not that the record
    // reached the backend.
    Save();
    Audit(text);
}

// Shifts add up and do not replace each other: from an offset of zero, AddHour 2 and then AddHour
// -1 leave one hour. The new time is printed at once, so the effect can be checked.
void ShiftClock(std::int64_t ticks) {
    ServerClock::_modifiedTick += ticks;
    Say("Backend time " + Calendar::FormatIso8601(GameController::ServerTime()));
}

// The statistic that AddLP writes. Dodata spells the same name out for its leaderboard request, so
// a change here has to be made there as well.
std::string LeagueKey() { return "league_point_01"; }

// Works from the statistics the client holds. ResetTire takes its difference from this number, and
// AddLPToBeforeRankUp falls back on it when the player has no leaderboard entry.
int CurrentLeaguePoints() { return PF_PlayerData::GetLeaguePoint(PF_PlayerData::statistics); }

// The payload has to be exactly the type the named popup reads. std::any hides a mismatch from the
// compiler, so it would show only when the popup casts it.
void ShowPopup(const std::string& name, std::any data = {}) { KelDialogManager::Instance()->DoShowPopup(name, std::move(data)); }

// Can be null, so callers test it and leave out the display step when there is no HUD.
TopHudManager* Hud() { return TopHudManager::Registered(); }

// The origin, used as the start point of the money animations and as the place of the car effect.
const Vector3 kFlyFrom{0, 0, 0};

// Adds the currency on the backend; once it answered, the audit and the display step.
void AddCurrency(const std::string& code, int amount, const std::string& audit, std::function<void()> display) {
    // Everything the callbacks need is captured by value, because the parameters are gone when the
    // backend answers. A failure prints one line and skips both audit and display, so the screen
    // never celebrates money that was not added.
    PF_PlayerData::AddUserVirtualCurrency(
        amount, code,
        [code, amount, audit, display] {
            Say("Added " + std::to_string(amount) + " " + code);
            Audit(audit);
            // An empty std::function throws when called, so a caller with nothing to show may pass
            // an empty one.
            if (display) display();
        },
        [code] { Say("Adding " + code + " failed"); });
}

// Compares ids exactly, case included. AddCar uses it to keep ids that the car table lacks out of
// a grant.
bool TableHasCar(const std::string& carId) {
    const auto& cars = data_GameData::Loaded().carInfoList;
    return std::any_of(cars.begin(), cars.end(), [&](const data_CarInfo& c) { return c.carId == carId; });
}

// Tells owned cars from missing ones, so that AddCar and AllCar ask only for cars the garage
// lacks.
bool GarageHasCar(const std::string& carId) { return PF_PlayerData::StoredGarage.GetCar(carId) != nullptr; }

void GrantCars(const std::vector<QV_Car>& cars) {
    // AllCar arrives here with an empty list once every car is owned; no request is sent and
    // nothing is printed.
    if (cars.empty()) return;
    PF_PlayerData::GrantLootBoxItems(cars, 0, [](bool ok) { Say(ok ? "Cars granted" : "The car grant failed"); });
}

// Removal repeats until it reports nothing left, because one package can have been bought several
// times: with three purchases the call succeeds three times and the fourth ends the loop. Only the
// record in memory changes; ClearHotdeal and ClearLimited save it afterwards.
void ClearPackages(data_ShopPackageInfo::PackageType type) {
    std::vector<const data_ShopPackageInfo*> list;
    data_ShopPackageInfo::FindAll(list, type);
    for (const auto* package : list)
        while (PF_PlayerData::PlayerData.shopData.RemovePurchasedItem(package->id)) {
        }
}

// Fields other than type and amount keep the defaults of RewardItem.
RewardPopup::RewardItem SampleGold(int amount) {
    RewardPopup::RewardItem item;
    item.rewardItemType = data_ItemType::Type::Gold;
    item.amount = amount;
    return item;
}

// Dereferenced without a test because 1 January 2000 is a valid date, so the conversion has a
// result. The two ad commands store it as a time long past.
std::int64_t Year2000() { return *Calendar::ToTicks(2000, 1, 1); }

// The reward list SuccessPlatformEvent hands to the reward dialog (it must outlive the dialog).
RewardDataList& PlatformRewardList() {
    // Built on first use and kept until the program ends. Each call returns the same list, so its
    // user has to empty it before filling it.
    static RewardDataList list;
    return list;
}

} // namespace

// Runs through the process reset, so a restart inside the same process finds the values a fresh
// start would have. A new static of this class belongs here too.
void DebugCommands::ResetStatics() {
    std::fill(std::begin(spinCounts), std::end(spinCounts), 0);
    raceTimeOn = false;
}

// ---- clock

void DebugCommands::AddTicks(int d, int h, int m) {
    (void)d, (void)h, (void)m;
    Say("Backend time " + Calendar::FormatIso8601(GameController::ServerTime()));
}

void DebugCommands::TicksHours(int n) { (void)n; }

void DebugCommands::TToD(int n) {
    const std::string text = Calendar::Format(n, "yyyy-MM-dd HH:mm:ss");
    DebugLog::Log(text);
    Say(text);
}

// The minutes are widened to 64 bits before the multiplication, as a tick count soon outgrows 32
// bits. A negative number moves the clock back. AddHour and AddDay work the same way with their
// own unit.
void DebugCommands::AddMin(int min) {
    ShiftClock(static_cast<std::int64_t>(min) * kTicksPerMinute);
    Audit("AddMin - min : " + std::to_string(min));
}

void DebugCommands::AddHour(int hour) {
    ShiftClock(static_cast<std::int64_t>(hour) * kTicksPerHour);
    Audit("AddHour - hour : " + std::to_string(hour));
}

void DebugCommands::AddDay(int day) {
    ShiftClock(static_cast<std::int64_t>(day) * kTicksPerDay);
    Audit("AddDay - day : " + std::to_string(day));
}

void DebugCommands::CurTime() { Say("Backend time " + Calendar::FormatIso8601(GameController::ServerTime())); }

// ---- league

void DebugCommands::AddLP(int point) {
    // The number is a change, not a new total: both AddLPToBeforeRankUp and ResetTire send a
    // difference through the same key.
    PF_PlayerData::UpdateUserRecord(LeagueKey(), point);
    Audit("AddLP - point : " + std::to_string(point));
}

// Lifts the player to one point below the upper limit of the current tier, so the next gain can be
// watched crossing it. With a limit of 1000 and 850 points it sends 1000 - 850 - 1 = 149, which
// makes 999.
void DebugCommands::AddLPToBeforeRankUp() {
    const auto* mine = PF_GameData::GetMyLBEntry();
    // The leaderboard entry is preferred; the client's statistics serve when there is none.
    const int points = mine ? mine->StatValue : CurrentLeaguePoints();
    const data_LeagueTierInfo* tier = data_LeagueTierInfo::GetTierInfo(points);
    if (!tier) {
        Say("No tier holds " + std::to_string(points) + " points");
        return;
    }
    // A Diamond player is left as is, with no message and no audit.
    if (tier->tierType == data_LeagueTierInfo::Type::Diamond) return;
    PF_PlayerData::UpdateUserRecord(LeagueKey(), tier->maxValue - points - 1);
    Audit("AddLPToBeforeRankUp");
}

// Sends the distance to the default points: with a default of 1000 and 1350 points now, AddLP gets
// -350. Since AddLP audits as well, one ResetTire leaves two audit texts.
void DebugCommands::ResetTire() {
    PF_PlayerData::PlayerData.seasonData.Reset(PF_GameData::GameContents.seasonDate);
    AddLP(data_GameData::Loaded().constData.defaultLp - CurrentLeaguePoints());
    SaveAndAudit("ResetTire");
}

// The number is cast straight to the tier type, so anything outside 1 to 4 is turned away first. A
// type without a table row also ends quietly. The league points are not touched here.
void DebugCommands::ShowRankUp(int tear) {
    if (tear < 1 || tear > 4) return;
    const data_LeagueTierInfo* tier = data_LeagueTierInfo::FindByType(static_cast<data_LeagueTierInfo::Type>(tear));
    if (!tier) return;
    ShowPopup(TierChangeAnimPopup::DialogName, TierChangeAnimPopup::PopupData{*tier});
}

// ---- missions, time reward, stored data, mail, attendance

void DebugCommands::ResetMission() {
    // Clears the progress and the reward marks of each mission. ResetClearMission clears the marks
    // alone and keeps the progress.
    for (auto& mission : PF_PlayerData::PlayerData.missionList) mission.value = mission.lastReward = mission.receivedMission = 0;
    SaveAndAudit("ResetMission ");
}

// An unknown id changes no mission, but the save and the audit still follow. The audit text
// therefore does not prove that the mission exists.
void DebugCommands::SetMission(int id, int value) {
    if (QV_MissionData* mission = PF_PlayerData::PlayerData.FindMissionData(id)) {
        mission->value = value;
        mission->lastReward = mission->receivedMission = 0;
    }
    SaveAndAudit("SetMission - id : " + std::to_string(id) + ", value " + std::to_string(value));
}

// Leaves value alone, so a mission that was complete stays complete while its reward marks start
// over.
void DebugCommands::ResetClearMission() {
    for (auto& mission : PF_PlayerData::PlayerData.missionList) mission.lastReward = mission.receivedMission = 0;
    SaveAndAudit("ResetClearMission ");
}

void DebugCommands::AllClearMission() {
    for (auto& mission : PF_PlayerData::PlayerData.missionList) {
        // The same number for each mission, whatever its own goal.
        mission.value = 8000;
        mission.lastReward = mission.receivedMission = 0;
    }
    SaveAndAudit("AllClearMission ");
}

void DebugCommands::ResetTimeReward() {
    PF_PlayerData::PlayerData.timeReward.dayCount = 0;
    PF_PlayerData::PlayerData.timeReward.timeCount = 0;
    SaveAndAudit("ResetTimeReward ");
}

void DebugCommands::AddStoredData(const std::string& id) {
    // Built and shown, never added to the record.
    const std::int64_t now = Clock::UtcNowTicks();
    // Ends ten days from now. The time comes from Clock and not from GameController::ServerTime,
    // which the other time messages print.
    QV_StoredDataInfo entry{id, now + 10 * kTicksPerDay, now};
    Say("Stored data " + entry.Id + " until " + Calendar::FormatIso8601(entry.EndDate));
    Audit("AddStoredData - id : " + id);
}

// The template is looked up first, so an unknown id never reaches the backend. The audit is sent
// either way and before the delivery answer, which arrives through the callback; that is why id is
// captured by value.
void DebugCommands::SendMail(int id) {
    if (data_MailInfo::Find(id))
        PF_PlayerData::SdM(id, [id](bool delivered) {
            Say(delivered ? "Mail " + std::to_string(id) + " delivered" : "Mail " + std::to_string(id) + " was refused");
        });
    else
        Say("No mail template " + std::to_string(id));
    Audit("SendMail - id : " + std::to_string(id));
}

// Sets both attendance counts and zeroes their last days, so no day stands as already attended.
// The sub count stops at 7: EventDay 10 gives main 10 and sub 7, EventDay 3 gives 3 and 3. The
// tier attendance day is left alone.
void DebugCommands::EventDay(int n) {
    auto& attend = PF_PlayerData::PlayerData.attendationData;
    attend.mainAttendCount = n;
    attend.subAttendCount = std::min(n, 7);
    attend.lastMainAttendDay = attend.lastsubAttendDay = 0;
    SaveAndAudit("EventDay - day : " + std::to_string(n));
}

// Keeps the counts and zeroes just the last days, here including the tier one that EventDay leaves
// out.
void DebugCommands::ResetAttendDay() {
    auto& attend = PF_PlayerData::PlayerData.attendationData;
    attend.lastMainAttendDay = attend.lastsubAttendDay = attend.lastTierAttendDay = 0;
    SaveAndAudit("ResetAttendDay ");
}

void DebugCommands::ResetAttend() {
    PF_PlayerData::PlayerData.attendationData.Clear();
    SaveAndAudit("ResetAttend ");
}

// ---- currencies

void DebugCommands::GetGold(int amount) {
    // The flying gold is the display step, so it starts only once the backend has confirmed the
    // amount. AddCar and AllCar come through here too and so produce a GetGold audit besides their
    // own.
    AddCurrency("GC", amount, "GetGold - amount : " + std::to_string(amount),
                [amount] { MoneyTransfer::Instance()->DoGetGold(amount, kFlyFrom, false); });
}

void DebugCommands::GetGem(int amount) {
    AddCurrency("GM", amount, "GetGem - amount : " + std::to_string(amount),
                [amount] { MoneyTransfer::Instance()->DoGetGem(amount, kFlyFrom, false); });
}

void DebugCommands::GetLootbox(int amount) {
    AddCurrency("LT", amount, "GetLootbox - amount : " + std::to_string(amount),
                [amount] { MoneyTransfer::Instance()->DoGetTicketLootbox(amount, kFlyFrom, false); });
}

void DebugCommands::GetTicket(int amount) {
    // Tickets have no flying animation. The count is read again after the answer, so the HUD and
    // the message show the total and not the amount added.
    AddCurrency("TK", amount, "GetTicket - amount : " + std::to_string(amount), [] {
        const int count = TicketController::GetCurTicketCount();
        if (TopHudManager* hud = Hud()) hud->UpdateCurrency("TK", count);
        Say("Tickets " + std::to_string(count));
    });
}

// ---- login and tutorial

void DebugCommands::ResetCustom() { LoginController::Instance().SetCustomId(""); }

// Stores the step as given, with no range check. ResetLoginInfo calls it with 1 and
// ReturnCraetAccount with 8.
void DebugCommands::Tutorial(int no) {
    if (OfflineController* offline = GameController::Instance()->offlineController())
        offline->SetTutorialMain(no);
    else // the same preference the guest-mode controller keeps
        Preferences::SetInt(OfflineController::ToString(OfflineController::OfflineKey::TutorialMain), no);
}

void DebugCommands::ResetLoginInfo() {
    LoginController::Instance().SetStoredLogin(LoginController::LoginType::None);
    Tutorial(1);
}

// Differs from ResetLoginInfo only in the tutorial step it leaves behind.
void DebugCommands::ReturnCraetAccount() {
    LoginController::Instance().SetStoredLogin(LoginController::LoginType::None);
    Tutorial(8);
}

// ---- cars, battle pass, shop

void DebugCommands::AddCar(const std::string& carId) {
    // Grants the car only when the table knows it and the garage lacks it. The 3000 gold and the
    // audit follow in either case. The two requests are independent, so their messages can come in
    // either order.
    if (TableHasCar(carId) && !GarageHasCar(carId)) GrantCars({QV_Car(carId, 10)});
    GetGold(3000);
    Audit("AddCar - carId " + carId);
}

// Collects the missing cars and sends them as one grant: with 40 cars in the table and 37 owned,
// the list holds 3. Repeating the command once all are owned adds gold only.
void DebugCommands::AllCar() {
    std::vector<QV_Car> cars;
    for (const auto& car : data_GameData::Loaded().carInfoList)
        if (!GarageHasCar(car.carId)) cars.emplace_back(car.carId, 10);
    GrantCars(cars);
    GetGold(3000);
    Audit("AllCar ");
}

void DebugCommands::ResetBattle() {
    auto& record = PF_PlayerData::PlayerData;
    // The month follows the backend's date, so the passes looked up are those of that month, not
    // of the device's calendar.
    const int month = GameController::ServerDateTime().month;
    // Find gives null for a month without a pass of that type; the rest of the reset goes on
    // regardless.
    for (auto type : {GameEnums::BattlePassType::LeaguePoint, GameEnums::BattlePassType::WinPoint})
        if (const data_BattlePassData* pass = data_BattlePassData::Find(type, month)) record.RemoveStoredData(pass->productId);
    record.battlePassData.dataList.clear();
    record.battlePassData.ticks = 0;
    record.battlePassData.LPPoint = record.battlePassData.WPPoint = 0;
    SaveAndAudit("ResetBattle");
}

// Keeps the points and the entries and zeroes both reward marks in each, where ResetBattle empties
// the whole pass.
void DebugCommands::ResetBattleReward() {
    for (auto& entry : PF_PlayerData::PlayerData.battlePassData.dataList) entry.rewardGold = entry.rewardFree = 0;
    SaveAndAudit("ResetBattleReward");
}

// Replaces the points, where AddLP adds to them. SetWpPoint does the same for the other pass.
void DebugCommands::SetLpPoint(int amount) {
    PF_PlayerData::PlayerData.battlePassData.LPPoint = amount;
    SaveAndAudit("SetLpPoint - amount : " + std::to_string(amount));
}

void DebugCommands::SetWpPoint(int amount) {
    PF_PlayerData::PlayerData.battlePassData.WPPoint = amount;
    SaveAndAudit("SetWpPoint - amount : " + std::to_string(amount));
}

void DebugCommands::ClearHotdeal() {
    ClearPackages(data_ShopPackageInfo::PackageType::SpecialPackage);
    SaveAndAudit("ClearHotdeal");
}

void DebugCommands::ClearLimited() {
    ClearPackages(data_ShopPackageInfo::PackageType::LimitedPackage);
    SaveAndAudit("ClearLimited");
}

// Empties the purchase counts for all items at once; the purchased packages are left to
// ClearHotdeal and ClearLimited.
void DebugCommands::ClearCarItem() {
    PF_PlayerData::PlayerData.shopData.buyCount.clear();
    SaveAndAudit("ClearCarItem");
}

// Moves the sale offers around the player's level in the loaded shop data. Nothing is saved, so
// the change lasts as long as that data does.
void DebugCommands::SetLimitedItem() {
    const int level = KelConstants::GetLevel(static_cast<float>(PF_PlayerData::PlayerData.exp));
    // Every sale offer opens from one level below the player's to one above.
    for (auto& offer : PF_GameData::ShopItem.saleItems) {
        // At level 7 the offer starts at 6 and its span of 2 reaches 8. At level 1 the floor keeps
        // the start at 1 instead of 0.
        offer.condLevel = std::max(1, level - 1);
        offer.condValidLevel = 2;
    }
    // The HUD is told after all offers have changed, so it works from the new levels.
    if (TopHudManager* hud = Hud()) hud->UpdateSaleItem();
    Audit("SetLimitedItem");
}

// ---- preferences, level, logs

void DebugCommands::DeleteTermOfUse() {
    Preferences::DeleteKey("TermOfUse");
    LoginController::Instance().SetStoredLogin(LoginController::LoginType::None);
}

void DebugCommands::SendPlayerDataLog() { GameController::Instance()->bkEvents().SendPlayerDataLog(); }

// Gives the lowest experience of the level: level 1 is 0 and level 5 is 4 * kExpPerLevel. Expects
// 1 or more. It saves without an audit.
void DebugCommands::SetLevel(int level) {
    PF_PlayerData::PlayerData.exp = (level - 1) * kExpPerLevel;
    Save();
}

void DebugCommands::deleteKeys() { Preferences::DeleteKey("SaveTimeFirstEnter"); }

void DebugCommands::StoredLoginNone() { LoginController::Instance().SetStoredLogin(LoginController::LoginType::None); }

// ---- screens and samples

void DebugCommands::Lv() { ShowPopup(LevelUpRewardPopup::DialogName, LevelUpRewardPopup::PopupData(2, SampleGold(1000), nullptr)); }

// Plays nothing back. It loads the recordings of one track and reports how many there are and
// whether the expected bot is among them.
void DebugCommands::Replay() {
    AIRecordingFile file(AIRecordingFile::PathType::Tool, "/RecordingData.bytes");
    AIRecording set = file.GetFileRecordingData(kReplayTrack);
    const bool found = set.dicRecording.contains(kReplayBotKey);
    Say(std::string(kReplayTrack) + ": " + std::to_string(set.dicRecording.size()) + " recordings, bot " + kReplayBotKey +
        (found ? " found" : " not found"));
}

// The callback does nothing but is a real function, so the popup has something to call.
void DebugCommands::MReward() {
    ShowPopup("TutorialUpgradePopup", TutorialUpgradePopup::PopupData{[] {}});
}

void DebugCommands::Notice() {}

// Uses up one unit. No callback is given, so the console prints no result.
void DebugCommands::ConsumeItem(const std::string& id) { PF_GamePlay::ConsumeItem(id, 1, nullptr); }

// Draws 999 times from four equal weights to check the randomizer; about 250 per car is the
// expected spread. The tally is cleared first, so it describes this run alone, and it stays in
// spinCounts.
void DebugCommands::DoSpin() {
    WeightedRandomization::WeightedRandomizer<std::string> randomizer;
    const std::string cars[4] = {"car_001", "car_002", "car_003", "car_004"};
    for (const auto& car : cars) randomizer.AddOrUpdateWeight(car, 0.25);
    std::fill(std::begin(spinCounts), std::end(spinCounts), 0);
    for (int i = 0; i < 999; ++i) {
        const std::string drawn = randomizer.GetNext();
        for (int c = 0; c < 4; ++c)
            if (drawn == cars[c]) ++spinCounts[c];
    }
}

void DebugCommands::GarageHelper() { GameController::Instance()->systemOption().SetHideGarageGuide(false); }

// Deletes the keys instead of storing false, so the next read falls back on the reader's default.
void DebugCommands::ClearOption() {
    Preferences::DeleteKey("HideGarageGuide");
    Preferences::DeleteKey("HideGhostCar");
}

// The leaderboard key belongs to the current track, so without a track there is no record to
// overwrite.
void DebugCommands::RaceTimeReset() {
    if (const data_TrackInfo* track = GameController::Instance()->GetTrackInfo())
        PF_PlayerData::UpdateUserRecord(track->lbKey, kRaceTimeResetRecord);
    else
        Say("No rally track today");
}

// The switch flips before the HUD is told, so the HUD gets the new state. With no HUD only the
// switch changes.
void DebugCommands::RaceTime() {
    raceTimeOn = !raceTimeOn;
    if (TopHudManager* hud = Hud()) hud->OnRaceTime(raceTimeOn);
}

void DebugCommands::Report() {
    RacingReport report;
    RacingReport::RacingRecord first;
    first.recordTime = 45.34f;
    first.recordDriftDistance = 587;
    RacingReport::RacingRecord second;
    second.recordTime = 42.34f;
    second.recordDriftDistance = 517;
    report.UpdateRaceResult(first);
    report.UpdateRaceResult(second);
    report.isWinner = true;
    ShowPopup(RacingReportPopup::DialogName, RacingReportPopup::PopupData(report));
}

// Acts only while a leaderboard list exists in the scene; otherwise nothing happens.
void DebugCommands::Jump(int newPos) {
    if (auto* list = Engine::FindObjectOfType<MainLobbyLeaderBoardList>()) list->Build(newPos);
}

// Reaches far beyond options: every stored preference goes, including the tutorial step and the
// popup marks that DelKey removes singly.
void DebugCommands::ResetLocalOption() { Preferences::DeleteAll(); }

// Backdates the saved time of the free loot box ad, so a wait counted from it is long over.
// ResetAdTicket does this for the ticket ad.
void DebugCommands::ResetAdLootBox() {
    GameController::Instance()->systemOption().SaveTime(AdBlocker::ToString(AdBlocker::AdPlace::FreeLootbox), Year2000());
}

void DebugCommands::ResetAdTicket() {
    GameController::Instance()->systemOption().SaveTime(AdBlocker::ToString(AdBlocker::AdPlace::TicketMarket), Year2000());
}

void DebugCommands::Reload() { GameController::Instance()->DoReloading(); }

void DebugCommands::Doai() { PF_PlayerData::UpdateAIData(); }

void DebugCommands::Application() {}

// Builds the JSON that Dodata uploads: three tracks, each with the same bots and times. The
// position in botIds picks the time, so the first bot gets 6665, the second 6596 and the third
// 6570. Fewer ids give fewer records, and ids after the third are ignored.
std::string DebugCommands::DodataRecord(const std::vector<std::string>& botIds) {
    UB_AIData data;
    const int times[3] = {6665, 6596, 6570};
    for (const char* key : {"lb011", "lb021", "lb031"}) {
        UB_AITrack track;
        // Drops the two letters and reads the rest as decimal, so "lb011" gives "011" and then 11;
        // the leading zero does not make it octal.
        track.TrackId = std::stoi(std::string(key).substr(2));
        track.StatName = key;
        // The second bound guards times, which has three entries, against a longer id list.
        for (size_t i = 0; i < botIds.size() && i < 3; ++i) track.Records.push_back(UB_AIRecord{botIds[i], times[i]});
        data.Tracks.push_back(std::move(track));
    }
    return ToJsonText(data);
}

// Works in two backend steps: it fetches the top of the league leaderboard, then uploads records
// under those accounts. The upload has to sit inside the first callback, because the ids are not
// known earlier.
void DebugCommands::Dodata() {
    GetLeaderboardRequest request;
    request.StatisticName = "league_point_01";
    request.StartPosition = 0;
    // Ten rows leave some in reserve for those the filter drops, such as the player's own.
    request.MaxResultsCount = 10;
    PF_Client::Get().GetLeaderboard(
        request,
        [](const GetLeaderboardResult& result) {
            std::vector<std::string> bots;
            for (const auto& entry : result.Leaderboard) {
                // A row without an id becomes an empty text, which the next test drops.
                const std::string id = entry.PlayFabId.value_or("");
                if (!id.empty() && id != PF_PlayerData::PlayerId && static_cast<int>(bots.size()) < kDodataBotCount)
                    bots.push_back(id);
            }
            // Too few accounts only bring a message; the upload goes ahead with the bots that were
            // found.
            if (static_cast<int>(bots.size()) < kDodataBotCount)
                Say("Only " + std::to_string(bots.size()) + " bot accounts on the league leaderboard");
            PF_PlayerData::UpdatePlayerData("AIData", DodataRecord(bots), "",
                                            [](const UpdateUserDataResult&) { Say("AIData uploaded"); });
        },
        &PF_Bridge::PlayFabErrorCallback);
}

void DebugCommands::Loot() {
    RewardPopup::RewardItem item;
    item.rewardItemType = data_ItemType::Type::Gem;
    item.amount = 10;
    ShowPopup(LootBoxRewardPopup::DialogName, LootBoxRewardPopup::PopupData(std::string("Notice/str_Notice"), item, nullptr));
}

void DebugCommands::PreRecord() { (void)GameController::Instance()->GetTrackInfo(); }

void DebugCommands::Audio() { AudioManager::Instance()->PlaySound(AudioManager::SoundName::LootBoxOpen); }

// Raises the garage events directly, without an upgrade request, so listeners react as to a
// success. The stop comes before the upgrade event.
void DebugCommands::playfx() {
    GarageChannel::RaiseGameplayEvent(Events::GarageStopRotateCar, KelConstants::GARAGE_EVENT_SUCCESS);
    GarageChannel::RaiseGameplayEvent(Events::GarageUpgradeCar, KelConstants::GARAGE_EVENT_SUCCESS);
}

void DebugCommands::Spin() {}

// Takes the dialog name as typed and passes no data, unlike ShowPopup.
void DebugCommands::DoModal(const std::string& name) { KelDialogManager::Instance()->DoShow(name); }

void DebugCommands::MailInfo(int n) { (void)n; }

void DebugCommands::DelKey(int n) {
    (void)n;
    // These keys count from 1 with a leading zero, "_01" to "_04"; the ones below count from 0 to
    // 2 without it.
    for (int i = 1; i <= 4; ++i) Preferences::DeleteKey("DoNotShowAgainst_Kzn_0" + std::to_string(i));
    for (int i = 0; i <= 2; ++i) Preferences::DeleteKey("DoNotShowAgainReviewPopup" + std::to_string(i));
    Preferences::DeleteKey("ReviewState");
}

// The id is copied into the callback, since the answer comes after the argument is gone.
void DebugCommands::ChangeCar(const std::string& newId) {
    PF_PlayerData::ChangePlayerCar(newId, [newId](bool ok) { Say(ok ? "Car is now " + newId : "ChangeCar failed"); });
}

// Inside this class the plain name means this method, so the popup class needs the leading ::
// throughout.
void DebugCommands::OperationNoticePopup() {
    ::OperationNoticePopup::PopupData data{Localization::Translate("Notice/str_MatchRival"),
                                           "This is a sample operation notice.\nIt shows how a notice body looks.",
                                           "Notice01"};
    ShowPopup(::OperationNoticePopup::DialogName, data);
}

void DebugCommands::Logout() { PF_Authentication::Logout(); }

// Goes to the cloud script, whereas AddStoredData only prints what an entry would look like.
void DebugCommands::AddStored(const std::string& id) { PF_CloudScript::AddStordData(id, 100); }

void DebugCommands::TutorialGoOptionPopup() { ShowPopup("TutorialGoOptionPopup"); }

void DebugCommands::GettingCar() {
    // Two different DoSpawn calls: the first creates the effect and may give null, the second
    // starts it for a car. No grant is requested here.
    if (GettingCarEffect* effect = GettingCarEffect::DoSpawn(nullptr, kFlyFrom)) effect->DoSpawn("car_034", 10);
}

void DebugCommands::runScript() {
    Json cars = Json::array();
    for (int i = 1; i <= 10; ++i) {
        // Zeros fill the number up to four digits, so 1 becomes car_0001 and 10 becomes car_0010.
        // The min keeps the unsigned subtraction from wrapping if an id were ever longer than
        // four.
        std::string id = std::to_string(i);
        // tCarItem's fields (tools/editor), written here: its header clashes with the client
        // layer's records.
        cars.push_back(Json{{"carId", "car_" + std::string(4 - std::min<size_t>(4, id.size()), '0') + id}, {"count", 10}});
    }
    ExecuteCloudScriptRequest request;
    // The server finds the script by this exact text, so the spelling has to match the one there.
    request.FunctionName = "UpdataGarage";
    request.FunctionParameter = Json{{"carList", cars}};
    PF_Client::Get().ExecuteCloudScript(
        request,
        [](const ExecuteCloudScriptResult& result) {
            // An answered call can still carry an error raised inside the script, so the result is
            // checked before it counts as done. "Refused" means the script failed, "failed" that
            // the call did.
            Say(PF_Bridge::VerifyErrorFreeCloudScriptResult(result) ? "UpdataGarage done" : "UpdataGarage refused");
        },
        [](const BackendError& error) {
            PF_Bridge::PlayFabErrorCallback(error);
            Say("UpdataGarage failed");
        });
}

void DebugCommands::SuccessPlatformEvent(bool result) {
    (void)result;
    RewardDataList& list = PlatformRewardList();
    // The list is shared by all calls; without this, the reward of an earlier run would be shown
    // again.
    list.Clear();
    list.AddCarQuantityId(PF_PlayerData::PlayerCarId, 4);
    PF_PlayerData::ShowRewardOnce(list, true, true, false, false);
}

// ---- registration

void DebugCommands::Register(ConsoleRegistry& r) {
    // The values come in the order of the declared parameters. The registry checks their number
    // and type before it runs a handler, so the indexes need no test here.
    r.AddInts("AddTicks", "", {"d", "h", "m"}, [](const std::vector<int>& v) { AddTicks(v[0], v[1], v[2]); });
    r.AddInt("TicksHours", "", "n", &TicksHours);
    r.AddInt("TToD", "", "n", &TToD);
    r.AddInt("AddMin", "min", "min", &AddMin);
    r.AddInt("AddHour", "hour", "hour", &AddHour);
    r.AddInt("AddDay", "day", "day", &AddDay);
    r.Add("CurTime", "", &CurTime);
    r.AddInt("AddLP", "", "point", &AddLP);
    r.Add("AddLPToBeforeRankUp", "", &AddLPToBeforeRankUp);
    r.Add("ResetTire", "", &ResetTire);
    r.AddInt("ShowRankUp", "tear", "tear", &ShowRankUp);
    r.Add("ResetMission", "", &ResetMission);
    r.AddInts("SetMission", "", {"id", "value"}, [](const std::vector<int>& v) { SetMission(v[0], v[1]); });
    r.Add("ResetClearMission", "", &ResetClearMission);
    r.Add("AllClearMission", "", &AllClearMission);
    r.Add("ResetTimeReward", "", &ResetTimeReward);
    // Ids go in as text, so one made of digits alone still reaches the method as typed.
    r.AddText("AddStoredData", "", "id", &AddStoredData);
    r.AddInt("SendMail", "", "id", &SendMail);
    r.AddInt("EventDay", "", "n", &EventDay);
    r.Add("ResetAttendDay", "", &ResetAttendDay);
    r.Add("ResetAttend", "", &ResetAttend);
    r.AddInt("GetGold", "", "amount", &GetGold);
    r.AddInt("GetGem", "", "amount", &GetGem);
    r.AddInt("GetLootbox", "", "amount", &GetLootbox);
    r.AddInt("GetTicket", "", "amount", &GetTicket);
    r.Add("ResetCustom", "", &ResetCustom);
    r.AddInt("Tutorial", "", "no", &Tutorial);
    r.Add("ResetLoginInfo", "", &ResetLoginInfo);
    r.Add("ReturnCraetAccount", "", &ReturnCraetAccount);
    r.AddText("AddCar", "", "carId", &AddCar);
    r.Add("AllCar", "", &AllCar);
    r.Add("ResetBattle", "", &ResetBattle);
    r.Add("ResetBattleReward", "", &ResetBattleReward);
    r.AddInt("SetLpPoint", "amount", "amount", &SetLpPoint);
    r.AddInt("SetWpPoint", "amount", "amount", &SetWpPoint);
    r.Add("ClearHotdeal", "", &ClearHotdeal);
    r.Add("ClearLimited", "", &ClearLimited);
    r.Add("ClearCarItem", "", &ClearCarItem);
    r.Add("SetLimitedItem", "", &SetLimitedItem);
    r.Add("DeleteTermOfUse", "", &DeleteTermOfUse);
    r.Add("SendPlayerDataLog", "", &SendPlayerDataLog);
    r.AddInt("SetLevel", "level", "level", &SetLevel);
    r.Add("deleteKeys", "", &deleteKeys);
    r.Add("StoredLoginNone", "", &StoredLoginNone);
    r.Add("Lv", "", &Lv);
    r.Add("Replay", "", &Replay);
    r.Add("MReward", "", &MReward);
    r.Add("Notice", "", &Notice);
    r.AddText("ConsumeItem", "", "id", &ConsumeItem);
    r.Add("DoSpin", "", &DoSpin);
    r.Add("GarageHelper", "", &GarageHelper);
    r.Add("ClearOption", "", &ClearOption);
    r.Add("RaceTimeReset", "", &RaceTimeReset);
    r.Add("RaceTime", "", &RaceTime);
    // A short second name for Report; both run the same method.
    r.Add("rt", "", &Report);
    r.Add("Report", "", &Report);
    r.AddInt("Jump", "new pos", "newPos", &Jump);
    r.Add("ResetLocalOption", "", &ResetLocalOption);
    r.Add("ResetAdLootBox", "ResetLocalOption", &ResetAdLootBox);
    r.Add("ResetAdTicket", "ResetLocalOption", &ResetAdTicket);
    r.Add("Reload", "", &Reload);
    r.Add("Doai", "doai", &Doai);
    r.Add("Application", "", &Application);
    r.Add("Dodata", "", &Dodata);
    r.Add("Loot", "lv", &Loot);
    r.Add("PreRecord", "", &PreRecord);
    r.Add("Audio", "", &Audio);
    r.Add("playfx", "", &playfx);
    r.Add("Spin", "", &Spin);
    r.AddText("DoModal", "", "name", &DoModal);
    r.AddInt("MailInfo", "", "n", &MailInfo);
    r.AddInt("DelKey", "", "n", &DelKey);
    r.AddText("ChangeCar", "new CarId", "newId", &ChangeCar);
    r.Add("OperationNoticePopup", "", &OperationNoticePopup);
    r.Add("Logout", "", &Logout);
    r.AddText("AddStored", "", "id", &AddStored);
    r.Add("TutorialGoOptionPopup", "", &TutorialGoOptionPopup);
    r.Add("GettingCar", "car", &GettingCar);
    r.Add("runScript", "", &runScript);
}
