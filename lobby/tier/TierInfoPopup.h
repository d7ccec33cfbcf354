#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/dialog/KelDialog.h"
#include "backend/data/data_GameData.h"
#include "platform/ui/CellView.h"
#include "platform/ui/Image.h"
#include "platform/ui/RecyclingScroller.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"

// The range tab: a check mark at the player's tier and every tier's name and point range (the
// last one open-ended, "min~").
class TierInfo : public drift::Component {
public:
    drift::Ref<drift::GameObject> _rtCheck;
    std::vector<drift::Ref<drift::GameObject>> _rtChekcPivot; // by tier id
    std::vector<drift::Ref<drift::Text>> _textTierName, _textTierValue; // by table row
    // With no row (no league points known) the names and ranges only, no check mark.
    void UpdateData(const data_LeagueTierInfo* row);
    static std::string RangeText(const data_LeagueTierInfo& row, bool last);
};

// A row of the daily-reward list: the tier, its reward, the glow on the player's tier.
class TierRewardDayListItem : public drift::CellView {
public:
    drift::Ref<drift::GameObject> _glow;
    std::string _atlasIcon = "TierIcon", _atlasShop = "Shop";
    drift::Ref<drift::Image> _imageTier, _imageReward;
    drift::Ref<drift::Text> _textTier, _textAmount;
    void UpdateData(const data_LeagueTierInfo& row, int curTier, bool isReward);
    static void Build(drift::GameObject& root);
};

class TierRewardDayList : public drift::Component, public drift::IRecyclingScrollerDelegate {
public:
    std::shared_ptr<drift::Template> _goPrefab;
    drift::Ref<drift::RecyclingScroller> _scroller;
    float _cellViewSize = 150;
    int _numOfCell = -1;
    std::vector<data_LeagueTierInfo> _dataList;
    data_LeagueTierInfo _leagueTierInfo;
    int _curRank = 0;
    bool _isReward = false;
    std::function<void()> _callback;
    // The scroll factor the last build used (the player's tier in view; 0 with one row).
    float _scrollFactor = 0;

    void Build(std::function<void()> callback);
    int GetNumberOfCells(drift::RecyclingScroller*) override;
    float GetCellViewSize(drift::RecyclingScroller*, int) override { return _cellViewSize; }
    drift::CellView* GetCellView(drift::RecyclingScroller* scroller, int dataIndex, int cellIndex) override;
    // (id − 1) ÷ (rows − 1), 0 for a single row.
    static float ScrollFactor(int id, int rows);
};

class TierRewardDay : public drift::Component {
public:
    drift::Ref<TierRewardDayList> _tierRewardList;
    void UpdateData(std::function<void()> action) {
        if (_tierRewardList) _tierRewardList->Build(std::move(action));
    }
};

// A row of the tier-up list: reached, the next challenge (glowing) or ahead, and its reward.
class TierRewardGradeListItem : public drift::CellView {
public:
    std::string _atlasShop = "Shop", _atlasCar = "Car", _atlasIcon = "TierIcon";
    drift::Ref<drift::GameObject> _goGlow, _goState;
    drift::Ref<drift::Image> _imageTier, _imageReward;
    drift::Ref<drift::Text> _textState, _textTier, _textAmount;
    void UpdateData(const data_TierUpInfo& row, int maxTier);
    static void Build(drift::GameObject& root);
};

class TierRewardGradeList : public drift::Component, public drift::IRecyclingScrollerDelegate {
public:
    std::shared_ptr<drift::Template> _goPrefab;
    drift::Ref<drift::RecyclingScroller> _scroller;
    std::vector<data_TierUpInfo> _dataList;
    float _cellViewSize = 150;
    int _numOfCell = -1;
    int _maxTier = 1;

    void Build();
    int GetNumberOfCells(drift::RecyclingScroller*) override;
    float GetCellViewSize(drift::RecyclingScroller*, int) override { return _cellViewSize; }
    drift::CellView* GetCellView(drift::RecyclingScroller* scroller, int dataIndex, int cellIndex) override;
};

class TierRewardGrade : public drift::Component {
public:
    drift::Ref<TierRewardGradeList> _tierRewardGradeList;
    void UpdateData() {
        if (_tierRewardGradeList) _tierRewardGradeList->Build();
    }
};

// The tier dialog, opened by name with no argument (the race lobby's tier button): the player's
// tier and points and three tabs: the point ranges, the daily reward of every tier (badge until
// it is taken on the server day) and this season month's tier-up rewards with the progress.
class TierInfoPopup : public KelDialog {
public:
    static constexpr const char* DialogName = "TierInfoPopup";

    drift::Ref<drift::GameObject> _tRootNotice, _rtContents;
    drift::Ref<drift::Text> _textCurRack, _textCurPoint;
    drift::Ref<drift::Toggle> _toggleTierInfo, _toggleTierRewardDay, _toggleTierRewardGrade;
    drift::Ref<TierInfo> _tierInfo;
    drift::Ref<TierRewardDay> _tierRewardDay;
    drift::Ref<TierRewardGrade> _tierRewardGrade;
    std::string atlasIcon = "TierIcon";
    drift::Ref<drift::Image> _imageCurTier;
    drift::Ref<drift::GameObject> _tTierRewardNotice;

    void OnEnableFS() override;
    void OnShow() override;
    void OnClickCancel();
    void OnClickTierInfo(bool isOn);
    void OnClickTierRewardDay(bool isOn);
    void OnClickTierRewardGrade(bool isOn);
    // The badge on the daily-reward tab unless the reward was taken on this server day.
    void SetNotice();

    static void RegisterTemplate();
    static void Build(drift::GameObject& root);

private:
    void Select(int tab);
};
