#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Sprite.h"

namespace drift {

class Image;
class Text;

// A choice among options. A click opens a list of the options on top of the
// canvas (with a screen-wide blocker behind it that closes the list); picking
// one sets the value, updates the caption and closes the list.
class Dropdown : public Selectable, public IPointerClickHandler {
public:
    struct OptionData {
        std::string text;
        std::shared_ptr<const Sprite> image;
    };
    std::vector<OptionData> options;
    Ref<Text> captionText;
    Ref<Image> captionImage;
    Event<int> onValueChanged;
    float itemHeight = 60;
    int itemFontSize = 28;

    int value() const { return value_; }
    void SetValue(int v) { Set(v, true); }
    void SetValueWithoutNotify(int v) { Set(v, false); }
    void RefreshShownValue();
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();

    void Show();
    void Hide();
    bool IsExpanded() const { return static_cast<bool>(list_); }
    GameObject* list() const { return list_.Get(); }

    void OnPointerClick(const PointerEventData& e) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Set(int v, bool notify);
    int value_ = 0;
    Ref<GameObject> list_, blocker_;
};

} // namespace drift
