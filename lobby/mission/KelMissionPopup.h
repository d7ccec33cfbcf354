#pragma once
#include <any>
#include <functional>
#include <memory>
#include <vector>

#include "app/dialog/KelDialog.h"
#include "backend/data/QV_MissionData.h"
#include "platform/core/Core.h"
#include "platform/ui/Button.h"
#include "platform/ui/CellView.h"
#include "platform/ui/Image.h"
#include "platform/ui/RecyclingScroller.h"
#include "platform/ui/Text.h"

// One row of the daily missions list: name, description, progress gauge and value, reward,
// the completed mark and the claim button (shown while complete and not yet claimed).
class MissionListItem : public drift::CellView {
public:
    static constexpr float MAX_GAUGE_SIZE = 730;

    drift::Ref<drift::Text> _textMissionName, _textMissionDesc, _textMissionValue, _textReward;
    drift::Ref<drift::GameObject> _goCompleted, _goCliamButton, _rtImageGauge;
    std::function<void(int missionId)> onMissionClickEvent;
    int _type = 0, _id = 0, _reward = 0;
    float _value = 0, _qualify = 0, _gaugeFillAmount = 0;
    bool _isReceived = false, _isFull = false;
    QV_MissionData _bxMissionData;

    // Fills the row from a working-list entry; an entry without its table row leaves the row as it was.
    void UpdateData(const QV_MissionData& missionData);
    // Redraws from the working list's current entry of this mission.
    void RefreshCellView() override;
    // The claim button: hides itself and reports the mission.
    void OnClickClaim();
};

// The recycling list over the mission manager's working list, by mission id.
class MissionList : public drift::Component, public drift::IRecyclingScrollerDelegate {
public:
    std::shared_ptr<drift::Template> _prefabLink;
    drift::Ref<drift::RecyclingScroller> _scroller;
    float _cellViewSize = 560;
    std::function<void(int missionId)> onCellClicked;
    int _numberOfCells = 0;

    void Build(int offset);
    void Refresh();
    void Clear() {}
    int GetNumberOfCells(drift::RecyclingScroller*) override;
    float GetCellViewSize(drift::RecyclingScroller*, int) override { return _cellViewSize; }
    drift::CellView* GetCellView(drift::RecyclingScroller* scroller, int dataIndex, int cellIndex) override;

private:
    bool _loaded = false;
};

// The daily missions dialog ("KelMission" in "PopupLobby"): claims one mission or all through
// the mission manager; the page's close (the application controller) commits them.
class KelMissionPopup : public KelDialog {
public:
    static constexpr const char* DialogName = "KelMission";
    drift::Ref<drift::Button> _buttonAllReceive;
    drift::Ref<drift::Image> _imageAllReceive;
    drift::Ref<MissionList> _missionList;
    std::function<void()> _closeCallback;
    bool _isAllReceive = false;

    void OnSet(const std::any& data) override;
    void OnShow() override;
    void OnHide() override;
    void OnClickCancel();
    void OnClickReceive(int missionId);
    void OnClickAllReceive();
    void CheckAllReceive();
    void Refresh();

    static void RegisterTemplates();
    static void Build(drift::GameObject& root);
};
