#include "app/store/TicketController.h"

#include "backend/player/PF_PlayerData.h"

namespace {
std::string lastSpent;

void Spend(const char* code, std::function<void(bool)> result) {
    PF_PlayerData::SubtractUserVirtualCurrency(1, code, [code, result = std::move(result)](bool ok) {
        if (ok) lastSpent = code;
        if (result) result(ok);
    });
}

int Balance(const char* code) {
    auto it = PF_PlayerData::VirtualCurrency.find(code);
    return it == PF_PlayerData::VirtualCurrency.end() ? 0 : it->second;
}
} // namespace

int TicketController::GetCurTicketCount() { return Balance(TICKET) + Balance(GIFT_TICKET); }

void TicketController::UseTicket(std::function<void(bool)> result) {
    if (Balance(TICKET) > 0) {
        Spend(TICKET, std::move(result));
    } else if (Balance(GIFT_TICKET) > 0) {
        Spend(GIFT_TICKET, std::move(result));
    } else if (result) {
        result(false);
    }
}

const std::string& TicketController::LastSpentCode() { return lastSpent; }
