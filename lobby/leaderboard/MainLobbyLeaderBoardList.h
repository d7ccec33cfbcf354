#pragma once
#include <memory>
#include <vector>

#include "lobby/leaderboard/MainLobbyLeaderBoardListItem.h"
#include "platform/core/Core.h"
#include "platform/ui/RecyclingScroller.h"
#include "platform/ui/ScrollRect.h"

// The lobby's league leaderboard: a horizontal recycling list of the cached leaderboard, best
// position first (the cache is stored worst first: data index d shows entry count − 1 − d),
// opened on the own row, with a pinned copy of the own row at the near or far edge while the
// own row is out of view. It never fetches: the lobby fills the cache, then calls Build.
//
// The post-race climb (a floating race row scrolling from the old to the new position) is not
// built: nothing sets the race state's isRaceTime, so onRaceTimeEndEvent is never raised.
class MainLobbyLeaderBoardList : public drift::Component, public drift::IRecyclingScrollerDelegate {
public:
    static constexpr float SCROLLER_OFFSET = 0.45f;

    std::shared_ptr<drift::Template> _prefabLink;
    drift::Ref<drift::RecyclingScroller> _scroller;
    drift::Ref<drift::ScrollRect> _scrollRect;
    float _cellViewSize = 400;
    int _myScrollIndex = 0;
    int _scrollOffset = 0;
    int _numberOfLeaderBoard = 0;
    // Every row handed out joins these (its DoShowMe, DoHideMe and OnScrollChange).
    std::vector<drift::Ref<MainLobbyLeaderBoardListItem>> _handedOut;
    drift::Event<drift::Vector2> onScrollChangeEvent; // the scroll view's normalised position
    drift::Event<> onRaceTimeEndEvent;                // raised by the (unbuilt) post-race climb only
    drift::Ref<MainLobbyLeaderBoardListItem> _listItemMine; // the pinned own row
    drift::Ref<drift::GameObject> _rtUp, _rtDown;
    drift::Ref<drift::GameObject> networkError;

    void Build(int offset);
    void NetworkError();
    // Removes the listeners Build added and (with dropCells) the list's cells. The scene's unload
    // passes false: the cells go with the scene, and moving them while it is torn down is unsafe.
    void ClearLeaderBoard(bool dropCells = true);
    void DoRefreshActiveCellViews();
    void OnCellClicked(MainLobbyLeaderBoardListItem*) {}

    int GetNumberOfCells(drift::RecyclingScroller*) override;
    float GetCellViewSize(drift::RecyclingScroller*, int) override { return _cellViewSize; }
    drift::CellView* GetCellView(drift::RecyclingScroller* scroller, int dataIndex, int cellIndex) override;

    // The pinned row after a change of the scroll view's position.
    void OnScrollValueChanged(drift::Vector2 v);
    bool IsPinnedShown() const { return _listItemMine && _listItemMine->gameObject()->activeSelf(); }

private:
    drift::Subscription _scrollListener;
};
