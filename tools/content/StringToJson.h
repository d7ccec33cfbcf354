#pragma once
#include <filesystem>
#include <string>

#include "app/popup/TermsOfUsePopup.h"
#include "platform/core/Core.h"
#include "platform/ui/Text.h"

namespace drift {

// The terms tool: copies five texts (terms of service and privacy policy in Korean and English,
// the GDPR text) from its text widgets into the terms record when it starts and writes the
// game's read-only terms file <resources>/ES/Terms.bytes, key "TERMS_DATA", which the terms
// dialog reads. Its tool scene fills the widgets from content/texts/.
class StringToJson : public Component {
public:
    using TermsData = ::TermsData; // the terms dialog's own record
    static constexpr const char* kSceneName = "StringToJson";
    static constexpr const char* kTermsKey = "TERMS_DATA";

    TermsData termsData;
    Ref<Text> textPrivacy_kr;
    Ref<Text> textPrivacy_en;
    Ref<Text> textService_en;
    Ref<Text> textService_kr;
    Ref<Text> textGDPR;
    bool lastWriteOk = false;

    void Start() override;

    // Writes a fresh terms file holding only the record's JSON under "TERMS_DATA", replacing an
    // earlier one whole (a failed write leaves the old file). False on failure (warned).
    static bool TermsToJson(const TermsData& record);
    // The record of the read-only resource "ES/Terms.bytes"; a missing or empty value gives an
    // empty record.
    static TermsData LoadData();
    static std::filesystem::path TermsFile();

    // The five texts as the tool scene reads them from a texts folder (trailing blanks dropped).
    static void FillFromFolder(StringToJson& tool, const std::filesystem::path& texts);
    static void Register();
    static void BuildScene();
};

} // namespace drift
