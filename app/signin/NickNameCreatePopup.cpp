/*
 * Runs the nickname dialog from its construction to the confirmed name, and also draws random
 * syllable names. Build creates the widgets and connects their events; OnSet stores the caller's
 * data, and OnShow fills the field from it and loads the word list. Each edit is cleaned and
 * counted in OnInputChanged, and OnClickConfirm checks length and forbidden words before it passes
 * the name to the caller's callback and hides the dialog.
 */
#include "app/signin/NickNameCreatePopup.h"

#include <cctype>
#include <clocale>
#include <cwctype>
#include <locale.h>

#include "app/account/AccountUi.h"
#include "app/dialog/DialogRegistry.h"
#include "app/dialog/KelDialogManager.h"
#include "app/popup/PopupLayout.h"
#include "backend/analytics/MarlAnalytics.h"
#include "platform/json/JsonRecord.h"
#include "platform/l10n/Localization.h"
#include "platform/prefs/KeyedSaveFile.h"
#include "platform/trace/Trace.h"
#include "platform/random/Random.h"
#include "platform/ui/TextLayout.h"

using namespace drift;

namespace {

// Letters and digits of every script, by the C library's Unicode tables.
bool IsWordCharacter(char32_t c) {
    if (c == U'_') return true;
    // ASCII is decided by ranges alone, so these characters do not depend on the locale below.
    if (c < 0x80) return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
    // Created once and kept for the life of the process. Naming C.UTF-8 keeps the result
    // independent of the process locale; if it cannot be created, no character beyond ASCII counts
    // as a word character.
    static locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (!utf8) return false;
    return iswalnum_l(static_cast<wint_t>(c), utf8) != 0;
}

size_t CharacterCount(const std::string& text) { return TextLayout::CodepointCount(text); }

// Every occurrence of `word` erased from `text`, taken literally.
std::string EraseAll(std::string text, const std::string& word) {
    if (word.empty()) return text;
    // The search resumes at the erase position because the following text has moved up to it.
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at)) text.erase(at, word.size());
    return text;
}

} // namespace

std::string NickNameCreatePopup::RemoveNonWordCharacters(const std::string& text) {
    std::u32string kept;
    // Works on decoded code points, so a multi-byte letter is kept or dropped whole.
    for (char32_t c : TextLayout::Decode(text))
        if (IsWordCharacter(c)) kept.push_back(c);
    return TextLayout::Encode(kept);
}

void NickNameCreatePopup::OnSet(const std::any& data) {
    if (const PopupData* d = DataAs<PopupData>(data)) _popupData = *d;
}

void NickNameCreatePopup::OnEnableFS() {
    // The same start scale that OnShow passes to PopIn, so the contents do not begin at full size.
    if (_rtContents) _rtContents->transform().SetLocalScale(Vector3(0.01f, 0.01f, 0.01f));
}

void NickNameCreatePopup::OnShow() {
    AccountUi::PopIn(_rtContents.Get(), 0.01f, 0.3f, false);
    MarlAnalytics::LogEvent(MarlAnalytics::event_tutorial_nickname, "tutorial_type", "tutorial_nickname");
    if (_inputField) _inputField->SetText(_popupData.nick);
    // Called directly so that the starting name is cleaned and the counter set without waiting for
    // an edit. Without a field, the passed nick is counted.
    OnInputChanged(_inputField ? _inputField->text() : _popupData.nick);
    GetFilter();
}

void NickNameCreatePopup::GetFilter() {
    // Cleared first, so a missing or unreadable list leaves no filter words, and Confirm then
    // checks the length only.
    _filterList.clear();
    std::string text = KeyedSaveFile::Load<std::string>("TAG_FILTER", "ES/Filter.bytes", "", SaveLocation::Resources);
    if (text.empty()) return;
    auto list = FromJsonText<std::vector<data_filterInfo>>(text);
    if (!list) {
        Trace::Warning("ES/Filter.bytes: the word list does not read: " + list.Error().Text());
        return;
    }
    _filterList = std::move(list).Value();
}

void NickNameCreatePopup::OnInputChanged(const std::string& nick) {
    const std::string cleaned = RemoveNonWordCharacters(nick);
    // Writing without notification keeps this handler from triggering itself. For example, "ab c!"
    // becomes "abc" and the counter shows "3/10".
    if (cleaned != nick && _inputField) _inputField->SetTextWithoutNotify(cleaned);
    if (_textLength) _textLength->text = std::to_string(CharacterCount(cleaned)) + "/" + std::to_string(MAX_LENGTH);
}

void NickNameCreatePopup::OnClickConfirm() {
    AccountUi::ClickSound();
    const std::string input = _inputField ? _inputField->text() : std::string();
    // An empty field is ignored silently; one or two characters get the message below.
    if (input.empty()) return;
    if (CharacterCount(input) < static_cast<size_t>(MIN_LENGTH)) {
        AccountUi::Toast("Notice/str_NickNameMsg");
        return;
    }
    for (const data_filterInfo& filter : _filterList) {
        // An empty filter word must be skipped: find reports a match for it in every input, so
        // every name would be refused.
        if (filter.id.empty() || input.find(filter.id) == std::string::npos) continue;
        // Only the first listed word that matches is erased, and the dialog stays open. With the
        // word "bad", "mybadname" becomes "myname" and the counter shows "6/10"; the next Confirm
        // checks the shortened name from the start, including its length.
        const std::string cleaned = EraseAll(input, filter.id);
        if (_inputField) _inputField->SetTextWithoutNotify(cleaned);
        OnInputChanged(cleaned);
        AccountUi::Toast("Notice/str_BadWordMg");
        return;
    }
    // The caller receives the name before the dialog is hidden.
    if (_popupData._onCallback) _popupData._onCallback(input);
    KelDialogManager::Instance()->DoHideMe(DialogName, true);
}

void NickNameCreatePopup::Build(GameObject& root) {
    root.EnsureRectTransform().StretchToParent();
    auto* popup = root.AddComponent<NickNameCreatePopup>();
    popup->SetDialogType(Type::Popup);
    PopupLayout::Tint("Tint", root.transform(), Color(0, 0, 0, 0.6f));
    Image* panel = PopupLayout::Panel("Contents", root.transform(), {0, 0}, {900, 520}, Color(0.16f, 0.18f, 0.24f, 1));
    Transform& contents = panel->gameObject()->transform();
    Text* title = PopupLayout::Label("Title", contents, {0, 190}, {820, 80}, 48, Color(1, 0.85f, 0.3f, 1));
    title->text = Localization::Translate("Notice/str_NickName");
    Image* fieldBg = PopupLayout::Panel("Input", contents, {0, 40}, {700, 100}, Color(0.92f, 0.93f, 0.96f, 1));
    auto* field = fieldBg->gameObject()->AddComponent<InputField>();
    field->textComponent = PopupLayout::Label("Text", fieldBg->gameObject()->transform(), {0, 0}, {680, 90}, 44,
                                              Color(0.1f, 0.1f, 0.12f, 1));
    // The field limits typing to the same number that the counter shows as its maximum.
    field->characterLimit = MAX_LENGTH;
    field->onValueChanged.Add(popup, &NickNameCreatePopup::OnInputChanged);
    Text* length = PopupLayout::Label("Length", contents, {300, -40}, {200, 50}, 32, Color::white());
    Button* confirm = PopupLayout::MakeButton("Confirm", contents, {0, -180}, {300, 96}, Color(0.2f, 0.6f, 0.3f, 1),
                                              Localization::Translate("str_Confirm"));
    confirm->onClick.Add(popup, &NickNameCreatePopup::OnClickConfirm);
    // OnEnableFS and OnInputChanged test their references before use, so a call made before these
    // assignments leaves the widgets alone.
    popup->_rtContents = panel->gameObject();
    popup->_inputField = field;
    popup->_textLength = length;
    popup->_buttonConfirm = confirm;
}

void NickNameCreatePopup::RegisterTemplate() { DialogRegistry::Register(DialogName, &NickNameCreatePopup::Build); }

// ---- the generated nickname ----

namespace {
// The table size is deduced from the argument, so the range drawn from follows any change to a
// table.
template <std::size_t N>
std::string Draw(const std::array<const char*, N>& table) {
    return table[static_cast<std::size_t>(Random::Range(0, static_cast<int>(N)))];
}
} // namespace

std::string NickNameCreatePopup::GenerateName(int len) {
    std::string name = Draw(CONSONANTS);
    // Upper-cases the whole first draw, so "sh" becomes "SH". The cast matters because toupper is
    // undefined for negative char values.
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    name += Draw(VOLWELS);
    int count = 2;
    // The counter adds 2 per syllable whatever its real length. A len of 5 counts 2, 4, 6 and
    // gives three syllables, and a len of 2 or less gives just one.
    while (count < len) {
        name += Draw(CONSONANTS);
        name += Draw(VOLWELS);
        count += 2;
    }
    return name;
}
