/*
 * Covers an ad button until a delay has passed since its place last showed an ad. SetAsShow()
 * stores the server time, and UpdateData() turns that stamp into remaining ticks and starts the
 * countdown that lifts the cover.
 */
#include "app/ads/AdBlocker.h"

#include <cstdio>

#include "app/controller/GameController.h"

using namespace drift;

std::string AdBlocker::ToString(AdPlace place) {
    switch (place) {
    case AdPlace::TicketMarket: return "TicketMarket";
    case AdPlace::FreeLootbox: return "FreeLootbox";
    case AdPlace::Quest: return "Quest";
    case AdPlace::LevelUp: return "LevelUp";
    }
    return "";
}

std::string AdBlocker::Label(std::int64_t remainingTicks) {
    // Whole seconds, rounded down: 1,795,000,000 ticks are 179 s, shown as "02:59". Negative input
    // gives "00:00", and minutes wrap at 100 to keep two digits.
    const std::int64_t seconds = remainingTicks > 0 ? remainingTicks / TICKS_PER_SECOND : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld", static_cast<long long>(seconds / 60 % 100),
                  static_cast<long long>(seconds % 60));
    return text;
}

GameObject& AdBlocker::Cover() { return _goCover ? *_goCover : *gameObject(); }

void AdBlocker::UpdateData() {
    Cover().SetActive(false);
    _delayTicks = static_cast<std::int64_t>(delayMin) * TICKS_PER_MINUTE;
    const std::int64_t shown = GameController::Instance()->systemOption().GetSaveTime(ToString(adPlace));
    const std::int64_t remaining = shown + _delayTicks - GameController::ServerTime();
    if (remaining <= 0) return;
    Cover().SetActive(true);
    StartRoutine(Countdown(remaining));
}

void AdBlocker::SetAsShow() {
    GameController::Instance()->systemOption().SaveTime(ToString(adPlace), GameController::ServerTime());
}

void AdBlocker::ResetData() { Cover().SetActive(false); }

Routine AdBlocker::Countdown(std::int64_t remaining) {
    while (true) {
        if (remaining <= 0) {
            Cover().SetActive(false);
            co_return;
        }
        // Subtracted before the label is written, so a full three minutes starts at "02:59". The
        // clock is not read again here.
        remaining -= TICKS_PER_SECOND;
        if (_textRemainTime) _textRemainTime->text = Label(remaining);
        co_await Seconds(1.0);
    }
}
