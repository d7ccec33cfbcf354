/*
 * Shows one question and works out how tall it is in both states, writing the sizes into an entry
 * that the list owns. A tap runs the height change, at once or over several frames, and reports
 * start, steps and end through the callbacks given to SetData. The cell itself does not flip
 * isExpanded; the end callback leaves that to the list, which then refreshes the cells.
 */
#include "lobby/help/FAQListItem.h"

#include <algorithm>

#include "app/popup/PopupLayout.h"

using namespace drift;

void FAQListItem::SetData(int index, Data* entry, std::function<void(int, bool)> onStart,
                          std::function<void(float, float)> onUpdate, std::function<void(int)> onEnd) {
    // The entry is kept as a bare pointer, so it must stay at its address for as long as the cell
    // can be refreshed or tapped.
    dataIndex = index;
    data = entry;
    startTween = std::move(onStart);
    updateTween = std::move(onUpdate);
    endTween = std::move(onEnd);
    RefreshCellView();
}

void FAQListItem::RefreshCellView() {
    if (!data) return;
    Text* header = headerText.Get();
    Text* desc = descriptionText.Get();
    if (header) header->text = data->headerText;
    if (desc) desc->text = data->descriptionText;
    // Measured after the texts are set, since the heights depend on them. A header of 40 and an
    // answer of 200 give an expanded size of 360 (200 + 40 + 120) and a collapsed size of 100 (40
    // + 60).
    const float headerHeight = header ? header->preferredHeight() : 0;
    const float descHeight = desc ? desc->preferredHeight() : 0;
    data->expandedSize = descHeight + headerHeight + OFFSET_EXPAND_ADD_HEIGHT;
    data->collapsedSize = headerHeight + OFFSET_COLL_ADD_HEIGHT;
    if (desc) desc->gameObject()->SetActive(data->isExpanded);
    PopupLayout::SetActive(_goArrow, !data->isExpanded);
    if (LayoutElement* layout = _layoutElement.Get())
        layout->minHeight = data->isExpanded ? data->expandedSize : data->collapsedSize;
}

void FAQListItem::CellButton_Clicked() {
    if (!data) return;
    const bool expanding = !data->isExpanded;
    if (startTween) startTween(dataIndex, expanding);
    // The answer goes away before the cell shrinks, so it does not hang out of the smaller cell.
    // When expanding it appears only with the refresh after the end callback.
    if (!expanding && descriptionText) descriptionText->gameObject()->SetActive(false);
    const float from = expanding ? data->collapsedSize : data->expandedSize;
    const float to = expanding ? data->expandedSize : data->collapsedSize;
    const float time = expanding ? data->tweenTimeExpand : data->tweenTimeCollapse;
    StopRoutine(_tween);
    if (data->tweenImmediate || time <= 0) {
        // The whole change is one step: collapsing from 360 to 100 reports a delta of -260.
        float last = from;
        Step(to, last);
        if (endTween) endTween(dataIndex);
        return;
    }
    _tween = StartRoutine(TweenHeight(from, to, time));
}

// Reports the difference from the previous step, so the deltas of one tween add up to the full
// height change.
void FAQListItem::Step(float value, float& last) {
    if (LayoutElement* layout = _layoutElement.Get()) layout->minHeight = value;
    if (updateTween) updateTween(value, value - last);
    last = value;
}

Routine FAQListItem::TweenHeight(float from, float to, float time) {
    float last = from;
    for (float t = 0; t < time;) {
        co_await Frames(1);
        t += Time::unscaledDeltaTime();
        // The clamp makes the last step land on the target even when the frame overshoots the
        // time.
        Step(from + (to - from) * std::min(1.0f, t / time), last);
    }
    const int index = dataIndex;
    if (endTween) endTween(index);
}

void FAQListItem::Build(GameObject& root) {
    RectTransform& rt = root.EnsureRectTransform();
    rt.sizeDelta = {1400, 120};
    auto* item = root.AddComponent<FAQListItem>();
    item->_layoutElement = root.AddComponent<LayoutElement>();
    Image* bg = root.AddComponent<Image>();
    bg->color = Color(0.2f, 0.22f, 0.28f, 1);
    root.AddComponent<Button>()->onClick.Add(item, &FAQListItem::CellButton_Clicked);
    // Fixed-width texts from the top: the header, then the answer below it.
    Text* header = PopupLayout::Label("Header", root.transform(), {0, 0}, {1200, 60}, 36, Color::white());
    header->alignment = TextAnchor::UpperLeft;
    header->verticalOverflow = VerticalWrapMode::Overflow;
    RectTransform* hr = header->rectTransform();
    // With anchor and pivot at the top edge, the text keeps its place while the cell grows
    // downwards.
    hr->anchorMin = hr->anchorMax = hr->pivot = Vector2(0.5f, 1);
    hr->anchoredPosition = {-60, -30};
    item->headerText = header;
    Text* desc = PopupLayout::Label("Description", root.transform(), {0, 0}, {1200, 60}, 30, Color(0.85f, 0.85f, 0.9f, 1));
    desc->alignment = TextAnchor::UpperLeft;
    desc->verticalOverflow = VerticalWrapMode::Overflow;
    RectTransform* dr = desc->rectTransform();
    dr->anchorMin = dr->anchorMax = dr->pivot = Vector2(0.5f, 1);
    dr->anchoredPosition = {-60, -100};
    item->descriptionText = desc;
    Image* arrow = PopupLayout::Panel("Arrow", root.transform(), {640, 0}, {40, 40}, Color(0.9f, 0.7f, 0.2f, 1));
    arrow->raycastTarget = false;
    RectTransform* ar = arrow->rectTransform();
    ar->anchorMin = ar->anchorMax = Vector2(0.5f, 1);
    ar->anchoredPosition = {640, -50};
    item->_goArrow = arrow->gameObject();
}
