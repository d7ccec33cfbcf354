/*
 * Plays the currency fly-ins. The DoGet calls all end in Request, which picks the target icon and
 * starts up to two coroutines on the currency's channel: Flight launches the pooled icons and
 * updates the top HUD, and Counter runs the number in the transfer's own box when display is set.
 * Each icon's tween ends in Arrive, which pulses the target and returns the icon to the pool. The
 * coroutines and Arrive share the channel's total, target and spawned list, so a new request for
 * the same currency takes over from the running one.
 */
#include "lobby/hud/MoneyTransfer.h"

#include <algorithm>
#include <cmath>

#include "app/audio/AudioManager.h"
#include "app/store/TicketController.h"
#include "backend/data/data_GameData.h"
#include "backend/player/PF_PlayerData.h"
#include "lobby/hud/TopHudManager.h"
#include "platform/pool/Pools.h"
#include "platform/random/Random.h"
#include "platform/trace/Trace.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Text.h"

using namespace drift;
using Sound = AudioManager::SoundName;

namespace {
constexpr const char* Pool = "CommonUI";
// Rows is indexed by Currency, so its order must stay Gold, Gem, Ticket, TicketLootbox.
struct Row {
    const char* code;
    const char* icon;
    float interval;
    Sound sound;
};
// The one difference between the four channels.
constexpr Row Rows[4] = {{"GC", "Coin", 0.1f, Sound::Coin},
                         {"GM", "Gem", 0.05f, Sound::Gem},
                         {"TK", "Ticket", 0.05f, Sound::Gem},
                         {"LT", "LootBoxTicket", 0.05f, Sound::Gem}};

// Tickets are counted by TicketController; the other three are read from the player's money by
// code.
int Balance(int c) {
    return c == MoneyTransfer::Ticket ? TicketController::GetCurTicketCount() : PF_PlayerData::GetMoney(Rows[c].code);
}
} // namespace

void MoneyTransfer::DoGetGold(int reqCount, Vector3 from, bool display, std::function<void()> onFinish, bool fake,
                              bool cashInAdvance) {
    Request(Gold, reqCount, from, display, std::move(onFinish), fake, cashInAdvance);
}
void MoneyTransfer::DoGetGem(int reqCount, Vector3 from, bool display, std::function<void()> onFinish, bool fake,
                             bool cashInAdvance) {
    Request(Gem, reqCount, from, display, std::move(onFinish), fake, cashInAdvance);
}
void MoneyTransfer::DoGetTicketLootbox(int reqCount, Vector3 from, bool display, std::function<void()> onFinish,
                                       bool fake, bool cashInAdvance) {
    Request(TicketLootbox, reqCount, from, display, std::move(onFinish), fake, cashInAdvance);
}
void MoneyTransfer::DoGetTicket(int reqCount, Vector3 from, bool display, std::function<void()> onFinish) {
    Request(Ticket, reqCount, from, display, std::move(onFinish), false, false);
}

void MoneyTransfer::DoGetCurrency(const data_ItemType& itemType, int amount, Vector3 from, bool display,
                                  std::function<void()> onFinish) {
    switch (itemType.type) {
    case data_ItemType::Type::Gem: DoGetGem(amount, from, display, std::move(onFinish)); break;
    case data_ItemType::Type::Gold: DoGetGold(amount, from, display, std::move(onFinish)); break;
    case data_ItemType::Type::LootBoxTicket: DoGetTicketLootbox(amount, from, display); break;
    default: break;
    }
}

void MoneyTransfer::ShowOwnBox(Currency c, bool on) {
    if (ownBoxes[c]) ownBoxes[c]->SetActive(on);
}

void MoneyTransfer::Request(Currency c, int reqCount, Vector3 from, bool display, std::function<void()> onFinish,
                            bool fake, bool cashInAdvance) {
    // A request dropped here never calls onFinish.
    if (reqCount <= 0 || !Pools::PoolExists(Pool)) return;
    Channel& ch = _ch[c];
    GameObject* hud = hudIcons[c];
    const bool own = !hud || !hud->activeInHierarchy() || display;
    GameObject* target = own ? ownIcons[c] : hud;
    // Gold is left out because Counter opens its box only once the first icon is due to land.
    if (c == Gem || c == Ticket) {
        if (own || display) ShowOwnBox(c, true);
    } else if (c == TicketLootbox) {
        ShowOwnBox(c, own);
    }
    ch.total = reqCount;
    ch.targetIcon = target;
    // Stopping the old flight ends its launches and drops its onFinish if that has not run yet.
    // Icons already in the air keep their tweens and still reach Arrive, where they pulse the new
    // target.
    StopRoutine(ch.flight);
    // With no target the icons get a zero move and only wobble at the starting point.
    const Vector3 to = target ? target->transform().position() : from;
    ch.flight = StartRoutine(Flight(c, from, to, reqCount, display, std::move(onFinish), fake, cashInAdvance));
    if (display || c == TicketLootbox) StopRoutine(ch.counter);
    if (display) ch.counter = StartRoutine(Counter(c, fake));
}

// Launches one icon per interval, then times the HUD's number to the landings. The HUD is looked
// up again after each long wait because it may have gone or been replaced meanwhile.
Routine MoneyTransfer::Flight(Currency c, Vector3 from, Vector3 to, int reqCount, bool display,
                              std::function<void()> onFinish, bool fake, bool cashInAdvance) {
    const Row& row = Rows[c];
    const int count = std::min(MAX_COUNT, reqCount);
    TopHudManager* hud = TopHudManager::Registered();
    if (cashInAdvance && c != Ticket && hud) hud->FakeCashInAdvance(row.code, reqCount);
    for (int i = 0; i < count; ++i) {
        GameObject* icon = Pools::Spawn(Pool, row.icon, &transform());
        if (icon) {
            _ch[c].spawned.emplace_back(icon);
            icon->transform().SetPosition(from);
            // The tween can outlast this object or the icon, so the callback holds Refs and checks
            // both before using them.
            Ref<MoneyTransfer> self(this);
            Ref<GameObject> flying(icon);
            Tween::BlendableMove(&icon->transform(), to - from, _MONEY_MOVE_TIME)
                .SetEase(Ease::InExpo)
                .OnComplete([self, flying, c] {
                    if (self && flying) self->Arrive(c, flying.Get());
                });
            // Up to half a unit each way on x and y, added to the main move. Two yoyo loops of
            // 0.75 s fill the 1.5 s flight and bring the offset back to zero, so the icon still
            // lands on the target.
            const Vector3 wobble(Random::Range(0.0f, 1.0f) - 0.5f, Random::Range(0.0f, 1.0f) - 0.5f, 0);
            Tween::BlendableMove(&icon->transform(), wobble, 0.75f).SetEase(Ease::OutQuad).SetLoops(2, LoopType::Yoyo);
        }
        co_await Seconds(row.interval);
    }
    // Waits until the first icon lands. Twelve gold icons take 12 * 0.1 = 1.2 s to launch, leaving
    // 0.3 s; the HUD number then rises over the same 1.2 s in which the icons land.
    co_await Seconds(_MONEY_MOVE_TIME - count * row.interval);
    hud = TopHudManager::Registered();
    if (!display && hud)
        hud->FakeUpdateVirtualCurrency(row.code, reqCount, count * row.interval, c == Gem ? cashInAdvance : false);
    if (onFinish) onFinish();
    // For twelve gold icons this is 1.1 s, ending at 2.6 s, just when the icon launched at 1.1 s
    // lands.
    if (c != TicketLootbox) co_await Seconds(count * 0.05f + 0.5f);
    hud = TopHudManager::Registered();
    // A fake amount is not in the balance yet, so refreshing from the real one would take it off
    // the display again.
    if ((c == Ticket || !fake) && hud) hud->UpdateVirtualCurrency(true);
    if (c == Gold) co_await NextFrame();
}

void MoneyTransfer::Arrive(Currency c, GameObject* icon) {
    Channel& ch = _ch[c];
    if (GameObject* target = ch.targetIcon.Get()) {
        // Icons can land 0.05 s apart while a pulse takes 0.17 s, so the running pulse is stopped
        // and the scale reset before the next one starts.
        Tween::Kill(&target->transform());
        target->transform().SetLocalScale({1, 1, 1});
        AudioManager::Instance()->PlaySound(Rows[c].sound);
        ++ch.pulses;
        Ref<GameObject> pulse(target);
        Tween::Scale(&target->transform(), 1.2f, 0.12f).SetEase(Ease::OutQuart).OnComplete([pulse] {
            if (GameObject* t = pulse.Get()) Tween::Scale(&t->transform(), 1.0f, 0.05f);
        });
    }
    // Ends the wobble as well, which would otherwise go on moving the icon after it is back in the
    // pool.
    Tween::Kill(&icon->transform());
    // The icon leaves the list before it is despawned, so DoClear cannot return it a second time;
    // dead references are dropped along the way.
    std::erase_if(ch.spawned, [icon](const Ref<GameObject>& r) { return r.Get() == icon || !r; });
    Pools::Despawn(icon);
}

Routine MoneyTransfer::Counter(Currency c, bool fake) {
    Text* label = ownLabels[c];
    if (c != Gold) {
        if (label) label->text.clear();
        if (c != TicketLootbox) ShowOwnBox(c, true);
        co_await Seconds(_MONEY_MOVE_TIME);
    } else {
        co_await Seconds(_MONEY_MOVE_TIME);
        ShowOwnBox(c, true);
    }
    Channel& ch = _ch[c];
    int end = Balance(c);
    // Fake amounts pile up until InitFakeCurrency. With a balance of 100, fake gains of 30 and
    // then 20 count 100 to 130, then 130 to 150.
    if (fake && c != Ticket) {
        ch.stackFake += ch.total;
        end += ch.stackFake;
    }
    int shown = end - ch.total;
    float progress = 0;
    const float duration = 1.2f;
    while (progress < duration) {
        progress += 0.1f;
        const float f = std::min(progress / duration, 1.0f);
        // Each step starts from the number now shown, not from the first one, so the count speeds
        // towards the end value. From 40 to 100 the first steps give 45, then 54.
        shown = static_cast<int>(std::nearbyint(static_cast<float>(shown) + (static_cast<float>(end) - shown) * f));
        if (label) label->text = TopHudManager::FormatCount(shown);
        co_await Seconds(0.1);
    }
    if (label) label->text = TopHudManager::FormatCount(end);
    co_await Seconds(0.4);
    ShowOwnBox(c, false);
}

void MoneyTransfer::DoClear() {
    ++_clearCount;
    DRIFT_TRACE("money transfer cleared");
    for (int c = 0; c < 4; ++c) {
        StopRoutine(_ch[c].counter);
        _ch[c].total = 0;
        // Counter hides its box only as its last step, which a stopped counter never reaches.
        ShowOwnBox(static_cast<Currency>(c), false);
    }
    StopAllRoutines();
    if (!Pools::PoolExists(Pool)) return;
    for (Channel& ch : _ch) {
        for (Ref<GameObject>& icon : ch.spawned)
            if (GameObject* go = icon.Get()) {
                // The tween is killed before the despawn so that its completion cannot call Arrive
                // on a pooled icon.
                Tween::Kill(&go->transform());
                Pools::Despawn(go);
            }
        ch.spawned.clear();
    }
}

void MoneyTransfer::InitFakeCurrency() {
    ++_initFakeCount;
    for (Channel& ch : _ch) ch.stackFake = 0;
    DRIFT_TRACE("money transfer: stacked amounts cleared");
}
