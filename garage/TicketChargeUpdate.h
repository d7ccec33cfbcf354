#pragma once
#include <cstdint>

#include "platform/core/Core.h"

namespace drift {
class Text;
}

// The top HUD's countdown to the next recharged "TK" ticket (mm:ss beside the ticket box).
class TicketChargeUpdate : public drift::Component {
public:
    drift::Text* _textRemainTime = nullptr;

    // With a "TK" recharge later than the backend clock and the widget active, starts the
    // countdown; a running one is stopped first, so two never write the label.
    void UpdateChargeInfo();
    // "04:07": the minutes and seconds of a span of ticks; whole hours are not shown.
    static std::string FormatSpan(std::int64_t ticks);

private:
    drift::Routine Countdown(std::int64_t end, std::int64_t now);
    drift::RoutineHandle _running;
};
