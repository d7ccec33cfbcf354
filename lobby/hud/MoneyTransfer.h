#pragma once
#include "app/core/Singleton.h"

// The currency fly-in animation (display only: it never changes a balance).
// So far it counts the clears and resets it was asked for; the fly-in itself comes with
// the lobby screens.
class MoneyTransfer : public Singleton<MoneyTransfer> {
public:
    // Stops every running fly-in, hides the animated boxes and returns the
    // flying icons. Called before every scene change.
    void DoClear();

    // Sets the stacked, not yet granted gold, gem and loot-box-ticket amounts to 0, so the HUD
    // shows the real balances again; changes no balance.
    void InitFakeCurrency();

    int clearCount() const { return _clearCount; }
    int initFakeCurrencyCount() const { return _initFakeCount; }

private:
    int _clearCount = 0;
    int _initFakeCount = 0;
};
