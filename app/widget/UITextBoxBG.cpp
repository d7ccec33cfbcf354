/*
 * Fits the background to its label in both directions, at once from SetText and again through the
 * deferred resize.
 */
#include "app/widget/UITextBoxBG.h"

#include <algorithm>

using namespace drift;

void UITextBoxBG::SetText(const std::string& value) {
    if (_text) _text->text = value;
    UpdateText();
    Resize();
}

void UITextBoxBG::UpdateText() { resizing.Request(*this, [this] { Resize(); }); }

void UITextBoxBG::Resize() {
    if (!_text || !_rtTextBG) return;
    RectTransform* bg = _rtTextBG->rectTransform();
    RectTransform* label = _text->rectTransform();
    if (!bg || !label) return;
    // The label's rectangle caps the width but is the least height: preferred 300 x 90 in a 200 x
    // 60 label with margins 20 and 10 gives 220 x 100.
    bg->sizeDelta = {std::min(_text->preferredWidth(), label->rect().width) + _preferredWidth,
                     std::max(_text->preferredHeight(), label->rect().height) + _preferredHeight};
}
