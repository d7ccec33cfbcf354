/*
 * Keeps an edited string and its on-screen label in step. Set, typed text and Backspace store the
 * new text, then refresh the label, then raise onValueChanged, so handlers see both up to date.
 * Clicking or selecting starts an edit; deselecting, disabling, Escape and a single-line Return
 * end it through DeactivateInputField. Text is held as UTF-8 but filtered and shortened as whole
 * codepoints.
 */
#include "platform/ui/InputField.h"

#include "platform/core/GameObject.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"

namespace drift {

void InputField::OnEnable() {
    Selectable::OnEnable();
    UpdateLabel();
}

void InputField::OnDisable() {
    // Ends a running edit first, so disabling a focused field still raises onEndEdit.
    DeactivateInputField();
    Selectable::OnDisable();
}

// Returns the part of `in` that may follow `current`. With a limit of 5 and 3 characters present,
// "abcd" yields "ab". A minus passes in number fields only while the combined text is still empty.
std::u32string InputField::Filter(const std::u32string& in, const std::u32string& current) const {
    std::u32string out;
    size_t have = current.size();
    bool dot = current.find(U'.') != std::u32string::npos;
    for (char32_t c : in) {
        if (characterLimit > 0 && have + out.size() >= static_cast<size_t>(characterLimit)) break;
        if (c == U'\r') continue;
        if (c == U'\n' && lineType == InputLineType::SingleLine) continue;
        if (c < 0x20 && c != U'\n') continue;
        bool first = have + out.size() == 0;
        switch (contentType) {
        case InputContentType::IntegerNumber:
            if (!((c >= U'0' && c <= U'9') || (c == U'-' && first))) continue;
            break;
        case InputContentType::DecimalNumber:
            // A later point falls through to the digit test and is dropped: "1.2.3" becomes
            // "1.23".
            if (c == U'.' && !dot) { dot = true; break; }
            if (!((c >= U'0' && c <= U'9') || (c == U'-' && first))) continue;
            break;
        case InputContentType::Alphanumeric:
            if (!((c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'))) continue;
            break;
        default: break;
        }
        out += c;
    }
    return out;
}

void InputField::Set(const std::string& t, bool notify) {
    // The new text replaces the old, so it is filtered against an empty string.
    std::u32string v = Filter(TextLayout::Decode(t), U"");
    std::string s = TextLayout::Encode(v);
    if (s == text_) { UpdateLabel(); return; }
    text_ = s;
    UpdateLabel();
    if (notify) onValueChanged.Invoke(text_);
}

void InputField::UpdateLabel() {
    if (Text* t = textComponent.Get()) {
        // One asterisk per codepoint, not per UTF-8 byte.
        if (contentType == InputContentType::Password) t->text = std::string(TextLayout::CodepointCount(text_), '*');
        else t->text = text_;
        t->supportRichText = false; // typed text is shown as typed
    }
    if (Graphic* p = placeholder.Get()) p->SetEnabled(text_.empty());
}

void InputField::ActivateInputField() {
    if (focused_ || !isActiveAndEnabled() || !IsInteractable()) return;
    focused_ = true;
    Input::SetTextFocus(this, Life());
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the calls below: if deselecting leads back here through OnDeselect, the guard
    // above returns and onEndEdit is raised once.
    focused_ = false;
    Input::ClearTextFocus(this);
    if (EventSystem::currentSelected() == gameObject()) EventSystem::SetSelected(nullptr);
    onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(const PointerEventData&) { ActivateInputField(); }
void InputField::OnSelect() { ActivateInputField(); }
void InputField::OnDeselect() { DeactivateInputField(); }

void InputField::OnTextInput(const std::string& utf8) {
    if (!focused_) return;
    std::u32string cur = TextLayout::Decode(text_);
    std::u32string add = Filter(TextLayout::Decode(utf8), cur);
    if (add.empty()) return;
    text_ = TextLayout::Encode(cur + add);
    UpdateLabel();
    onValueChanged.Invoke(text_);
}

void InputField::OnEditKey(KeyCode key) {
    if (!focused_) return;
    switch (key) {
    case KeyCode::Backspace: {
        std::u32string cur = TextLayout::Decode(text_);
        if (cur.empty()) return;
        // Works on the decoded text, since removing one byte could split a multi-byte character.
        cur.pop_back();
        text_ = TextLayout::Encode(cur);
        UpdateLabel();
        onValueChanged.Invoke(text_);
        break;
    }
    case KeyCode::Return:
        // Goes through the filter, so the limit applies and number fields drop the newline.
        if (lineType == InputLineType::MultiLine) { OnTextInput("\n"); break; }
        // onSubmit comes before the onEndEdit raised by the deactivation.
        onSubmit.Invoke(text_);
        DeactivateInputField();
        break;
    case KeyCode::Escape: DeactivateInputField(); break;
    default: break;
    }
}

} // namespace drift
