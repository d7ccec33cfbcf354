#include "app/tip/GameTipRows.h"

#include "app/core/SingletonSlots.h"
#include "platform/reset/ProcessReset.h"

namespace {
std::vector<data_GameTip>& Rows() {
    static std::vector<data_GameTip> rows;
    return rows;
}
void ResetRows() { Rows().clear(); }
} // namespace

const std::vector<data_GameTip>& GameTipRows::Get() {
    SingletonSlots::Track(&ResetRows);
    return Rows();
}

void GameTipRows::Set(std::vector<data_GameTip> rows) {
    SingletonSlots::Track(&ResetRows);
    Rows() = std::move(rows);
}

namespace {
// The test reset of this service (see ProcessReset).
[[maybe_unused]] const bool resetRegistered = drift::ProcessReset::Add(drift::ResetOrder::Services, &GameTipRows::Reset);
} // namespace
