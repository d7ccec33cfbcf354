/*
 * Lets the player choose a language in a dropdown and reports the choice through the callback
 * received in OnSet; applying it is left to that callback. OnShow puts the current language first
 * and the whole table after it, so entries and table rows are one apart, which OnLanguageSelect
 * corrects. That method also decides whether the choice differs from the current language, and
 * OnClickConfirm acts only if it does.
 */
#include "lobby/options/LanguagePopup.h"

#include "app/audio/AudioManager.h"
#include "app/dialog/DialogRegistry.h"
#include "app/dialog/GlobalStrings.h"
#include "app/dialog/KelDialogManager.h"
#include "app/popup/PopupLayout.h"
#include "app/settings/LocalCode.h"
#include "backend/data/data_GameData.h"
#include "platform/l10n/Localization.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"

using namespace drift;

namespace {

// Shows the language's name in its own tongue where the map has one, otherwise the table's name.
std::string Shown(const data_LanguageCodeInfo& row) {
    auto it = GlobalStrings::NAME_TO_NATIVE_NAME.find(row.name);
    return it == GlobalStrings::NAME_TO_NATIVE_NAME.end() ? row.name : it->second;
}

// A reference into the loaded game data. OnShow may keep a pointer to one of these rows, so the
// table has to stay in place while the dialog is open.
const std::vector<data_LanguageCodeInfo>& Rows() { return data_GameData::Loaded().languageCodeInfoList; }

} // namespace

void LanguagePopup::OnSet(const std::any& data) {
    // Data of another type resets everything, so the callback of an earlier opening cannot be
    // called by mistake.
    if (const auto* d = DataAs<PopupData>(data)) _popupData = *d;
    else _popupData = {};
}

void LanguagePopup::OnEnableFS() {
    if (!_rtContents) return;
    Transform* panel = &_rtContents->transform();
    // Ends a scaling left from an earlier opening, which would work against the new one. OutBack
    // runs slightly past full size before it settles.
    Tween::Kill(panel);
    panel->SetLocalScale(Vector3(0.1f, 0.1f, 0.1f));
    Tween::Scale(panel, 1.0f, 0.4f).SetEase(Ease::OutBack).SetUpdate(true);
}

void LanguagePopup::OnShow() {
    const auto& rows = Rows();
    const std::string code = LocalCode::GetLocalCode(Localization::CurrentLanguage());
    _originLanguageCodeInfo = data_LanguageCodeInfo::FindByCode(code);
    // A language missing from the table counts as its first row. With an empty table there is no
    // origin, and the type below becomes None.
    if (!_originLanguageCodeInfo && !rows.empty()) _originLanguageCodeInfo = &rows.front();
    std::vector<std::string> texts;
    if (_originLanguageCodeInfo) {
        texts.push_back(Shown(*_originLanguageCodeInfo));
        if (_textDropdownLabel) _textDropdownLabel->text = texts.front();
    }
    // With the table A, B, C and B current, the entries are B, A, B, C: the current language
    // appears twice.
    for (const data_LanguageCodeInfo& row : rows) texts.push_back(Shown(row));
    _isDiffLang = false;
    _selectLanguage = 0;
    _languageType = _originLanguageCodeInfo ? _originLanguageCodeInfo->languageType : SystemOption::LanguageType::None;
    SetConfirm(false);
    if (Dropdown* dropdown = _dropdown.Get()) {
        dropdown->ClearOptions();
        dropdown->AddOptions(texts);
        // Set without notifying, so filling the dropdown does not run OnLanguageSelect.
        dropdown->SetValueWithoutNotify(0);
        dropdown->RefreshShownValue();
    }
}

// Changes only the look; the button still takes clicks, and _isDiffLang is what stops them. The
// two therefore have to change together, as they do in each branch of OnLanguageSelect.
void LanguagePopup::SetConfirm(bool enabled) {
    if (_imageConfirm) _imageConfirm->material = enabled ? nullptr : _matGrayscale;
}

void LanguagePopup::OnLanguageSelect(int index) {
    const auto& rows = Rows();
    // Entry i (from 1) is the table's row i - 1.
    if (index <= 0 || index > static_cast<int>(rows.size())) {
        _isDiffLang = false;
        SetConfirm(false);
        return;
    }
    _languageType = rows[static_cast<size_t>(index - 1)].languageType;
    // Catches the current language picked from its own table row. In B, A, B, C with B current,
    // entry 2 is row 1, B again, so confirm stays grey; entry 3 is row 2, C, and enables it.
    if (_originLanguageCodeInfo && _languageType == _originLanguageCodeInfo->languageType) {
        _isDiffLang = false;
        SetConfirm(false);
        return;
    }
    _isDiffLang = true;
    SetConfirm(true);
    _selectLanguage = index;
}

void LanguagePopup::OnClickConfirm() {
    if (!_isDiffLang) return;
    // The callback runs before the dialog hides. Closing then goes through the cancel path, which
    // also plays the click sound.
    if (_popupData.onCallback) _popupData.onCallback(_languageType);
    OnClickCancel();
}

void LanguagePopup::OnClickCancel() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(AudioManager::SoundName::Click);
    KelDialogManager::Instance()->DoHideMe(DialogName, true);
}

void LanguagePopup::Build(GameObject& root) {
    root.EnsureRectTransform().StretchToParent();
    auto* popup = root.AddComponent<LanguagePopup>();
    popup->SetDialogType(Type::Popup);
    popup->_matGrayscale = UIMaterial::Grayscale();
    PopupLayout::Tint("Tint", root.transform(), Color(0, 0, 0, 0.6f));
    Image* panel = PopupLayout::Panel("Contents", root.transform(), {0, 0}, {900, 620}, Color(0.14f, 0.16f, 0.22f, 1));
    popup->_rtContents = panel->gameObject();
    Transform& c = panel->gameObject()->transform();
    PopupLayout::Label("Title", c, {0, 230}, {800, 80}, 44, Color::white())->text =
        Localization::Translate("Option/str_Language");
    Image* box = PopupLayout::Panel("Dropdown", c, {0, 60}, {600, 90}, Color(0.25f, 0.28f, 0.38f, 1));
    Text* caption = PopupLayout::Label("Label", box->gameObject()->transform(), {0, 0}, {580, 80}, 36, Color::white());
    // Lets clicks on the text through to the panel below, which carries the dropdown.
    caption->raycastTarget = false;
    auto* dropdown = box->gameObject()->AddComponent<Dropdown>();
    dropdown->captionText = caption;
    popup->_dropdown = dropdown;
    // The same label as the dropdown's caption, so OnShow can fill it before the options are in.
    popup->_textDropdownLabel = caption;
    dropdown->onValueChanged.Add(popup, &LanguagePopup::OnLanguageSelect);
    Button* confirm = PopupLayout::MakeButton("Confirm", c, {-180, -200}, {300, 96}, Color(0.2f, 0.6f, 0.3f, 1),
                                              Localization::Translate("str_Confirm"));
    confirm->onClick.Add(popup, &LanguagePopup::OnClickConfirm);
    // SetConfirm changes the material of this image, the confirm button's own.
    popup->_imageConfirm = confirm->gameObject()->GetComponent<Image>();
    PopupLayout::MakeButton("Cancel", c, {180, -200}, {300, 96}, Color(0.4f, 0.4f, 0.45f, 1),
                            Localization::Translate("str_Cancel"))
        ->onClick.Add(popup, &LanguagePopup::OnClickCancel);
}

void LanguagePopup::RegisterTemplate() { DialogRegistry::Register(DialogName, &LanguagePopup::Build); }
