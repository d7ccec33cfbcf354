#pragma once
#include <string>

#include "platform/core/Core.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

// Building blocks of the stock message boxes' placeholder layout: plain
// coloured panels, labels and buttons, placed in canvas units (1920 x 1080).
class PopupLayout {
public:
    // A child rectangle of `size` centred at `pos` (relative to the parent's centre).
    static drift::GameObject* Rect(const std::string& name, drift::Transform& parent, drift::Vector2 pos,
                                   drift::Vector2 size);
    // A child stretched over the parent, coloured.
    static drift::Image* Tint(const std::string& name, drift::Transform& parent, drift::Color color);
    static drift::Image* Panel(const std::string& name, drift::Transform& parent, drift::Vector2 pos,
                               drift::Vector2 size, drift::Color color);
    static drift::Text* Label(const std::string& name, drift::Transform& parent, drift::Vector2 pos,
                              drift::Vector2 size, int fontSize, drift::Color color);
    // A coloured button with a centred label named "Text".
    static drift::Button* MakeButton(const std::string& name, drift::Transform& parent, drift::Vector2 pos,
                                     drift::Vector2 size, drift::Color color, const std::string& label);

    // A dialog's optional parts: the rectangle of a part that may be unset, and switching one
    // on or off when it is set.
    static drift::RectTransform* RectOf(const drift::Ref<drift::GameObject>& go) {
        return go ? go->rectTransform() : nullptr;
    }
    static void SetActive(const drift::Ref<drift::GameObject>& go, bool on) {
        if (drift::GameObject* g = go.Get()) g->SetActive(on);
    }
};
