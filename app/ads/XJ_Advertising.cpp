/*
 * Passes ad requests to the shared rewarded-ads object and holds one pending callback until the
 * video completes. The overlay hears "Off" before the caller gets the result.
 */
#include "app/ads/XJ_Advertising.h"

#include <memory>

#include "app/overlay/GameplayChannels.h"
#include "platform/standins/RewardedAdsStandIn.h"

using namespace drift;
using Types = PF_GamePlay::GameplayEventTypes;

void XJ_Advertising::InitializeAds() { RewardedAdsStandIn::Shared().Initialize(); }

bool XJ_Advertising::IsRewardVideoAvailable() const { return RewardedAdsStandIn::Shared().IsRewardVideoAvailable(); }

void XJ_Advertising::DoShowAd(std::function<void(bool)> callback) {
    if (!IsRewardVideoAvailable()) {
        if (callback) callback(false);
        return;
    }
    // There is a single slot, so a second show replaces a callback still waiting.
    _rewardedAdCallback = std::move(callback);
    // The wrapper lives as long as the application object; a completion after it is gone is dropped.
    std::weak_ptr<int> alive = _alive;
    RewardedAdsStandIn::Shared().Show([this, alive](bool completed) {
        if (alive.lock()) OnRewardedAdCompleted(completed);
    });
    OverlayChannel::RaiseGameplayEvent(Types::Advertisement, "On");
}

void XJ_Advertising::OnRewardedAdCompleted(bool completed) {
    OverlayChannel::RaiseGameplayEvent(Types::Advertisement, "Off");
    if (!_rewardedAdCallback) return;
    // Moved out before the call, so the callback can start another DoShowAd() without its newly
    // stored callback being cleared afterwards.
    auto callback = std::move(_rewardedAdCallback);
    _rewardedAdCallback = nullptr;
    callback(completed);
}
