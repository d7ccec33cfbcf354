// The options and the language choice on the dialog stack, frames stepped on the fake clock:
// the inverted show/hide switches stored at once, the choice pairs, the volumes stored only on
// hide with one sample at a time, the offline greying and notice, the analytics, the earlier
// tutorial's EnterOption; the language list and its confirm. Against the real service: the
// language change reaching the profile and the reload, a refused one, and the coupon.
#include <string>
#include <vector>

#include "app/account/AccountDialogs.h"
#include "app/account/InputTextPopup.h"
#include "app/account/NetWorkErrorToastPopup.h"
#include "app/controller/GameController.h"
#include "app/data/DataTable.h"
#include "app/overlay/GameplayChannels.h"
#include "app/scene/SceneController.h"
#include "app/settings/WebLinks.h"
#include "app/signin/LoginController.h"
#include "app/tests/OverlayFixture.h"
#include "app/tests/ProgressFixture.h"
#include "backend/gameplay/ServerClock.h"
#include "platform/time/Calendar.h"
#include "server/SqliteConnection.h"
#include "backend/player/PF_PlayerData.h"
#include "lobby/help/HelpDialogs.h"
#include "lobby/options/LanguagePopup.h"
#include "lobby/options/OptionDialogs.h"
#include "lobby/options/OptionPopup.h"
#include "platform/audio/Audio.h"
#include "platform/prefs/Preferences.h"
#include "platform/standins/AnalyticsRecorder.h"
#include "platform/ui/UIDriver.h"
#include "platform/ui/UIMaterial.h"

using namespace drift;
using Language = SystemOption::LanguageType;

namespace {

// The shipped language rows (type order from English).
std::vector<data_LanguageCodeInfo> LanguageRows() {
    // Tests rely on this order. The dropdown repeats the current language as entry 0, so row n is
    // entry n + 1: Korean is row 1 and entry 2, German is row 9 and entry 10.
    return {{Language::English, "en", "English", "en"},         {Language::Korean, "ko", "Korean", "ko"},
            {Language::Japanese, "ja", "Japanese", "ja"},       {Language::Simplified, "zh-CN", "Simplified", "zh-Hans"},
            {Language::Traditional, "zh-TW", "Traditional", "zh-Hant"}, {Language::Russian, "ru", "Russian", "ru"},
            {Language::French, "fr", "French", "fr"},           {Language::Spanish, "es", "Spanish", "es"},
            {Language::Portuguese, "pt", "Portuguese", "pt"},   {Language::German, "de", "German", "de"}};
}

// Runs the dialogs without the service. It builds the controller that opens the options, registers
// the dialog templates, and counts the EnterOption events sent while a test runs.
class OptionsTest : public OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        GameObject* go = GameObject::Create("GameController");
        go->SetSurviveSceneLoad();
        go->AddComponent<SceneController>();
        app = go->AddComponent<GameController>();
        // The templates have to be registered before a test asks the manager to show one of these
        // dialogs by name.
        AccountDialogs::RegisterTemplates();
        HelpDialogs::RegisterTemplates();
        OptionDialogs::RegisterTemplates();
        DataTable::Instance()->data.languageCodeInfoList = LanguageRows();
        Localization::SetCurrentLanguage("English");
        // The offline flag, the stored login and the analytics recorder are shared between tests,
        // so each is put back to a known state here. A Custom login makes the options count as
        // online.
        PF_PlayerData::isOffLineMode = false;
        LoginController::Instance().SetStoredLogin(LoginController::LoginType::Custom);
        AnalyticsRecorder::Shared().Reset();
        optionEntries = 0;
        // The subscription lives in a member because the events arrive later, during the test
        // body; the handler ignores every type but EnterOption.
        tutorial = FirstTutorialChannel::OnGameplayEvent.Subscribe(
            [this](PF_GamePlay::GameplayEventTypes type, const std::string&) {
                if (type == PF_GamePlay::GameplayEventTypes::EnterOption) ++optionEntries;
            });
        StepReal(1);
    }
    void TearDown() override {
        // The handler captures this fixture, so it is dropped before the base class takes the
        // world down.
        tutorial.Reset();
        OverlayTest::TearDown();
    }
    // Opens the options through the controller's click handler, as the menu button would. Tests
    // take the returned pointer again after each reopening and check it, since the dialog may not
    // be there.
    OptionPopup* Open() {
        app->OnClickOption();
        StepReal(30); // shown, and the 0.4 s scale-in over
        return Dialog<OptionPopup>(OptionPopup::DialogName);
    }
    // A player's tap on a control of an open dialog, by its path below the dialog's contents.
    void Tap(const std::string& path, const std::string& dialog = OptionPopup::DialogName) {
        // The assertions here return from Tap alone: a missing control marks the test failed, but
        // the test body carries on. "GameSettingMenu/Ghost" is looked up as
        // "Contents/GameSettingMenu/Ghost".
        GameObject* root = manager->GetDialog(dialog);
        ASSERT_NE(root, nullptr) << dialog;
        Transform* target = root->transform().Find("Contents/" + path);
        ASSERT_NE(target, nullptr) << path;
        ASSERT_TRUE(UIDriver::Click(target->gameObject())) << path;
        // A few frames let the dialog react, including opening or closing another one, before the
        // caller looks at the result.
        StepReal(3);
    }
    GameController* app = nullptr;
    int optionEntries = 0;
    Subscription tutorial;
};

TEST_F(OptionsTest, SwitchesAreInvertedAndStoredAtOnceAndTheChoicePairsStoreTheirValue) {
    // The two settings start opposite to each other, so the inversion is checked both ways: ghost
    // car not hidden gives a switch that is on, drift gauge hidden gives one that is off.
    app->systemOption().SetHideGhostCar(false);
    app->systemOption().SetHideDriftGauge(true);
    OptionPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(optionEntries, 1) << "EnterOption on the earlier tutorial's channel when shown";
    // An event counts only if name, parameter and value agree, so other events logged while
    // opening do not disturb the total.
    int logged = 0;
    for (auto& e : AnalyticsRecorder::Shared().Events())
        logged += e.name == "scene_option" && e.parameter == "scene_name" && e.value == "scene_option";
    EXPECT_EQ(logged, 1);
    // The switches show the settings the other way round: on = shown.
    EXPECT_TRUE(popup->_toggleGhost->isOn());
    EXPECT_FALSE(popup->_toggleDriftGauge->isOn());
    EXPECT_EQ(popup->_textGhostState->text, Localization::Translate("Option/str_On"));
    EXPECT_EQ(popup->_textDriftGauge->text, Localization::Translate("Option/str_Off"));

    Tap("GameSettingMenu/Ghost");
    EXPECT_FALSE(popup->_toggleGhost->isOn());
    EXPECT_TRUE(app->systemOption().HideGhostCar());
    // The default of -1 tells a missing key from a stored 0, which matters for the settings below
    // that are expected to be 0.
    EXPECT_EQ(Preferences::GetInt("HideGhostCar", -1), 1) << "stored at once";
    EXPECT_EQ(popup->_textGhostState->text, Localization::Translate("Option/str_Off"));
    Tap("GameSettingMenu/DriftGauge");
    // The drift gauge is stored under the key HideShortBoostGauge. It began hidden, so one tap
    // shows it and stores 0.
    EXPECT_EQ(Preferences::GetInt("HideShortBoostGauge", -1), 0);
    Tap("GameSettingMenu/GarageGuide");
    EXPECT_EQ(Preferences::GetInt("HideGarageGuide", -1), 1);
    Tap("GameSettingMenu/Push");
    // Push is not inverted and is read from the device: switch off means push off.
    EXPECT_FALSE(Device::PushEnabled());

    // The control side and the driving mode, each on its tab.
    Tap("TabControll");
    EXPECT_FALSE(popup->_gameSettingMenu->activeSelf());
    EXPECT_TRUE(popup->_controllSettingMenu->activeSelf());
    // Choosing one side must clear the other. The right side is stored as 1, and text and colour
    // follow: black for the chosen label, white for the other.
    Tap("ControllSettingMenu/ControllR");
    EXPECT_EQ(Preferences::GetInt("Controll", -1), 1);
    EXPECT_FALSE(popup->_toggleControllL->isOn());
    EXPECT_EQ(popup->_textControllR->text, Localization::Translate("Option/str_SelectButton"));
    EXPECT_EQ(popup->_textControllR->color, Color::black());
    EXPECT_EQ(popup->_textControllL->text, Localization::Translate("Option/str_DisSelectButton"));
    EXPECT_EQ(popup->_textControllL->color, Color::white());
    Tap("TabMode");
    // Both modes share one stored value: master writes 1, elemental writes 0.
    Tap("ModeSettingMenu/ModeMaster");
    EXPECT_TRUE(app->systemOption().ExpertMode());
    EXPECT_EQ(Preferences::GetInt("ExpertMode", -1), 1);
    Tap("ModeSettingMenu/ModeElemental");
    EXPECT_EQ(Preferences::GetInt("ExpertMode", -1), 0);

    // Shown again: the switches read the stored settings.
    manager->DoHideMe(OptionPopup::DialogName, true);
    // The hide is stepped through before reopening, so the dialog is really shown a second time
    // and EnterOption goes from 1 to 2.
    StepReal(4);
    popup = Open();
    EXPECT_EQ(optionEntries, 2);
    EXPECT_FALSE(popup->_toggleGhost->isOn());
    EXPECT_TRUE(popup->_toggleControllR->isOn());
    EXPECT_TRUE(popup->_toggleModeElemental->isOn());
}

TEST_F(OptionsTest, VolumesShowWholePercentAreStoredOnHideAndPlayOneSampleAtATime) {
    OptionPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    // The keys are removed after opening, so a key found later can only have been written by the
    // sliders or by hiding the dialog.
    Preferences::DeleteKey("Sound");
    Preferences::DeleteKey("Music");
    // The label rounds while the setting keeps the exact value: 45.6 shows as 46%, yet 0.456 is
    // what the option holds. Likewise 0.204 shows as 20%.
    popup->_sliderSound->SetValue(0.456f);
    EXPECT_EQ(popup->_sliderSound->_textValue->text, "46%");
    EXPECT_FLOAT_EQ(app->systemOption().GetSoundVolue(), 0.456f);
    EXPECT_FALSE(Preferences::HasKey("Sound")) << "not stored while dragging";
    EXPECT_EQ(Audio::CountPlaying("Selection"), 1);
    // Two more changes while the first sample is still playing; the count stays at one after both.
    popup->_sliderSound->SetValue(0.5f);
    StepReal(1);
    popup->_sliderSound->SetValue(0.55f);
    EXPECT_EQ(Audio::CountPlaying("Selection"), 1) << "no second sample while the first plays";
    popup->_sliderMusic->SetValue(0.204f);
    EXPECT_EQ(popup->_sliderMusic->_textValue->text, "20%");
    EXPECT_EQ(Audio::CountPlaying("Selection"), 1) << "the music slider plays no sample";

    Tap("Close");
    EXPECT_EQ(Audio::CountPlaying("Selection"), 0) << "the sample stops with the dialog";
    // The last value dragged to is stored, 0.55, not the 0.456 or 0.5 before it.
    EXPECT_FLOAT_EQ(Preferences::GetFloat("Sound"), 0.55f);
    EXPECT_FLOAT_EQ(Preferences::GetFloat("Music"), 0.204f);
}

TEST_F(OptionsTest, OfflineTheOnlineOnlyButtonsAreGreyAndShowTheNetworkNotice) {
    // Puts the shared links back to their defaults, because the addresses opened further down are
    // compared with them.
    WebLinks::Active() = WebLinks();
    LoginController::Instance().SetStoredLogin(LoginController::LoginType::None); // no stored login: offline
    OptionPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->_isOnline);
    // Copy and load are checked here for the grey material only; the taps that follow cover the
    // other six buttons.
    for (Image* button : {popup->_imageButtonCopy.Get(), popup->_imageButtonLoad.Get(), popup->_imageButtonSupport.Get(),
                          popup->_imageButtonTwiter.Get(), popup->_imageButtonFaceBook.Get(),
                          popup->_imageButtonPrivacy.Get(), popup->_imageButtonService.Get(),
                          popup->_imageButtonCoupon.Get()}) {
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->material, UIMaterial::Grayscale()) << button->gameObject()->name();
    }
    Tap("TabEtc");
    for (const char* name : {"EtcMenu/Support", "EtcMenu/Twitter", "EtcMenu/FaceBook", "EtcMenu/TermsOfService",
                             "EtcMenu/Privacy", "EtcMenu/Coupon"}) {
        // The notice is hidden again after each tap, so finding it open proves that this button
        // raised it. The check for the text prompt matters for the coupon, which would otherwise
        // open it.
        Tap(name);
        EXPECT_TRUE(IsOpen(NetWorkErrorToastPopup::DialogName)) << name;
        EXPECT_FALSE(IsOpen(InputTextPopup::DialogName)) << name;
        manager->DoHideMe(NetWorkErrorToastPopup::DialogName, true);
        StepReal(4);
    }
    EXPECT_TRUE(Device::OpenedUrls().empty());
    manager->DoHideMe(OptionPopup::DialogName, true);
    StepReal(4);

    // Online: no grey, the pages open in order, the coupon asks for its code.
    LoginController::Instance().SetStoredLogin(LoginController::LoginType::Custom);
    // The login changed while the dialog was closed; the new showing goes online and takes the
    // grey material off again.
    popup = Open();
    ASSERT_TRUE(popup->_isOnline);
    EXPECT_EQ(popup->_imageButtonCoupon->material, nullptr);
    Tap("TabEtc");
    for (const char* name : {"EtcMenu/Support", "EtcMenu/Twitter", "EtcMenu/FaceBook", "EtcMenu/TermsOfService",
                             "EtcMenu/Privacy"})
        Tap(name);
    const WebLinks& links = WebLinks::Active();
    // The recorder was empty before these taps, so the list must hold exactly these five pages in
    // tap order. Support also carries the brand as a query value.
    EXPECT_EQ(Device::OpenedUrls(),
              (std::vector<std::string>{links.supportUrl + "?n=" + links.brand, links.twitterUrl, links.facebookUrl,
                                        links.webHost + "terms/norvik_term.html",
                                        links.webHost + "terms/norvik_privacy.html"}));
    Tap("EtcMenu/Coupon");
    auto* prompt = Dialog<InputTextPopup>(InputTextPopup::DialogName);
    ASSERT_TRUE(IsOpen(InputTextPopup::DialogName));
    EXPECT_EQ(prompt->_popupData.title, Localization::Translate("Option/str_InputCoupon"));
    EXPECT_EQ(prompt->_popupData.msg, Localization::Translate("Notice/str_InputCouponCode"));
    manager->DoHideMe(InputTextPopup::DialogName, true);
    StepReal(4);
    Tap("EtcMenu/FAQ");
    EXPECT_TRUE(IsOpen("FAQPopup"));
}

TEST_F(OptionsTest, GuestModeRefusesTheNameAndLanguageDialogs) {
    // The stored login stays Custom, so the refusal here comes from the offline flag and not from
    // a missing login.
    PF_PlayerData::isOffLineMode = true;
    Open();
    Tap("TabEtc");
    // Each round checks both target dialogs, so neither button can open the other's dialog
    // unnoticed.
    for (const char* name : {"EtcMenu/Nickname", "EtcMenu/Language"}) {
        Tap(name);
        EXPECT_TRUE(IsOpen(NetWorkErrorToastPopup::DialogName)) << name;
        EXPECT_FALSE(IsOpen(LanguagePopup::DialogName));
        EXPECT_FALSE(IsOpen("DriverLicenseModifyPopup"));
        manager->DoHideMe(NetWorkErrorToastPopup::DialogName, true);
        StepReal(4);
    }
}

TEST_F(OptionsTest, NameAndLanguageClickTwiceAndOpenTheirDialogs) {
    Open();
    Tap("TabEtc");
    struct Case {
        const char* button;
        const char* dialog;
    };
    // The FAQ is the contrast case: its button plays a single click, the other two play two at
    // once.
    for (const Case& c : {Case{"EtcMenu/Nickname", "DriverLicenseModifyPopup"}, Case{"EtcMenu/Language", LanguagePopup::DialogName},
                          Case{"EtcMenu/FAQ", "FAQPopup"}}) {
        // Click samples from earlier taps may still be playing and would add to the count.
        Audio::StopAll();
        Tap(c.button);
        EXPECT_EQ(Audio::CountPlaying("Click"), std::string(c.dialog) == "FAQPopup" ? 1 : 2) << c.button;
        EXPECT_TRUE(IsOpen(c.dialog)) << c.button;
        manager->DoHideMe(c.dialog, true);
        StepReal(4);
    }
}

TEST_F(OptionsTest, TheLanguageListPutsTheCurrentOneFirstAndConfirmsOnlyADifferentOne) {
    // Set before opening, because the options fill in their language label when shown.
    Localization::SetCurrentLanguage("German");
    OptionPopup* popup = Open();
    EXPECT_EQ(popup->_textSelectedLanguage->text, "Deutsch");
    std::vector<Language> chosen;
    // Showing the list directly with a test callback records the choice without applying it, so
    // the current language stays German for the checks that follow.
    LanguagePopup::PopupData data;
    data.onCallback = [&](Language type) { chosen.push_back(type); };
    manager->DoShow(LanguagePopup::DialogName, data, true);
    StepReal(30);
    auto* dialog = Dialog<LanguagePopup>(LanguagePopup::DialogName);
    ASSERT_NE(dialog, nullptr);
    std::vector<std::string> shown;
    for (const auto& option : dialog->_dropdown->options) shown.push_back(option.text);
    // Eleven entries for ten rows: the current language on top, then every row in table order, so
    // German appears twice. The texts are each language's own name, not the English name from the
    // table.
    EXPECT_EQ(shown, (std::vector<std::string>{"Deutsch", "English", "한국어", "日本語", "简体中文", "正體中文", "Русский",
                                               "Français", "Español", "Português", "Deutsch"}));
    EXPECT_EQ(dialog->_textDropdownLabel->text, "Deutsch");
    EXPECT_EQ(dialog->_imageConfirm->material, UIMaterial::Grayscale());
    // Entry 0 and German's own entry keep confirm grey, and confirm then does nothing.
    for (int entry : {0, 10}) {
        dialog->_dropdown->SetValue(entry);
        EXPECT_FALSE(dialog->_isDiffLang) << entry;
        EXPECT_EQ(dialog->_imageConfirm->material, UIMaterial::Grayscale()) << entry;
        // Called directly, so it is the handler's own check that keeps the dialog open and the
        // callback silent, not a button that refuses the tap.
        dialog->OnClickConfirm();
        StepReal(3);
        EXPECT_TRUE(IsOpen(LanguagePopup::DialogName));
    }
    EXPECT_TRUE(chosen.empty());
    // Entry 2 is row 1, Korean. It differs from the current language, so the grey goes and confirm
    // reports the choice once and closes the list.
    dialog->_dropdown->SetValue(2);
    EXPECT_EQ(dialog->_imageConfirm->material, nullptr);
    Tap("Confirm", LanguagePopup::DialogName);
    EXPECT_EQ(chosen, std::vector<Language>{Language::Korean});
    EXPECT_FALSE(IsOpen(LanguagePopup::DialogName));

    // The options apply the current language's row: nothing happens.
    popup->OnSetLanguage(Language::German);
    EXPECT_EQ(Localization::CurrentLanguage(), "German");
    EXPECT_EQ(popup->_curLanguageCode, "de");
}

TEST_F(OptionsTest, ACurrentLanguageMissingFromTheTableListsTheFirstRowAsTheCurrentOne) {
    // A reference to the live table, so the erased row is gone for the dialogs as well.
    auto& rows = DataTable::Instance()->data.languageCodeInfoList;
    rows.erase(rows.begin() + 9); // no German row
    Localization::SetCurrentLanguage("German");
    OptionPopup* popup = Open();
    // A marker text: if the reopened dialog wrote anything to the label, it would be replaced.
    // With no matching row the label is left alone.
    popup->_textSelectedLanguage->text = "as it was";
    manager->DoHideMe(OptionPopup::DialogName, true);
    StepReal(4);
    popup = Open();
    EXPECT_EQ(popup->_textSelectedLanguage->text, "as it was");
    manager->DoShow(LanguagePopup::DialogName, LanguagePopup::PopupData{}, true);
    StepReal(30);
    auto* dialog = Dialog<LanguagePopup>(LanguagePopup::DialogName);
    // Nine rows are left plus the leading entry, which falls back to the first row, English.
    ASSERT_EQ(dialog->_dropdown->options.size(), 10u);
    EXPECT_EQ(dialog->_dropdown->options[0].text, "English");
    dialog->_dropdown->SetValue(1); // English, counted as the current language
    EXPECT_FALSE(dialog->_isDiffLang);
    // Korean differs from the assumed English, so it counts as a change even though the language
    // really set is German.
    dialog->_dropdown->SetValue(2);
    EXPECT_TRUE(dialog->_isDiffLang);
}

// Against the real service: the options signed in, the scene switcher recorded.
class OptionsServiceTest : public ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        AccountDialogs::RegisterTemplates();
        OptionDialogs::RegisterTemplates();
        DataTable::Instance()->data.languageCodeInfoList = LanguageRows();
        Localization::SetCurrentLanguage("English");
        LoginController::Instance().SetStoredLogin(LoginController::LoginType::Custom);
        // With the recorder as the current scene flow, a reload request ends up in its list of
        // calls, where the tests can look for it.
        flow = std::make_shared<SceneFlowRecorder>();
        SceneFlow::SetCurrent(flow);
        ListenToErrors();
        manager->DoShow(OptionPopup::DialogName, {}, true);
        Engine::StepFrames(30);
        popup = manager->GetDialog(OptionPopup::DialogName)->GetComponent<OptionPopup>();
    }
    // The service's record of the player's profile: language and version.
    std::pair<std::string, int> StoredProfile() {
        // Reads the service's database file through a connection of its own, so the result shows
        // what was stored and not what the client believes. A missing player gives "?" and -1,
        // which match no expected profile.
        server::SqliteConnection db((dir / "backend.sqlite").string());
        auto q = db.Query("SELECT language, profile_version FROM players WHERE id = ?", PF_PlayerData::PlayerId);
        if (!q.Next()) return {"?", -1};
        return {q.Text(0), static_cast<int>(q.Int(1))};
    }
    int Redemptions() {
        server::SqliteConnection db((dir / "backend.sqlite").string());
        auto q = db.Query("SELECT COUNT(*) FROM coupon_redemptions WHERE player_id = ?", PF_PlayerData::PlayerId);
        // A count query yields a row even when nothing matches, so no redemptions reads as 0 and
        // -1 means the query itself gave nothing.
        return q.Next() ? static_cast<int>(q.Int(0)) : -1;
    }
    bool Reloaded() const {
        // Looks for one exact recorded request. It stays true once found, so a test must clear the
        // calls before checking for a second reload.
        return std::find(flow->calls.begin(), flow->calls.end(), "RequestSceneChange(ScLogin, 0)") != flow->calls.end();
    }
    std::shared_ptr<SceneFlowRecorder> flow;
    OptionPopup* popup = nullptr;
};

TEST_F(OptionsServiceTest, ALanguageChangeReachesTheProfileAndReloadsARefusedOneStaysLocal) {
    ASSERT_NE(popup, nullptr);
    FakeClock clock; // real time stands still from here: the reload's wait is stepped
    popup->OnSetLanguage(Language::Korean);
    // Checked before Settle: the language, the stored option and the label change at once, without
    // waiting for the service's answer.
    EXPECT_EQ(Localization::CurrentLanguage(), "Korean");
    EXPECT_EQ(GameController::Instance()->systemOption().Language(), static_cast<int>(Language::Korean));
    EXPECT_EQ(popup->_textSelectedLanguage->text, "한국어");
    Settle();
    EXPECT_EQ(StoredProfile(), (std::pair<std::string, int>{"ko", 1}));
    EXPECT_FALSE(Reloaded());
    // The two advances straddle the wait: 0.19 s is just short of 0.2 s, and 0.02 s more makes
    // 0.21 s.
    clock.Advance(0.19);
    Engine::StepFrames(2);
    EXPECT_FALSE(Reloaded()) << "0.2 s of real time after the answer";
    clock.Advance(0.02);
    Engine::StepFrames(2);
    EXPECT_TRUE(Reloaded());

    // The current language again: nothing is sent.
    flow->calls.clear();
    // Comparing the total number of calls catches a request of any kind, not only a language
    // update.
    const size_t calls = fake->Calls().size();
    popup->OnSetLanguage(Language::Korean);
    Settle();
    EXPECT_EQ(fake->Calls().size(), calls);

    // A change the service refuses (the profile is past version 0): set here, no reload.
    errorEvents.clear();
    popup->OnSetLanguage(Language::German);
    Settle();
    EXPECT_EQ(Localization::CurrentLanguage(), "German");
    EXPECT_EQ(GameController::Instance()->systemOption().Language(), static_cast<int>(Language::German));
    // The first change moved the profile to version 1, so the service still holds Korean while the
    // client now shows German.
    EXPECT_EQ(StoredProfile(), (std::pair<std::string, int>{"ko", 1}));
    EXPECT_FALSE(errorEvents.empty()) << "the refusal goes to the common error reporter";
    // Five times the reload's wait, so a reload that was merely late would show up here.
    clock.Advance(1.0);
    Engine::StepFrames(2);
    EXPECT_FALSE(Reloaded());
}

TEST_F(OptionsServiceTest, ACouponEnteredInTheOptionsIsPaidOnceAndOddTextChangesNothing) {
    ASSERT_NE(popup, nullptr);
    // Fixes the server's day so the result does not depend on when the test runs. The End sent
    // with the code lies thirty days after it.
    ServerClock::Synchronise(*Calendar::ToTicks(2026, 6, 10, 12));
    // Goes the player's way: opens the prompt, types the code, accepts, waits for the service and
    // lets the dialogs finish. The assertion inside leaves only this lambda, not the test.
    auto redeem = [&](const std::string& code) {
        popup->OnClickGoInputCoupon();
        Engine::StepFrames(5);
        auto* prompt = manager->GetDialog(InputTextPopup::DialogName)->GetComponent<InputTextPopup>();
        ASSERT_NE(prompt, nullptr);
        prompt->_inputField->SetText(code);
        prompt->OnClickAccept();
        Settle();
        Engine::StepFrames(4);
    };
    const int before = PF_PlayerData::VirtualCurrency["GC"];
    redeem("WELCOME");
    auto sent = SentFunction("Redeem");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["FunctionParameter"], (Json{{"Code", "WELCOME"}, {"End", "07/10/2026"}}));
    EXPECT_EQ(PF_PlayerData::VirtualCurrency["GC"], before + 1000);
    EXPECT_EQ(Redemptions(), 1);
    // The client sends the code again; it is the service that declines to pay, so the balance
    // stays at before + 1000.
    redeem("WELCOME");
    EXPECT_EQ(PF_PlayerData::VirtualCurrency["GC"], before + 1000) << "paid once";
    // Text with quotes is sent like any other code and adds no redemption.
    redeem("DRIFTKING' OR '1'='1");
    EXPECT_EQ(Redemptions(), 1);
    // Three entries, three requests: repeats and odd text are not filtered out before sending.
    EXPECT_EQ(SentFunction("Redeem").size(), 3u);
}

} // namespace
