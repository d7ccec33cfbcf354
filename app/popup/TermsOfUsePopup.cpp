/*
 * Asks for agreement to the terms and holds back the caller's callback until that is settled.
 * DoCheckTermsOfUsePopup is the entry: it calls back at once after an earlier agreement, or loads
 * the terms and opens the dialog with them. OnShow picks the language and resets agreeList, the
 * state the three toggles share. Each toggle goes through Agree, which stores the agreement and
 * closes the dialog once all three entries are true.
 */
#include "app/popup/TermsOfUsePopup.h"

#include "app/audio/AudioManager.h"
#include "app/controller/GameController.h"
#include "app/dialog/DialogRegistry.h"
#include "app/dialog/KelDialogManager.h"
#include "app/popup/PopupLayout.h"
#include "app/settings/LocalCode.h"
#include "backend/analytics/MarlAnalytics.h"
#include "platform/prefs/KeyedSaveFile.h"
#include "platform/trace/Trace.h"
#include "platform/tween/Tween.h"

using namespace drift;

namespace {
// Replaces each two-character pair of backslash and n with one line feed. The replacement is one
// character long, so the search resumes at at + 1, right behind it: with the pair at index 1, the
// next search starts at index 2.
std::string WithLineBreaks(std::string text) {
    for (std::size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1)) {
        text.replace(at, 2, "\n");
    }
    return text;
}
} // namespace

std::optional<TermsData> TermsOfUsePopup::LoadTerms() {
    JsonResult<std::string> text = KeyedSaveFile::TryLoad<std::string>(TERMS_KEY, TERMS_FILE, SaveLocation::Resources);
    if (!text) {
        Trace::Warning(std::string("the terms file does not read: ") + text.Error().Text());
        return std::nullopt;
    }
    // The loaded entry is itself a string of JSON, so reading takes two steps, each with its own
    // failure and warning.
    JsonResult<TermsData> terms = FromJsonText<TermsData>(text.Value());
    if (!terms) {
        Trace::Warning(std::string("the terms record does not read: ") + terms.Error().Text());
        return std::nullopt;
    }
    return terms.Value();
}

void TermsOfUsePopup::DoCheckTermsOfUsePopup(NoParamCallback callback) {
    if (GameController::Instance()->systemOption().GetTermOfUse()) {
        if (callback) callback();
        return;
    }
    std::optional<TermsData> terms = LoadTerms();
    // GDPRContents is not part of this test, so an empty GDPR text does not hold the dialog back.
    if (!terms || terms->privacyPolicyContents_en.empty() || terms->privacyPolicyContents_kr.empty() ||
        terms->termsOfServiceContents_en.empty() || terms->termsOfServiceContents_kr.empty()) {
        return;
    }
    PopupData data{*terms, LocalCode::GetLocalCode()};
    // The lambda keeps its own copy of the callback, because the dialog closes after this function
    // has returned.
    KelDialogManager::Instance()->DoShow(DialogName, data, true, nullptr, [callback](KelDialog*) {
        if (callback) callback();
    });
}

void TermsOfUsePopup::OnSet(const std::any& data) {
    if (const PopupData* d = DataAs<PopupData>(data)) _popupData = *d;
}

void TermsOfUsePopup::OnEnableFS() {
    if (!_rtContents) return;
    Transform* panel = &_rtContents->transform();
    Tween::Kill(panel);
    panel->SetLocalScale(Vector3(0.1f, 0.1f, 0.1f));
    Tween::Scale(panel, 1.0f, 0.3f).SetEase(Ease::OutBack);
}

void TermsOfUsePopup::OnShow() {
    // Every code but "ko" falls back to English, so "ja" gets the English texts and the GDPR
    // column as well.
    if (_popupData.language != "ko") _popupData.language = "en";
    const bool english = _popupData.language == "en";
    _showGDPR = english;
    if (_goGDPR) _goGDPR->SetActive(_showGDPR);
    agreeList = {false, false, false};
    const TermsData& t = _popupData.termsData;
    if (_textService) _textService->text = WithLineBreaks(english ? t.termsOfServiceContents_en : t.termsOfServiceContents_kr);
    if (_textPrivacy) _textPrivacy->text = WithLineBreaks(english ? t.privacyPolicyContents_en : t.privacyPolicyContents_kr);
    // The service and privacy columns ask for 800 when they stand alone and for 500 when the GDPR
    // column is shown beside them.
    float width = 800;
    if (_showGDPR) {
        if (_textGDPR) _textGDPR->text = WithLineBreaks(t.GDPRContents);
        width = 500;
    } else {
        // The GDPR box is hidden here, so its entry counts as agreed from the start; otherwise
        // Agree, which needs all three, could not finish on the two visible boxes.
        agreeList[CONST_GDPR] = true;
    }
    if (_layoutService) _layoutService->minWidth = width;
    if (_layoutPrivacy) _layoutPrivacy->minWidth = width;
    // The boxes are cleared without notification, since a notified change would run Agree and
    // could set the GDPR entry back to false.
    for (Toggle* toggle : {_toggleService.Get(), _togglePrivacy.Get(), _toggleGDPR.Get()}) {
        if (toggle) toggle->SetIsOnWithoutNotify(false);
    }
}

void TermsOfUsePopup::OnClickService(bool on) { Agree(CONST_SERVICE, on); }
void TermsOfUsePopup::OnClickPrivacy(bool on) { Agree(CONST_PRIVACY, on); }
void TermsOfUsePopup::OnClickGDPR(bool on) { Agree(CONST_GDPR, on); }

void TermsOfUsePopup::Agree(int index, bool on) {
    // The list is empty until OnShow has filled it, so a toggle event before that is dropped
    // instead of indexing past the end.
    if (agreeList.size() != 3) return;
    agreeList[static_cast<std::size_t>(index)] = on;
    for (bool agreed : agreeList) {
        if (!agreed) return;
    }
    // The agreement is stored before the dialog closes, so it is already set when the close
    // callback lets the caller go on.
    GameController::Instance()->systemOption().SetTermOfUse();
    MarlAnalytics::LogEvent(MarlAnalytics::event_terms_agree);
    OnClickClose();
}

void TermsOfUsePopup::OnClickClose() { KelDialogManager::Instance()->DoHideMe(DialogName, true, nullptr); }

void TermsOfUsePopup::Build(GameObject& root) {
    root.EnsureRectTransform().StretchToParent();
    auto* popup = root.AddComponent<TermsOfUsePopup>();
    popup->SetDialogType(Type::Popup);
    PopupLayout::Tint("Tint", root.transform(), Color(0, 0, 0, 0.7f));
    Image* panel = PopupLayout::Panel("Contents", root.transform(), Vector2(0, 0), Vector2(1700, 900),
                                      Color(0.14f, 0.15f, 0.2f, 1));
    Transform& contents = panel->gameObject()->transform();
    popup->_rtContents = panel->gameObject();
    // Builds one column, a text above a tick box, and writes its text and toggle into the popup
    // fields passed by reference. Columns are 520 wide and 560 apart, which leaves a gap of 40.
    auto section = [&](const std::string& name, float x, Ref<Text>& text, Ref<Toggle>& toggle,
                       void (TermsOfUsePopup::*handler)(bool)) {
        GameObject* go = PopupLayout::Rect(name, contents, Vector2(x, 40), Vector2(520, 760));
        Text* body = PopupLayout::Label("Text", go->transform(), Vector2(0, 60), Vector2(500, 620), 24, Color::white());
        body->alignment = TextAnchor::UpperLeft;
        text = body;
        Image* box = PopupLayout::Panel("Toggle", go->transform(), Vector2(0, -330), Vector2(80, 80),
                                        Color(0.3f, 0.3f, 0.35f, 1));
        Image* check = PopupLayout::Panel("Checkmark", box->gameObject()->transform(), Vector2(0, 0), Vector2(50, 50),
                                          Color(0.2f, 0.8f, 0.3f, 1));
        // The checkmark lies on top of the box and must not take the taps meant for the toggle.
        check->raycastTarget = false;
        Toggle* t = box->gameObject()->AddComponent<Toggle>();
        t->graphic = check;
        t->SetIsOnWithoutNotify(false);
        t->onValueChanged.Add(popup, handler);
        toggle = t;
        return go;
    };
    GameObject* service = section("Service", -560, popup->_textService, popup->_toggleService, &TermsOfUsePopup::OnClickService);
    GameObject* privacy = section("Privacy", 0, popup->_textPrivacy, popup->_togglePrivacy, &TermsOfUsePopup::OnClickPrivacy);
    popup->_goGDPR = section("GDPR", 560, popup->_textGDPR, popup->_toggleGDPR, &TermsOfUsePopup::OnClickGDPR);
    popup->_layoutService = service->AddComponent<LayoutElement>();
    popup->_layoutPrivacy = privacy->AddComponent<LayoutElement>();
}

void TermsOfUsePopup::RegisterTemplate() { DialogRegistry::Register(DialogName, &TermsOfUsePopup::Build); }
