/*
 * Switches the strip at the top of the screen between layouts, slides it in and out, and shows
 * balances, level and badges. A layout change runs a handler that turns parts on or off, then
 * schedules a short delayed show for the strip, the bottom bar or both. The four shown amounts are
 * kept apart from the real balances, so the counting routines can move them step by step toward a
 * target. Requests from outside are written to a record, which stays silent while a layout is
 * refreshing its own parts. Template references are tested before use, so a HUD without them still
 * runs.
 */
#include "lobby/hud/TopHudManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/controller/GameController.h"
#include "app/core/KelCoroutine.h"
#include "app/dialog/KelDialogManager.h"
#include "app/overlay/GameplayChannels.h"
#include "app/store/TicketController.h"
#include "app/util/KelConstants.h"
#include "backend/gameplay/PF_GamePlay.h"
#include "backend/player/PF_PlayerData.h"
#include "garage/TicketChargeUpdate.h"
#include "lobby/hud/BottomHud.h"
#include "lobby/hud/HUDButtons.h"
#include "lobby/hud/MailBox.h"
#include "platform/core/SceneManager.h"
#include "platform/l10n/Localization.h"
#include "platform/trace/Trace.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

using namespace drift;
using Events = PF_GamePlay::GameplayEventTypes;

namespace {
// The shown value's step toward the target in single precision, halves to even.
int LerpRounded(int from, int to, float fraction) {
    // The counting loops can step past their duration, so the fraction is capped at 1 to keep the
    // result from overshooting the target. From 0 to 1000 at fraction 0.05 this gives 50.
    const float f = std::min(fraction, 1.0f);
    const float a = static_cast<float>(from);
    return static_cast<int>(std::nearbyint(a + (static_cast<float>(to) - a) * f));
}
} // namespace

void TopHudManager::Awake() {
    Singleton<TopHudManager>::Awake();
    // Slides start from _posY, so it takes over the placed position here; otherwise the first
    // slide would jump to the default before moving.
    if (RectTransform* rt = gameObject()->rectTransform()) _posY = rt->anchoredPosition.y;
}

std::string TopHudManager::FormatCount(int value) {
    const bool negative = value < 0;
    // Widening to long long before negating matters for the lowest int, whose positive counterpart
    // does not fit in an int.
    std::string digits = std::to_string(negative ? -static_cast<long long>(value) : static_cast<long long>(value));
    std::string out;
    const int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        // A comma goes in wherever the digits still to come form whole groups of three. For
        // 1234567 that is at i = 1 (6 left) and i = 4 (3 left), giving 1,234,567; i = 0 is skipped
        // so that 123456 gets no leading comma.
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

// ---- layout ----

const char* TopHudManager::NameOf(HUDType type) {
    // Indexed by the enum's value, so the order here must follow HUDType. These names become part
    // of the recorded request texts, which CountOf compares literally.
    static const char* const names[HUDTypeCount] = {"Splash", "Login",    "Lobby",     "Garage", "Dialog",
                                                    "RaceLobby", "Mission", "Mail",    "LootBox", "Shop",
                                                    "RallyInfo", "MoneyMove", "Event", "BattlePass", "KVD"};
    const int i = static_cast<int>(type);
    return i >= 0 && i < HUDTypeCount ? names[i] : "?";
}

TopHudManager::HUDType TopHudManager::LayoutForTop() {
    using Kind = KelDialog::Type;
    // An open dialog outranks the scene. Splash, Login, Mail, MoneyMove and BattlePass are not
    // derived here; they are applied only when a caller passes them to the other overload.
    const std::optional<Kind> top = KelDialogManager::Instance()->GetTopDialogType();
    if (!top) {
        const std::string scene = SceneManager::GetActiveScene().name;
        if (scene == "ScMainLobby" || scene == "ScLobby") return HUDType::Lobby;
        if (scene == "ScGarageEx") return HUDType::Garage;
        return HUDType::KVD;
    }
    switch (*top) {
    case Kind::PageRaceLobby: return HUDType::RaceLobby;
    case Kind::PageLootBox: return HUDType::LootBox;
    case Kind::PageRallyInfo: return HUDType::RallyInfo;
    case Kind::PageMission: return HUDType::Mission;
    case Kind::PageEvent: return HUDType::Event;
    case Kind::PageShop: return HUDType::Shop;
    default: return HUDType::Dialog;
    }
}

void TopHudManager::OnHUDChange() { OnHUDChange(LayoutForTop()); }

void TopHudManager::OnHUDChange(HUDType type) {
    // Recorded before _applying is raised; after that point Note would drop it.
    Note(std::string("OnHUDChange(") + NameOf(type) + ")");
    // A show still pending from the previous layout must not bring back what this one hides.
    Routines::Stop(_pendingShow);
    _pendingShow = {};
    if (bottomHud) bottomHud->DoHide();
    _hudType = type;
    // What the layout itself refreshes is not a request from outside.
    ++_applying;
    bool top = true, bottom = false;
    // Several cases run HandlePageDialog first and then adjust its result. The order matters,
    // because that handler hides both ticket boxes and shows gold and gems, which would undo
    // adjustments made earlier.
    switch (type) {
    case HUDType::Splash:
    // Without `top` no show is scheduled, but the strip is not slid out either: HandleSplash only
    // empties it. KVD, in contrast, really hides the strip.
    case HUDType::Login: HandleSplash(); top = false; break;
    case HUDType::Lobby: HandleLobby(); bottom = true; break;
    case HUDType::Garage: HandleGarage(); break;
    case HUDType::Dialog: HandlePageDialog(); break;
    case HUDType::RaceLobby: HandleRaceLobby(); break;
    case HUDType::Mission: HandlePageDialog(); SetTitle("str_Mission"); break;
    case HUDType::Mail: HandlePageDialog(); SetTitle("str_Mail"); break;
    case HUDType::LootBox:
        HandlePageDialog();
        SetActive(trLootBoxTicketInfo, true);
        SetTitle("str_LootBox");
        if (_hudButtons) _hudButtons->HandleShop(true);
        break;
    case HUDType::Shop:
        HandlePageDialog();
        SetActive(trTicketInfo, true);
        SetTitle("str_Shop");
        if (_hudButtons) _hudButtons->HandleShop(true);
        break;
    case HUDType::RallyInfo:
        HandlePageDialog();
        SetActive(trGemInfo, false);
        SetActive(trGoldInfo, false);
        SetTitle("str_Rally");
        break;
    case HUDType::MoneyMove: HandleMoneyMove(); break;
    case HUDType::Event:
        HandlePageDialog();
        SetActive(trGemInfo, true);
        SetActive(trGoldInfo, true);
        SetTitle("str_Event");
        break;
    case HUDType::BattlePass: HandlePageDialog(); SetTitle("str_BattlePass"); break;
    case HUDType::KVD: HandleKVD(); top = false; break;
    }
    // Must be reached on every path through the switch, since a count left above zero would
    // silence the request record for good.
    --_applying;
    if (!top && !bottom) return;
    KelCoroutine* host = KelCoroutine::Instance();
    if (!host) return;
    // The HUD may be destroyed during the delay, so the callback holds a Ref and checks it rather
    // than using a bare `this`.
    Ref<TopHudManager> self(this);
    _pendingShow = host->WaitTime(
        [self, top, bottom] {
            TopHudManager* hud = self.Get();
            if (!hud) return;
            // The wait is over, so the handle is dropped before showing; a later layout change
            // then has no finished routine to stop.
            hud->_pendingShow = {};
            if (top) hud->DoShow();
            if (bottom && hud->bottomHud) hud->bottomHud->DoShow();
        },
        0.1f);
}

void TopHudManager::SetActive(GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

void TopHudManager::SetTitle(const char* key) {
    if (!_textContsTitle) return;
    _textContsTitle->gameObject()->SetActive(true);
    _textContsTitle->text = Localization::Translate(key);
}

void TopHudManager::HandleSplash() {
    for (GameObject* go : {_goPlayerInfo, trTicketInfo, trGoldInfo, trGemInfo, trLootBoxTicketInfo, _goOption, _goBack})
        SetActive(go, false);
    if (_hudButtons) _hudButtons->HideAll();
    // The name is emptied as well as hidden; HandleLobby writes it again from the player data.
    if (_textDisplayName) _textDisplayName->text.clear();
}

void TopHudManager::HandleLobby() {
    SetActive(_goPlayerInfo, true);
    SetActive(trTicketInfo, true);
    SetActive(trGemInfo, true);
    SetActive(trGoldInfo, true);
    SetActive(trLootBoxTicketInfo, false);
    if (_mailBox) _mailBox->gameObject()->SetActive(true);
    SetActive(_goOption, true);
    SetActive(_goBack, false);
    if (_hudButtons) _hudButtons->HandleLobby(true);
    if (_textContsTitle) _textContsTitle->gameObject()->SetActive(false);
    if (_textDisplayName) _textDisplayName->text = PF_PlayerData::DisplayName;
    // On a restart the events that bring back the NPC and the leaderboard are not raised, while
    // the rest of the lobby layout applies as usual.
    if (!PF_GamePlay::isRestart) {
        LobbyChannel::RaiseGameplayEvent(Events::ShowNpcInLobby, "");
        LobbyChannel::RaiseGameplayEvent(Events::ShowLobbyLeaderBoard, "");
    }
    // These refreshes run while _applying is above zero, so none of them appears among the
    // recorded requests.
    UpdateNoticeMission();
    SetMailBoxNotice();
    UpdateNoticeShop();
    UpdateNoticeLobbyEvent();
    UpdateNoticeRaceLobby();
    UpdateNoticeLootBox();
    UpdateNoticeTimeReward();
    UpdateTicketChrage();
    UpdateNoticeLobbyBattlePass();
}

void TopHudManager::HandleGarage() {
    SetActive(_goBack, true);
    SetActive(_goPlayerInfo, false);
    SetActive(trTicketInfo, false);
    SetActive(trGemInfo, true);
    SetActive(trGoldInfo, true);
    SetActive(trLootBoxTicketInfo, false);
    SetActive(_goOption, false);
    if (_mailBox) _mailBox->gameObject()->SetActive(false);
    if (_hudButtons) _hudButtons->HandleGarage(true);
    LobbyChannel::RaiseGameplayEvent(Events::HideNpcInLobby, "");
    LobbyChannel::RaiseGameplayEvent(Events::HideLobbyLeaderBoard, "");
    SetTitle("str_Garage");
}

// Shared base of the page layouts. It sets no title, so the calling case adds one; the plain
// Dialog layout leaves the title object as the previous layout had it.
void TopHudManager::HandlePageDialog() {
    SetActive(_goBack, true);
    SetActive(_goPlayerInfo, false);
    SetActive(trTicketInfo, false);
    SetActive(trGemInfo, true);
    SetActive(trGoldInfo, true);
    SetActive(trLootBoxTicketInfo, false);
    SetActive(_goOption, false);
    if (_mailBox) _mailBox->gameObject()->SetActive(false);
    if (_hudButtons) _hudButtons->HandlePage(true);
    LobbyChannel::RaiseGameplayEvent(Events::HideNpcInLobby, "");
    LobbyChannel::RaiseGameplayEvent(Events::HideLobbyLeaderBoard, "");
}

void TopHudManager::HandleRaceLobby() {
    // On a restart the race lobby offers no way back. Unlike the garage and page layouts, this one
    // raises no event to hide the NPC or the leaderboard.
    SetActive(_goBack, !PF_GamePlay::isRestart);
    SetActive(_goPlayerInfo, false);
    SetActive(trTicketInfo, true);
    SetActive(trGemInfo, false);
    SetActive(trGoldInfo, false);
    SetActive(trLootBoxTicketInfo, false);
    SetActive(_goOption, false);
    if (_mailBox) _mailBox->gameObject()->SetActive(false);
    if (_hudButtons) _hudButtons->HandleRaceLobby(true);
    SetTitle("str_RaceLobby");
}

// Touches only these five parts. The ticket boxes, mailbox, side bar and title keep whatever state
// the previous layout gave them.
void TopHudManager::HandleMoneyMove() {
    SetActive(_goBack, false);
    SetActive(_goPlayerInfo, false);
    SetActive(trGemInfo, true);
    SetActive(trGoldInfo, true);
    SetActive(_goOption, false);
}

void TopHudManager::HandleKVD() {
    // A zero duration hides the strip within this call. `closeAll` is false because the side
    // buttons are hidden separately on the next line.
    DoHide(0, nullptr, false);
    if (_hudButtons) _hudButtons->HideAll();
}

// ---- visibility ----

bool TopHudManager::isShown() const { return gameObject()->activeSelf(); }

void TopHudManager::SlideTo(float y, float duration, bool outBack, std::function<void()> onComplete) {
    // The running slide is ended first; otherwise two tweens would write _posY in turn. The new
    // one reads its start from _posY, so reversing a slide halfway continues from the current
    // height.
    Tween::Kill(this);
    RectTransform* rt = gameObject()->rectTransform();
    Tween::To([this] { return _posY; },
              [this, rt](float v) {
                  _posY = v;
                  if (rt) rt->anchoredPosition.y = v;
              },
              y, duration)
        .SetEase(outBack ? Ease::OutBack : Ease::InOutQuad)
        .SetTarget(this)
        .SetLink(gameObject())
        .OnComplete(std::move(onComplete));
}

void TopHudManager::DoShow(std::function<void()> onComplete) {
    // Activation comes first, because a finished hide leaves the object inactive.
    gameObject()->SetActive(true);
    SlideTo(ShownY, 0.3f, true, std::move(onComplete));
}

void TopHudManager::DoHide(float duration, std::function<void()> onComplete, bool closeAll) {
    char text[48];
    // %g drops trailing zeros, so 0 is recorded as "DoHide(0)" and 0.5 as "DoHide(0.5)".
    std::snprintf(text, sizeof text, "DoHide(%g)", static_cast<double>(duration));
    Note(text);
    if (bottomHud) bottomHud->DoHide();
    if (closeAll && _hudButtons) _hudButtons->HideAll();
    Ref<TopHudManager> self(this);
    auto finish = [self, onComplete = std::move(onComplete)] {
        // The callback runs while the strip is still active. It may destroy the HUD, which is why
        // the Ref is checked only afterwards.
        if (onComplete) onComplete();
        if (TopHudManager* hud = self.Get()) hud->gameObject()->SetActive(false);
    };
    if (duration <= 0) {
        // An unfinished slide would overwrite the hidden position on its next update, so it is
        // killed before the jump. On this path `onComplete` has already run when DoHide returns.
        Tween::Kill(this);
        _posY = HiddenY;
        if (RectTransform* rt = gameObject()->rectTransform()) rt->anchoredPosition.y = HiddenY;
        finish();
        return;
    }
    SlideTo(HiddenY, duration, false, std::move(finish));
}

// ---- balances ----

int* TopHudManager::ShownField(const std::string& key) {
    // Maps a currency code to the amount now on display, not to the real balance. Unknown codes
    // give null, which callers with a free key must check.
    if (key == "TK") return &_ticket;
    if (key == "GC") return &_gold;
    if (key == "GM") return &_gem;
    if (key == "LT") return &_lootBox;
    return nullptr;
}

void TopHudManager::UpdateCurrency(const std::string& key, int value) {
    int* field = ShownField(key);
    if (!field) return;
    *field = value;
    // The last branch can only mean "LT", since unknown codes have already returned above.
    Text* label = key == "TK" ? _textTicket : key == "GC" ? _textGold : key == "GM" ? _textGem : _textLootBox;
    if (label) label->text = FormatCount(value);
}

void TopHudManager::UpdateVirtualCurrency(bool immediately) {
    Note(immediately ? "UpdateVirtualCurrency(true)" : "UpdateVirtualCurrency(false)");
    if (isActiveAndEnabled() && !immediately) {
        StartRoutine(CountUp());
        return;
    }
    // Tickets come from the ticket controller, the other three from the player data's money.
    UpdateCurrency("TK", TicketController::GetCurTicketCount());
    for (const char* code : {"GC", "GM", "LT"}) UpdateCurrency(code, PF_PlayerData::GetMoney(code));
}

Routine TopHudManager::CountUp() {
    // The targets are read once, so a balance that changes during the count is not picked up by
    // this run.
    const int targets[4] = {TicketController::GetCurTicketCount(), PF_PlayerData::GetMoney("GC"),
                            PF_PlayerData::GetMoney("GM"), PF_PlayerData::GetMoney("LT")};
    static const char* const codes[4] = {"TK", "GC", "GM", "LT"};
    float progress = 0;
    const float duration = 2.0f;
    while (progress < duration) {
        progress += 0.1f;
        for (int i = 0; i < 4; ++i) {
            // Each pass starts from the amount now shown, not from the first one, so the fractions
            // compound and the count eases in on the target. From 0 to 1000 the first pass (0.05)
            // shows 50, and the second (0.1) adds a tenth of the remaining 950, giving 145. The
            // loop ends only after a pass whose fraction has reached 1.
            const int shown = *ShownField(codes[i]);
            if (shown != targets[i]) UpdateCurrency(codes[i], LerpRounded(shown, targets[i], progress / duration));
        }
        co_await Seconds(0.1);
    }
}

void TopHudManager::FakeUpdateVirtualCurrency(const std::string& key, int reqCurrency, float progressAniTime,
                                              bool cashInAdvance) {
    char text[96];
    std::snprintf(text, sizeof text, "FakeUpdateVirtualCurrency(%s,%d,%g,%s)", key.c_str(), reqCurrency,
                  static_cast<double>(progressAniTime), cashInAdvance ? "true" : "false");
    Note(text);
    if (progressAniTime > 0 && isActiveAndEnabled()) {
        StartRoutine(FakeCountUp(key, reqCurrency, progressAniTime, cashInAdvance));
        return;
    }
    if (int* field = ShownField(key)) UpdateCurrency(key, *field + reqCurrency);
}

// The key is taken by value because the routine outlives the call that started it, and a reference
// could dangle after the first wait.
Routine TopHudManager::FakeCountUp(std::string key, int reqCurrency, float duration, bool cashInAdvance) {
    int* field = ShownField(key);
    const int first = (field ? *field : 0) - (cashInAdvance ? reqCurrency : 0);
    const int goal = first + reqCurrency;
    float progress = 0;
    while (progress < duration) {
        progress += 0.1f;
        // The goal stays fixed while the start is read anew each pass. Without an advance, 500
        // shown plus a gain of 200 over 1 s heads for 700: first 520, then 556.
        if (field) UpdateCurrency(key, LerpRounded(*field, goal, progress / duration));
        co_await Seconds(0.1);
    }
}

void TopHudManager::FakeCashInAdvance(const std::string& key, int count) {
    Text* label = nullptr;
    int balance = 0;
    if (key == "GC") label = _textGold, balance = PF_PlayerData::GetMoney("GC");
    else if (key == "GM") label = _textGem, balance = PF_PlayerData::GetMoney("GM");
    else if (key == "TK") label = _textTicket, balance = TicketController::GetCurTicketCount();
    else return;
    // Only the text changes, so the next UpdateCurrency on this box overwrites it. A balance of
    // 1500 with a count of 300 reads "1,200".
    if (label) label->text = FormatCount(balance - count);
}

void TopHudManager::UpdateExp() {
    Note("UpdateExp");
    int level = 1;
    float cur = 0;
    // Splits the total experience into a level and the progress within it; both come back through
    // the reference arguments.
    KelConstants::GetLevel(static_cast<float>(PF_PlayerData::PlayerData.exp), level, cur);
    _level = level;
    if (_textLevel) _textLevel->text = std::to_string(level);
    if (_rtImageExp)
        if (RectTransform* rt = _rtImageExp->rectTransform())
            rt->sizeDelta = {cur / KelConstants::GetMaxExp(level) * MAX_GAUGE_SIZE, 28};
}

void TopHudManager::UpdateDisplayName() {
    if (_textDisplayName) _textDisplayName->text = PF_PlayerData::DisplayName;
}

// ---- badges ----

void TopHudManager::UpdateNoticeMission() {
    // Like the other badge methods that call Note, this records the request even if the bar it
    // forwards to is missing. UpdateSaleItem and OnRaceTime leave no record.
    Note("UpdateNoticeMission");
    if (bottomHud) bottomHud->UpdateMissionNotice();
}
void TopHudManager::UpdateNoticeShop() {
    Note("UpdateNoticeShop");
    if (bottomHud) bottomHud->UpdateShopNotice();
}
void TopHudManager::UpdateNoticeGarage() {
    Note("UpdateNoticeGarage");
    if (bottomHud) bottomHud->UpdateGarageNotice();
}
void TopHudManager::UpdateNoticeRaceLobby() {
    Note("UpdateNoticeRaceLobby");
    if (bottomHud) bottomHud->UpdateRaceLobbyNotice();
}
void TopHudManager::UpdateNoticeTimeReward() {
    Note("UpdateNoticeTimeReward");
    if (bottomHud) bottomHud->UpdateNoticeTimeReward();
}
void TopHudManager::SetMailBoxNotice() {
    Note("SetMailBoxNotice");
    if (_mailBox) _mailBox->SetMailBoxNotice();
}
void TopHudManager::UpdateNoticeLobbyEvent() {
    Note("UpdateNoticeLobbyEvent");
    if (_hudButtons) _hudButtons->UpdateLobbyEvent();
}
void TopHudManager::UpdateNoticeLootBox() {
    Note("UpdateNoticeLootBox");
    if (_hudButtons) _hudButtons->UpdateNoticeLootBox();
}
void TopHudManager::UpdateNoticeLobbyBattlePass() {
    Note("UpdateNoticeLobbyBattlePass");
    if (_hudButtons) _hudButtons->UpdateBattlePass();
}
void TopHudManager::UpdateSaleItem() {
    if (_hudButtons) _hudButtons->UpdateSaleItem();
}
void TopHudManager::OnRaceTime(bool isOn) {
    if (_hudButtons) _hudButtons->HandleRaceTime(isOn);
}

void TopHudManager::UpdateTicketChrage() {
    Note("UpdateTicketChrage");
    KelCoroutine* host = KelCoroutine::Instance();
    if (!host) return;
    Ref<TopHudManager> self(this);
    // Unscaled time lets the refresh happen even while game time is paused. The countdown
    // reference is looked up when the delay ends, not when it starts.
    host->WaitTimeUnScale(
        [self] {
            TopHudManager* hud = self.Get();
            if (hud && hud->_ticketChargeUpdate) hud->_ticketChargeUpdate->UpdateChargeInfo();
        },
        0.3f);
}

void TopHudManager::SetMailButtonEnable(bool isEnable) {
    if (_mailBoxButton) _mailBoxButton->SetInteractable(isEnable);
}

// ---- buttons ----

void TopHudManager::OnClickGoBack() { GameController::Instance()->OnClickGoBack(); }
void TopHudManager::OnClickMyInfo() { GameController::Instance()->OnClickMyInfo(); }
void TopHudManager::OnClickTicket() { GameController::Instance()->OnClickTicketShop(); }
void TopHudManager::OnClickGold() { GameController::Instance()->OnClickShopGold(); }
void TopHudManager::OnClickGem() { GameController::Instance()->OnClickShopGem(); }
void TopHudManager::OnClickOption() { GameController::Instance()->OnClickOption(); }

// ---- request record ----

int TopHudManager::CountOf(const std::string& request) const {
    // Compares the whole text, arguments included: "DoHide(0)" does not count a "DoHide(0.5)".
    return static_cast<int>(std::count(_requests.begin(), _requests.end(), request));
}

void TopHudManager::Note(std::string request) {
    if (_applying > 0) return;
    // The trace must come before the push, which moves the text away.
    DRIFT_TRACE("top hud " + request);
    _requests.push_back(std::move(request));
}
