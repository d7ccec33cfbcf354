#pragma once
#include <string>

#include "app/widget/DeferredResize.h"
#include "platform/core/Core.h"
#include "platform/ui/Text.h"

// A one-line background that follows its label's width: width = the label's
// preferred width (at most the label rectangle's width) + the margin, height fixed.
class UITextBG : public drift::Component {
public:
    drift::Ref<drift::GameObject> _rtTextBG; // the background, whose rectangle is resized
    drift::Ref<drift::Text> _text;
    float _preferredHeight = 0; // the background's height
    float _preferredWidth = 0;  // horizontal margin

    // Sets the label, then UpdateText, then resizes at once.
    void SetText(const std::string& value);
    // Resizes at once when inactive; when active, four frames later (the label's
    // layout has settled by then).
    void UpdateText();
    void Start() override { UpdateText(); }

private:
    void Resize();
    DeferredResize resizing;
};
