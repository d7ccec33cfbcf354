#pragma once
#include <cstdint>
#include <string>

#include "platform/core/Core.h"
#include "platform/ui/Text.h"

// The cover over an ad button during its cool-down, counting the rest down as mm:ss. The time a
// place last showed an ad is kept in the settings under "SaveTime" + the place's name, on the
// backend clock; the rest is read on the same clock, so a device clock that is off moves nothing.
class AdBlocker : public drift::Component {
public:
    enum class AdPlace : int { TicketMarket = 0, FreeLootbox = 1, Quest = 2, LevelUp = 3 };
    static std::string ToString(AdPlace place);

    static constexpr std::int64_t TICKS_PER_MINUTE = 600'000'000;
    static constexpr std::int64_t TICKS_PER_SECOND = 10'000'000;

    AdPlace adPlace = AdPlace::TicketMarket;
    float delayMin = 3; // whole minutes count
    drift::Ref<drift::GameObject> _goCover; // the cover; its own object when not set
    drift::Ref<drift::Text> _textRemainTime;

    // Hides the cover, then shows it with its countdown while the place's cool-down runs.
    void UpdateData();
    // This place showed an ad now (backend clock).
    void SetAsShow();
    void ResetData();

    // The label of a remainder in ticks: minutes and seconds, two digits each.
    static std::string Label(std::int64_t remainingTicks);

private:
    drift::GameObject& Cover();
    drift::Routine Countdown(std::int64_t remaining);

    std::int64_t _delayTicks = 0;
};
