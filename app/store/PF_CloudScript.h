#pragma once
#include <functional>

struct RewardDataList;

// The progress saves behind the busy overlay. So far the one seam the hot-deal
// rotation calls: `UpdatePlayerData` saves the whole progress record and answers
// whether it was stored. The save itself, with the multi-device guard before it,
// is installed by the account layer (`SetUpdatePlayerData`); with none installed
// the save is refused with a warning and never calls back.
class PF_CloudScript {
public:
    // `failed` (may be empty) runs after a refused or failed save, which calls `done` never.
    using Save = std::function<void(const std::function<void(bool)>& done, const std::function<void()>& failed)>;

    static void UpdatePlayerData(const std::function<void(bool)>& done, const std::function<void()>& failed = nullptr);
    static void SetUpdatePlayerData(Save save);
    // The grant chain with the busy overlay around it: EnterNetworkBusy, the list's pending
    // currencies and cars (PF_GamePlay::AddVirtualCurrency), then the HUD's currencies at once,
    // the fly-in's pending amounts cleared and LeaveNetworkBusy.
    static void AddReward(RewardDataList& rewardDataList);

    static void ResetStatics();
};
