#include "app/store/TicketController.h"

#include "backend/player/PF_PlayerData.h"

namespace {
int Balance(const char* code) {
    auto it = PF_PlayerData::VirtualCurrency.find(code);
    return it == PF_PlayerData::VirtualCurrency.end() ? 0 : it->second;
}
} // namespace

int TicketController::GetCurTicketCount() { return Balance(TICKET) + Balance(GIFT_TICKET); }

void TicketController::UseTicket(std::function<void(bool)> result) {
    if (Balance(TICKET) > 0) {
        PF_PlayerData::SubtractUserVirtualCurrency(1, TICKET, std::move(result));
    } else if (Balance(GIFT_TICKET) > 0) {
        PF_PlayerData::SubtractUserVirtualCurrency(1, GIFT_TICKET, std::move(result));
    } else if (result) {
        result(false);
    }
}
