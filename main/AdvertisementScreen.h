#pragma once
#include <functional>

namespace drift {

// The window build's stand-in for a rewarded video: a full-screen
// "advertisement" card on top of everything that counts down a few seconds of
// real time and then reports it was watched; its skip button ends it early as
// not watched. Installed as the rewarded-ads stand-in's presenter.
class AdvertisementScreen {
public:
    static constexpr const char* kObjectName = "AdvertisementScreen";
    static constexpr const char* kSkipButtonName = "SkipAd";
    static constexpr double kSeconds = 3.0;

    // Builds the card (it survives scene loads while it shows) and calls
    // `finish(watched)` once when it closes.
    static void Show(std::function<void(bool watched)> finish);
    // Makes Show the presenter of RewardedAdsStandIn::Shared().
    static void Install();
};

} // namespace drift
