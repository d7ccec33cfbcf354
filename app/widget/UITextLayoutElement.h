#pragma once
#include <string>

#include "platform/core/Core.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/Text.h"

// A label background whose width, and its layout element's preferred width,
// follow the text: the text's preferred width + 120 at start, + the margin
// when the text is written.
class UITextLayoutElement : public drift::Component {
public:
    drift::Ref<drift::GameObject> _rtTextBG; // the background, whose rectangle is resized
    drift::Ref<drift::Text> _text;
    float _preferredHeight = 0; // the background's height
    float _preferredWidth = 0;  // horizontal margin used when the text is written
    drift::Ref<drift::LayoutElement> _layoutElement;

    void SetText(const std::string& value);
    void Start() override;

private:
    void Resize(float margin);
};
