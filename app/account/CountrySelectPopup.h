#pragma once
#include <functional>
#include <string>

#include "app/account/NationFlagList.h"
#include "app/dialog/KelDialog.h"
#include "platform/ui/Button.h"

// The country picker: the flag grid opened on the given code; Confirm reports the picked code
// (the given one when nothing was tapped). Pooled in "PopupCommon".
class CountrySelectPopup : public KelDialog {
public:
    class PopupData {
    public:
        std::string nationFlag;
        std::function<void(const std::string&)> onSelectFlag;
        PopupData() = default;
        PopupData(std::string flag, std::function<void(const std::string&)> callback)
            : nationFlag(std::move(flag)), onSelectFlag(std::move(callback)) {}
    };

    drift::Ref<NationFlagList> _nationFlagList;
    drift::Ref<drift::Button> _buttonConfirm;
    std::string _lastFlagName;
    PopupData _popupData;

    void OnSet(const std::any& data) override;
    void OnShow() override;
    void OnSelectFlag(const std::string& strFlag);
    void OnClickConfirm();

    static constexpr const char* DialogName = "CountrySelectPopup";
    static void RegisterTemplate();
    static void Build(drift::GameObject& root);
};
