#pragma once
#include <functional>
#include <string>

class RewardDataList;
struct data_ItemType;

// The progress saves behind the busy overlay and the reward grant. `UpdatePlayerData` sets
// both reservation flags and runs the reserved save without a race (the record as
// "PlayerData", network busy around it); it answers true once the write went through and
// calls back only `failed` (when given) after a refused or failed one. The save is installed by the player facade
// (`SetUpdatePlayerData`; tests may install their own); with none installed it is refused with
// a warning and never calls back.
class PF_CloudScript {
public:
    // `failed` (may be empty) runs after a refused or failed save, which calls `done` never.
    using Save = std::function<void(const std::function<void(bool)>& done, const std::function<void()>& failed)>;

    static void UpdatePlayerData(const std::function<void(bool)>& done, const std::function<void()>& failed = nullptr);
    static void SetUpdatePlayerData(Save save);
    // Appends a stored-data entry (`id`, ends `addDay` days after the server date, made now)
    // to the progress record, then the busy save.
    static void AddStordData(const std::string& id, int addDay, const std::function<void(bool)>& done = nullptr);

    // Grants the list's pending currencies (one after the other) and cars behind network busy,
    // then refreshes the top HUD's counters at once and resets the fly-in's stacked amounts. A
    // guard refusal in the chain leaves the busy state to the overlay's 30 s watchdog.
    static void AddReward(RewardDataList& rewardDataList);
    // Does nothing (nothing calls it).
    static void SpendMoney(const data_ItemType& itmeType, int price) { (void)itmeType, (void)price; }

    static void ResetStatics();
};
