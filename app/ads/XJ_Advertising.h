#pragma once
#include <functional>
#include <memory>

// The rewarded-video wrapper the screens reach through the application controller: initialise
// the advertising package, answer whether a video is ready, show one and report its outcome
// once to the caller, with the overlay told that a video is on screen ("Advertisement" "On",
// then "Off").
class XJ_Advertising {
public:
    // Once, by the title scene right after the settings are loaded.
    void InitializeAds();
    bool IsRewardVideoAvailable() const;
    // Without a ready video: `callback(false)` (when given) at once, no event. Otherwise the
    // callback is kept, the video shown and "Advertisement" "On" raised on the overlay.
    void DoShowAd(std::function<void(bool)> callback);
    // The package's completion: "Advertisement" "Off", then the kept callback (cleared first,
    // so a second completion reaches nobody).
    void OnRewardedAdCompleted(bool completed);

private:
    std::function<void(bool)> _rewardedAdCallback;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};
