/*
 * Counts down to the next "TK" recharge, then reloads the inventory and refreshes the current HUD.
 * The clock is read once; Countdown advances its own copy by a second per wait.
 */
#include "garage/TicketChargeUpdate.h"

#include <cstdio>

#include "app/overlay/HudFlow.h"
#include "backend/gameplay/ServerClock.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/ui/Text.h"

using namespace drift;

std::string TicketChargeUpdate::FormatSpan(std::int64_t ticks) {
    // Part seconds are dropped: 3,725 s gives minute 62 % 60 = 2 and second 5, so "02:05".
    const std::int64_t seconds = ticks / 10'000'000;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    return text;
}

void TicketChargeUpdate::UpdateChargeInfo() {
    auto it = PF_PlayerData::userVirtualCurrencyRechargeTimes.find("TK");
    if (it == PF_PlayerData::userVirtualCurrencyRechargeTimes.end()) return;
    const std::int64_t end = it->second.RechargeTime.ticks;
    const std::int64_t now = ServerClock::ServerTime();
    if (end <= now || !gameObject()->activeInHierarchy()) return;
    StopRoutine(_running);
    _running = StartRoutine(Countdown(end, now));
}

Routine TicketChargeUpdate::Countdown(std::int64_t end, std::int64_t now) {
    // With 3 s left the label reads "00:03", "00:02", "00:01" and is then cleared.
    while (now < end) {
        if (_textRemainTime) _textRemainTime->text = FormatSpan(end - now);
        co_await Seconds(1);
        now += 10'000'000;
    }
    if (_textRemainTime) _textRemainTime->text.clear();
    // The HUD is looked up when the reply arrives, as it may have changed meanwhile.
    PF_PlayerData::GetUserInventory([](bool) {
        if (HudFlow* hud = HudFlow::Current()) hud->UpdateVirtualCurrency(true);
    });
}
