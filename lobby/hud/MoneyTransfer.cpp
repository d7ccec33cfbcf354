#include "lobby/hud/MoneyTransfer.h"

#include "platform/trace/Trace.h"

void MoneyTransfer::DoClear() {
    ++_clearCount;
    DRIFT_TRACE("money transfer cleared");
}

void MoneyTransfer::InitFakeCurrency() {
    ++_initFakeCount;
    DRIFT_TRACE("money transfer: stacked amounts cleared");
}
