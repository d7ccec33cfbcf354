#pragma once
#include <functional>

#include "app/dialog/KelDialog.h"
#include "app/settings/SystemOption.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIMaterial.h"

struct data_LanguageCodeInfo;

// The language choice ("LanguagePopup", a popup loaded by name with a PopupData): a dropdown of
// the game's languages in their own names, the current one first and then every row of the
// table in order (so the current one is listed twice). Confirm stays grey until a different
// language is chosen; it hands the chosen type to the caller and closes. A current language
// missing from the table lists the first row in its place and counts it as the current one.
class LanguagePopup : public KelDialog {
public:
    static constexpr const char* DialogName = "LanguagePopup";
    struct PopupData {
        std::function<void(SystemOption::LanguageType)> onCallback;
    };

    drift::Ref<drift::Dropdown> _dropdown;
    drift::Ref<drift::Image> _imageConfirm;
    drift::Ref<drift::Text> _textDropdownLabel;
    const drift::UIMaterial* _matGrayscale = nullptr;
    drift::Ref<drift::GameObject> _rtContents;
    PopupData _popupData;
    bool _isDiffLang = false;
    int _selectLanguage = 0;
    const data_LanguageCodeInfo* _originLanguageCodeInfo = nullptr;
    SystemOption::LanguageType _languageType = SystemOption::LanguageType::None;

    void OnSet(const std::any& data) override;
    void OnEnableFS() override;
    void OnShow() override;
    void OnLanguageSelect(int index);
    void OnClickConfirm();
    void OnClickCancel();

    static void Build(drift::GameObject& root);
    static void RegisterTemplate();

private:
    void SetConfirm(bool enabled);
};
