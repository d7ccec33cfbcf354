#pragma once
#include <memory>

#include "platform/core/Core.h"
#include "platform/ui/CellView.h"
#include "platform/ui/RecyclingScroller.h"
#include "platform/ui/ScrollRect.h"

// The cell of the bridge strip (nothing to fill).
class LobbyBridgeListitem : public drift::CellView {
public:
    static void Build(drift::GameObject& root);
};

// The decorative strip behind the lobby leaderboard: identical cells (one per parallax slot of
// the data table) drifting sideways on their own, pushed along as a parallax layer when the
// leaderboard scrolls.
class LobbyBridgeList : public drift::Component, public drift::IRecyclingScrollerDelegate {
public:
    static constexpr float SCREEN_WIDTH = 1920;
    static constexpr float PARALLAX = 0.4f;

    std::shared_ptr<drift::Template> _prefabLink;
    drift::Ref<drift::RecyclingScroller> _scroller;
    drift::Ref<drift::ScrollRect> _scrollRect;
    float _cellViewSize = 246;
    int _numOfCell = 0;
    float _listToScreen = 1; // leaderboard rows ÷ 6 (six rows to a screen)
    float _preOffset = 0;
    float _additionalMove = 0;
    float scrollFactor = 10;
    float velocityFactor = 40;

    void Build();
    void OnCarScrollValueChanged(drift::Vector2 offset);
    // Removes the listeners Build added and (with dropCells) the list's cells. The scene's unload
    // passes false: the cells go with the scene, and moving them while it is torn down is unsafe.
    void ClearLeaderBoard(bool dropCells = true);

    int GetNumberOfCells(drift::RecyclingScroller*) override;
    float GetCellViewSize(drift::RecyclingScroller*, int) override { return _cellViewSize; }
    drift::CellView* GetCellView(drift::RecyclingScroller* scroller, int dataIndex, int cellIndex) override;

private:
    drift::Routine Drift();
    drift::RoutineHandle _drift;
};
