/*
 * Shows the nation codes as a grid of flags on a recycling scroller, where one scroller cell is a
 * row of three entries. Build fills the entry vector, and the scroller then asks this delegate for
 * rows, which read that vector through a pointer. A tap travels from the column's button to the
 * row, then to OnCellClicked, which moves the selection and reports the code. Create must have set
 * the scroller and the row template before Build is called. Scroller indices count rows, while
 * click indices count entries.
 */
#include "app/account/NationFlagList.h"

#include "app/account/AccountUi.h"
#include "app/dialog/GlobalStrings.h"
#include "app/popup/PopupLayout.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"

using namespace drift;

namespace {
constexpr float kRowHeight = 126;
constexpr float kFlagWidth = 150;
constexpr float kFlagHeight = 100;
} // namespace

void NationFlagList::Build(const std::string& curFlag, std::function<void(const std::string&)> onSelect) {
    _curFlag = curFlag;
    _nationFlagListItemDataList.clear();
    const auto& nations = GlobalStrings::NATIONS;
    for (size_t i = 0; i < nations.size(); ++i)
        _nationFlagListItemDataList.push_back({static_cast<int>(i), nations[i], nations[i] == curFlag});
    _onSelectFlag = std::move(onSelect);
    // The row height and the entries must be in place before ReloadData, since the delegate
    // methods answer from them.
    _cellViewSize = kRowHeight;
    if (_scroller) {
        _scroller->SetDelegate(this);
        _scroller->ReloadData();
    }
    SetFalg(curFlag);
}

// Finds the entry by code and scrolls to its row without changing isSelected, so a caller that
// wants a new highlight sets the entries first. With an empty or unknown code the index stays 0
// and the grid goes to the first row.
void NationFlagList::SetFalg(const std::string& contryCode) {
    int index = 0;
    for (const NationFlagListItemData& data : _nationFlagListItemDataList)
        if (!contryCode.empty() && data.flagName == contryCode) index = data.index;
    if (!_scroller) return;
    Ref<RecyclingScroller> scroller = _scroller;
    // Converts an entry index to a row index: entry 7 is in row 7 / 3 = 2. The callback redraws
    // the visible rows so that they pick up the current isSelected values, and it holds a Ref
    // because the scroller may be gone by then.
    _scroller->JumpToDataIndex(index / COLUMN_COUNT, 0.45f, 0, true, Ease::Linear, 1.0f, [scroller] {
        if (scroller) scroller->RefreshActiveCellViews();
    });
}

void NationFlagList::OnCellClicked(int dataIndex) {
    // Clearing every entry first keeps at most one selected, whichever was picked before.
    for (NationFlagListItemData& data : _nationFlagListItemDataList) data.isSelected = false;
    if (dataIndex < 0 || dataIndex >= static_cast<int>(_nationFlagListItemDataList.size())) return;
    _nationFlagListItemDataList[static_cast<size_t>(dataIndex)].isSelected = true;
    if (_onSelectFlag) _onSelectFlag(_nationFlagListItemDataList[static_cast<size_t>(dataIndex)].flagName);
    if (_scroller) _scroller->RefreshActiveCellViews();
}

int NationFlagList::GetNumberOfCells(RecyclingScroller*) {
    // The added one makes room for a partly filled last row: 7 entries give 7 / 3 + 1 = 3 rows,
    // the last with a single flag.
    return static_cast<int>(_nationFlagListItemDataList.size()) / COLUMN_COUNT + 1;
}

float NationFlagList::GetCellViewSize(RecyclingScroller*, int) { return _cellViewSize; }

CellView* NationFlagList::GetCellView(RecyclingScroller* scroller, int dataIndex, int) {
    auto* row = scroller->GetCellView<NationFlagListItem>(_prefabLink);
    if (!row) return nullptr;
    // Set on every request, because a recycled row may come back for another position.
    row->onCellClicked = [this](int index) { OnCellClicked(index); };
    // Row 2 starts at entry 6. The row keeps the vector's address, not a copy, so this component
    // must outlive its rows, and changes made to the entries show at the next refresh.
    row->ScrollCellIndex(dataIndex * COLUMN_COUNT, &_nationFlagListItemDataList);
    return row;
}

void NationFlagList::RegisterTemplate() {
    Resources::RegisterTemplate(
        ROW_TEMPLATE,
        [](GameObject& root) {
            RectTransform& rt = root.EnsureRectTransform();
            rt.sizeDelta = Vector2(3 * (kFlagWidth + 40), kRowHeight);
            auto* row = root.AddComponent<NationFlagListItem>();
            for (int c = 0; c < NationFlagListItem::COLUMS_COUNT; ++c) {
                // Centres the three columns on the row: with a pitch of 190 they stand at -190, 0
                // and 190.
                const float x = (static_cast<float>(c) - 1) * (kFlagWidth + 40);
                GameObject* cell = PopupLayout::Rect("Column" + std::to_string(c), root.transform(), {x, 0},
                                                     {kFlagWidth + 20, kFlagHeight + 16});
                auto* column = cell->AddComponent<NationFlagListItemColumn>();
                Image* select = PopupLayout::Tint("SelectBG", cell->transform(), Color(1, 0.8f, 0.2f, 1));
                // The highlight must not take the tap meant for the cell's button.
                select->raycastTarget = false;
                GameObject* icon = PopupLayout::Rect("Flag", cell->transform(), {0, 0}, {kFlagWidth, kFlagHeight});
                column->_iconFlag = icon->AddComponent<RawImage>();
                Button* button = cell->AddComponent<Button>();
                cell->AddComponent<Image>()->color = Color(1, 1, 1, 0.01f);
                button->onClick.Add(column, &NationFlagListItemColumn::OnSelectItem);
                column->_goSelectBG = select->gameObject();
                row->FlagListItemColumn[static_cast<size_t>(c)] = column;
            }
        },
        true);
}

NationFlagList* NationFlagList::Create(Transform& parent, Vector2 pos, Vector2 size) {
    Image* view = PopupLayout::Panel("FlagList", parent, pos, size, Color(0.1f, 0.11f, 0.15f, 1));
    view->gameObject()->AddComponent<RectMask2D>();
    auto* scroller = view->gameObject()->AddComponent<RecyclingScroller>();
    auto* list = view->gameObject()->AddComponent<NationFlagList>();
    list->_scroller = scroller;
    list->_prefabLink = Resources::Load(ROW_TEMPLATE);
    // The first list registers the row template and loads it again; later ones find it already
    // there.
    if (!list->_prefabLink) {
        RegisterTemplate();
        list->_prefabLink = Resources::Load(ROW_TEMPLATE);
    }
    return list;
}

void NationFlagListItemColumn::UpdateData(int idx, const NationFlagList::NationFlagListItemData& itemData,
                                          std::function<void(int)> onClickAction) {
    _index = idx;
    _itemData = itemData;
    _onClickAction = std::move(onClickAction);
    // The picture is set only when the code changes, so a refresh after a tap updates the
    // highlight without loading flags again.
    if (_nation != itemData.flagName) {
        _nation = itemData.flagName;
        AccountUi::SetFlag(_iconFlag.Get(), _nation);
    }
    if (_goSelectBG) _goSelectBG->SetActive(itemData.isSelected);
}

void NationFlagListItemColumn::OnSelectItem() {
    if (_onClickAction) _onClickAction(_index);
}

void NationFlagListItem::UpdateData() {
    const int count = _dataList ? static_cast<int>(_dataList->size()) : 0;
    for (int c = 0; c < COLUMS_COUNT; ++c) {
        NationFlagListItemColumn* column = FlagListItemColumn[static_cast<size_t>(c)].Get();
        if (!column) continue;
        const int index = _startIndex + c;
        // Hides the columns past the end: with 7 entries the row starting at 6 shows one flag and
        // hides two. The hidden ones must be switched on again below when the row is reused for a
        // full one.
        if (index >= count) {
            column->gameObject()->SetActive(false);
            continue;
        }
        column->gameObject()->SetActive(true);
        column->UpdateData(index, (*_dataList)[static_cast<size_t>(index)], [this](int i) { OnSelectItem(i); });
    }
}

void NationFlagListItem::OnSelectItem(int index) {
    if (onCellClicked) onCellClicked(index);
}

void NationFlagListItem::ScrollCellIndex(int idx, const std::vector<NationFlagList::NationFlagListItemData>* list) {
    _dataList = list;
    _startIndex = idx;
    UpdateData();
}
