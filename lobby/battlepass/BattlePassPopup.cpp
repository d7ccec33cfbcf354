/*
 * Shows one battle pass at a time as a recycled list of rungs, each with a free and a gold reward,
 * and sends claims to the battle-pass manager. Selecting a tab rebuilds the list, which copies the
 * month's rungs and the claim record; the scroller then asks for cells and each rung fills its two
 * buttons. A tap travels back through callbacks from button to rung to list to popup, and an
 * accepted claim makes the list read the record again. List and rungs hold copies, so a change in
 * the manager stays invisible until DoRefresh or Build runs.
 */
#include "lobby/battlepass/BattlePassPopup.h"

#include <algorithm>
#include <cstdint>

#include "app/audio/AudioManager.h"
#include "app/controller/GameController.h"
#include "app/dialog/DialogRegistry.h"
#include "app/dialog/KelDialogManager.h"
#include "app/economy/PF_BattlePassManager.h"
#include "app/overlay/HudFlow.h"
#include "app/popup/PopupLayout.h"
#include "app/popup/ToastPopup.h"
#include "app/util/KelConstants.h"
#include "backend/data/QV_Data.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/core/Resources.h"
#include "platform/l10n/Localization.h"
#include "platform/time/Calendar.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/ToggleGroup.h"

using namespace drift;
using PassType = GameEnums::BattlePassType;

namespace {
// Registration and the dialog's Build both look the rung up by this key, so they share the
// constant.
constexpr const char* RungTemplate = "Prefabs/Lobby/BattlePassListItem";

PF_BattlePassManager& Manager() { return PF_PlayerData::battlePassManager; }

void ButtonSound() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(AudioManager::SoundName::ButtonClick);
}

// Writes nothing when the reference is empty, so callers need no check for a missing label.
void SetText(const Ref<Text>& text, const std::string& value) {
    if (Text* t = text.Get()) t->text = value;
}

// The sprite names the placeholder atlas of the pass holds: the reward frames and every pass
// header of the shipped table.
std::vector<std::string> PassSprites() {
    std::vector<std::string> names = {"pass_goldticket_frame_1", "pass_goldticket_frame_2"};
    // Adds 2 x 2 x 3 = 12 headers to the two frames, from pass_lp_gold_1 to pass_wp_blue_3. A pass
    // row that names a header outside this pattern needs its sprite added here.
    for (const char* kind : {"lp", "wp"})
        for (const char* track : {"gold", "blue"})
            for (int list = 1; list <= 3; ++list)
                names.push_back(std::string("pass_") + kind + "_" + track + "_" + std::to_string(list));
    return names;
}
} // namespace

// ---- reward button ----

bool BattlePassListItemReward::IsClaimed(int mask, int index) {
    // Shifting a 32-bit value by a negative count or by 32 and more is undefined, so such an index
    // is turned away before the shift.
    if (index < 0 || index > 31) return false;
    // Unsigned, so that bit 31, the sign bit of the int mask, shifts down like the others. With
    // mask 5 (binary 101), index 2 gives 1 and index 1 gives 0.
    return (static_cast<std::uint32_t>(mask) >> index & 1u) != 0;
}

// Runs again whenever a recycled rung shows other data or a claim changes the record, so the
// flags, the received mark and the lock are set in both directions rather than just switched on.
void BattlePassListItemReward::UpdateData(bool isGold, int curLeaguePoint, const data_BattlePassInfo& info,
                                          const BattlePassReceiveRewardData& record,
                                          std::function<void()> clickCallback) {
    _isGoldPass = isGold;
    _onClickCallback = std::move(clickCallback);
    const int mask = isGold ? record.rewardGold : record.rewardFree;
    _rewardItemAmount = isGold ? info.rewardGoldAmount : info.rewardFreeAmount;
    const data_ItemType::Type kind = isGold ? info.rewardGold : info.rewardFree;
    // May find no row; the uses below test the pointer before reading the name or the sprite.
    _itemType = data_ItemType::Find(kind);
    _isReceived = IsClaimed(mask, info.index);
    // A rung outside the 32 claim bits can never be claimed.
    const bool inMask = info.index >= 0 && info.index <= 31;
    // Reaching the condition exactly is enough: 300 points open a rung with condition 300 as long
    // as its claim bit is clear, while 299 leave it locked.
    _canReceive = inMask && curLeaguePoint >= info.condition && !_isReceived;
    if (Button* b = _buttonReward.Get()) b->SetInteractable(_canReceive);
    PopupLayout::SetActive(_goReceived, _isReceived);
    // Locked is what remains when a reward is neither receivable nor received. A received reward
    // therefore has a disabled button but no cover, and it shares the second frame with a
    // receivable one.
    const bool locked = !_canReceive && !_isReceived;
    PopupLayout::SetActive(_goLock, locked);
    if (Image* bg = _imageBG.Get()) bg->SetSprite(_atlasBattlePass, locked ? "pass_goldticket_frame_1" : "pass_goldticket_frame_2");
    // Cleared first so that a button which showed a car before does not keep that car's id when it
    // now shows another kind of item.
    _carId.clear();
    Image* item = _imageItem.Get();
    // A car's reward row names the item kind alone; the sub id of the same track says which car it
    // is. Its name serves both as the sprite name in the car atlas and as the first argument of
    // the text, with the amount as the second.
    if (kind == data_ItemType::Type::Car) {
        _carId = isGold ? info.rewardSubIdGold : info.rewardSubIdFree;
        const std::string name = KelConstants::GetCarName(_carId);
        if (!name.empty()) {
            if (item) item->SetSprite(_atlasCar, name);
            SetText(_textItem, Localization::Format(_itemType ? Localization::Translate(_itemType->nameAlias) : std::string(),
                                                    name, QV_Data::instance().GetLBCount(_rewardItemAmount)));
        }
    } else {
        // Other kinds take their picture from the item row. The amount follows the translated name
        // directly, so any space between them has to come from the translation; without an item
        // row the text is just the number.
        if (item) item->SetSprite(_atlasShop, _itemType ? _itemType->res : std::string());
        SetText(_textItem, (_itemType ? Localization::Translate(_itemType->nameAlias) : std::string()) +
                               std::to_string(_rewardItemAmount));
    }
    // Has to follow both branches, because the native size belongs to the sprite chosen there.
    if (item) item->SetNativeSize();
}

void BattlePassListItemReward::OnClickItem() {
    ButtonSound();
    // Tests the state again instead of relying on the disabled button, so a direct call cannot
    // send a claim for a locked or received reward.
    if (_onClickCallback && _canReceive && !_isReceived) _onClickCallback();
}

// ---- rung ----

void BattlePassListItem::UpdateData(const data_BattlePassInfo& info, const BattlePassReceiveRewardData& record,
                                    const data_BattlePassData& definition, int curCondition) {
    // Keeps copies of everything the drawing needs, which lets RefreshCellView run without
    // arguments and lets the list swap in a new claim record alone.
    _battlePassInfo = info;
    _battlePass = record;
    _battlePassData = definition;
    _curCondition = curCondition;
    RefreshCellView();
}

// Draws from the stored copies and passes them on to both reward buttons. It serves the first fill
// from UpdateData as well as a later refresh through the scroller.
void BattlePassListItem::RefreshCellView() {
    // The same inclusive comparison as in the reward buttons, so the bar lights up at the very
    // point where the rewards open.
    const bool reached = _curCondition >= _battlePassInfo.condition;
    if (Text* t = _textLeaguePoint.Get()) {
        t->text = std::to_string(_battlePassInfo.condition);
        t->color = reached ? Color::white() : Color(0.5f, 0.5f, 0.5f, 1);
    }
    if (Image* middle = _imageMiddle.Get()) middle->SetGreyscale(!reached);
    // The buttons store these callbacks, so they carry a reference that is checked at the tap
    // instead of a bare pointer to a rung that may be gone by then.
    Ref<BattlePassListItem> self(this);
    if (BattlePassListItemReward* gold = _rewardGold.Get())
        gold->UpdateData(true, _curCondition, _battlePassInfo, _battlePass, [self] {
            if (BattlePassListItem* rung = self.Get()) rung->OnItemClickRewardGold();
        });
    if (BattlePassListItemReward* free = _rewardFree.Get())
        free->UpdateData(false, _curCondition, _battlePassInfo, _battlePass, [self] {
            if (BattlePassListItem* rung = self.Get()) rung->OnItemClickRewardFree();
        });
}

void BattlePassListItem::OnItemClickRewardGold() {
    ButtonSound();
    // Passes the rung's own table index, not its position in the list, because that index selects
    // the bit in the claim mask.
    if (onCellClicked) onCellClicked(_battlePassInfo.index, true, _battlePassData);
}

void BattlePassListItem::OnItemClickRewardFree() {
    ButtonSound();
    if (onCellClicked) onCellClicked(_battlePassInfo.index, false, _battlePassData);
}

// ---- list ----

BattlePassReceiveRewardData BattlePassList::CurrentRecord() const {
    // The test for an empty key keeps a list without a pass from matching an entry whose id is
    // empty too.
    for (const auto& entry : Manager().battlePassData().dataList)
        if (!_key.empty() && entry.id == _key) return entry;
    // A pass without a record yet still gets one carrying its id, so the rungs can be drawn
    // without a special case.
    BattlePassReceiveRewardData none;
    none.id = _key;
    return none;
}

// Order matters here: the month index selects the rungs, the key must be set before CurrentRecord
// searches with it, and all of it must be in place before the scroller reloads and asks for cells.
void BattlePassList::Build(BattlePassType type, ClaimCallback callback) {
    _onClaimCallback = std::move(callback);
    const data_BattlePassData* def = Manager().GetBattlePassData(static_cast<int>(type));
    _battlePassInfo = def ? std::optional<data_BattlePassData>(*def) : std::nullopt;
    // Holds the player's points, which the rungs compare with their own conditions.
    _contition = Manager().GetPoint(static_cast<int>(type));
    // Months 1, 2 and 3 give 0, 1 and 2; month 4 starts again at 0 and month 12 gives 2.
    _monthCount = (GameController::ServerDateTime().month - 1) % 3;
    _battlePassInfoList.clear();
    // No pass this month: an empty list (the claims would be refused anyway).
    if (_battlePassInfo) {
        std::vector<const data_BattlePassInfo*> rungs;
        data_BattlePassInfo::FindAll(rungs, _monthCount, type);
        // Copies the rows, so the list owns what its cells are filled from.
        for (const data_BattlePassInfo* rung : rungs) _battlePassInfoList.push_back(*rung);
    }
    _key = _battlePassKey = _battlePassInfo ? _battlePassInfo->productId : std::string();
    _battlePassData = CurrentRecord();
    // Drops the count cached for the previous tab; otherwise the reload would ask for that tab's
    // number of cells.
    _numOfCell = -1;
    if (RecyclingScroller* s = _scroller.Get()) {
        // The delegate has to be set before the reload, which depends on it for the count, size
        // and content of the cells.
        s->SetDelegate(this);
        s->ReloadData(0);
    }
}

void BattlePassList::DoRefresh() {
    _battlePassData = CurrentRecord();
    RecyclingScroller* s = _scroller.Get();
    if (!s) return;
    // Rungs draw from their own copy of the record, so it is replaced before the redraw;
    // refreshing alone would show the old claim state. Rungs out of view need nothing here, as
    // GetCellView hands them the new record when they come in.
    for (CellView* cell : s->ActiveCellViews())
        if (auto* rung = dynamic_cast<BattlePassListItem*>(cell)) rung->_battlePass = _battlePassData;
    s->RefreshActiveCellViews();
}

void BattlePassList::OnCellClicked(int index, bool isGold, const data_BattlePassData& definition) {
    // Adds the month index stored by Build, so the claim names the same table the shown rungs were
    // read from even if the server month has changed meanwhile.
    if (_onClaimCallback) _onClaimCallback(isGold, index, _monthCount, definition);
}

int BattlePassList::GetNumberOfCells(RecyclingScroller*) {
    // A negative count means not counted yet; an empty list is stored as 0 and is not counted
    // again.
    if (_numOfCell < 0) _numOfCell = static_cast<int>(_battlePassInfoList.size());
    return _numOfCell;
}

CellView* BattlePassList::GetCellView(RecyclingScroller* scroller, int dataIndex, int) {
    auto* rung = scroller->GetCellView<BattlePassListItem>(_prefabLink);
    if (!rung) return nullptr;
    Ref<BattlePassList> self(this);
    // Set on every request because a cell can be a reused one.
    rung->onCellClicked = [self](int index, bool isGold, const data_BattlePassData& definition) {
        if (BattlePassList* list = self.Get()) list->OnCellClicked(index, isGold, definition);
    };
    // Both tests guard the accesses below: the index into the vector and the dereference of the
    // optional pass.
    if (dataIndex >= 0 && dataIndex < static_cast<int>(_battlePassInfoList.size()) && _battlePassInfo)
        rung->UpdateData(_battlePassInfoList[dataIndex], _battlePassData, *_battlePassInfo, _contition);
    return rung;
}

// ---- the dialog ----

void BattlePassPopup::OnSet(const std::any& data) {
    // Data of another type leaves the previous argument in place.
    if (const auto* d = DataAs<PopupData>(data)) _popupData = *d;
}

void BattlePassPopup::OnEnableFS() {
    KelDialog::OnEnableFS();
    if (RectTransform* rt = PopupLayout::RectOf(_rtContents)) {
        // Ends a tween still running from an earlier opening, so that it cannot fight the start
        // scale set next.
        Tween::Kill(rt);
        rt->SetLocalScale({0.01f, 0.5f, 1});
        Tween::Scale(rt, 1.0f, 0.3f).SetEase(Ease::OutBack).SetUpdate(true);
    }
}

// The manager is initialised before a tab is selected, because the selection reads its points,
// pass and claim records.
void BattlePassPopup::OnShow() {
    PF_PlayerData::UpdateLoginTracker(false, nullptr);
    Manager().Init();
    // Sets the tabs silently; with notification their handlers would select a pass in the middle
    // of this setup.
    if (Toggle* t = _toggleLeaguePoint.Get()) t->SetIsOnWithoutNotify(_popupData.type == PassType::LeaguePoint);
    if (Toggle* t = _toggleWinPoint.Get()) t->SetIsOnWithoutNotify(_popupData.type == PassType::WinPoint);
    // Clears the last selection so that OnSelectToggle does not return early when the dialog opens
    // again on the same pass; points and rungs are then read afresh.
    _selectedType = PassType::None;
    OnSelectToggle(_popupData.type);
    // Without this a reopened dialog would have two countdowns writing to the same label.
    if (_IERestTime.IsRunning()) StopRoutine(_IERestTime);
    _IERestTime = StartRoutine(IERestTime());
}

void BattlePassPopup::OnToggleLeaguePoint(bool on) {
    // A tab being switched off is ignored; the one switched on makes the selection.
    if (on) OnSelectToggle(PassType::LeaguePoint);
}

void BattlePassPopup::OnToggleWinPoint(bool on) {
    if (on) OnSelectToggle(PassType::WinPoint);
}

void BattlePassPopup::OnSelectToggle(BattlePassType type) {
    // Choosing the shown pass again does nothing, which keeps the list from being rebuilt and sent
    // back to its top.
    if (type == _selectedType) return;
    _selectedType = type;
    const data_BattlePassData* def = data_BattlePassData::Find(type, GameController::ServerDateTime().month);
    _selectedBattlePassInfo = def ? std::optional<data_BattlePassData>(*def) : std::nullopt;
    const int points = Manager().GetPoint(static_cast<int>(type));
    SetText(_textGetLp, Localization::TranslateFormat(
                            type == PassType::WinPoint ? "Popup/str_BattlePassGetWinPoint" : "Popup/str_BattlePassGetLpPoint",
                            points));
    // Without this month's pass (the manager finds both kinds or none) there are no track headers.
    if (!Manager().GetBattlePassData(static_cast<int>(type))) def = nullptr;
    // Pairs each header with its sprite, blue for the free track and gold for the gold one. The
    // names are read here, so a null definition is replaced by an empty name before the loop.
    const std::pair<Ref<Image>*, std::string> headers[] = {{&_imageFree, def ? def->blueSprite : std::string()},
                                                            {&_imageGold, def ? def->goldSprite : std::string()}};
    for (const auto& [image, sprite] : headers) {
        Image* img = image->Get();
        if (!img) continue;
        // Switches the header back on as well, since an earlier selection without a pass may have
        // hidden it.
        img->gameObject()->SetActive(def != nullptr);
        if (def) img->SetSprite(_atlasBattlePass, sprite);
    }
    Ref<BattlePassPopup> self(this);
    if (BattlePassList* list = _battlePassList.Get())
        list->Build(type, [self](bool isGold, int index, int monthIndex, const data_BattlePassData& definition) {
            if (BattlePassPopup* popup = self.Get()) popup->OnClaimCallback(isGold, index, monthIndex, definition);
        });
}

void BattlePassPopup::OnClaimCallback(bool isGold, int index, int monthIndex, const data_BattlePassData& definition) {
    // Takes the kind from the rung's own definition rather than from the selected tab, so the
    // claim goes to the pass the rung was drawn for. A refused claim leaves the list as it is.
    if (!Manager().DoClaim(isGold, index, monthIndex, static_cast<int>(definition.type))) return;
    if (BattlePassList* list = _battlePassList.Get()) list->DoRefresh();
}

std::int64_t BattlePassPopup::SecondsLeftInMonth(std::int64_t nowTicks) {
    const UtcDate now = Calendar::FromTicks(nowTicks);
    // December rolls over to January of the next year.
    const int year = now.month == 12 ? now.year + 1 : now.year;
    const int month = now.month == 12 ? 1 : now.month + 1;
    // One second before the next month begins. On 31 January at 23:00:00 the end is 23:59:59,
    // which gives 3599 seconds. If the date cannot be converted, the end falls one second before
    // now and the result is -1, which the countdown shows as zero.
    const std::int64_t end = Calendar::ToTicks(year, month, 1).value_or(nowTicks) - TicksPerSecond;
    return (end - nowTicks) / TicksPerSecond;
}

Routine BattlePassPopup::IERestTime() {
    // The server time is read once; after that the loop subtracts its own step and does not ask
    // again.
    std::int64_t remaining = SecondsLeftInMonth(GameController::ServerTime());
    while (true) {
        const std::int64_t shown = std::max<std::int64_t>(0, remaining);
        // Splits the seconds into days, hours and minutes: 93784 gives 1 day, 2 hours and 3
        // minutes, and the remaining 4 seconds are dropped.
        SetText(_textRestDay, Localization::TranslateFormat("Popup/str_RestDay", shown / 86400, shown % 86400 / 3600,
                                                            shown % 3600 / 60));
        remaining -= static_cast<std::int64_t>(REST_TIME_STEP);
        // Stops once 30 seconds or fewer were shown. That already reads as zero minutes, so the
        // label needs no further update.
        if (remaining <= 0) co_return;
        co_await Seconds(REST_TIME_STEP);
    }
}

void BattlePassPopup::OnClickInformation() {
    const char* title = nullptr;
    const char* text = nullptr;
    if (_selectedType == PassType::LeaguePoint) {
        title = "Notice/str_BattlePassLeaguePoint";
        text = "Notice/str_BattlePassLeaguePointContents";
    } else if (_selectedType == PassType::WinPoint) {
        title = "Notice/str_BattlePassWinPoint";
        text = "Notice/str_BattlePassWinPointContents";
    }
    // Title and text are set together, so testing one covers both; with no pass selected no box
    // opens.
    if (!title) return;
    ToastPopup::PopupData box(Localization::Translate(title), Localization::Translate(text), true, nullptr, false,
                              nullptr, false, nullptr);
    KelDialogManager::Instance()->DoShow(ToastPopup::DialogName, box, true);
}

void BattlePassPopup::OnClickCancel() {
    ButtonSound();
    if (HudFlow* hud = HudFlow::Current()) hud->ClearMoneyTransfer();
    KelDialogManager::Instance()->DoHideMe(DialogName);
}

// ---- templates (placeholder layout) ----

void BattlePassListItem::Build(GameObject& root) {
    // The height of 110 matches the list's _cellViewSize, which the scroller uses for spacing;
    // change the two together.
    root.EnsureRectTransform().sizeDelta = {1500, 110};
    auto* rung = root.AddComponent<BattlePassListItem>();
    rung->_imageMiddle = PopupLayout::Panel("Middle", root.transform(), {0, 0}, {140, 100}, Color(0.9f, 0.7f, 0.2f, 1));
    rung->_textLeaguePoint = PopupLayout::Label("Condition", root.transform(), {0, 0}, {140, 60}, 34, Color::white());
    // Builds one reward button with its picture, text, received mark and lock. Both tracks use it,
    // so they differ just in name and position.
    auto reward = [&](const std::string& name, float x) {
        Image* bg = PopupLayout::Panel(name, root.transform(), {x, 0}, {560, 100}, Color::white());
        auto* button = bg->gameObject()->AddComponent<Button>();
        auto* r = bg->gameObject()->AddComponent<BattlePassListItemReward>();
        r->_imageBG = bg;
        r->_buttonReward = button;
        r->_imageItem = PopupLayout::Rect("Item", bg->gameObject()->transform(), {-200, 0}, {90, 90})->AddComponent<Image>();
        // The picture, like the lock further down, must not catch taps meant for the button it
        // lies on.
        r->_imageItem->raycastTarget = false;
        r->_textItem = PopupLayout::Label("ItemText", bg->gameObject()->transform(), {60, 0}, {400, 60}, 30, Color::black());
        r->_goReceived = PopupLayout::Panel("Received", bg->gameObject()->transform(), {230, 0}, {70, 70},
                                            Color(0.2f, 0.8f, 0.3f, 1))->gameObject();
        Image* lock = PopupLayout::Panel("Lock", bg->gameObject()->transform(), {0, 0}, {560, 100}, Color(0, 0, 0, 0.5f));
        lock->raycastTarget = false;
        r->_goLock = lock->gameObject();
        button->onClick.Add(r, &BattlePassListItemReward::OnClickItem);
        return r;
    };
    // Free on the left and gold on the right, at the same offsets of 400 as the track headers in
    // the dialog.
    rung->_rewardFree = reward("RewardFree", -400);
    rung->_rewardGold = reward("RewardGold", 400);
}

void BattlePassPopup::RegisterTemplate() {
    SpriteAtlas::Declare("BattlePass", PassSprites());
    // The rung is registered under its own key because the list creates it through a loaded
    // template, not as part of the dialog's layout.
    Resources::RegisterTemplate(RungTemplate, &BattlePassListItem::Build, true);
    DialogRegistry::Register(DialogName, &BattlePassPopup::Build);
}

void BattlePassPopup::Build(GameObject& root) {
    root.EnsureRectTransform().StretchToParent();
    auto* popup = root.AddComponent<BattlePassPopup>();
    popup->SetDialogType(Type::Popup);
    PopupLayout::Tint("Dim", root.transform(), Color(0, 0, 0, 0.7f));
    // The dim is a sibling, so the opening scale of the contents does not shrink it.
    GameObject* contents = PopupLayout::Rect("Contents", root.transform(), {0, 0}, {1700, 960});
    contents->AddComponent<Image>()->color = Color(0.08f, 0.1f, 0.2f, 0.97f);
    popup->_rtContents = contents;
    Transform& c = contents->transform();
    popup->_textGetLp = PopupLayout::Label("Points", c, {-500, 400}, {600, 60}, 40, Color::white());
    popup->_textRestDay = PopupLayout::Label("RestDay", c, {150, 400}, {500, 60}, 34, Color::white());
    Button* info = PopupLayout::MakeButton("Information", c, {560, 400}, {90, 80}, Color(0.25f, 0.4f, 0.7f, 1), "?");
    info->onClick.Add(popup, &BattlePassPopup::OnClickInformation);
    Button* close = PopupLayout::MakeButton("Cancel", c, {760, 400}, {120, 80}, Color(0.6f, 0.2f, 0.2f, 1), "X");
    close->onClick.Add(popup, &BattlePassPopup::OnClickCancel);

    auto* group = contents->AddComponent<ToggleGroup>();
    // Builds one tab whose mark shows that it is on. The shared group ties the tabs together so
    // that selecting one releases the other.
    auto tab = [&](const std::string& name, float x, const std::string& label, void (BattlePassPopup::*handler)(bool)) {
        Image* box = PopupLayout::Panel(name, c, {x, 300}, {420, 80}, Color(0.15f, 0.2f, 0.4f, 1));
        Image* mark = PopupLayout::Panel("Checkmark", box->gameObject()->transform(), {0, -34}, {400, 8},
                                         Color(1, 0.8f, 0.2f, 1));
        mark->raycastTarget = false;
        PopupLayout::Label("Text", box->gameObject()->transform(), {0, 0}, {400, 70}, 32, Color::white())->text = label;
        Toggle* t = box->gameObject()->AddComponent<Toggle>();
        t->graphic = mark;
        t->SetGroup(group);
        t->onValueChanged.Add(popup, handler);
        return t;
    };
    popup->_toggleLeaguePoint = tab("TabLeaguePoint", -220, Localization::Translate("Notice/str_BattlePassLeaguePoint"),
                                    &BattlePassPopup::OnToggleLeaguePoint);
    popup->_toggleWinPoint = tab("TabWinPoint", 220, Localization::Translate("Notice/str_BattlePassWinPoint"),
                                 &BattlePassPopup::OnToggleWinPoint);

    popup->_imageFree = PopupLayout::Rect("HeaderFree", c, {-400, 210}, {560, 80})->AddComponent<Image>();
    popup->_imageGold = PopupLayout::Rect("HeaderGold", c, {400, 210}, {560, 80})->AddComponent<Image>();

    // At 110 units a rung, the 600 high view shows about five and a half rungs; the mask cuts off
    // the rest.
    GameObject* view = PopupLayout::Rect("List", c, {0, -150}, {1560, 600});
    view->AddComponent<Image>()->color = Color(0, 0, 0, 0.2f);
    view->AddComponent<RectMask2D>();
    auto* rect = view->AddComponent<ScrollRect>();
    rect->vertical = true;
    rect->horizontal = false;
    auto* scroller = view->AddComponent<RecyclingScroller>();
    scroller->scrollDirection = ScrollDirection::Vertical;
    auto* list = view->AddComponent<BattlePassList>();
    list->_scroller = scroller;
    // Registers the rung here if it cannot be loaded yet, so the list gets its template even when
    // the dialog is built without RegisterTemplate having run.
    if (!Resources::Load(RungTemplate)) Resources::RegisterTemplate(RungTemplate, &BattlePassListItem::Build, true);
    list->_prefabLink = Resources::Load(RungTemplate);
    popup->_battlePassList = list;
}
