#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/standins/JsonLinesLog.h"

namespace drift {

// Stand-in for the rewarded-video package: initialise, availability, show with a completion flag
// (watched to the end or not). Scriptable in tests; the window build can install a presenter
// that shows a short full-screen "advertisement" and reports when it closes. The completion
// arrives on the main thread in a later frame. Requests are recorded ("ads.jsonl").
class RewardedAdsStandIn {
public:
    enum class Outcome { Watched, Skipped };
    // Shows the advertisement; calls `finish(watchedToTheEnd)` once when it is over.
    using Presenter = std::function<void(std::function<void(bool watched)> finish)>;

    static RewardedAdsStandIn& Shared();

    void SetDataFolder(const std::string& folder) { log.SetFolder(folder); }
    void SetAvailable(bool value) { available = value; }
    void SetOutcome(Outcome value) { outcome = value; }
    void SetPresenter(Presenter value) { presenter = std::move(value); }

    void Initialize();
    bool IsInitialized() const { return initialized; }
    // Initialised and a video is ready.
    bool IsRewardVideoAvailable() const { return initialized && available; }
    // Without a ready video the completion is false.
    void Show(std::function<void(bool completed)> done);
    int ShownCount() const { return shown; }

    const JsonLinesLog& Log() const { return log; }
    void Reset();

private:
    void Complete(bool completed, std::function<void(bool)> done);

    JsonLinesLog log{"ads.jsonl"};
    bool available = true;
    bool initialized = false;
    Outcome outcome = Outcome::Watched;
    Presenter presenter;
    int shown = 0;
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};

} // namespace drift
