#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "app/core/Singleton.h"
#include "platform/core/Core.h"

namespace drift {
class Text;
}
struct data_ItemType;

// The currency fly-in (display only: it never changes a balance): up to 12 pooled icons fly from
// a point to the currency's box (the top HUD's, or the transfer's own when that is hidden or
// asked for), each arrival pulses the box icon with a sound, then the number rises. One channel
// per currency; the table of codes, icons, intervals, sounds and end steps is the only difference.
class MoneyTransfer : public Singleton<MoneyTransfer> {
public:
    static constexpr int MAX_COUNT = 12;
    static constexpr float _MONEY_MOVE_TIME = 1.5f;
    enum Currency { Gold = 0, Gem = 1, Ticket = 2, TicketLootbox = 3 };

    // Template references: the HUD's box icons, the own boxes, their icons and labels.
    std::array<drift::GameObject*, 4> hudIcons{};  // trGold, trGem, trTicket, trTicketLootbox
    std::array<drift::GameObject*, 4> ownIcons{};  // trInGold, trInGem, trInTicket, trInTicketLootbox
    std::array<drift::GameObject*, 4> ownBoxes{};  // _goGoldBox, _goGemBox, _goTicketBox, _goTicketLootbox
    std::array<drift::Text*, 4> ownLabels{};       // _textGold, _textGem, _textTicket, _uiTextTicketLootbox

    void DoGetGold(int reqCount, drift::Vector3 from, bool displayInGold, std::function<void()> onFinish = nullptr,
                   bool fakeCurreny = false, bool cashInAdvance = false);
    void DoGetGem(int reqCount, drift::Vector3 from, bool displayInGem, std::function<void()> onFinish = nullptr,
                  bool fakeCurreny = false, bool cashInAdvance = false);
    void DoGetTicketLootbox(int reqCount, drift::Vector3 from, bool displayIn, std::function<void()> onFinish = nullptr,
                            bool fakeCurreny = false, bool cashInAdvance = false);
    void DoGetTicket(int reqCount, drift::Vector3 from, bool displayInTicket, std::function<void()> onFinish = nullptr);
    // Gem and gold with `display` and `onFinish`; loot-box tickets with `display` only; others nothing.
    void DoGetCurrency(const data_ItemType& itemType, int amount, drift::Vector3 from, bool display,
                       std::function<void()> onFinish = nullptr);

    // Stops everything, hides the own boxes, returns every flying icon; no `onFinish` runs and
    // the fake stacks stay.
    void DoClear();
    // The stacked, not yet granted gold, gem and loot-box-ticket amounts back to 0.
    void InitFakeCurrency();

    int clearCount() const { return _clearCount; }
    int initFakeCurrencyCount() const { return _initFakeCount; }
    int stackFake(Currency c) const { return _ch[c].stackFake; }
    size_t inFlight(Currency c) const { return _ch[c].spawned.size(); }
    int pulses(Currency c) const { return _ch[c].pulses; }
    drift::GameObject* target(Currency c) const { return _ch[c].targetIcon.Get(); }

private:
    struct Channel {
        drift::Ref<drift::GameObject> targetIcon;
        int total = 0;
        int stackFake = 0;
        int pulses = 0;
        std::vector<drift::Ref<drift::GameObject>> spawned;
        drift::RoutineHandle flight, counter;
    };
    void Request(Currency c, int reqCount, drift::Vector3 from, bool display, std::function<void()> onFinish, bool fake,
                 bool cashInAdvance);
    drift::Routine Flight(Currency c, drift::Vector3 from, drift::Vector3 to, int reqCount, bool display,
                          std::function<void()> onFinish, bool fake, bool cashInAdvance);
    drift::Routine Counter(Currency c, bool fake);
    void Arrive(Currency c, drift::GameObject* icon);
    void ShowOwnBox(Currency c, bool on);

    std::array<Channel, 4> _ch;
    int _clearCount = 0;
    int _initFakeCount = 0;
};
