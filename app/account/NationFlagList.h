#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/ui/CellView.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RecyclingScroller.h"

class NationFlagListItem;

// The nation list's flags in a three-column grid on a recycling scroll list: one row cell per
// three codes, the picked one highlighted, a jump that brings a code's row into view.
class NationFlagList : public drift::Component, public drift::IRecyclingScrollerDelegate {
public:
    struct NationFlagListItemData {
        int index = 0;
        std::string flagName;
        bool isSelected = false;
    };

    static constexpr int COLUMN_COUNT = 3;

    std::shared_ptr<drift::Template> _prefabLink; // the row cell
    drift::Ref<drift::RecyclingScroller> _scroller;
    float _cellViewSize = 200;
    std::function<void(const std::string&)> _onSelectFlag;
    std::vector<NationFlagListItemData> _nationFlagListItemDataList;
    std::string _curFlag;

    // Rebuilds the entries from the nation list (`curFlag` selected), rows 126 high, reloads
    // the view and jumps to the current code's row.
    void Build(const std::string& curFlag, std::function<void(const std::string&)> onSelect);
    // Jumps (1 s, linear) so the code's row sits at 0.45 of the view; an unknown code is entry 0.
    void SetFalg(const std::string& contryCode);
    void OnCellClicked(int dataIndex);

    int GetNumberOfCells(drift::RecyclingScroller* scroller) override;
    float GetCellViewSize(drift::RecyclingScroller* scroller, int dataIndex) override;
    drift::CellView* GetCellView(drift::RecyclingScroller* scroller, int dataIndex, int cellIndex) override;

    // The row cell's template (three flag columns), registered once.
    static constexpr const char* ROW_TEMPLATE = "Prefabs/UI/NationFlagListItem";
    static void RegisterTemplate();
    // A scroll list view under `parent` with a NationFlagList on it.
    static NationFlagList* Create(drift::Transform& parent, drift::Vector2 pos, drift::Vector2 size);
};

// One flag of a row: its picture, the selection background and the tap.
class NationFlagListItemColumn : public drift::Component {
public:
    drift::Ref<drift::RawImage> _iconFlag;
    drift::Ref<drift::GameObject> _goSelectBG;
    std::function<void(int)> _onClickAction;
    NationFlagList::NationFlagListItemData _itemData;
    std::string _nation;
    int _index = 0;

    void UpdateData(int idx, const NationFlagList::NationFlagListItemData& itemData, std::function<void(int)> onClickAction);
    void OnSelectItem();
};

// A row of the grid: three columns showing the entries start, start + 1 and start + 2.
class NationFlagListItem : public drift::CellView {
public:
    static constexpr int COLUMS_COUNT = 3;

    std::function<void(int)> onCellClicked;
    std::array<drift::Ref<NationFlagListItemColumn>, COLUMS_COUNT> FlagListItemColumn;
    const std::vector<NationFlagList::NationFlagListItemData>* _dataList = nullptr;
    int _startIndex = 0;

    void UpdateData();
    void OnSelectItem(int index);
    void RefreshCellView() override { UpdateData(); }
    void ScrollCellIndex(int idx, const std::vector<NationFlagList::NationFlagListItemData>* list);
};
