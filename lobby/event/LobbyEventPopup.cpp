/*
 * Runs the lobby event dialog and builds its object tree in code. Opening it fills the tab column,
 * which at once selects the first event; selecting one shows its panel and hides the other two. A
 * claimed reward comes back through RefeshUpdate, which marks the tab and shows the panel again by
 * the same callback. RegisterTemplate has to run before Build, because Build loads the tab and
 * cell templates by the names registered there.
 */
#include "lobby/event/LobbyEventPopup.h"

#include <algorithm>

#include "app/dialog/DialogRegistry.h"
#include "app/dialog/KelDialogManager.h"
#include "app/economy/PF_VisitLogs.h"
#include "app/popup/PopupLayout.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/core/Resources.h"
#include "platform/l10n/Localization.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"

using namespace drift;
using EventType = data_LobbyEventInfo::EventType;

namespace {
// These names are used both to register and to load, so the two sides cannot drift apart.
constexpr const char* TabTemplate = "Prefabs/Lobby/LobbyEventListItem";
constexpr const char* Day30Template = "Prefabs/Lobby/Attendation30ListItem";
constexpr const char* Day7Template = "Prefabs/Lobby/Attendation7ListItem";
constexpr const char* LevelUpTemplate = "Prefabs/Lobby/AttendationLevelUpListItem";

void SetText(const Ref<Text>& text, const std::string& value, Color color) {
    if (Text* t = text.Get()) {
        t->text = value;
        t->color = color;
    }
}
} // namespace

// ---- tabs ----

void LobbyEventListItem::UpdateData(int, const LobbyEventItemData& itemData) {
    // Kept for OnClickItem, since a view from the scroller may be filled with another event later.
    _eventType = itemData.eventInfo.eventType;
    // Black text reads on the bright highlight of a selected tab, white on the dark background of
    // the others.
    const Color color = itemData.isSelect ? Color::black() : Color::white();
    SetText(_textTitle, Localization::Translate(itemData.eventInfo.titleAlias), color);
    SetText(_textSub,
            Localization::Translate(itemData.isGetEventItem ? std::string("Lobby/str_AttendationGetRewardClear")
                                                            : itemData.eventInfo.subAlias),
            color);
    PopupLayout::SetActive(_goImage, itemData.isSelect);
}

void LobbyEventListItem::OnClickItem() {
    if (onCellClicked) onCellClicked(_eventType);
}

// Starts afresh on each opening: the first row is selected and no tab reads as cleared.
void LobbyEventList::Build(std::function<void(EventType)> selectCallback) {
    _dataList.clear();
    const auto& rows = data_GameData::Loaded().lobbyEventInfoList;
    for (size_t i = 0; i < rows.size(); ++i) {
        ItemData item;
        item.eventInfo = rows[i];
        item.isSelect = i == 0;
        // Falls with the row index (10, 9, 8 and so on), so the descending sort below keeps the
        // table's order.
        item.priority = 10 - static_cast<int>(i);
        _dataList.push_back(item);
    }
    std::stable_sort(_dataList.begin(), _dataList.end(),
                     [](const ItemData& a, const ItemData& b) { return a.priority > b.priority; });
    _selectCallback = std::move(selectCallback);
    // Matches the row flagged as selected above, so the panel and the highlighted tab agree from
    // the start. An empty table selects nothing.
    if (!_dataList.empty() && _selectCallback) _selectCallback(_dataList.front().eventInfo.eventType);
    // Drops the cached count before the reload, as the list may have a new length.
    _numOfCell = -1;
    if (RecyclingScroller* s = _scroller.Get()) {
        s->SetDelegate(this);
        s->ReloadData(0);
        s->JumpToDataIndex(0);
    }
}

void LobbyEventList::OnCellClicked(EventType type) {
    // Sets the flag on each item, which clears the old selection in the same pass.
    for (ItemData& item : _dataList) item.isSelect = item.eventInfo.eventType == type;
    DoRefresh();
    if (_selectCallback) _selectCallback(type);
}

// The flag stays until the next Build. The callback then leads to the panel's DoShow, which
// redraws it from the record.
void LobbyEventList::RefeshUpdate(EventType type) {
    for (ItemData& item : _dataList)
        if (item.eventInfo.eventType == type) item.isGetEventItem = true;
    DoRefresh();
    if (_selectCallback) _selectCallback(type);
}

void LobbyEventList::DoRefresh() {
    RecyclingScroller* s = _scroller.Get();
    if (!s) return;
    // Read before the reload and put back after it, so the column does not jump to the top when a
    // tab is tapped or a reward is taken.
    const float position = s->ScrollPosition();
    s->ReloadData(0);
    s->SetScrollPosition(position);
}

int LobbyEventList::GetNumberOfCells(RecyclingScroller*) {
    // Counted once and kept; Build is where the list changes and where the cache is reset.
    if (_numOfCell < 0) _numOfCell = static_cast<int>(_dataList.size());
    return _numOfCell;
}

CellView* LobbyEventList::GetCellView(RecyclingScroller* scroller, int dataIndex, int) {
    auto* tab = scroller->GetCellView<LobbyEventListItem>(_prefabLink);
    if (!tab) return nullptr;
    Ref<LobbyEventList> self(this);
    // Set each time a view is handed out, whether it is new or reused. The Ref keeps a late tap
    // from reaching a list that is gone.
    tab->onCellClicked = [self](EventType type) {
        if (LobbyEventList* list = self.Get()) list->OnCellClicked(type);
    };
    if (dataIndex >= 0 && dataIndex < static_cast<int>(_dataList.size())) tab->UpdateData(dataIndex, _dataList[dataIndex]);
    return tab;
}

// ---- the dialog ----

void LobbyEventPopup::OnEnableFS() {
    KelDialog::OnEnableFS();
    if (RectTransform* rt = PopupLayout::RectOf(_rtContents)) {
        // Stops a tween left from an earlier opening, which would fight the new one over the
        // scale.
        Tween::Kill(rt);
        rt->SetLocalScale({0.1f, 0.1f, 0.1f});
        // Grows from a tenth to full size in 0.3 seconds, running slightly past it before it
        // settles.
        Tween::Scale(rt, 1.0f, 0.3f).SetEase(Ease::OutBack).SetUpdate(true);
    }
}

void LobbyEventPopup::OnShow() {
    PF_PlayerData::UpdateLoginTracker(false, nullptr);
    // Comes before the list is built, because Build selects an event and so shows a panel straight
    // away.
    PF_PlayerData::attendManager.Init();
    Ref<LobbyEventPopup> self(this);
    if (LobbyEventList* list = _lobbyEventList.Get())
        list->Build([self](EventType type) {
            if (LobbyEventPopup* popup = self.Get()) popup->OnSelectEvent(type);
        });
}

void LobbyEventPopup::OnSelectEvent(EventType eventType) {
    // The event type's number is the index here, so this order must follow the enum: 0 is the
    // 28-day panel, 1 the 7-day one, 2 the level-up one.
    AttendationPanel* panels[] = {_eventAttendation30.Get(), _eventAttendation7.Get(), _eventAttendationLevelUp.Get()};
    const int chosen = static_cast<int>(eventType);
    // An event type without a panel leaves the current one showing.
    if (chosen < 0 || chosen > 2) return;
    for (int i = 0; i < 3; ++i)
        if (panels[i]) panels[i]->gameObject()->SetActive(i == chosen);
    // Runs after the panel is switched on, as DoShow either draws it or starts the routine that
    // spawns its cells.
    if (AttendationPanel* panel = panels[chosen]) panel->DoShow(_lobbyEventList.Get());
}

void LobbyEventPopup::OnClickCancel() { KelDialogManager::Instance()->DoHideMe(DialogName, true); }

// ---- templates (placeholder layout) ----

namespace {
// The parts every attendance cell has: background, glow, icon, day and amount texts, check mark.
template <class Cell>
Cell* BaseCell(GameObject& root, Vector2 size) {
    root.EnsureRectTransform().sizeDelta = size;
    auto* cell = root.AddComponent<Cell>();
    Image* bg = PopupLayout::Tint("Background", root.transform(), Color(0.15f, 0.2f, 0.35f, 1));
    auto* button = bg->gameObject()->AddComponent<Button>();
    // The cast makes the object's type match the class that declares OnClickItem.
    button->onClick.Add(static_cast<AttendationListItem*>(cell), &AttendationListItem::OnClickItem);
    Image* glow = PopupLayout::Tint("Glow", root.transform(), Color(1, 0.85f, 0.3f, 0.4f));
    // The glow lies over the background that carries the button; as a raycast target it would take
    // the taps. The icon and the check mark are switched off for the same reason.
    glow->raycastTarget = false;
    cell->_goGlow = glow->gameObject();
    cell->_imageGlow = glow;
    // Placed from the cell's size: 25 below the top edge, so y is 50 in a cell 150 high and 125 in
    // one 300 high. The amount mirrors it at the bottom.
    cell->_textDayCount = PopupLayout::Label("Day", root.transform(), {0, size.y / 2 - 25}, {size.x, 40}, 26, Color::white());
    // A square from the width alone: 84 by 84 in a cell 140 wide.
    cell->_imageIcon = PopupLayout::Rect("Icon", root.transform(), {0, 5}, {size.x * 0.6f, size.x * 0.6f})->AddComponent<Image>();
    cell->_imageIcon->raycastTarget = false;
    cell->_textAmount = PopupLayout::Label("Amount", root.transform(), {0, -size.y / 2 + 25}, {size.x, 40}, 26, Color::white());
    // Added last of the shared parts, so its dark tint covers the icon and the texts.
    Image* check = PopupLayout::Tint("Checked", root.transform(), Color(0, 0, 0, 0.55f));
    check->raycastTarget = false;
    cell->_goChecked = check->gameObject();
    return cell;
}

void BuildDay30Cell(GameObject& root) { BaseCell<Attendation30ListItem>(root, {140, 150}); }

void BuildDay7Cell(GameObject& root) {
    // Twice as high as a 28-day cell, which leaves room for the stamp and the status text.
    auto* cell = BaseCell<Attendation7ListItem>(root, {150, 300});
    Image* stamp = PopupLayout::Panel("Stamp", root.transform(), {0, 30}, {90, 90}, Color(0.9f, 0.2f, 0.2f, 0.8f));
    stamp->raycastTarget = false;
    cell->_stamp = stamp->gameObject();
    cell->_textGetReward = PopupLayout::Label("Status", root.transform(), {0, -90}, {150, 60}, 22, Color::white());
}

void BuildLevelUpCell(GameObject& root) {
    auto* cell = BaseCell<AttendationLevelUpListItem>(root, {180, 170});
    Image* stamp = PopupLayout::Panel("Stamp", root.transform(), {0, 0}, {90, 90}, Color(0.9f, 0.2f, 0.2f, 0.8f));
    stamp->raycastTarget = false;
    cell->_goStamp = stamp->gameObject();
    // Must start off, because UpdataDate does not touch the stamp of a claimable cell.
    cell->_goStamp->SetActive(false);
}

void BuildTab(GameObject& root) {
    // The height of 150 equals the list's `_cellViewSize`; change both together or the tabs
    // overlap or drift apart.
    root.EnsureRectTransform().sizeDelta = {360, 150};
    auto* tab = root.AddComponent<LobbyEventListItem>();
    Image* bg = PopupLayout::Panel("Background", root.transform(), {0, 0}, {350, 140}, Color(0.15f, 0.2f, 0.4f, 1));
    bg->gameObject()->AddComponent<Button>()->onClick.Add(tab, &LobbyEventListItem::OnClickItem);
    // Added after the background and before the labels, so it hides the one and stays behind the
    // others.
    Image* highlight = PopupLayout::Panel("Selected", root.transform(), {0, 0}, {350, 140}, Color(1, 0.85f, 0.3f, 1));
    highlight->raycastTarget = false;
    tab->_goImage = highlight->gameObject();
    tab->_textTitle = PopupLayout::Label("Title", root.transform(), {0, 25}, {330, 50}, 30, Color::white());
    tab->_textSub = PopupLayout::Label("Sub", root.transform(), {0, -30}, {330, 60}, 20, Color::white());
}

// A panel's object with its anchors: `columns` per row from the top left, `step` apart.
template <class Panel>
Panel* MakePanel(const std::string& name, Transform& parent, int count, int columns, Vector2 step, Vector2 origin,
                 const char* cellTemplate) {
    GameObject* go = PopupLayout::Rect(name, parent, {210, -40}, {1220, 800});
    auto* panel = go->AddComponent<Panel>();
    for (int n = 0; n < count; ++n) {
        // Column is n % columns and row is n / columns, with y falling by row. For the 28-day
        // panel, n = 8 is column 1, row 1: x = -480 + 160 = -320 and y = 250 - 175 = 75.
        const Vector2 at{origin.x + step.x * static_cast<float>(n % columns), origin.y - step.y * static_cast<float>(n / columns)};
        // Only empty anchors are made here; the panel spawns cell n under anchor n when it is
        // first shown. `count` should therefore match the panel's MaxCount.
        panel->_tContentsRootList.push_back(PopupLayout::Rect("Anchor" + std::to_string(n + 1), go->transform(), at, {10, 10}));
    }
    panel->goPrefab = Resources::Load(cellTemplate);
    // Hidden until OnSelectEvent picks it.
    go->SetActive(false);
    return panel;
}
} // namespace

// Templates come first, so they are in place by the time the registry can build the dialog.
void LobbyEventPopup::RegisterTemplate() {
    Resources::RegisterTemplate(TabTemplate, &BuildTab, true);
    Resources::RegisterTemplate(Day30Template, &BuildDay30Cell, true);
    Resources::RegisterTemplate(Day7Template, &BuildDay7Cell, true);
    Resources::RegisterTemplate(LevelUpTemplate, &BuildLevelUpCell, true);
    DialogRegistry::Register(DialogName, &LobbyEventPopup::Build);
}

void LobbyEventPopup::Build(GameObject& root) {
    root.EnsureRectTransform().StretchToParent();
    auto* popup = root.AddComponent<LobbyEventPopup>();
    popup->SetDialogType(Type::Popup);
    // Added before the contents, so it darkens the lobby and not the dialog itself.
    PopupLayout::Tint("Dim", root.transform(), Color(0, 0, 0, 0.7f));
    GameObject* contents = PopupLayout::Rect("Contents", root.transform(), {0, 0}, {1700, 960});
    contents->AddComponent<Image>()->color = Color(0.08f, 0.1f, 0.2f, 0.97f);
    popup->_rtContents = contents;
    Transform& c = contents->transform();
    Button* close = PopupLayout::MakeButton("Cancel", c, {780, 420}, {120, 80}, Color(0.6f, 0.2f, 0.2f, 1), "X");
    close->onClick.Add(popup, &LobbyEventPopup::OnClickCancel);

    GameObject* tabs = PopupLayout::Rect("Tabs", c, {-630, -40}, {380, 800});
    tabs->AddComponent<RectMask2D>();
    auto* rect = tabs->AddComponent<ScrollRect>();
    rect->vertical = true;
    rect->horizontal = false;
    auto* scroller = tabs->AddComponent<RecyclingScroller>();
    scroller->scrollDirection = ScrollDirection::Vertical;
    auto* list = tabs->AddComponent<LobbyEventList>();
    // The list becomes the scroller's delegate later, in LobbyEventList::Build.
    list->_scroller = scroller;
    list->_prefabLink = Resources::Load(TabTemplate);
    popup->_lobbyEventList = list;

    auto* day30 = MakePanel<EventAttendation30>("EventAttendation30", c, 28, 7, {160, 175}, {-480, 250}, Day30Template);
    // One label per row of seven days, at that row's height: week index 2 gives 250 - 350 = -100,
    // the same y as days 15 to 21.
    for (int week = 0; week < 4; ++week)
        day30->_textAttendationWeekInfo.push_back(PopupLayout::Label("Week" + std::to_string(week + 1), day30->transform(),
                                                                     {540, 250 - 175.0f * week}, {140, 60}, 20, Color::white()));
    day30->_textAttendationCurInfo = PopupLayout::Label("CurInfo", day30->transform(), {0, 370}, {800, 50}, 30, Color::white());
    popup->_eventAttendation30 = day30;
    // Seven columns make a single row, so the vertical step is 0; x runs from -510 to 510.
    popup->_eventAttendation7 = MakePanel<EventAttendation7>("EventAttendation7", c, 7, 7, {170, 0}, {-510, 0}, Day7Template);
    // Fifteen levels in three rows of five, at y 250, 20 and -210.
    popup->_eventAttendationLevelUp =
        MakePanel<EventAttendationLevelUp>("EventAttendationLevelUp", c, 15, 5, {220, 230}, {-440, 250}, LevelUpTemplate);
}
