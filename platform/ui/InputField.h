#pragma once
#include <string>

#include "platform/core/Event.h"
#include "platform/input/Input.h"
#include "platform/ui/Selectable.h"

namespace drift {

class Text;

enum class InputContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric, Password };
enum class InputLineType { SingleLine, MultiLine };

// Text entry. Pressing it starts editing (it takes Input's text focus); typed
// text is added at the end, Backspace removes the last character, Return ends a
// single-line edit (onSubmit), Escape or a press elsewhere ends it too. Every
// end raises onEndEdit with the text. characterLimit counts characters (0: none).
class InputField : public Selectable, public IPointerClickHandler, public TextInputReceiver {
public:
    Ref<Text> textComponent;
    Ref<Graphic> placeholder; // shown while the text is empty
    int characterLimit = 0;
    InputContentType contentType = InputContentType::Standard;
    InputLineType lineType = InputLineType::SingleLine;
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;
    Event<const std::string&> onSubmit;

    const std::string& text() const { return text_; }
    void SetText(const std::string& t) { Set(t, true); }
    void SetTextWithoutNotify(const std::string& t) { Set(t, false); }
    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();

    void OnEnable() override;
    void OnDisable() override;
    void OnPointerClick(const PointerEventData& e) override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnTextInput(const std::string& utf8) override;
    void OnEditKey(KeyCode key) override;

private:
    void Set(const std::string& t, bool notify);
    std::u32string Filter(const std::u32string& in, const std::u32string& current) const;
    void UpdateLabel();
    std::string text_;
    bool focused_ = false;
};

} // namespace drift
