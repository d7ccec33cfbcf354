/*
 * Builds the options dialog and keeps its widgets in step with the stored settings and the
 * player's online state. Build creates the widget tree and wires the handlers; OnShow then copies
 * the current settings into the switches without firing those handlers, and later presses go the
 * other way, from handler to SystemOption. OnShow also samples the online state into _isOnline,
 * which the links and the coupon consult until the next show. A language change comes back from
 * LanguagePopup through a callback, is applied locally, and reloads the game once the profile has
 * accepted it. OnHide stops the sample sound and saves the settings.
 */
#include "lobby/options/OptionPopup.h"

#include "app/account/DriverLicenseModifyPopup.h"
#include "app/account/InputTextPopup.h"
#include "app/account/NetWorkErrorToastPopup.h"
#include "app/audio/AudioManager.h"
#include "app/controller/GameController.h"
#include "app/core/KelCoroutine.h"
#include "app/dialog/DialogRegistry.h"
#include "app/dialog/GlobalStrings.h"
#include "app/dialog/KelDialogManager.h"
#include "app/overlay/GameplayChannels.h"
#include "app/popup/PopupLayout.h"
#include "app/settings/LocalCode.h"
#include "app/settings/WebLinks.h"
#include "app/signin/LoginController.h"
#include "backend/analytics/MarlAnalytics.h"
#include "backend/data/data_GameData.h"
#include "backend/gameplay/ServerClock.h"
#include "backend/player/PF_PlayerData.h"
#include "lobby/options/LanguagePopup.h"
#include "platform/device/Device.h"
#include "platform/l10n/Localization.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/ToggleGroup.h"

using namespace drift;
using ControllType = SystemOption::ControllType;

namespace {

// Dereferences the controller without a test, so the dialog may be shown, used or hidden only
// while a GameController exists.
SystemOption& Settings() { return GameController::Instance()->systemOption(); }

// Without an AudioManager the click is silently skipped and the calling handler carries on.
void Click() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(AudioManager::SoundName::Click);
}

KelDialogManager& Dialogs() { return *KelDialogManager::Instance(); }

void ShowNetworkError() { Dialogs().DoShow(NetWorkErrorToastPopup::DialogName, {}, true); }

// The text is translated at the moment of the call, so a label already written keeps its old
// language until something writes it again.
std::string OnOff(bool on) { return Localization::Translate(on ? "Option/str_On" : "Option/str_Off"); }

// A choice toggle's text: selected in black, not selected in white.
void ChoiceText(const Ref<Text>& text, bool on) {
    // The word and the colour change together. In a pair, each side needs its own call with
    // opposite values, because this touches one label.
    if (!text) return;
    text->text = Localization::Translate(on ? "Option/str_SelectButton" : "Option/str_DisSelectButton");
    text->color = on ? Color::black() : Color::white();
}

void Show(const Ref<GameObject>& go, bool on) { PopupLayout::SetActive(go, on); }

} // namespace

// ---- showing and hiding ----

void OptionPopup::OnEnableFS() {
    // The tint appears at once while the panel pops up from a tenth of its size over 0.4 seconds;
    // OutBack overshoots full size slightly before settling. A tween left from an earlier opening
    // is killed first, otherwise two would drive the same scale.
    Show(_goTint, true);
    if (!_rtContents) return;
    Transform* panel = &_rtContents->transform();
    Tween::Kill(panel);
    panel->SetLocalScale(Vector3(0.1f, 0.1f, 0.1f));
    Tween::Scale(panel, 1.0f, 0.4f).SetEase(Ease::OutBack).SetUpdate(true);
}

// Refreshes everything that may have changed since the last show: online state, greyed buttons,
// slider and switch positions, account pane and language. The selected tab is left as it was.
void OptionPopup::OnShow() {
    LoginController& login = LoginController::Instance();
    // Online needs all three: not in offline mode, a remembered login type, and a device id. A
    // player outside offline mode who has never signed in therefore still counts as offline here.
    _isOnline = !PF_PlayerData::isOffLineMode && login.StoredLogin() != LoginController::LoginType::None &&
                !login.GetDeviceId().empty();
    // A null material puts the normal look back, which matters when the player has signed in since
    // the last show. Greying changes the material and nothing else, so a press still reaches its
    // handler and the handler has to check for itself.
    for (const Ref<Image>* image : {&_imageButtonCopy, &_imageButtonLoad, &_imageButtonSupport, &_imageButtonTwiter,
                                    &_imageButtonFaceBook, &_imageButtonPrivacy, &_imageButtonService,
                                    &_imageButtonCoupon})
        if (Image* i = image->Get()) i->material = _isOnline ? nullptr : _matGrayscale;

    SystemOption& option = Settings();
    if (_sliderMusic) _sliderMusic->SetValue(option.GetMusicVolue());
    if (_sliderSound) {
        // The value goes in before the callback is installed, so on a first show placing the
        // handle can't play the sample. The callback tests its handle to the dialog before using
        // it.
        _sliderSound->SetValue(option.GetSoundVolue());
        Ref<OptionPopup> self(this);
        _sliderSound->Init([self] { if (self) self->PlaySample(); });
    }
    // Must be set before FindByCode below looks the row up; OnSetLanguage later compares against
    // it to recognise an unchanged choice.
    _curLanguageCode = LocalCode::GetLocalCode(Localization::CurrentLanguage());

    // The switches as the settings stand; setting them from here stores nothing.
    if (_toggleGarageGuide) _toggleGarageGuide->SetIsOnWithoutNotify(!option.HideGarageGuide());
    // Any stored value other than RKey counts as left, so exactly one toggle of the pair comes up
    // selected.
    const bool right = option.controllType() == static_cast<int>(ControllType::RKey);
    if (_toggleControllL) _toggleControllL->SetIsOnWithoutNotify(!right);
    if (_toggleControllR) _toggleControllR->SetIsOnWithoutNotify(right);
    if (_toggleModeMaster) _toggleModeMaster->SetIsOnWithoutNotify(option.ExpertMode());
    if (_toggleModeElemental) _toggleModeElemental->SetIsOnWithoutNotify(!option.ExpertMode());
    if (_toggleDriftGauge) _toggleDriftGauge->SetIsOnWithoutNotify(!option.HideDriftGauge());
    if (_toggleGhost) _toggleGhost->SetIsOnWithoutNotify(!option.HideGhostCar());
    if (_togglePush) _togglePush->SetIsOnWithoutNotify(Device::PushEnabled());
    // The silent setters above skip the handlers that normally write these texts, so the texts are
    // written here by hand. Example: HideGhostCar true gives the ghost switch off and the text of
    // "Option/str_Off".
    if (_textDriftGauge) _textDriftGauge->text = OnOff(!option.HideDriftGauge());
    if (_textGhostState) _textGhostState->text = OnOff(!option.HideGhostCar());
    if (_textGuideState) _textGuideState->text = OnOff(!option.HideGarageGuide());
    ChoiceText(_textControllL, !right);
    ChoiceText(_textControllR, right);
    ChoiceText(_textModeElemental, !option.ExpertMode());
    ChoiceText(_textModeMaster, option.ExpertMode());

    MarlAnalytics::LogEvent(MarlAnalytics::event_scene_option, MarlAnalytics::parameter_scene_name,
                            MarlAnalytics::event_scene_option);
    // In offline mode the account pane is not refreshed and keeps what it last displayed; the two
    // sign-in markers below are switched in either case.
    if (!PF_PlayerData::isOffLineMode && _optionAccount) _optionAccount->UpdateAccountInfio(_isOnline);
    Show(_goLogin, !_isOnline);
    Show(_goLogout, _isOnline);
    // Applies the language already in use, mainly to fill the native-name label; no profile write
    // or reload follows from here. A code missing from the table leaves label and settings
    // untouched.
    if (const data_LanguageCodeInfo* row = data_LanguageCodeInfo::FindByCode(_curLanguageCode)) ApplyLanguage(*row);

    // The earlier lesson set listens for the options on its own channel (nothing subscribes today).
    FirstTutorialChannel::RaiseGameplayEvent(PF_GamePlay::GameplayEventTypes::EnterOption, "");
}

// The sample is stopped so it doesn't outlive the dialog, and the handle is reset so the next show
// starts with none. Save comes last and covers what was changed while the dialog was open.
void OptionPopup::OnHide() {
    if (_refEngine.isPlaying()) _refEngine.Stop();
    _refEngine = AudioHandle();
    Settings().Save();
}

void OptionPopup::OnClickClose() {
    Click();
    Dialogs().DoHideMe(DialogName, true);
}

void OptionPopup::PlaySample() {
    // Dragging the sound slider can call this many times in a row. While one sample is still
    // playing, further calls are dropped; otherwise each step of the drag would start another on
    // top.
    if (_refEngine.isPlaying()) return;
    if (AudioManager* audio = AudioManager::Instance()) _refEngine = audio->PlaySound(AudioManager::SoundName::Selection);
}

// ---- tabs ----

void OptionPopup::ShowMenu(const Ref<GameObject>& menu) {
    // Switches every menu in one pass, so the one passed in is active and the other three are not.
    // A fifth menu would have to join this list or it would stay visible over the others.
    Click();
    for (const Ref<GameObject>* m : {&_gameSettingMenu, &_controllSettingMenu, &_modeSettingMenu, &_etcMenu})
        Show(*m, m->Get() == menu.Get());
}

// The four tab handlers ignore the toggle's new state, so whichever tab event arrives last decides
// the visible menu.
void OptionPopup::OnClickGameSetting(bool) { ShowMenu(_gameSettingMenu); }
void OptionPopup::OnClickControllSetting(bool) { ShowMenu(_controllSettingMenu); }
void OptionPopup::OnClickModeSetting(bool) { ShowMenu(_modeSettingMenu); }
void OptionPopup::OnClickEtcSetting(bool) { ShowMenu(_etcMenu); }

void OptionPopup::OnClickInfo() {
    // Flips the help panel on its own state. Neither OnShow nor the tabs reset it, so a panel left
    // open is still open when its menu comes back.
    if (GameObject* info = _info.Get()) info->SetActive(!info->activeSelf());
}

// ---- switches ----

void OptionPopup::OnToggleDriftGauge(bool on) {
    // The switch says "shown" while the setting says "hide", hence the negation: turning it on
    // writes the on text and stores HideDriftGauge as false. The ghost and guide switches follow
    // the same rule.
    Click();
    if (_textDriftGauge) _textDriftGauge->text = OnOff(on);
    Settings().SetHideDriftGauge(!on);
}

void OptionPopup::OnToggleGhost(bool on) {
    Click();
    if (_textGhostState) _textGhostState->text = OnOff(on);
    Settings().SetHideGhostCar(!on);
}

void OptionPopup::OnToggleGuide(bool on) {
    Click();
    if (_textGuideState) _textGuideState->text = OnOff(on);
    Settings().SetHideGarageGuide(!on);
}

void OptionPopup::OnTogglePush(bool on) {
    Click();
    // Push is kept by the device layer rather than by SystemOption, so it isn't negated and has no
    // state text to update.
    Device::SetPushEnabled(on);
}

void OptionPopup::OnClickControllL(bool on) {
    Click();
    ChoiceText(_textControllL, on);
    // Both toggles of a pair report a change, and the one going off must not store its own side.
    // Going from left to right, L receives false and just turns its text white, while R receives
    // true and stores RKey. The mode pair below works the same way.
    if (on) Settings().SetcontrollType(static_cast<int>(ControllType::LKey));
}

void OptionPopup::OnClickControllR(bool on) {
    Click();
    ChoiceText(_textControllR, on);
    if (on) Settings().SetcontrollType(static_cast<int>(ControllType::RKey));
}

void OptionPopup::OnClickModeElemental(bool on) {
    Click();
    ChoiceText(_textModeElemental, on);
    // One flag holds the mode: Elemental is ExpertMode false and Master is ExpertMode true, so
    // each handler writes a fixed value instead of passing its argument on.
    if (on) Settings().SetExpertMode(false);
}

void OptionPopup::OnClickModeMaster(bool on) {
    Click();
    ChoiceText(_textModeMaster, on);
    if (on) Settings().SetExpertMode(true);
}

// ---- the rest ----

bool OptionPopup::CheckOnline() {
    // Uses the state sampled by OnShow, so a connection gained or lost while the dialog is open
    // makes no difference until it is shown again.
    if (_isOnline) return true;
    ShowNetworkError();
    return false;
}

void OptionPopup::OpenLink(const std::string& url) {
    // The click sounds even when the link is refused. The address is worked out by the caller
    // before the check, so offline presses evaluate it too.
    Click();
    if (CheckOnline()) Device::OpenUrl(url);
}

void OptionPopup::OnClickSupport() { OpenLink(WebLinks::Active().SupportUrl()); }
void OptionPopup::OnClickTwitter() { OpenLink(WebLinks::Active().twitterUrl); }
void OptionPopup::OnClickFaceBook() { OpenLink(WebLinks::Active().facebookUrl); }
void OptionPopup::OnClickGoTermsOfService() { OpenLink(WebLinks::Active().TermsOfServiceUrl()); }
void OptionPopup::OnClickGoTermsOfPrivacy() { OpenLink(WebLinks::Active().PrivacyPolicyUrl()); }

// Opens without an online check, which is why Build keeps no image of this button for greying.
void OptionPopup::OnClickFAQ() {
    Click();
    Dialogs().DoShow("FAQPopup", {}, true);
}

void OptionPopup::OnClickGoInputCoupon() {
    Click();
    if (!CheckOnline()) return;
    // The code is redeemed when the input dialog calls back, not here. The callback captures
    // nothing from this dialog, so it doesn't depend on it still being open. The null last
    // argument means no result handler is passed.
    InputTextPopup::PopupData data(Localization::Translate("Option/str_InputCoupon"),
                                   Localization::Translate("Notice/str_InputCouponCode"), [](const std::string& code) {
                                       PF_PlayerData::Redeem(code, ServerClock::ServerTime(), nullptr);
                                   });
    Dialogs().DoShow(InputTextPopup::DialogName, data, true);
}

void OptionPopup::OnClickChangeNickname() {
    Click();
    // Asks the offline mode flag directly instead of _isOnline, so a player with no stored login
    // can still get in here as long as the game isn't in offline mode. The language button uses
    // the same test.
    if (PF_PlayerData::isOffLineMode) {
        ShowNetworkError();
        return;
    }
    Click();
    Dialogs().DoShow(DriverLicenseModifyPopup::DialogName, {}, true);
}

void OptionPopup::OnClickLangue() {
    Click();
    if (PF_PlayerData::isOffLineMode) {
        ShowNetworkError();
        return;
    }
    Click();
    // The language dialog answers later, so its callback holds a handle to this dialog and tests
    // it before passing the chosen type to OnSetLanguage.
    Ref<OptionPopup> self(this);
    LanguagePopup::PopupData data;
    data.onCallback = [self](SystemOption::LanguageType type) { if (self) self->OnSetLanguage(type); };
    Dialogs().DoShow(LanguagePopup::DialogName, data, true);
}

// Shared by OnShow and OnSetLanguage, so it stays local: current code, active localization,
// setting and label, with no network call. The row's name is the key both for Localization and for
// the native-name table; a name missing from that table leaves the old label standing.
void OptionPopup::ApplyLanguage(const data_LanguageCodeInfo& row) {
    _curLanguageCode = row.code;
    Localization::SetCurrentLanguage(row.name);
    Settings().SetLanguage(static_cast<int>(row.languageType));
    auto it = GlobalStrings::NAME_TO_NATIVE_NAME.find(row.name);
    if (it != GlobalStrings::NAME_TO_NATIVE_NAME.end() && _textSelectedLanguage) _textSelectedLanguage->text = it->second;
}

void OptionPopup::OnSetLanguage(SystemOption::LanguageType type) {
    const data_LanguageCodeInfo* row = data_LanguageCodeInfo::FindByType(type);
    // An unknown type or the language already in use ends here, which spares a profile write and a
    // full reload. ApplyLanguage updates _curLanguageCode before the profile answers, so picking
    // the same language again during the wait also stops here.
    if (!row || row->code == _curLanguageCode) return;
    ApplyLanguage(*row);
    // Version 0 as expected profile version; a refused change keeps the language here, no reload.
    PF_PlayerData::SetProfileLanguage(row->playfabCode, 0, [](bool ok) {
        if (!ok) return;
        // Reloading waits 0.2 seconds after the profile's confirmation. Neither callback captures
        // the dialog, so the reload goes ahead even if it was closed in the meantime.
        KelCoroutine::Instance()->WaitTime([] { GameController::Instance()->DoReloading(); }, 0.2f);
    });
}

// ---- template ----

namespace {

Toggle* MakeToggle(const std::string& name, Transform& parent, Vector2 pos, Vector2 size, const std::string& caption,
                   Ref<Text>* textOut) {
    // The mark is 12 units smaller than the box each way, leaving a 6-unit border: a 330 by 84 tab
    // gets a 318 by 72 mark. Mark and label ignore raycasts so that presses land on the box, which
    // carries the Toggle.
    Image* box = PopupLayout::Panel(name, parent, pos, size, Color(0.22f, 0.25f, 0.34f, 1));
    Image* mark = PopupLayout::Panel("Checkmark", box->gameObject()->transform(), {0, 0}, {size.x - 12, size.y - 12},
                                     Color(0.95f, 0.8f, 0.25f, 1));
    mark->raycastTarget = false;
    Text* label = PopupLayout::Label("Text", box->gameObject()->transform(), {0, 0}, size, 32, Color::white());
    label->text = caption;
    label->raycastTarget = false;
    // Callers with a fixed caption pass null; those that rewrite the text later receive the label
    // here.
    if (textOut) *textOut = label;
    Toggle* toggle = box->gameObject()->AddComponent<Toggle>();
    toggle->graphic = mark;
    return toggle;
}

// A switch row: caption on the left, the switch, its state text on the right.
Toggle* MakeSwitch(const std::string& name, Transform& parent, float y, const std::string& caption, Ref<Text>* state) {
    PopupLayout::Label(name + "Caption", parent, {-300, y}, {560, 80}, 36, Color::white())->text = caption;
    Toggle* toggle = MakeToggle(name, parent, {150, y}, {120, 70}, "", nullptr);
    // The state label is created empty and gets its first text in OnShow. The push row passes null
    // and has none.
    if (state) *state = PopupLayout::Label(name + "State", parent, {320, y}, {180, 80}, 36, Color::white());
    return toggle;
}

// Returns the button's image so that the caller can store it for OnShow to grey out.
Image* MakeLink(const std::string& name, Transform& parent, Vector2 pos, const std::string& label, OptionPopup* popup,
                void (OptionPopup::*handler)()) {
    Button* button = PopupLayout::MakeButton(name, parent, pos, {330, 84}, Color(0.25f, 0.35f, 0.6f, 1), label);
    button->onClick.Add(popup, handler);
    return button->gameObject()->GetComponent<Image>();
}

} // namespace

// Creates the whole tree under root and stores the handles the other methods use. Settings are not
// read here; switch positions and state texts come from OnShow, so the tree can be built before
// the values are known.
void OptionPopup::Build(GameObject& root) {
    root.EnsureRectTransform().StretchToParent();
    auto* popup = root.AddComponent<OptionPopup>();
    popup->SetDialogType(Type::Popup);
    popup->_matGrayscale = UIMaterial::Grayscale();
    // The tint is a sibling of the panel, not its parent, so the opening animation scales the
    // panel and leaves the tint at full size.
    popup->_goTint = PopupLayout::Tint("Tint", root.transform(), Color(0, 0, 0, 0.7f))->gameObject();
    Image* panel = PopupLayout::Panel("Contents", root.transform(), {0, 0}, {1600, 940}, Color(0.12f, 0.14f, 0.2f, 1));
    popup->_rtContents = panel->gameObject();
    Transform& c = panel->gameObject()->transform();
    PopupLayout::MakeButton("Close", c, {730, 400}, {100, 90}, Color(0.6f, 0.2f, 0.2f, 1), "X")
        ->onClick.Add(popup, &OptionPopup::OnClickClose);

    // Tabs.
    auto* group = panel->gameObject()->AddComponent<ToggleGroup>();
    // Holding the handler as a member pointer lets one loop create and wire all four tabs.
    struct Tab {
        const char* name;
        const char* label;
        void (OptionPopup::*handler)(bool);
    };
    const Tab tabs[] = {{"TabGame", "Option/str_TabGame", &OptionPopup::OnClickGameSetting},
                        {"TabControll", "Option/str_TabControll", &OptionPopup::OnClickControllSetting},
                        {"TabMode", "Option/str_TabMode", &OptionPopup::OnClickModeSetting},
                        {"TabEtc", "Option/str_TabEtc", &OptionPopup::OnClickEtcSetting}};
    float x = -540;
    for (const Tab& tab : tabs) {
        Toggle* t = MakeToggle(tab.name, c, {x, 390}, {330, 84}, Localization::Translate(tab.label), nullptr);
        // The tabs sit at x = -540, -180, 180 and 540, 330 wide with gaps of 30, so the test is
        // true for the first one alone. The state is set before the group and the handler are
        // attached, so nothing fires during the build.
        t->SetIsOnWithoutNotify(x < -500);
        t->SetGroup(group);
        t->onValueChanged.Add(popup, tab.handler);
        x += 360;
    }
    // All menus share one rectangle, so no more than one may be active at a time. The game menu
    // starts active to match the first tab.
    auto menu = [&](const char* name, bool on) {
        GameObject* m = PopupLayout::Rect(name, c, {0, -60}, {1500, 760});
        m->SetActive(on);
        return m;
    };

    // Game settings.
    GameObject* game = menu("GameSettingMenu", true);
    popup->_gameSettingMenu = game;
    Transform& g = game->transform();
    popup->_sliderMusic = OptionSliderControl::Build("SliderMusic", g, {0, 300}, OptionSliderControl::OptionType::Music);
    popup->_sliderSound = OptionSliderControl::Build("SliderSound", g, {0, 190}, OptionSliderControl::OptionType::Sound);
    popup->_toggleDriftGauge = MakeSwitch("DriftGauge", g, 70, Localization::Translate("Option/str_DriftGauge"),
                                          &popup->_textDriftGauge);
    popup->_toggleGhost = MakeSwitch("Ghost", g, -40, Localization::Translate("Option/str_GhostCar"), &popup->_textGhostState);
    popup->_toggleGarageGuide = MakeSwitch("GarageGuide", g, -150, Localization::Translate("Option/str_GarageGuide"),
                                           &popup->_textGuideState);
    popup->_togglePush = MakeSwitch("Push", g, -260, Localization::Translate("Option/str_Push"), nullptr);
    popup->_toggleDriftGauge->onValueChanged.Add(popup, &OptionPopup::OnToggleDriftGauge);
    popup->_toggleGhost->onValueChanged.Add(popup, &OptionPopup::OnToggleGhost);
    popup->_toggleGarageGuide->onValueChanged.Add(popup, &OptionPopup::OnToggleGuide);
    popup->_togglePush->onValueChanged.Add(popup, &OptionPopup::OnTogglePush);

    // A pair of choices in a group.
    auto pair = [&](GameObject* m, const char* title, const char* nameA, const char* captionA, const char* nameB,
                    const char* captionB, Ref<Toggle>& a, Ref<Text>& textA, Ref<Toggle>& b, Ref<Text>& textB,
                    void (OptionPopup::*handlerA)(bool), void (OptionPopup::*handlerB)(bool)) {
        // The toggle and text parameters are references to the dialog's own fields, so filling
        // them here is what lets OnShow and the handlers find the pair.
        Transform& t = m->transform();
        PopupLayout::Label("Title", t, {0, 260}, {1200, 80}, 40, Color::white())->text = Localization::Translate(title);
        auto* pairGroup = m->AddComponent<ToggleGroup>();
        PopupLayout::Label(std::string(nameA) + "Caption", t, {-350, 120}, {500, 80}, 36, Color::white())->text =
            Localization::Translate(captionA);
        PopupLayout::Label(std::string(nameB) + "Caption", t, {350, 120}, {500, 80}, 36, Color::white())->text =
            Localization::Translate(captionB);
        a = MakeToggle(nameA, t, {-350, 0}, {420, 100}, "", &textA);
        b = MakeToggle(nameB, t, {350, 0}, {420, 100}, "", &textB);
        // The second choice is switched off before both join the group, so it doesn't enter as a
        // selected rival to the first. Handlers come last, and OnShow sets the real selection.
        b->SetIsOnWithoutNotify(false);
        a->SetGroup(pairGroup);
        b->SetGroup(pairGroup);
        a->onValueChanged.Add(popup, handlerA);
        b->onValueChanged.Add(popup, handlerB);
    };
    GameObject* controll = menu("ControllSettingMenu", false);
    popup->_controllSettingMenu = controll;
    pair(controll, "Option/str_ControllSide", "ControllL", "Option/str_ControllL", "ControllR", "Option/str_ControllR",
         popup->_toggleControllL, popup->_textControllL, popup->_toggleControllR, popup->_textControllR,
         &OptionPopup::OnClickControllL, &OptionPopup::OnClickControllR);
    GameObject* mode = menu("ModeSettingMenu", false);
    popup->_modeSettingMenu = mode;
    pair(mode, "Option/str_DriveMode", "ModeElemental", "Option/str_ModeElemental", "ModeMaster", "Option/str_ModeMaster",
         popup->_toggleModeElemental, popup->_textModeElemental, popup->_toggleModeMaster, popup->_textModeMaster,
         &OptionPopup::OnClickModeElemental, &OptionPopup::OnClickModeMaster);

    // The rest: language, nickname, the account pane, links, FAQ, coupon.
    GameObject* etc = menu("EtcMenu", false);
    popup->_etcMenu = etc;
    Transform& e = etc->transform();
    PopupLayout::MakeButton("Language", e, {-560, 320}, {330, 84}, Color(0.25f, 0.35f, 0.6f, 1),
                            Localization::Translate("Option/str_Language"))
        ->onClick.Add(popup, &OptionPopup::OnClickLangue);
    popup->_textSelectedLanguage = PopupLayout::Label("SelectedLanguage", e, {-200, 320}, {360, 80}, 36, Color::white());
    PopupLayout::MakeButton("Nickname", e, {200, 320}, {330, 84}, Color(0.25f, 0.35f, 0.6f, 1),
                            Localization::Translate("Option/str_ChangeNickname"))
        ->onClick.Add(popup, &OptionPopup::OnClickChangeNickname);
    PopupLayout::MakeButton("Info", e, {560, 320}, {120, 84}, Color(0.35f, 0.35f, 0.45f, 1), "?")
        ->onClick.Add(popup, &OptionPopup::OnClickInfo);

    GameObject* account = PopupLayout::Rect("Account", e, {-380, 0}, {700, 500});
    popup->_optionAccount = OptionAccountCont::Build(account->transform());
    popup->_goLogin = PopupLayout::Label("SignedOut", e, {-380, -280}, {700, 60}, 30, Color(1, 0.8f, 0.4f, 1))->gameObject();
    popup->_goLogin->GetComponent<Text>()->text = Localization::Translate("Option/str_Guest");
    // An empty object without any graphic; OnShow switches it opposite to the signed-out label.
    popup->_goLogout = PopupLayout::Rect("SignedIn", e, {-380, -280}, {10, 10});
    // The account pane's copy and load buttons are online-only too.
    Transform& pane = popup->_optionAccount->gameObject()->transform();
    pane.SetLocalScale(Vector3(0.62f, 0.62f, 1.0f));
    // Found by name, so these strings must match the children of the account pane. If one is
    // missing, its handle stays empty and OnShow skips it when greying.
    if (Transform* copy = pane.Find("Copy")) popup->_imageButtonCopy = copy->gameObject()->GetComponent<Image>();
    if (Transform* load = pane.Find("Load")) popup->_imageButtonLoad = load->gameObject()->GetComponent<Image>();

    popup->_imageButtonSupport = MakeLink("Support", e, {200, 180}, Localization::Translate("Option/str_Support"), popup,
                                          &OptionPopup::OnClickSupport);
    popup->_imageButtonTwiter = MakeLink("Twitter", e, {560, 180}, "Twitter", popup, &OptionPopup::OnClickTwitter);
    popup->_imageButtonFaceBook = MakeLink("FaceBook", e, {200, 70}, "Facebook", popup, &OptionPopup::OnClickFaceBook);
    popup->_imageButtonService = MakeLink("TermsOfService", e, {560, 70}, Localization::Translate("Option/str_TermsOfService"),
                                          popup, &OptionPopup::OnClickGoTermsOfService);
    popup->_imageButtonPrivacy = MakeLink("Privacy", e, {200, -40}, Localization::Translate("Option/str_Privacy"), popup,
                                          &OptionPopup::OnClickGoTermsOfPrivacy);
    PopupLayout::MakeButton("FAQ", e, {560, -40}, {330, 84}, Color(0.25f, 0.35f, 0.6f, 1),
                            Localization::Translate("Option/str_FAQ"))
        ->onClick.Add(popup, &OptionPopup::OnClickFAQ);
    popup->_imageButtonCoupon = MakeLink("Coupon", e, {200, -150}, Localization::Translate("Option/str_Coupon"), popup,
                                         &OptionPopup::OnClickGoInputCoupon);

    GameObject* info = PopupLayout::Panel("InfoPanel", e, {380, -250}, {700, 200}, Color(0.2f, 0.2f, 0.26f, 1))->gameObject();
    PopupLayout::Label("Text", info->transform(), {0, 0}, {660, 180}, 28, Color::white())->text =
        Localization::Translate("Option/str_Info");
    // Starts hidden; OnClickInfo flips it from here on.
    info->SetActive(false);
    popup->_info = info;
}

// DoShow finds the dialog by this name, so registration has to come before the first attempt to
// open it.
void OptionPopup::RegisterTemplate() { DialogRegistry::Register(DialogName, &OptionPopup::Build); }
