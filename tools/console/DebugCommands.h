#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Core.h"

class ConsoleRegistry;

// The developer commands of the in-game console: shift the backend clock, grant currencies and
// cars, reset pieces of the progress record and open screens with sample data. Each operation is
// registered under its command name (Register); no game code calls them. Progress commands change
// the in-memory record, save it ("PlayerData") and send the admin-command audit event; currency
// commands add on the backend and fly the amount in once it answered. Main thread only.
class DebugCommands : public drift::Component {
public:
    static constexpr std::int64_t kTicksPerMinute = 600'000'000;
    static constexpr std::int64_t kTicksPerHour = 36'000'000'000;
    static constexpr std::int64_t kTicksPerDay = 24 * kTicksPerHour;
    static constexpr int kExpPerLevel = 198;
    static constexpr int kRaceTimeResetRecord = 552'398;
    // The bot key Replay looks up in the "ScKVD_071" set (the record of the first seeded bot).
    static constexpr const char* kReplayTrack = "ScKVD_071";
    static constexpr const char* kReplayBotKey = "129916";
    // Dodata's bot accounts: the first three of the league leaderboard other than the player
    // (the content's seeded bots; the service gives them their ids).
    static constexpr int kDodataBotCount = 3;

    // Registers the 79 commands (the table's names and descriptions).
    static void Register(ConsoleRegistry& registry);

    // ---- clock ----
    static void AddTicks(int d, int h, int m);
    static void TicksHours(int n);
    static void TToD(int n);
    static void AddMin(int min);
    static void AddHour(int hour);
    static void AddDay(int day);
    static void CurTime();
    // ---- league ----
    static void AddLP(int point);
    static void AddLPToBeforeRankUp();
    static void ResetTire();
    static void ShowRankUp(int tear);
    // ---- missions, time reward, stored data, mail, attendance ----
    static void ResetMission();
    static void SetMission(int id, int value);
    static void ResetClearMission();
    static void AllClearMission();
    static void ResetTimeReward();
    static void AddStoredData(const std::string& id);
    static void SendMail(int id);
    static void EventDay(int n);
    static void ResetAttendDay();
    static void ResetAttend();
    // ---- currencies ----
    static void GetGold(int amount);
    static void GetGem(int amount);
    static void GetLootbox(int amount);
    static void GetTicket(int amount);
    // ---- login and tutorial ----
    static void ResetCustom();
    static void Tutorial(int no);
    static void ResetLoginInfo();
    static void ReturnCraetAccount();
    // ---- cars, battle pass, shop ----
    static void AddCar(const std::string& carId);
    static void AllCar();
    static void ResetBattle();
    static void ResetBattleReward();
    static void SetLpPoint(int amount);
    static void SetWpPoint(int amount);
    static void ClearHotdeal();
    static void ClearLimited();
    static void ClearCarItem();
    static void SetLimitedItem();
    // ---- preferences, level, logs ----
    static void DeleteTermOfUse();
    static void SendPlayerDataLog();
    static void SetLevel(int level);
    static void deleteKeys();
    static void StoredLoginNone();
    // ---- screens and samples ----
    static void Lv();
    static void Replay();
    static void MReward();
    static void Notice();
    static void ConsumeItem(const std::string& id);
    static void DoSpin();
    static void GarageHelper();
    static void ClearOption();
    static void RaceTimeReset();
    static void RaceTime();
    static void Report();
    static void Jump(int newPos);
    static void ResetLocalOption();
    static void ResetAdLootBox();
    static void ResetAdTicket();
    static void Reload();
    static void Doai();
    static void Application();
    static void Dodata();
    // The bot data record Dodata uploads for these accounts.
    static std::string DodataRecord(const std::vector<std::string>& botIds);
    static void Loot();
    static void PreRecord();
    static void Audio();
    static void playfx();
    static void Spin();
    static void DoModal(const std::string& name);
    static void MailInfo(int n);
    static void DelKey(int n);
    static void ChangeCar(const std::string& newId);
    static void OperationNoticePopup();
    static void Logout();
    static void AddStored(const std::string& id);
    static void TutorialGoOptionPopup();
    static void GettingCar();
    static void runScript();

    // Not registered: the player's current car (quantity index 4) shown and granted once.
    static void SuccessPlatformEvent(bool result);

    // What DoSpin counted last (car_001 to car_004) and RaceTime's flag.
    static int spinCounts[4];
    static bool raceTimeOn;
    static void ResetStatics();
};
