#pragma once
#include <optional>
#include <string>
#include <vector>

#include "app/dialog/KelDialog.h"
#include "platform/json/JsonRecord.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

// The terms texts shipped with the game: read-only "ES/Terms.bytes", key "TERMS_DATA", whose
// text is this record's JSON. A backslash followed by n in a text stands for a line break.
struct TermsData {
    std::string termsOfServiceContents_kr;
    std::string termsOfServiceContents_en;
    std::string privacyPolicyContents_kr;
    std::string privacyPolicyContents_en;
    std::string GDPRContents;
};
DRIFT_RECORD(TermsData, termsOfServiceContents_kr, termsOfServiceContents_en, privacyPolicyContents_kr,
             privacyPolicyContents_en, GDPRContents)

// The terms dialog, shown once per device before sign-in; it closes only when every box is
// ticked (the GDPR box only for English), and the agreement is kept in the settings.
class TermsOfUsePopup : public KelDialog {
public:
    struct PopupData {
        TermsData termsData;
        std::string language;
    };

    static constexpr const char* DialogName = "TermsOfUsePopup";
    static constexpr const char* TERMS_FILE = "ES/Terms.bytes";
    static constexpr const char* TERMS_KEY = "TERMS_DATA";
    static constexpr int CONST_SERVICE = 0;
    static constexpr int CONST_PRIVACY = 1;
    static constexpr int CONST_GDPR = 2;

    drift::Ref<drift::GameObject> _rtContents;
    drift::Ref<drift::Toggle> _toggleService;
    drift::Ref<drift::Toggle> _togglePrivacy;
    drift::Ref<drift::Toggle> _toggleGDPR;
    drift::Ref<drift::LayoutElement> _layoutService;
    drift::Ref<drift::LayoutElement> _layoutPrivacy;
    drift::Ref<drift::GameObject> _goGDPR;
    drift::Ref<drift::Text> _textService;
    drift::Ref<drift::Text> _textPrivacy;
    drift::Ref<drift::Text> _textGDPR;
    PopupData _popupData;
    std::vector<bool> agreeList;
    bool _showGDPR = false;

    // Agreed before: `callback` at once. Otherwise, with all four service and privacy texts
    // present, the dialog with the device's language code, and `callback` when it closes,
    // however it closes; with any of them missing nothing at all (the start stays here).
    static void DoCheckTermsOfUsePopup(NoParamCallback callback);
    // The shipped terms, or none when the file or its record cannot be read.
    static std::optional<TermsData> LoadTerms();

    void OnSet(const std::any& data) override;
    void OnEnableFS() override;
    void OnShow() override;
    void OnClickService(bool on);
    void OnClickPrivacy(bool on);
    void OnClickGDPR(bool on);
    void OnClickClose();

    static void RegisterTemplate();
    static void Build(drift::GameObject& root);

private:
    void Agree(int index, bool on);
};
