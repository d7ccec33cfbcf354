#pragma once
#include <functional>
#include <string>

#include "platform/core/Core.h"
#include "platform/ui/UI.h"

// One question of the FAQ list: the header, the answer (shown only while expanded) and the
// arrow (shown only while collapsed). A tap tweens its height between its two sizes and
// reports the tween to the list through the three callbacks.
class FAQListItem : public drift::CellView {
public:
    static constexpr float OFFSET_EXPAND_ADD_HEIGHT = 120;
    static constexpr float OFFSET_COLL_ADD_HEIGHT = 60;

    struct Data {
        bool isExpanded = false;
        std::string headerText, descriptionText;
        float collapsedSize = 0, expandedSize = 0;
        bool tweenImmediate = true; // the list's tween kind: immediate
        float tweenTimeExpand = 0, tweenTimeCollapse = 0;
    };

    drift::Ref<drift::Text> headerText, descriptionText;
    drift::Ref<drift::GameObject> _goArrow;
    drift::Ref<drift::LayoutElement> _layoutElement;
    Data* data = nullptr;
    std::function<void(int dataIndex, bool isExpanding)> startTween;
    std::function<void(float newValue, float delta)> updateTween;
    std::function<void(int dataIndex)> endTween;

    // Takes the entry, sets both texts and measures them into the entry's two sizes.
    void SetData(int index, Data* entry, std::function<void(int, bool)> onStart,
                 std::function<void(float, float)> onUpdate, std::function<void(int)> onEnd);
    void RefreshCellView() override;
    void CellButton_Clicked();

    static void Build(drift::GameObject& root);

private:
    drift::Routine TweenHeight(float from, float to, float time);
    void Step(float value, float& last);
    drift::RoutineHandle _tween;
};
