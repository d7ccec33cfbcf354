#include "app/tip/GameTipRows.h"

#include "app/core/SingletonSlots.h"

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
