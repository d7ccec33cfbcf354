/*
 * Fills a recycling strip with identical cells and moves it by setting its scroll velocity every
 * frame. Build resets the state and starts the drift routine; scroll changes reported to the strip
 * then feed an extra push, which the routine adds to the steady drift and lets fade.
 */
#include "lobby/leaderboard/LobbyBridgeList.h"

#include "app/data/DataTable.h"
#include "app/store/PF_GameData.h"
#include "platform/core/Math.h"
#include "platform/ui/Image.h"

using namespace drift;

void LobbyBridgeListitem::Build(GameObject& root) {
    root.rectTransform()->sizeDelta = {246, 180};
    root.AddComponent<LobbyBridgeListitem>();
    auto* deck = GameObject::CreateUI("Deck", &root.transform());
    deck->rectTransform()->StretchToParent();
    deck->AddComponent<Image>()->SetSprite("UI", "LobbyBridge");
}

int LobbyBridgeList::GetNumberOfCells(RecyclingScroller*) {
    // Zero stands for "not read yet"; Build reads the count afresh.
    if (_numOfCell == 0) _numOfCell = static_cast<int>(DataTable::Instance()->parallaxSlotList().size());
    return _numOfCell;
}

CellView* LobbyBridgeList::GetCellView(RecyclingScroller* scroller, int, int) {
    return scroller->GetCellView(_prefabLink);
}

void LobbyBridgeList::Build() {
    if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
    if (_scroller) {
        _scroller->SetDelegate(this);
        _numOfCell = static_cast<int>(DataTable::Instance()->parallaxSlotList().size());
        _scroller->ReloadData();
    }
    _preOffset = 0;
    _additionalMove = 0;
    _listToScreen = static_cast<float>(PF_GameData::totalLeaderboard.size()) / 6.0f;
    _numOfCell = static_cast<int>(DataTable::Instance()->parallaxSlotList().size());
    // A second loop beside the old one would fade the push twice per frame.
    if (_drift.IsRunning()) StopRoutine(_drift);
    _drift = StartRoutine(Drift());
}

Routine LobbyBridgeList::Drift() {
    co_await Seconds(0.5);
    while (true) {
        // With the default factors the strip rests at -40; a push of 3 gives 3 * 10 - 40 = -10,
        // then fades to 2.7.
        if (_scrollRect) _scrollRect->velocity = {_additionalMove * scrollFactor - velocityFactor, 0};
        _additionalMove = Mathf::Lerp(_additionalMove, 0.0f, 0.1f);
        co_await NextFrame();
    }
}

void LobbyBridgeList::OnCarScrollValueChanged(Vector2 offset) {
    // Zero marks "no earlier position", so the first report only stores its offset. With 12 rows,
    // a step of 0.01 gives 0.01 * 2 * -1920 * 0.4 = -15.36.
    if (offset.x != _preOffset && offset.x != 0 && _preOffset != 0)
        _additionalMove = (offset.x - _preOffset) * _listToScreen * -SCREEN_WIDTH * PARALLAX;
    _preOffset = offset.x;
}

void LobbyBridgeList::ClearLeaderBoard(bool dropCells) {
    // The strip adds no listener of its own to its scroll view; its recycled cells go.
    if (dropCells && _scroller) _scroller->ClearAll();
}
