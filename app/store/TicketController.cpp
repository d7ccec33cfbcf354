/*
 * Adds up two ticket balances from the player's currency table and spends one ticket at a time,
 * keeping the last accepted code in a file-wide string shared by all callers.
 */
#include "app/store/TicketController.h"

#include "backend/player/PF_PlayerData.h"

namespace {
std::string lastSpent;

// A code missing from the table counts as 0, and `find` avoids inserting an entry for it.
int Balance(const char* code) {
    auto it = PF_PlayerData::VirtualCurrency.find(code);
    return it == PF_PlayerData::VirtualCurrency.end() ? 0 : it->second;
}
} // namespace

int TicketController::GetCurTicketCount() { return Balance(TICKET) + Balance(GIFT_TICKET); }

void TicketController::UseTicket(std::function<void(bool)> result) {
    if (Balance(TICKET) > 0) {
        UseTicket(TICKET, std::move(result));
    } else if (Balance(GIFT_TICKET) > 0) {
        UseTicket(GIFT_TICKET, std::move(result));
    } else if (result) {
        result(false);
    }
}

void TicketController::UseTicket(const std::string& ticketType, std::function<void(bool)> result) {
    PF_PlayerData::SubtractUserVirtualCurrency(1, ticketType, [ticketType, result = std::move(result)](bool ok) {
        // Stored before `result` runs, so the callback can already read it; a refused spend keeps
        // the earlier code.
        if (ok) lastSpent = ticketType;
        if (result) result(ok);
    });
}

const std::string& TicketController::LastSpentCode() { return lastSpent; }
