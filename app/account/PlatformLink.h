#pragma once
#include <functional>
#include <string>

class RewardDataList;

// The one-time reward for linking a platform account, shared by the account pane and the lobby
// prompt: the marker "PlatformEvent" in the progress record's stored data (100 days) and the
// data table's `platformEvent` car at quantity id 4 through the reward dialog, which grants it.
class PlatformLink {
public:
    static constexpr const char* FLATFORM_EVENT = "PlatformEvent";
    static constexpr int MARKER_DAYS = 100;
    static constexpr int REWARD_QUANTITY_ID = 4;

    static bool HasMarker();
    // Nothing while the marker is there; otherwise the marker is added and saved, then the reward.
    static void GiveLinkReward();
    static void SuccessPlatformEvent(bool saved);
    // The list the reward dialog shows and grants (it must outlive the dialog).
    static RewardDataList& RewardList();
};
