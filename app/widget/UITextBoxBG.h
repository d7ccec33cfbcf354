#pragma once
#include <string>

#include "app/widget/DeferredResize.h"
#include "platform/core/Core.h"
#include "platform/ui/Text.h"

// A text box background that grows both ways: width = the label's preferred
// width (at most its rectangle's width) + the horizontal margin; height = the
// label's preferred height (at least its rectangle's height) + the vertical margin.
class UITextBoxBG : public drift::Component {
public:
    drift::Ref<drift::GameObject> _rtTextBG; // the background, whose rectangle is resized
    drift::Ref<drift::Text> _text;
    float _preferredHeight = 0; // vertical margin
    float _preferredWidth = 0;  // horizontal margin

    // Sets the label, then UpdateText, then resizes at once.
    void SetText(const std::string& value);
    // Resizes at once when inactive; when active, four frames later.
    void UpdateText();
    void Start() override { UpdateText(); }

private:
    void Resize();
    DeferredResize resizing;
};
