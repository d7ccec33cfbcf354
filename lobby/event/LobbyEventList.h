#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/data/data_GameData.h"
#include "platform/ui/CellView.h"
#include "platform/ui/RecyclingScroller.h"
#include "platform/ui/Text.h"

// One tab's data.
struct LobbyEventItemData {
    data_LobbyEventInfo eventInfo;
    bool isAvailable = true;
    bool isSelect = false;
    bool isGetEventItem = false;   // a reward of this event was claimed since the dialog opened
    int priority = 0;
};

// A tab of the lobby event dialog: the event's title, its subtitle (the cleared text once a reward
// of the event was taken in this opening) and the highlight while selected.
class LobbyEventListItem : public drift::CellView {
public:
    drift::Ref<drift::GameObject> _goImage;
    drift::Ref<drift::Text> _textTitle, _textSub;
    std::function<void(data_LobbyEventInfo::EventType)> onCellClicked;
    data_LobbyEventInfo::EventType _eventType = data_LobbyEventInfo::EventType::Day30;

    void UpdateData(int index, const LobbyEventItemData& itemData);
    void OnClickItem();
};

// The column of tabs, one per lobby event row of the data table, in table order.
class LobbyEventList : public drift::Component, public drift::IRecyclingScrollerDelegate {
public:
    using EventType = data_LobbyEventInfo::EventType;
    using ItemData = LobbyEventItemData;

    std::shared_ptr<drift::Template> _prefabLink;
    drift::Ref<drift::RecyclingScroller> _scroller;
    float _cellViewSize = 150;
    int _numOfCell = -1;
    std::function<void(EventType)> _selectCallback;
    std::vector<ItemData> _dataList;

    void Build(std::function<void(EventType)> selectCallback);
    void OnCellClicked(EventType type);
    // A reward of that event was claimed: its tab reads cleared and its panel is shown again.
    void RefeshUpdate(EventType type);
    void DoRefresh();
    int GetNumberOfCells(drift::RecyclingScroller*) override;
    float GetCellViewSize(drift::RecyclingScroller*, int) override { return _cellViewSize; }
    drift::CellView* GetCellView(drift::RecyclingScroller* scroller, int dataIndex, int cellIndex) override;
};
