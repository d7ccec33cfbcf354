#pragma once
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/dialog/KelDialog.h"
#include "backend/data/QV_MissionData.h"
#include "backend/data/data_GameData.h"
#include "platform/core/Core.h"
#include "platform/ui/Button.h"
#include "platform/ui/CellView.h"
#include "platform/ui/Image.h"
#include "platform/ui/RecyclingScroller.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIShinyEffect.h"

// One row of the daily missions list: icon, name, description, progress gauge and value,
// reward and its icon, the completed mark and the claim button (shown while complete and not
// yet claimed). On screen, an unclaimed mission's gauge fills over 0.7 s; a complete one then
// shines its gauge, and 0.5 s later shows its claim button with a shine.
class MissionListItem : public drift::CellView {
public:
    static constexpr float MAX_GAUGE_SIZE = 730;
    static constexpr float MAX_ANITIME = 0.7f;
    static constexpr float SHINE_TIME = 0.5f;

    drift::Ref<drift::Text> _textMissionName, _textMissionDesc, _textMissionValue, _textReward;
    drift::Ref<drift::GameObject> _goCompleted, _goCliamButton, _rtImageGauge;
    drift::Ref<drift::Image> _imageIcon, _imageRewardIcon;
    drift::Ref<drift::UIShinyEffect> _shinyEffectButton, _shinyEffectProgress;
    std::string _spriteAtlasIcon = "Icon", _spriteAtlasCar = "Car", _spriteAtlasShop = "Shop";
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
    bool IsGaugeRunning() const { return _coGauge.IsRunning(); }

private:
    void SetGauge(float width);
    // A Car reward shows the quest car of the track of the day (kept when that track has no
    // title record); any other the item type's picture from the shop atlas.
    void SetRewardIcon(const data_MissionInfo& row);
    drift::Routine IEGauge();
    drift::RoutineHandle _coGauge;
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
