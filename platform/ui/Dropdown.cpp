/*
 * Builds the open dropdown from temporary objects under the root canvas: a blocker over the screen
 * and a list one sort step in front of it. Picking a row or clicking the blocker goes through
 * Hide, which destroys both. The list_ reference doubles as the open state, so there is no
 * separate flag to keep in step.
 */
#include "platform/ui/Dropdown.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace drift {

void Dropdown::OnEnable() {
    Selectable::OnEnable();
    RefreshShownValue();
}

void Dropdown::OnDisable() {
    // The list hangs under the root canvas, not under this object, so it would stay on screen if
    // it were not closed here.
    Hide();
    Selectable::OnDisable();
}

void Dropdown::Set(int v, bool notify) {
    if (options.empty()) v = 0;
    else v = std::clamp(v, 0, static_cast<int>(options.size()) - 1);
    // An unchanged value still redraws the caption, because the option's text or image may have
    // changed, but it sends no event.
    if (v == value_) { RefreshShownValue(); return; }
    value_ = v;
    RefreshShownValue();
    if (notify) onValueChanged.Invoke(value_);
}

void Dropdown::RefreshShownValue() {
    // The options vector is public and can shrink behind value_, so the index is checked again;
    // out of range shows an empty caption.
    const OptionData* o = value_ >= 0 && value_ < static_cast<int>(options.size()) ? &options[static_cast<size_t>(value_)] : nullptr;
    if (Text* t = captionText.Get()) t->text = o ? o->text : "";
    if (Image* i = captionImage.Get()) {
        i->sprite = o ? o->image : nullptr;
        i->SetEnabled(i->sprite != nullptr);
    }
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (auto& t : texts) options.push_back({t, nullptr});
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options.clear();
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::OnPointerClick(const PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    if (IsExpanded()) Hide();
    else Show();
}

void Dropdown::Show() {
    if (IsExpanded() || !isActiveAndEnabled()) return;
    Canvas* canvas = gameObject()->GetComponentInParent<Canvas>();
    if (!canvas) return;
    canvas = canvas->rootCanvas();
    Transform* root = &canvas->transform();

    GameObject* blocker = GameObject::CreateUI("Blocker", root);
    blocker->rectTransform()->StretchToParent();
    auto* bc = blocker->AddComponent<Canvas>();
    bc->overrideSorting = true;
    bc->sortOrder = 29999;
    // The image is invisible but gives the pointer hit test a graphic to find, without which the
    // Button would get no clicks.
    blocker->AddComponent<Image>()->color = Color::clear();
    blocker->AddComponent<Button>()->onClick.Add([this] { Hide(); });
    blocker_ = blocker;

    // The list opens below the dropdown, as wide as it, one row per option.
    Rect r = rectTransform()->CanvasRect();
    GameObject* list = GameObject::CreateUI("Dropdown List", root);
    RectTransform* lrt = list->rectTransform();
    // A top left pivot placed on the dropdown's lower left corner makes the list hang downwards.
    // Three options of height 60 make it 180 high.
    lrt->pivot = {0, 1};
    lrt->anchoredPosition = {r.x, r.y};
    lrt->sizeDelta = {r.width, itemHeight * static_cast<float>(options.size())};
    auto* lc = list->AddComponent<Canvas>();
    lc->overrideSorting = true;
    lc->sortOrder = 30000;
    list->AddComponent<Image>();
    for (size_t i = 0; i < options.size(); ++i) {
        GameObject* item = GameObject::CreateUI("Item " + std::to_string(i) + ": " + options[i].text, lrt);
        RectTransform* irt = item->rectTransform();
        irt->anchorMin = {0, 1};
        irt->anchorMax = {1, 1};
        irt->pivot = {0.5f, 1};
        irt->sizeDelta = {0, itemHeight};
        // Rows are anchored to the list's top edge and stretch with its width. At height 60, row 2
        // starts 120 below the top.
        irt->anchoredPosition = {0, -itemHeight * static_cast<float>(i)};
        auto* img = item->AddComponent<Image>();
        if (static_cast<int>(i) == value_) img->color = {0.85f, 0.9f, 1, 1};
        int index = static_cast<int>(i);
        item->AddComponent<Button>()->onClick.Add([this, index] {
            // Closing first lets onValueChanged listeners find the dropdown already collapsed.
            Hide();
            SetValue(index);
        });
        GameObject* label = GameObject::CreateUI("Item Label", irt);
        label->rectTransform()->StretchToParent();
        auto* t = label->AddComponent<Text>();
        t->text = options[i].text;
        t->fontSize = itemFontSize;
        t->alignment = TextAnchor::MiddleLeft;
        t->raycastTarget = false;
    }
    list_ = list;
}

void Dropdown::Hide() {
    if (GameObject* l = list_.Get()) Engine::Destroy(l);
    if (GameObject* b = blocker_.Get()) Engine::Destroy(b);
    list_.Reset();
    blocker_.Reset();
}

} // namespace drift
