/*
 * Plays out rewarded videos with a scripted result or one reported by a presenter. Show counts and
 * presents a video only when one is ready, and its paths end in Complete, which logs the result at
 * once and posts the callback. Until Initialize has run, Show reports false.
 */
#include "platform/standins/RewardedAdsStandIn.h"

#include "platform/core/MainThreadQueue.h"
#include "platform/reset/ProcessReset.h"

namespace drift {

RewardedAdsStandIn& RewardedAdsStandIn::Shared() {
    static RewardedAdsStandIn standIn;
    return standIn;
}

void RewardedAdsStandIn::Initialize() {
    initialized = true;
    log.Append(Json{{"type", "initialize"}});
}

void RewardedAdsStandIn::Complete(bool completed, std::function<void(bool)> done) {
    log.Append(Json{{"type", "completed"}, {"completed", completed}});
    std::weak_ptr<int> weak = alive;
    MainThreadQueue::Post([weak, completed, done = std::move(done)] {
        if (!weak.expired() && done) done(completed);
    });
}

void RewardedAdsStandIn::Show(std::function<void(bool completed)> done) {
    bool ready = IsRewardVideoAvailable();
    log.Append(Json{{"type", "show"}, {"ready", ready}});
    if (!ready) {
        Complete(false, std::move(done));
        return;
    }
    ++shown;
    if (presenter) {
        // The presenter may call finish more than once (a close button and a time-out): only the
        // first call counts.
        auto once = std::make_shared<std::function<void(bool)>>(std::move(done));
        std::weak_ptr<int> weak = alive;
        presenter([this, weak, once](bool watched) {
            if (weak.expired() || !*once) return;
            // Moved out and then emptied explicitly, because a moved-from std::function is not
            // guaranteed to test as empty.
            auto callback = std::move(*once);
            *once = nullptr;
            Complete(watched, std::move(callback));
        });
        return;
    }
    Complete(outcome == Outcome::Watched, std::move(done));
}

void RewardedAdsStandIn::Reset() {
    // Clears the entries but keeps the log's folder.
    log.Clear();
    available = true;
    initialized = false;
    outcome = Outcome::Watched;
    presenter = nullptr;
    shown = 0;
}

} // namespace drift

namespace {
// The test reset of this service (see ProcessReset).
[[maybe_unused]] const bool resetRegistered = drift::ProcessReset::Add(drift::ResetOrder::Services, +[] { drift::RewardedAdsStandIn::Shared().Reset(); });
} // namespace
