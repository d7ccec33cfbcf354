/*
 * Lets the player pick a country and reports the choice through a callback. OnSet stores the
 * caller's data, OnShow builds the flag grid from it, taps only update _lastFlagName, and Confirm
 * passes that on. OnSet therefore has to come before OnShow.
 */
#include "app/account/CountrySelectPopup.h"

#include "app/account/AccountUi.h"
#include "app/dialog/DialogRegistry.h"
#include "app/dialog/KelDialogManager.h"
#include "app/popup/PopupLayout.h"
#include "platform/l10n/Localization.h"

using namespace drift;

void CountrySelectPopup::OnSet(const std::any& data) {
    // Data of another type is ignored, and the data from the previous showing stays in place.
    if (const PopupData* d = DataAs<PopupData>(data)) _popupData = *d;
}

void CountrySelectPopup::OnShow() {
    // Starting from the given code lets Confirm report it without a tap, and clears out the pick
    // of an earlier showing.
    _lastFlagName = _popupData.nationFlag;
    if (_nationFlagList)
        _nationFlagList->Build(_popupData.nationFlag, [this](const std::string& flag) { OnSelectFlag(flag); });
}

void CountrySelectPopup::OnSelectFlag(const std::string& strFlag) { _lastFlagName = strFlag; }

void CountrySelectPopup::OnClickConfirm() {
    // With no code given and no tap there is nothing to report, so the dialog just closes. The
    // callback runs before the hide.
    if (!_lastFlagName.empty() && _popupData.onSelectFlag) _popupData.onSelectFlag(_lastFlagName);
    AccountUi::ClickSound();
    KelDialogManager::Instance()->DoHideMe(DialogName, true);
}

void CountrySelectPopup::Build(GameObject& root) {
    root.EnsureRectTransform().StretchToParent();
    auto* popup = root.AddComponent<CountrySelectPopup>();
    popup->SetDialogType(Type::Popup);
    PopupLayout::Tint("Tint", root.transform(), Color(0, 0, 0, 0.6f));
    Image* panel = PopupLayout::Panel("Contents", root.transform(), {0, 0}, {760, 900}, Color(0.16f, 0.18f, 0.24f, 1));
    Transform& contents = panel->gameObject()->transform();
    Text* title = PopupLayout::Label("Title", contents, {0, 400}, {700, 70}, 44, Color(1, 0.85f, 0.3f, 1));
    title->text = Localization::Translate("Notice/str_SelectCountry");
    // Measured from the centres, the grid covers y -320 to 340. The title ends at 365 and Confirm
    // starts at -332, so a taller grid would run into them.
    popup->_nationFlagList = NationFlagList::Create(contents, {0, 10}, {660, 660});
    Button* confirm = PopupLayout::MakeButton("Confirm", contents, {0, -380}, {300, 96}, Color(0.2f, 0.6f, 0.3f, 1),
                                              Localization::Translate("str_Confirm"));
    confirm->onClick.Add(popup, &CountrySelectPopup::OnClickConfirm);
    popup->_buttonConfirm = confirm;
}

void CountrySelectPopup::RegisterTemplate() { DialogRegistry::Register(DialogName, &CountrySelectPopup::Build); }
