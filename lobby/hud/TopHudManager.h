#pragma once
#include <functional>
#include <string>
#include <vector>

#include "app/core/Singleton.h"
#include "app/overlay/HudFlow.h"
#include "platform/core/Core.h"

namespace drift {
class Text;
class Button;
} // namespace drift
class BottomHud;
class HUDButtons;
class MailBox;
class TicketChargeUpdate;

// The top HUD: the strip along the top of every non-race screen (name and level gauge, the four
// currency boxes, mailbox, options, back and a page title). It owns the bottom bar and the side
// bar, refreshes every badge, picks one of fifteen layouts from the top dialog or the scene,
// slides in and out and counts balances up. It only shows balances; it never changes one.
// The references are set by the canvas template (HudCanvas); each may be missing (a bare HUD
// made by Instance() in tests), and then that part is skipped.
class TopHudManager : public Singleton<TopHudManager> {
public:
    using HUDType = HudFlow::HUDType;
    static constexpr int HUDTypeCount = HudFlow::HUDTypeCount;
    static constexpr float MAX_GAUGE_SIZE = 460;
    static constexpr float ShownY = -60, HiddenY = 160;

    // ---- template references ----
    BottomHud* bottomHud = nullptr;
    HUDButtons* _hudButtons = nullptr;
    MailBox* _mailBox = nullptr;
    drift::Button* _mailBoxButton = nullptr;
    TicketChargeUpdate* _ticketChargeUpdate = nullptr;
    drift::GameObject* _goPlayerInfo = nullptr;
    drift::Text* _textDisplayName = nullptr;
    drift::Text* _textLevel = nullptr;
    drift::GameObject* _rtImageExp = nullptr;
    drift::GameObject* _goOption = nullptr;
    drift::GameObject* _goBack = nullptr;
    drift::Text* _textContsTitle = nullptr;
    drift::GameObject* trTicketInfo = nullptr;
    drift::GameObject* trGoldInfo = nullptr;
    drift::GameObject* trGemInfo = nullptr;
    drift::GameObject* trLootBoxTicketInfo = nullptr;
    drift::Text* _textTicket = nullptr;
    drift::Text* _textGold = nullptr;
    drift::Text* _textGem = nullptr;
    drift::Text* _textLootBox = nullptr;

    void Awake() override;

    // ---- layout and visibility ----
    // The layout of the top dialog's kind (PageRaceLobby 5, PageLootBox 8, PageRallyInfo 10,
    // PageMission 6, PageEvent 12, PageShop 9, other 4); with no dialog (or the top still loading)
    // "ScLobby"/"ScMainLobby" give Lobby, "ScGarageEx" Garage, any other scene KVD. Applied.
    void OnHUDChange();
    static HUDType LayoutForTop();
    // Applies one layout: the bottom bar slides out, the pending show of an earlier layout is
    // cancelled, the handler switches parts, and 0.1 s of real time later the strip and/or the
    // bottom bar slide in when the layout shows them.
    void OnHUDChange(HUDType type);
    // Activates and slides the strip to Y -60 in 0.3 s (out-back); then `onComplete`.
    void DoShow(std::function<void()> onComplete = nullptr);
    // Slides the bottom bar out (with `closeAll` the side buttons hide too) and the strip to Y 160
    // in `duration` s of game time (in-out-quad; 0: at once), then `onComplete`, and deactivates it.
    void DoHide(float duration, std::function<void()> onComplete, bool closeAll);
    bool isShown() const;

    // ---- balances and level ----
    // Active and not `immediately`: counts all four boxes up to the balances over 2 s; else sets them.
    void UpdateVirtualCurrency(bool immediately);
    // "TK", "GC", "GM", "LT": writes `value` ("#,##0") into the box and keeps it as shown.
    void UpdateCurrency(const std::string& key, int value);
    // Shows a gain of `reqCurrency` in one box without reading the balance (counted up over
    // `progressAniTime` when above 0 and active; else added at once).
    void FakeUpdateVirtualCurrency(const std::string& key, int reqCurrency, float progressAniTime, bool cashInAdvance);
    // "GC", "GM", "TK": the label shows the balance minus `count`; the shown value stays.
    void FakeCashInAdvance(const std::string& key, int count);
    // Level and gauge (width progress / 198 × 460, height 28) from the total experience.
    void UpdateExp();
    void UpdateDisplayName();

    int CurTicket() const { return _ticket; }
    int CurGold() const { return _gold; }
    int CurGem() const { return _gem; }
    int CurLootBox() const { return _lootBox; }
    int CurLevel() const { return _level; }
    HUDType HudType() const { return _hudType; }
    HUDType hudType() const { return _hudType; }

    // ---- badges and side buttons (forwarded to the bottom bar, the mailbox and the side bar) ----
    void UpdateNoticeMission();
    void UpdateNoticeShop();
    void UpdateNoticeGarage();
    void UpdateNoticeRaceLobby();
    void UpdateNoticeTimeReward();
    void UpdateNoticeMail() { SetMailBoxNotice(); }
    void SetMailBoxNotice();
    void UpdateNoticeLobbyEvent();
    void UpdateNoticeLootBox();
    void UpdateNoticeLobbyBattlePass();
    void UpdateSaleItem();
    void InActiveSale() { UpdateSaleItem(); }
    void OnRaceTime(bool isOn);
    // 0.3 s of unscaled time later, if the HUD still exists, the ticket countdown refreshes.
    void UpdateTicketChrage();
    void SetMailButtonEnable(bool isEnable);

    // ---- buttons ----
    void OnClickGoBack();
    void OnClickMyInfo();
    void OnClickTicket();
    void OnClickGold();
    void OnClickGem();
    void OnClickOption();

    // Every request from outside, oldest first: "OnHUDChange(Lobby)", "UpdateVirtualCurrency(true)",
    // "UpdateExp", "DoHide(0)", "SetMailBoxNotice", "UpdateNoticeMission", ... (what a layout
    // refreshes itself is not written down).
    const std::vector<std::string>& Requests() const { return _requests; }
    int CountOf(const std::string& request) const;
    static const char* NameOf(HUDType type);
    // "#,##0" in the invariant culture.
    static std::string FormatCount(int value);

private:
    void Note(std::string request);
    void SetActive(drift::GameObject* go, bool on);
    void SetTitle(const char* key);
    void HandleSplash();
    void HandleLobby();
    void HandleGarage();
    void HandlePageDialog();
    void HandleRaceLobby();
    void HandleMoneyMove();
    void HandleKVD();
    int* ShownField(const std::string& key);
    drift::Routine CountUp();
    drift::Routine FakeCountUp(std::string key, int reqCurrency, float duration, bool cashInAdvance);
    void SlideTo(float y, float duration, bool outBack, std::function<void()> onComplete);

    int _ticket = 0, _gold = 0, _gem = 0, _lootBox = 0;
    int _level = 0;
    float _posY = ShownY;
    int _applying = 0;
    HUDType _hudType = HUDType::Splash;
    drift::RoutineHandle _pendingShow;
    std::vector<std::string> _requests;
};
