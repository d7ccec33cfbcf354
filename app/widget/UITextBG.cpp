/*
 * Fits the background to its label in Resize, which SetText calls directly and UpdateText hands to
 * the deferred resize.
 */
#include "app/widget/UITextBG.h"

#include <algorithm>

using namespace drift;

void UITextBG::SetText(const std::string& value) {
    if (_text) _text->text = value;
    UpdateText();
    Resize();
}

void UITextBG::UpdateText() { resizing.Request(*this, [this] { Resize(); }); }

void UITextBG::Resize() {
    if (!_text || !_rtTextBG) return;
    RectTransform* bg = _rtTextBG->rectTransform();
    RectTransform* label = _text->rectTransform();
    if (!bg || !label) return;
    // Preferred width 300 in a label 200 wide with margin 20 gives 220.
    bg->sizeDelta = {std::min(_text->preferredWidth(), label->rect().width) + _preferredWidth, _preferredHeight};
}
