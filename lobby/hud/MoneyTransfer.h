#pragma once
#include "app/core/Singleton.h"

// The currency fly-in animation (display only: it never changes a balance).
// So far it counts the clears it was asked for; the fly-in itself comes with
// the lobby screens.
class MoneyTransfer : public Singleton<MoneyTransfer> {
public:
    // Stops every running fly-in, hides the animated boxes and returns the
    // flying icons. Called before every scene change.
    void DoClear();

    // The stacked, not yet granted display amounts back to 0 (the HUD shows the balances again).
    void InitFakeCurrency() { ++_initFakeCount; }

    int clearCount() const { return _clearCount; }
    int initFakeCount() const { return _initFakeCount; }

private:
    int _clearCount = 0;
    int _initFakeCount = 0;
};
