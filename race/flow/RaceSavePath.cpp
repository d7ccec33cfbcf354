#include "race/flow/RaceSavePath.h"

#include "platform/reset/ProcessReset.h"

namespace {

class SignedOut : public RaceSavePath {
public:
    bool IsSignedIn() const override { return false; }
    void UpdatePlayerDataRecord(const XJ_RacingResultData&, std::function<void()>) override {}
    void UpdateUserStatistics(const std::map<std::string, int>&) override {}
};

std::shared_ptr<RaceSavePath>& Slot() {
    static std::shared_ptr<RaceSavePath> slot;
    return slot;
}

[[maybe_unused]] const bool resetRegistered =
    drift::ProcessReset::Add(drift::ResetOrder::Services, +[] { Slot().reset(); });

} // namespace

RaceSavePath& RaceSavePath::Current() {
    static SignedOut signedOut;
    auto& slot = Slot();
    return slot ? *slot : signedOut;
}

void RaceSavePath::SetCurrent(std::shared_ptr<RaceSavePath> path) { Slot() = std::move(path); }
