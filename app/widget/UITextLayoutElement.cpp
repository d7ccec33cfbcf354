/*
 * Gives the background and the layout element the same width, with the start margin first and
 * _preferredWidth from the first SetText on.
 */
#include "app/widget/UITextLayoutElement.h"

using namespace drift;

namespace {
// The start-up margin of the templates, before any text is written.
constexpr float kStartMargin = 120.0f;
} // namespace

void UITextLayoutElement::Start() { Resize(kStartMargin); }

void UITextLayoutElement::SetText(const std::string& value) {
    if (_text) _text->text = value;
    Resize(_preferredWidth);
}

void UITextLayoutElement::Resize(float margin) {
    if (!_text) return;
    // A text 80 wide gives 200 at start, and 100 after SetText with a margin of 20.
    const float width = _text->preferredWidth() + margin;
    if (_rtTextBG)
        if (RectTransform* bg = _rtTextBG->rectTransform()) bg->sizeDelta = {width, _preferredHeight};
    if (_layoutElement) _layoutElement->preferredWidth = width;
}
