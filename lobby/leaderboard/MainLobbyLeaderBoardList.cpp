/*
 * Shows the cached leaderboard in a recycling list and keeps a pinned copy of the player's row at
 * one edge while the real row is out of view. Build loads the count, reloads the cells and jumps
 * to the wanted row; from then on each scroll change is passed to the rows and listeners and
 * decides where the pinned row goes. ClearLeaderBoard ends that link.
 */
#include "lobby/leaderboard/MainLobbyLeaderBoardList.h"

#include <algorithm>

#include "app/store/PF_GameData.h"

using namespace drift;

int MainLobbyLeaderBoardList::GetNumberOfCells(RecyclingScroller*) {
    if (_numberOfLeaderBoard == 0) _numberOfLeaderBoard = static_cast<int>(PF_GameData::totalLeaderboard.size());
    return _numberOfLeaderBoard;
}

CellView* MainLobbyLeaderBoardList::GetCellView(RecyclingScroller* scroller, int dataIndex, int) {
    auto* row = scroller->GetCellView<MainLobbyLeaderBoardListItem>(_prefabLink);
    if (!row) return nullptr;
    // The scroller hands recycled rows out again, so a row is added only once; a duplicate would
    // get each scroll change twice.
    if (std::none_of(_handedOut.begin(), _handedOut.end(), [row](const auto& r) { return r.Get() == row; }))
        _handedOut.push_back(row);
    row->onClicked = [this](MainLobbyLeaderBoardListItem* item) { OnCellClicked(item); };
    row->ScrollCellIndex(dataIndex);
    return row;
}

void MainLobbyLeaderBoardList::Build(int offset) {
    if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
    if (!_scroller) return;
    _scroller->SetDelegate(this);
    for (auto& row : _handedOut)
        if (row) row->DoShowMe();

    _numberOfLeaderBoard = static_cast<int>(PF_GameData::totalLeaderboard.size());
    const int last = _numberOfLeaderBoard - 1;
    // Cache positions are mirrored into list positions: with 50 entries, index 10 becomes 49 - 10
    // = 39. The floor of 0 covers an empty cache.
    _scrollOffset = std::max(0, last - offset);
    _myScrollIndex = std::max(0, last - PF_GameData::GetMyLBIndex());

    _scroller->ReloadData();
    if (_scrollRect) {
        _scrollListener = _scrollRect->onValueChanged.Subscribe([this](Vector2 v) { OnScrollValueChanged(v); });
    }
    _scroller->JumpToDataIndex(_scrollOffset, SCROLLER_OFFSET, 0, true);

    // Moved behind their siblings in order so that they draw over the rows.
    for (GameObject* front : {_rtUp.Get(), _rtDown.Get(), _listItemMine ? _listItemMine->gameObject() : nullptr})
        if (front) front->transform().SetAsLastSibling();
    if (_listItemMine) _listItemMine->UpdateData(PF_GameData::GetMyLBEntry(), "");
}

void MainLobbyLeaderBoardList::OnScrollValueChanged(Vector2 v) {
    for (auto& row : _handedOut)
        if (row) row->OnScrollChange(v.x);
    onScrollChangeEvent.Invoke(v);
    if (!_scroller || !_listItemMine) return;
    const int start = _scroller->StartDataIndex();
    const int end = _scroller->EndDataIndex();
    GameObject* pinned = _listItemMine->gameObject();
    auto pinAt = [pinned](GameObject* anchor) {
        // A pinned row already on display keeps its place; it moves only when it reappears.
        if (pinned->activeSelf()) return;
        if (anchor) pinned->transform().SetLocalPosition(anchor->transform().localPosition());
        pinned->SetActive(true);
    };
    // Both ends are exclusive. With 5 to 9 in range, own index 6 to 8 hides the copy, 9 pins it at
    // _rtDown and 5 at _rtUp.
    if (start < _myScrollIndex && _myScrollIndex < end) {
        if (pinned->activeSelf()) pinned->SetActive(false);
    } else if (start < _myScrollIndex) {
        pinAt(_rtDown.Get());
    } else {
        pinAt(_rtUp.Get());
    }
}

void MainLobbyLeaderBoardList::NetworkError() {
    if (_listItemMine) _listItemMine->gameObject()->SetActive(false);
    if (networkError) networkError->SetActive(true);
}

void MainLobbyLeaderBoardList::ClearLeaderBoard(bool dropCells) {
    // Unsubscribed first, so that clearing the cells cannot call back into this list.
    _scrollListener.Reset();
    if (dropCells && _scroller) _scroller->ClearAll();
    _handedOut.clear();
    onScrollChangeEvent.Clear();
}

void MainLobbyLeaderBoardList::DoRefreshActiveCellViews() {
    if (_scroller) _scroller->RefreshActiveCellViews();
}
