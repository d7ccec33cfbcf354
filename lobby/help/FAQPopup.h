#pragma once
#include <memory>
#include <vector>

#include "app/dialog/KelDialog.h"
#include "lobby/help/FAQListItem.h"
#include "platform/ui/UI.h"

// The FAQ's accordion list: one entry per FAQ row of the data table, translated, collapsed;
// only one answer is open at a time, and the view stays on the entry it showed.
class FAQList : public drift::Component, public drift::IRecyclingScrollerDelegate {
public:
    static constexpr float LookAheadExpanded = 200;

    drift::Ref<drift::RecyclingScroller> scroller;
    std::shared_ptr<drift::Template> _prefabLink;
    std::vector<FAQListItem::Data> _data;
    float _collapsedSize = 120;
    float _expandedSize = 320;
    bool _tweeningFirstPadder = false;

    void Build();

    int GetNumberOfCells(drift::RecyclingScroller*) override { return static_cast<int>(_data.size()); }
    float GetCellViewSize(drift::RecyclingScroller*, int dataIndex) override;
    drift::CellView* GetCellView(drift::RecyclingScroller* scroller, int dataIndex, int cellIndex) override;

    void StartTween(int dataIndex, bool isExpanding);
    void UpdateTween(float newValue, float delta);
    void EndTween(int dataIndex);
};

// The FAQ dialog ("FAQPopup"): logs "scene_faq" and builds the list when shown; cancel closes.
class FAQPopup : public KelDialog {
public:
    static constexpr const char* DialogName = "FAQPopup";
    static constexpr const char* CellTemplate = "Prefabs/UI/FAQListItem";

    drift::Ref<FAQList> _faqList;
    drift::Ref<drift::GameObject> _rtContents;

    void OnEnableFS() override;
    void OnShow() override;
    void OnClickCancel();

    static void Build(drift::GameObject& root);
    static void RegisterTemplate();
};
