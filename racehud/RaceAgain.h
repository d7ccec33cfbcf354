#pragma once
#include <functional>

#include "platform/core/Core.h"
#include "platform/ui/Button.h"

// The race dialogs' "one more" for a ranked race (the result dialog, the racing report): without a
// ticket the ticket shop and "Notice/str_OutOfTicket", the button back on; else the spend behind
// the loading busy with the ticket effect, then `go` on success or the button back on.
void RaceAgainRanked(drift::Ref<drift::Button> button, const std::function<void()>& ticketEffect,
                     std::function<void()> go);
