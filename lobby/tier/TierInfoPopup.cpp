/*
 * Fills the tier dialog and its three tabs from the tier table, the player's leaderboard entry and
 * the season data. OnShow selects the first tab, looks up the player's tier and, when there is
 * one, passes data to the tabs; without one it stops after the point ranges. The two reward lists
 * work by callback: their Build copies the rows and reloads the scroller, which asks the list for
 * a count and for cells, and each cell is filled by its item's UpdateData. RegisterTemplate has to
 * run before the dialog is built, because TierInfoPopup::Build loads the row templates registered
 * there.
 */
#include "lobby/tier/TierInfoPopup.h"

#include <algorithm>

#include "app/controller/GameController.h"
#include "app/dialog/DialogRegistry.h"
#include "app/dialog/KelDialogManager.h"
#include "app/popup/PopupLayout.h"
#include "app/store/PF_GameData.h"
#include "app/util/KelConstants.h"
#include "backend/data/QV_Data.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/core/Resources.h"
#include "platform/l10n/Localization.h"
#include "platform/pool/Pools.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"

using namespace drift;

namespace {
constexpr const char* DayRowTemplate = "Prefabs/Dialog/TierRewardDayListItem";
constexpr const char* GradeRowTemplate = "Prefabs/Dialog/TierRewardGradeListItem";

const std::vector<data_LeagueTierInfo>& Tiers() { return data_GameData::Loaded().leagueTierInfoList; }

// The player's tier row from the own leaderboard entry; none without an entry or a row.
const data_LeagueTierInfo* PlayerTier() {
    const PlayerLeaderboardEntry* mine = PF_GameData::GetMyLBEntry();
    return mine ? data_LeagueTierInfo::GetTierInfo(mine->StatValue) : nullptr;
}

// The badge and the daily list share this test, so they agree on when a day ends; it takes the
// date from ServerDateTime and compares the day of the year.
bool RewardTakenToday() {
    return GameController::ServerDateTime().dayOfYear == PF_PlayerData::PlayerData.attendationData.lastTierAttendDay;
}

void Picture(const Ref<Image>& image, const std::string& atlas, const std::string& sprite) {
    if (Image* img = image.Get()) {
        img->SetSprite(atlas, sprite);
        img->SetNativeSize();
    }
}

void SetText(const Ref<Text>& text, const std::string& value) {
    if (Text* t = text.Get()) t->text = value;
}

// The reward kind's sprite and its name directly followed by the amount.
void KindReward(data_ItemType::Type type, int amount, const Ref<Image>& image, const std::string& atlas,
                const Ref<Text>& text) {
    // An unknown kind still yields output: an empty sprite name and the bare amount. With the name
    // "Coins" and 500 the text is "Coins500", without a kind it is "500".
    const data_ItemType* kind = data_ItemType::Find(type);
    Picture(image, atlas, kind ? kind->res : "");
    SetText(text, (kind ? Localization::Translate(kind->nameAlias) : std::string()) + std::to_string(amount));
}

RecyclingScroller* VerticalList(const std::string& name, Transform& parent, Vector2 size) {
    GameObject* go = PopupLayout::Rect(name, parent, {0, -40}, size);
    go->AddComponent<Image>()->color = Color(0, 0, 0, 0.2f);
    go->AddComponent<RectMask2D>();
    auto* rect = go->AddComponent<ScrollRect>();
    rect->vertical = true;
    rect->horizontal = false;
    return go->AddComponent<RecyclingScroller>();
}
} // namespace

// ---- range tab ----

std::string TierInfo::RangeText(const data_LeagueTierInfo& row, bool last) {
    // A row from 1000 to 1999 gives "1000~1999", or "1000~" when it is the last.
    return std::to_string(row.minValue) + "~" + (last ? std::string() : std::to_string(row.maxValue));
}

void TierInfo::UpdateData(const data_LeagueTierInfo* row) {
    // The tier id indexes the pivots directly, so it is bounds-checked and the slot must hold an
    // object; slot 0 is empty in the layout made by TierInfoPopup::Build.
    if (row && row->id >= 0 && row->id < static_cast<int>(_rtChekcPivot.size()) && _rtCheck && _rtChekcPivot[row->id]) {
        _rtCheck->SetActive(true);
        _rtCheck->transform().SetPosition(_rtChekcPivot[row->id]->transform().position());
    } else if (_rtCheck) {
        // A tier without a pivot keeps the mark visible where it last stood; no tier hides it.
        _rtCheck->SetActive(row != nullptr);
    }
    const auto& tiers = Tiers();
    for (size_t i = 0; i < tiers.size(); ++i) {
        // Texts are matched by table position, not by id, and tiers beyond the available lines are
        // left out.
        if (i < _textTierName.size()) SetText(_textTierName[i], Localization::Translate(tiers[i].alias));
        if (i < _textTierValue.size()) SetText(_textTierValue[i], RangeText(tiers[i], i + 1 == tiers.size()));
    }
}

// ---- daily reward tab ----

void TierRewardDayListItem::UpdateData(const data_LeagueTierInfo& row, int curTier, bool isReward) {
    (void)isReward;
    SetText(_textTier, Localization::Translate(row.alias));
    Picture(_imageTier, _atlasIcon, row.icon);
    // Set in both directions, because a recycled cell may still glow from the row it showed
    // before.
    PopupLayout::SetActive(_glow, row.id == curTier);
    KindReward(row.rewardType, row.rewardAmount, _imageReward, _atlasShop, _textAmount);
}

float TierRewardDayList::ScrollFactor(int id, int rows) {
    if (rows <= 1) return 0;
    // Ids count from 1: id 3 of 5 rows gives 2 / 4 = 0.5. The clamp catches ids outside the table,
    // such as 0 (-0.25 becomes 0) or 7 of 5 (1.5 becomes 1).
    return std::clamp(static_cast<float>(id - 1) / static_cast<float>(rows - 1), 0.0f, 1.0f);
}

void TierRewardDayList::Build(std::function<void()> callback) {
    _callback = std::move(callback);
    _dataList = Tiers();
    _isReward = !RewardTakenToday();
    const data_LeagueTierInfo* tier = PlayerTier();
    if (!tier) return;
    _leagueTierInfo = *tier;
    _curRank = tier->id;
    // Marks the cached count as stale. It must precede ReloadData, or a rebuilt list of another
    // length would be read with the old count.
    _numOfCell = -1;
    _scrollFactor = ScrollFactor(_curRank, static_cast<int>(_dataList.size()));
    if (RecyclingScroller* s = _scroller.Get()) {
        s->SetDelegate(this);
        s->ReloadData(_scrollFactor);
    }
}

int TierRewardDayList::GetNumberOfCells(RecyclingScroller*) {
    if (_numOfCell < 0) _numOfCell = static_cast<int>(_dataList.size());
    return _numOfCell;
}

CellView* TierRewardDayList::GetCellView(RecyclingScroller* scroller, int dataIndex, int) {
    // The cell comes from the scroller and may have shown another row, so UpdateData sets each of
    // its widgets anew. An index outside the list returns the cell without filling it.
    auto* row = scroller->GetCellView<TierRewardDayListItem>(_goPrefab);
    if (row && dataIndex >= 0 && dataIndex < static_cast<int>(_dataList.size()))
        row->UpdateData(_dataList[dataIndex], _curRank, _isReward);
    return row;
}

// ---- tier-up tab ----

void TierRewardGradeListItem::UpdateData(const data_TierUpInfo& row, int maxTier) {
    SetText(_textTier, Localization::Translate(row.alias));
    Picture(_imageTier, _atlasIcon, row.icon);
    // `maxTier` splits the rows in three. With 3, rows 1 to 3 are reached, row 4 is the next
    // challenge with the glow, and from row 5 on neither glow nor state text is shown.
    if (maxTier < row.id) {
        PopupLayout::SetActive(_goState, false);
        const bool next = row.id == maxTier + 1;
        PopupLayout::SetActive(_goGlow, next);
        SetText(_textState, next ? Localization::Translate("Popup/str_TierInfoPopupChallenge") : std::string());
    } else {
        SetText(_textState, Localization::Translate("Popup/str_TierInfoPopopReachTier"));
        PopupLayout::SetActive(_goState, true);
        PopupLayout::SetActive(_goGlow, false);
    }
    if (row.rewardType == data_ItemType::Type::Car) {
        const std::string name = KelConstants::GetCarName(row.rewardSubId);
        Picture(_imageReward, _atlasCar, name);
        // For cars the amount in the row is a quantity id, which GetLBCount turns into the count
        // to display.
        SetText(_textAmount, name + " " + std::to_string(QV_Data::instance().GetLBCount(row.rewardAmount)));
    } else {
        KindReward(row.rewardType, row.rewardAmount, _imageReward, _atlasShop, _textAmount);
    }
}

void TierRewardGradeList::Build() {
    // The member is refilled with copies, so the scroller can read it later without depending on
    // the pointers in `rows`.
    _dataList.clear();
    std::vector<const data_TierUpInfo*> rows;
    data_TierUpInfo::FindAllByMonth(rows, PF_PlayerData::PlayerData.seasonData.seasonDate);
    for (const data_TierUpInfo* r : rows) _dataList.push_back(*r);
    // Sorting by id lists the tiers in climbing order, so reached, next and later rows follow one
    // another; equal ids keep the order in which they were found.
    std::stable_sort(_dataList.begin(), _dataList.end(),
                     [](const data_TierUpInfo& a, const data_TierUpInfo& b) { return a.id < b.id; });
    // A snapshot: a later change of the best tier shows up only after the next Build.
    _maxTier = PF_PlayerData::PlayerData.seasonData.maxTier;
    _numOfCell = -1;
    if (RecyclingScroller* s = _scroller.Get()) {
        s->SetDelegate(this);
        // Starts at the top, unlike the daily list, which scrolls to the player's tier.
        s->ReloadData(0);
    }
}

int TierRewardGradeList::GetNumberOfCells(RecyclingScroller*) {
    if (_numOfCell < 0) _numOfCell = static_cast<int>(_dataList.size());
    return _numOfCell;
}

CellView* TierRewardGradeList::GetCellView(RecyclingScroller* scroller, int dataIndex, int) {
    auto* row = scroller->GetCellView<TierRewardGradeListItem>(_goPrefab);
    if (row && dataIndex >= 0 && dataIndex < static_cast<int>(_dataList.size()))
        row->UpdateData(_dataList[dataIndex], _maxTier);
    return row;
}

// ---- the dialog ----

void TierInfoPopup::OnEnableFS() {
    KelDialog::OnEnableFS();
    if (RectTransform* rt = PopupLayout::RectOf(_rtContents)) {
        Tween::Kill(rt);
        rt->SetLocalScale({0.1f, 0.1f, 0.1f});
        Tween::Scale(rt, 1.0f, 0.3f).SetEase(Ease::OutBack).SetUpdate(true);
    }
}

void TierInfoPopup::OnShow() {
    // The toggles are set silently, so no tab handler fires in between; the explicit
    // OnClickTierInfo call below then shows the matching tab.
    if (Toggle* t = _toggleTierInfo.Get()) t->SetIsOnWithoutNotify(true);
    if (Toggle* t = _toggleTierRewardDay.Get()) t->SetIsOnWithoutNotify(false);
    if (Toggle* t = _toggleTierRewardGrade.Get()) t->SetIsOnWithoutNotify(false);
    OnClickTierInfo(true);
    const data_LeagueTierInfo* tier = PlayerTier();
    if (!tier) {
        // No league points known: the ranges only.
        if (_tierInfo) _tierInfo->UpdateData(nullptr);
        SetText(_textCurPoint, "");
        SetText(_textCurRack, "");
        return;
    }
    Picture(_imageCurTier, atlasIcon, tier->icon);
    // The entry can be dereferenced here: PlayerTier returns a row only when GetMyLBEntry gave
    // one.
    SetText(_textCurPoint, std::to_string(PF_GameData::GetMyLBEntry()->StatValue));
    SetText(_textCurRack, Localization::Translate(tier->alias));
    SetNotice();
    if (_tierInfo) _tierInfo->UpdateData(tier);
    // The day list stores the callback beyond this call, so the callback holds a Ref and does
    // nothing once the dialog is gone.
    Ref<TierInfoPopup> self(this);
    if (_tierRewardDay) _tierRewardDay->UpdateData([self] {
        if (self) self->SetNotice();
    });
    if (_tierRewardGrade) _tierRewardGrade->UpdateData();
}

// Can be called repeatedly, as it brings the badge in line with the current state. Once the reward
// is taken, the icon goes back to the pool and the reference is dropped; otherwise one is spawned
// unless an active one is already there, so repeated calls don't stack icons.
void TierInfoPopup::SetNotice() {
    if (RewardTakenToday()) {
        if (_tTierRewardNotice) Pools::Despawn(_tTierRewardNotice.Get());
        _tTierRewardNotice = nullptr;
    } else if (!_tTierRewardNotice || !_tTierRewardNotice->activeSelf()) {
        _tTierRewardNotice = Pools::Spawn("CommonUI", "NoticeIcon", _tRootNotice ? &_tRootNotice->transform() : nullptr);
    }
}

void TierInfoPopup::Select(int tab) {
    // A tab that is not set passes an empty Ref. Comparing the same number with 0, 1 and 2 leaves
    // at most one tab visible.
    PopupLayout::SetActive(_tierInfo ? Ref<GameObject>(_tierInfo->gameObject()) : Ref<GameObject>(), tab == 0);
    PopupLayout::SetActive(_tierRewardDay ? Ref<GameObject>(_tierRewardDay->gameObject()) : Ref<GameObject>(), tab == 1);
    PopupLayout::SetActive(_tierRewardGrade ? Ref<GameObject>(_tierRewardGrade->gameObject()) : Ref<GameObject>(),
                           tab == 2);
}

// The three tab handlers ignore the switched-off event. If they acted on it, the tab being left
// could select itself again over the newly chosen one.
void TierInfoPopup::OnClickTierInfo(bool isOn) {
    if (isOn) Select(0);
}
void TierInfoPopup::OnClickTierRewardDay(bool isOn) {
    if (isOn) Select(1);
}
void TierInfoPopup::OnClickTierRewardGrade(bool isOn) {
    if (isOn) Select(2);
}

void TierInfoPopup::OnClickCancel() { KelDialogManager::Instance()->DoHideMe(DialogName); }

// ---- templates (placeholder layout) ----

void TierRewardDayListItem::Build(GameObject& root) {
    // The height of 150 equals `_cellViewSize` in the list; changing one without the other would
    // make rows overlap or leave gaps.
    root.rectTransform()->sizeDelta = {1100, 150};
    auto* item = root.AddComponent<TierRewardDayListItem>();
    Image* glow = PopupLayout::Tint("Glow", root.transform(), Color(1, 0.85f, 0.3f, 0.35f));
    item->_glow = glow->gameObject();
    item->_imageTier = PopupLayout::Rect("Tier", root.transform(), {-450, 0}, {120, 120})->AddComponent<Image>();
    item->_textTier = PopupLayout::Label("TierName", root.transform(), {-200, 0}, {340, 80}, 36, Color::white());
    item->_imageReward = PopupLayout::Rect("Reward", root.transform(), {150, 0}, {100, 100})->AddComponent<Image>();
    item->_textAmount = PopupLayout::Label("Amount", root.transform(), {380, 0}, {300, 80}, 36, Color::white());
}

void TierRewardGradeListItem::Build(GameObject& root) {
    root.rectTransform()->sizeDelta = {1100, 150};
    auto* item = root.AddComponent<TierRewardGradeListItem>();
    item->_goGlow = PopupLayout::Tint("Glow", root.transform(), Color(1, 0.85f, 0.3f, 0.35f))->gameObject();
    item->_imageTier = PopupLayout::Rect("Tier", root.transform(), {-450, 0}, {120, 120})->AddComponent<Image>();
    item->_textTier = PopupLayout::Label("TierName", root.transform(), {-250, 0}, {260, 80}, 36, Color::white());
    // The panel and the state text are siblings, not parent and child. That lets UpdateData hide
    // the panel and still show the challenge text on the next tier.
    item->_goState = PopupLayout::Panel("State", root.transform(), {0, 0}, {200, 60}, Color(0.2f, 0.6f, 0.3f, 1))
                         ->gameObject();
    item->_textState = PopupLayout::Label("StateText", root.transform(), {0, 0}, {240, 60}, 30, Color::white());
    item->_imageReward = PopupLayout::Rect("Reward", root.transform(), {200, 0}, {100, 100})->AddComponent<Image>();
    item->_textAmount = PopupLayout::Label("Amount", root.transform(), {400, 0}, {300, 80}, 36, Color::white());
}

void TierInfoPopup::RegisterTemplate() {
    Resources::RegisterTemplate(DayRowTemplate, &TierRewardDayListItem::Build, true);
    Resources::RegisterTemplate(GradeRowTemplate, &TierRewardGradeListItem::Build, true);
    DialogRegistry::Register(DialogName, &TierInfoPopup::Build);
}

void TierInfoPopup::Build(GameObject& root) {
    root.EnsureRectTransform().StretchToParent();
    auto* popup = root.AddComponent<TierInfoPopup>();
    popup->SetDialogType(Type::Popup);
    PopupLayout::Tint("Dim", root.transform(), Color(0, 0, 0, 0.7f));
    GameObject* contents = PopupLayout::Rect("Contents", root.transform(), {0, 0}, {1400, 900});
    contents->AddComponent<Image>()->color = Color(0.08f, 0.1f, 0.2f, 0.97f);
    popup->_rtContents = contents;
    Transform& c = contents->transform();
    popup->_imageCurTier = PopupLayout::Rect("CurTier", c, {-560, 340}, {140, 140})->AddComponent<Image>();
    popup->_textCurRack = PopupLayout::Label("CurRank", c, {-300, 370}, {360, 60}, 40, Color::white());
    popup->_textCurPoint = PopupLayout::Label("CurPoint", c, {-300, 310}, {360, 50}, 34, Color::white());
    Button* close = PopupLayout::MakeButton("Cancel", c, {620, 400}, {120, 80}, Color(0.6f, 0.2f, 0.2f, 1), "X");
    close->onClick.Add(popup, &TierInfoPopup::OnClickCancel);

    // The tabs.
    auto* group = contents->AddComponent<ToggleGroup>();
    auto tab = [&](const std::string& name, float x, const std::string& label, void (TierInfoPopup::*handler)(bool)) {
        Image* box = PopupLayout::Panel(name, c, {x, 220}, {400, 80}, Color(0.15f, 0.2f, 0.4f, 1));
        Image* mark = PopupLayout::Panel("Checkmark", box->gameObject()->transform(), {0, -34}, {380, 8},
                                         Color(1, 0.8f, 0.2f, 1));
        mark->raycastTarget = false;
        PopupLayout::Label("Text", box->gameObject()->transform(), {0, 0}, {380, 70}, 32, Color::white())->text = label;
        Toggle* t = box->gameObject()->AddComponent<Toggle>();
        t->graphic = mark;
        t->SetGroup(group);
        t->onValueChanged.Add(popup, handler);
        return t;
    };
    popup->_toggleTierInfo = tab("TabTierInfo", -420, Localization::Translate("Popup/str_TierInfoPopupTabInfo"),
                                 &TierInfoPopup::OnClickTierInfo);
    popup->_toggleTierRewardDay = tab("TabRewardDay", 0, Localization::Translate("Popup/str_TierInfoPopupTabDay"),
                                      &TierInfoPopup::OnClickTierRewardDay);
    popup->_toggleTierRewardGrade = tab("TabRewardGrade", 420,
                                        Localization::Translate("Popup/str_TierInfoPopupTabGrade"),
                                        &TierInfoPopup::OnClickTierRewardGrade);
    // A child of the daily tab's box, not of its page, so the badge can be seen whichever tab is
    // open.
    popup->_tRootNotice = PopupLayout::Rect("NoticeRoot", popup->_toggleTierRewardDay->gameObject()->transform(),
                                            {180, 30}, {40, 40});

    // Range tab: one line per tier (placeholder: up to eight), pivots by tier id.
    GameObject* info = PopupLayout::Rect("TierInfo", c, {0, -120}, {1300, 600});
    auto* tierInfo = info->AddComponent<TierInfo>();
    popup->_tierInfo = tierInfo;
    // Tier ids start at 1, so an empty slot 0 makes each id land on its own line: id 1 finds
    // Pivot0, id 8 finds Pivot7.
    tierInfo->_rtChekcPivot.push_back(Ref<GameObject>());
    for (int i = 0; i < 8; ++i) {
        // Lines go down by 70 from 240, so the eighth is at 240 - 490 = -250.
        const float y = 240 - i * 70.0f;
        tierInfo->_textTierName.push_back(
            PopupLayout::Label("Name" + std::to_string(i), info->transform(), {-250, y}, {400, 60}, 34, Color::white()));
        tierInfo->_textTierValue.push_back(
            PopupLayout::Label("Value" + std::to_string(i), info->transform(), {200, y}, {400, 60}, 34, Color::white()));
        tierInfo->_rtChekcPivot.push_back(PopupLayout::Rect("Pivot" + std::to_string(i), info->transform(), {-520, y}, {10, 10}));
    }
    tierInfo->_rtCheck = PopupLayout::Panel("Check", info->transform(), {-520, 240}, {50, 50}, Color(0.3f, 0.9f, 0.4f, 1))
                             ->gameObject();

    GameObject* day = PopupLayout::Rect("TierRewardDay", c, {0, -120}, {1300, 600});
    auto* dayTab = day->AddComponent<TierRewardDay>();
    auto* dayList = day->AddComponent<TierRewardDayList>();
    dayTab->_tierRewardList = dayList;
    // The row template and the scroller have to be set before the list's first Build, which OnShow
    // triggers through the tab's UpdateData.
    dayList->_goPrefab = Resources::Load(DayRowTemplate);
    dayList->_scroller = VerticalList("List", day->transform(), {1200, 560});
    popup->_tierRewardDay = dayTab;

    // Wired like the daily tab. The three pages share one rectangle, so Select has to hide the
    // other two.
    GameObject* grade = PopupLayout::Rect("TierRewardGrade", c, {0, -120}, {1300, 600});
    auto* gradeTab = grade->AddComponent<TierRewardGrade>();
    auto* gradeList = grade->AddComponent<TierRewardGradeList>();
    gradeTab->_tierRewardGradeList = gradeList;
    gradeList->_goPrefab = Resources::Load(GradeRowTemplate);
    gradeList->_scroller = VerticalList("List", grade->transform(), {1200, 560});
    popup->_tierRewardGrade = gradeTab;
}
